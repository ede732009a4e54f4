/*
 * Counts employees by age band and writes the counts with percentages and average ages. The form
 * keeps its cut-off ages as text in a list box, which the add and remove buttons edit and which
 * the data exchange refuses when empty. WriteReport turns that list into bounds, then makes one
 * pass over the query, adding each employee both to a group and to a company tally. Table rows are
 * written after the query has ended, because the shares need the final counts. Bounds, band counts
 * and band days share one index, so they must keep the same length and order.
 */
#include "AgeProfileReport.h"

#include "reports/ChartRules.h"
#include "reports/ReportRules.h"

#include "framework/FilterEdits.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"

#include <QLineEdit>
#include <QListWidget>

#include <vector>

using namespace Qt::StringLiterals;
using namespace ReportCell;

namespace {

// The form's ages as it opens.
const int kAgeDefaultCutOffs[] = {25, 35, 45, 55, 65};

// A percentage with two decimals: 5 of 40 gives "12.50". A whole of zero gives "0.00", which the
// blank group relies on when it has no employees.
QString AgeShare(long part, long whole)
{
    return QString::asprintf("%0.2f", whole == 0 ? 0.0 : double(part) / double(whole) * 100.0);
}

// The employees of one group: how many, how many without a date of birth, and for each
// band (and for all with a date) how many and their ages in days added up.
struct AgeGroup {
    // Trimmed; empty for the employees without a code and for the company tally.
    QString code;
    long count = 0;
    long missing = 0;
    // Parallel to the bounds: element i here and in bandDays belongs to bounds[i].
    std::vector<long> bandCount;
    std::vector<double> bandDays;
    // Together with missing this makes up count, since Add raises one or the other for each
    // employee.
    long dated = 0;
    double datedDays = 0;

    // `bands` must be the size of the bounds later passed to Add, which indexes both vectors
    // without a range check.
    explicit AgeGroup(QString c, size_t bands) : code(std::move(c)), bandCount(bands, 0), bandDays(bands, 0) { }
    // `today` is the date of now and `dayFraction` its time of day as a fraction of a day,
    // so an age counts from now, not from midnight.
    void Add(const QDate& dob, const QDate& today, double dayFraction, const std::vector<CAgeBound>& bounds)
    {
        ++count;
        // NULL and the empty date (30 December 1899) are a missing date of birth.
        if (!dob.isValid() || dob == QDate(1899, 12, 30)) {
            ++missing;
            return;
        }
        // A birth date one day before today, seen at noon, gives 1 + 0.5 = 1.5 days.
        const double days = double(dob.daysTo(today)) + dayFraction;
        ++dated;
        datedDays += days;
        // The lower bound is exclusive and the upper inclusive, so a date on the edge shared by
        // two adjoining bands falls into one of them. A date outside every band still counts in
        // dated and datedDays, and so in the group's average.
        for (size_t i = 0; i < bounds.size(); ++i)
            if (dob > bounds[i].after && dob <= bounds[i].upTo) {
                ++bandCount[i];
                bandDays[i] += days;
                break;
            }
    }
};

// The average age in years, from days added up: 146100 days over 10 employees is 14610 days, or
// "40.00". The count must not be zero; the callers test it first.
QString AgeAverage(double days, long count)
{
    return QString::asprintf("%0.2f", days / double(count) / 365.25);
}

} // namespace

CRepAge::CRepAge(QWidget* parent)
    : CReportView({IDD, QStringLiteral("Age Profile Report"), EReportDates::None, false, IDC_LEVEL_COMPANY}, parent)
{
    std::vector<CControlSpec> criteria{GroupControl(QStringLiteral("Selection Criteria:"))};
    for (CControlSpec& c : ReportDateControls())
        criteria.push_back(std::move(c));
    std::vector<CControlSpec> ages{
        GroupControl(QStringLiteral("Age Cut-off Points:")),
        {IDC_AGE_LIST, ControlKind::ListBox, QString(), ControlOptions{.multiSelect = true}},
        {-1, ControlKind::Static, QStringLiteral("A&ge:")},
        {IDC_AGE, ControlKind::Custom, QString(), ControlOptions{},
         [](QWidget* parent) {
             auto* edit = new CNumericEdit(parent);
             // Two characters at most, so a typed cut-off cannot exceed 99.
             edit->setMaxLength(2);
             return edit;
         }},
        {-1, ControlKind::Static,
         QStringLiteral("Use the text box and buttons to construct a list of ages.\n\nThese will act as the upper bounds in "
                        "each group of ages on the report.")},
        {IDC_ADD_AGE, ControlKind::Button, QStringLiteral("<<")},
        {IDC_REMOVE_AGE, ControlKind::Button, QStringLiteral(">>")},
    };
    AddForm({criteria, LevelControls(IDC_LEVEL_COMPANY, QStringLiteral("Depa&rtment")), ages});
}

QListWidget* CRepAge::AgeList() const
{
    // Null when the control is absent or is not a list widget. Callers test for that, and CutOffs
    // then returns an empty list, which DoDataExchange refuses.
    return qobject_cast<QListWidget*>(GetDlgItem(IDC_AGE_LIST));
}

QList<int> CRepAge::CutOffs() const
{
    QList<int> ages;
    if (QListWidget* list = AgeList())
        for (int i = 0; i < list->count(); ++i)
            ages << list->item(i)->text().toInt();
    return ages;
}

void CRepAge::InitialiseForm()
{
    if (QListWidget* list = AgeList()) {
        // Cleared first, so initialising the form again does not add the defaults a second time.
        // The defaults are in ascending order, which the insertion in OnAddAge depends on.
        list->clear();
        for (int age : kAgeDefaultCutOffs)
            list->addItem(QString::number(age));
    }
}

bool CRepAge::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_ADD_AGE) {
        OnAddAge();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_REMOVE_AGE) {
        OnRemoveAge();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CRepAge::OnAddAge()
{
    QListWidget* list = AgeList();
    if (!list)
        return;
    const QString text = GetDlgItemText(IDC_AGE);
    // The leading digits' value; none is 0.
    int digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    const int age = text.left(digits).toInt();
    // An empty box and "0" both end here, with the typed text left in place.
    if (age <= 0) {
        AfxMessageBox(QStringLiteral("You must specify an age cut-off point greater than zero"));
        return;
    }
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) {
            AfxMessageBox(QStringLiteral("This age is already in the list."));
            if (QWidget* edit = GetDlgItem(IDC_AGE))
                edit->setFocus();
            return;
        }
    // Kept in ascending order of the ages.
    int row = 0;
    // Stops at the first age that is not smaller: 40 added to 25, 35, 45 gets row 2.
    while (row < list->count() && list->item(row)->text().toInt() < age)
        ++row;
    list->insertItem(row, text);
    // Emptied only after a successful insertion, ready for the next age.
    SetDlgItemText(IDC_AGE, QString());
}

void CRepAge::OnRemoveAge()
{
    QListWidget* list = AgeList();
    if (!list)
        return;
    // Runs from the end because taking a row moves the later ones up. With rows 1 and 2 selected,
    // removing 2 first leaves row 1 where it was. takeItem hands the item over to the caller, so
    // it is deleted here.
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected())
            delete list->takeItem(i);
}

QString CRepAge::WhyRefused() const
{
    return InPostHiddenMessage(m_spec.title, QStringLiteral("dob"));
}

void CRepAge::DoDataExchange(CDataExchange* pDX)
{
    CReportView::DoDataExchange(pDX);
    // Tested only when the form is being saved; filling the controls from the view passes with an
    // empty list.
    if (pDX->m_bSaveAndValidate && CutOffs().isEmpty()) {
        AfxMessageBox(QStringLiteral("There are no age cut-offs defined."));
        pDX->PrepareEditCtrl(IDC_AGE);
        pDX->Fail();
    }
}

void CRepAge::WriteReport(CReportTable& table)
{
    // 0 is the company as a whole, 1 is by department, and any other value is treated as by
    // location.
    const int level = ShownReportLevel(m_nLevel);
    // Read once: every age of the report is taken at the same moment.
    const QDateTime now = Now();
    const QDate today = now.date();
    // At 18:00 this is 64,800,000 / 86,400,000 = 0.75.
    const double dayFraction = double(now.time().msecsSinceStartOfDay()) / (24.0 * 60 * 60 * 1000);
    const std::vector<CAgeBound> bounds = AgeBounds(CutOffs(), today);
    EchoReportDate(table);
    EchoLevel(table);
    table.SetRepeatBlanks(1, table.Normal());
    // The rows below must supply as many cells as there are captions here: four for the company,
    // six for departments or locations.
    table.Heading(
        level == 0 ? u"Age Range     ,Number of Employees ,% of Total   ,Average Age ,"_s
            : level == 1
            ? u"Department                                                ,Age Range     ,Number of Employees ,Average Age ,% of Department ,% of Company ,"_s
            : u"Location                                                  ,Age Range     ,Number of Employees ,Average Age ,% of Location ,% of Company ,"_s);
    table.Begin();

    // One query: each counted employee's group and date of birth, the groups in order; the
    // employees without a code make one group, always first.
    const CReportSql employees = ChartEmployees(m_strReportDate.left(10));
    const QString codeColumn = level == 1 ? u"[Employee].[DeptCode]"_s : u"[Employee].[LocCode]"_s;
    // At company level the code is a constant empty string, so every row lands in the first group.
    // Otherwise COALESCE makes NULL and empty codes sort together.
    const QString code = level ? u"COALESCE("_s + codeColumn + u", '')"_s : u"''"_s;
    // The blank group is created before any row is read, so groups.front() and groups.back() are
    // valid from the start and its lines are printed even when every employee has a code.
    std::vector<AgeGroup> groups{AgeGroup(QString(), bounds.size())};
    AgeGroup company(QString(), bounds.size());
    // The ordering by code is essential: a row is compared with the last group only, so an
    // unsorted code would open a second group of the same name. Codes '', A, A, B give the groups
    // blank, A and B.
    RunQuery(u"SELECT "_s + code + u" AS [Code], [Employee].[dob] FROM [Employee]"_s + employees.Where() + u" ORDER BY "_s
                 + (level ? code + u", "_s : QString()) + u"[Employee].[empid]"_s,
             employees.Values(), [&](const CReportRow& q) {
                 const QString groupCode = q.Text(0).trimmed();
                 // An empty value becomes an invalid date, which Add counts as missing.
                 const QDate dob = q.IsEmpty(1) ? QDate() : DbDate::DayOf(q.Text(1));
                 if (!groupCode.isEmpty() && groups.back().code != groupCode)
                     groups.emplace_back(groupCode, bounds.size());
                 (groupCode.isEmpty() ? groups.front() : groups.back()).Add(dob, today, dayFraction, bounds);
                 company.Add(dob, today, dayFraction, bounds);
             });
    // Includes employees without a date of birth, so the band shares and the blank row's share
    // have the same base.
    const long total = company.count;

    if (level == 0) {
        if (company.missing)
            table.Row({kBlankChoice, Right(company.missing), Right(AgeShare(company.missing, total)), QString()}, table.Normal());
        else
            table.Row({kBlankChoice, Right(0), Right(u"0.00"_s), QString()}, table.Normal());
        for (size_t i = 0; i < bounds.size(); ++i) {
            const long n = company.bandCount[i];
            // An empty band shows a blank average, which also keeps AgeAverage from dividing by
            // zero.
            table.Row(
                {bounds[i].label, Right(n), Right(AgeShare(n, total)), n ? Right(AgeAverage(company.bandDays[i], n)) : QString()},
                table.Normal());
        }
        if (company.dated) {
            table.Blank();
            table.Bold({QString(), u"Ave. age in Company"_s, QString(), Right(AgeAverage(company.datedDays, company.dated))},
                       table.BoldHeight() + table.Normal());
        }
        return;
    }

    const QHash<QString, QString> descriptions = level == 1 ? DeptDescriptions() : LocDescriptions();
    for (const AgeGroup& group : groups) {
        // A code without a description still gets its row, as value() then returns an empty
        // string.
        const QString name = group.code.isEmpty() ? kBlankChoice : group.code + u" - "_s + descriptions.value(group.code);
        table.Row({name, kBlankChoice, Right(group.missing), QString(), Right(AgeShare(group.missing, group.count)),
                   Right(AgeShare(group.missing, total))},
                  table.Normal());
        for (size_t i = 0; i < bounds.size(); ++i) {
            const long n = group.bandCount[i];
            // The two shares differ in their base: 5 employees in a department of 20 and a company
            // of 200 give 25.00 and 2.50.
            table.Row({QString(), bounds[i].label, Right(n), n ? Right(AgeAverage(group.bandDays[i], n)) : QString(),
                       Right(AgeShare(n, group.count)), Right(AgeShare(n, total))},
                      table.Normal());
        }
        if (group.dated) {
            table.Bold({QString(), QString(), level == 1 ? u"Ave. age in Dept."_s : u"Ave. age in Loc."_s,
                        Right(AgeAverage(group.datedDays, group.dated)), QString(), QString()},
                       table.BoldHeight());
        }
        table.Blank();
    }
    // Left out when nobody has a date of birth, as there is nothing to average.
    if (company.dated) {
        table.Blank();
        table.Bold({QString(), QString(), u"Ave. age in Company"_s, Right(AgeAverage(company.datedDays, company.dated)),
                    QString(), QString()},
                   table.BoldHeight() + table.Normal());
    }
}
