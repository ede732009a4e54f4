/*
 * Prints the recruitment reports: an age profile of applicants, a cost summary by analysis code,
 * and cost listings by vacancy or cost type. CVXCostReportView builds a selection form from a
 * spec, then turns the user's choices into SQL conditions and into the criteria echoed at the top
 * of the report; the analysis code summary has a form of its own. Each WriteReport writes the
 * head, runs its queries and hands marked-up lines with their heights to CVXReportPages. Where
 * totals are closed on a change of key, the ORDER BY of the query must follow the grouping.
 */
#include "RecruitmentCostReports.h"

#include "recruitment/VXRecords.h"

#include "framework/AppControls.h"
#include "framework/DateText.h"
#include "framework/FilterEdits.h"
#include "framework/RecordExchange.h"
#include "platform/db/TypedLike.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Exactly one line of text, since the callers pass the height of a single line with it.
const QString kVXNoRecords = u"#E#*** No Records found to match Search Criteria ***\n"_s;

// A heading's captions, each padded to its width and ended by ",".
QString VXCaptions(const QList<std::pair<QString, int>>& captions)
{
    return ReportCell::Captions(captions);
}

// A date text shown by position as dd/mm/yyyy; an empty date gives "//".
QString VXDateCell(const QString& date)
{
    return ReportDateEcho(date);
}

// A value written into a cell or a heading: nothing in it may end the cell or the line.
QString VXCell(const QString& value)
{
    return NeedsCleaning(value) ? CleanReportCell(value) : value;
}
// For values in heading and criteria lines, which have no cells; values between the | marks of a
// row go through VXCell.
QString VXLine(const QString& value)
{
    return CleanReportLine(value);
}

// The applicant's name as the recruitment windows show it; empty when no applicant has
// the id (the joined columns are then NULL).
QString VXApplicantName(const CReportRow& q, int surname)
{
    // The query must select surname, forename and other names side by side in this order, with
    // `surname` the index of the first: 7 in the cost lines, 6 in the vacancy cost details. If
    // just some of the three are empty, a name is still built from the rest.
    if (q.IsEmpty(surname) && q.IsEmpty(surname + 1) && q.IsEmpty(surname + 2))
        return QString();
    CVXApplicant applicant;
    applicant.Surname = q.Text(surname);
    applicant.Forename = q.Text(surname + 1);
    applicant.OtherNames = q.Text(surname + 2);
    return applicant.GetDisplayName();
}

// The costs of vacancies and of applicants as one table, each half with the same
// conditions (their values given once for each half).
struct CVXCostUnion {
    // A bracketed SELECT with the alias [u], ready to stand after FROM; the outer queries name its
    // columns as [u].[...].
    QString sql;
    // In the order of the ? marks: the full set for the vacancy half, then the same set again for
    // the applicant half.
    QVariantList values;
};
// Both column lists must give the same number of columns in the same order, because a union pairs
// them by position. The conditions go into both halves unchanged, so they may name just those
// columns that both cost tables have.
CVXCostUnion VXCostUnion(const QString& vacancyColumns, const QString& applicantColumns, const CReportSql& where)
{
    // UNION ALL keeps equal rows; a plain UNION would merge two costs that agree in the selected
    // columns and make the sums too low. With a start and an end date `where` holds two values and
    // the result four, a pair for each half.
    return {u"(SELECT "_s + vacancyColumns + u" FROM [Vacancy_Cost]"_s + where.Where() + u" UNION ALL SELECT "_s
                + applicantColumns + u" FROM [Applicant_Cost]"_s + where.Where() + u") AS [u]"_s,
            where.Values() + where.Values()};
}

} // namespace

// ---- the form ---------------------------------------------------------------------------

CVXCostReportView::CVXCostReportView(const CVXCostFormSpec& spec, QWidget* parent)
    : CReportView({.formId = spec.formId,
                   .title = spec.title,
                   .dates = EReportDates::Optional,
                   .landscape = spec.landscape,
                   .printCaption = spec.printCaption,
                   .exportCaption = spec.exportCaption,
                   .openFailMessage = kVXCouldNotOpenReportFile},
                  parent),
      m_vx(spec)
{
    // The choices appear in the order of the spec, each as a caption followed by its box. A list
    // criterion that the spec leaves out gets no box, and ChoiceOf then answers kVXAll for it.
    std::vector<CControlSpec> criteria{GroupControl(u"Selection Criteria:"_s)};
    for (const auto& [criterion, caption] : spec.choices) {
        criteria.push_back({-1, ControlKind::Static, caption});
        switch (criterion) {
        case EVXCriterion::VacancyRef:
            // This box can be typed in, because the reference is matched as a pattern; the other
            // criteria are compared as whole codes and offer a fixed list.
            criteria.push_back({IDC_VACANCY_REF, ControlKind::ComboEdit});
            break;
        case EVXCriterion::Post:
            criteria.push_back({IDC_POST, ControlKind::ComboList});
            break;
        case EVXCriterion::CostType:
            criteria.push_back({IDC_COST_TYPE, ControlKind::ComboList});
            break;
        case EVXCriterion::Dept:
            criteria.push_back({IDC_VX_DEPT, ControlKind::ComboList});
            break;
        case EVXCriterion::Loc:
            criteria.push_back({IDC_VX_LOC, ControlKind::ComboList});
            break;
        }
    }
    std::vector<CControlSpec> statuses;
    // The captions stand for open, suspended and closed in that order. Any number other than three
    // leaves the boxes out, and the status then limits nothing.
    if (spec.statusCaptions.size() == 3) {
        statuses.push_back(GroupControl(u"Vacancy Status:"_s));
        statuses.push_back({IDC_OPEN, ControlKind::Check, spec.statusCaptions[0]});
        statuses.push_back({IDC_SUSPENDED, ControlKind::Check, spec.statusCaptions[1]});
        statuses.push_back({IDC_CLOSED, ControlKind::Check, spec.statusCaptions[2]});
    }
    std::vector<CControlSpec> dates{{IDC_DATE_RANGE, ControlKind::Check, u"Date Ran&ge:"_s}};
    for (CControlSpec& c : DateControls(spec.startCaption, spec.endCaption))
        dates.push_back(std::move(c));
    AddForm({criteria, statuses, dates, spec.extra});
}

// Refills a box with kVXAll and then the first column of the query, skipping empty values, and
// selects kVXAll. The SQL is run without bound values, so it must not contain a ?. Without such a
// box on the form nothing happens.
void CVXCostReportView::FillVXChoice(int id, const QString& sql)
{
    auto* combo = Item<QComboBox>(id);
    if (!combo)
        return;
    combo->clear();
    combo->addItem(kVXAll);
    RunQuery(sql, {}, [combo](const CReportRow& q) {
        if (!q.IsEmpty(0))
            combo->addItem(q.Text(0));
    });
    combo->setCurrentIndex(0);
}

void CVXCostReportView::InitialiseForm()
{
    // Walks the same list of choices as the constructor, so no query is run for a criterion that
    // the form does not show.
    for (const auto& [criterion, caption] : m_vx.choices) {
        switch (criterion) {
        case EVXCriterion::VacancyRef:
            FillVXChoice(IDC_VACANCY_REF, u"SELECT [VacancyRef] FROM [Vacancy] ORDER BY [VacancyRef]"_s);
            break;
        case EVXCriterion::Post:
            FillVXChoice(IDC_POST, u"SELECT [keyfield] FROM [v-position] ORDER BY [keyfield]"_s);
            break;
        case EVXCriterion::CostType:
            FillVXChoice(IDC_COST_TYPE, u"SELECT [CostType] FROM [validVXCostType] ORDER BY [CostType]"_s);
            break;
        case EVXCriterion::Dept:
            FillVXChoice(IDC_VX_DEPT, u"SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"_s);
            break;
        case EVXCriterion::Loc:
            FillVXChoice(IDC_VX_LOC, u"SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]"_s);
            break;
        }
    }
    // A fresh form has open vacancies ticked and so already limits the status. Testing one box is
    // enough, because the constructor makes the three together or not at all.
    if (GetDlgItem(IDC_OPEN)) {
        CheckDlgButton(IDC_OPEN, 1);
        CheckDlgButton(IDC_SUSPENDED, 0);
        CheckDlgButton(IDC_CLOSED, 0);
    }
    CheckDlgButton(IDC_DATE_RANGE, 0);
    // Called directly to bring the date boxes into line with the tick that has just been cleared.
    OnDateRange();
}

void CVXCostReportView::OnDateRange()
{
    const bool on = HasDateRange();
    for (int id : {IDC_START, IDC_START_CALENDAR, IDC_END, IDC_END_CALENDAR})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(on);
    // The focus moves only when the range is switched on, with the old start date selected so that
    // typing replaces it.
    if (on)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_START))) {
            edit->selectAll();
            edit->setFocus();
        }
}

bool CVXCostReportView::OnCommand(int id, int code)
{
    // A click on the date range ends here; other commands are left to CReportView, so a derived
    // form has to pass on what it does not handle itself.
    if (code == BN_CLICKED && id == IDC_DATE_RANGE) {
        OnDateRange();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CVXCostReportView::DoDataExchange(CDataExchange* pDX)
{
    if (auto* combo = Item<QComboBox>(IDC_VACANCY_REF)) {
        // A null m_strVacancyRef means that no reference has been set and is shown as kVXAll; a
        // text that is empty but not null is shown as it is.
        if (pDX->m_bSaveAndValidate)
            m_strVacancyRef = combo->currentText();
        else
            combo->setEditText(m_strVacancyRef.isNull() ? kVXAll : m_strVacancyRef);
    }
    // The dates are read only when they count; left unchecked they stay as typed.
    if (!pDX->m_bSaveAndValidate || HasDateRange()) {
        DDX_Date(pDX, IDC_START, m_strStartDate, u"Invalid Start date."_s, false, true);
        DDX_Date(pDX, IDC_END, m_strEndDate, u"Invalid End date."_s, false, true);
        // The order of the dates is checked only when both are given. With one of them empty that
        // side stays open, and AndDates adds no condition for it.
        if (pDX->m_bSaveAndValidate && !m_strStartDate.isEmpty() && !m_strEndDate.isEmpty())
            DDV_DateRange(pDX, IDC_START, IDC_END, u"Invalid date range."_s);
    }
}

QString CVXCostReportView::VacancyRef() const
{
    // A single quote is dropped from what the user typed, in the query and in the echo.
    QString ref = m_strVacancyRef.isNull() ? kVXAll : m_strVacancyRef;
    ref.remove(u'\'');
    return ref;
}

// Built on VacancyRef, so the pattern lacks the quotes too. It is the value to bind wherever a
// TypedLike condition is added.
QString CVXCostReportView::VacancyRefPattern() const
{
    return TypedLikePattern(VacancyRef());
}

// A box that is missing, or has nothing selected, answers kVXAll. Shared code such as
// AndSelectedVacancies can therefore ask for a criterion without knowing whether the form has it.
QString CVXCostReportView::ChoiceOf(int id) const
{
    const auto* combo = Item<QComboBox>(id);
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : kVXAll;
}

// The words come in the fixed order open, suspended, closed. `upperCase` chooses their spelling,
// and a report must use the same choice for the condition and the echo if the two are to agree.
// The list is empty both when nothing is ticked and when the form has no status boxes.
QStringList CVXCostReportView::CheckedStatuses(bool upperCase) const
{
    QStringList words;
    if (!GetDlgItem(IDC_OPEN))
        return words;
    if (IsChecked(IDC_OPEN))
        words << (upperCase ? u"OPEN"_s : u"Open"_s);
    if (IsChecked(IDC_SUSPENDED))
        words << (upperCase ? u"SUSPENDED"_s : u"Suspended"_s);
    if (IsChecked(IDC_CLOSED))
        words << (upperCase ? u"CLOSED"_s : u"Closed"_s);
    return words;
}

// None ticked and three ticked both mean no limit, so a vacancy with some other status, or with
// none, is then included as well. Open and Closed ticked give 2 and do limit.
bool CVXCostReportView::LimitsStatus() const
{
    const qsizetype n = CheckedStatuses().size();
    return n == 1 || n == 2;
}

// One ? is made for each word, so marks and values stay in step: Open and Suspended ticked give
// [Status] IN (?, ?) with those two words as values. The early return also keeps an empty IN ()
// out of the SQL.
void CVXCostReportView::AndStatus(CReportSql& sql, const QString& column, bool upperCase) const
{
    if (!LimitsStatus())
        return;
    const QStringList words = CheckedStatuses(upperCase);
    QVariantList values;
    QStringList marks;
    for (const QString& w : words) {
        values << w;
        marks << u"?"_s;
    }
    sql.And(column + u" IN ("_s + marks.join(u", "_s) + u")"_s, values);
}

// Each bound is added on its own and includes its day. A start of 1 March with no end gives just
// the >= condition; with the range unticked neither is added, whatever the boxes hold.
void CVXCostReportView::AndDates(CReportSql& sql, const QString& column) const
{
    if (!HasDateRange())
        return;
    // Cut to ten characters, the length of a date without a time.
    const QString start = m_strStartDate.left(10);
    const QString end = m_strEndDate.left(10);
    if (!start.isEmpty())
        sql.And(column + u" >= ?"_s, {start});
    if (!end.isEmpty())
        sql.And(column + u" <= ?"_s, {end});
}

// Post and status are read from [Vacancy], so the costs are limited through a subquery on it. When
// neither is limited no condition is added, and costs whose reference has no row in [Vacancy] stay
// in the report; once the subquery is there they drop out.
void CVXCostReportView::AndSelectedVacancies(CReportSql& sql, bool withStatus) const
{
    const QString post = ChoiceOf(IDC_POST);
    if (post == kVXAll && !(withStatus && LimitsStatus()))
        return;
    CReportSql vacancies;
    // This narrows the subquery only. It is not reached after the early return above, so the
    // callers add their own condition on the reference of the cost.
    if (HasVacancyRef())
        vacancies.And(TypedLike(u"[VacancyRef]"_s), {VacancyRefPattern()});
    if (post != kVXAll)
        vacancies.And(u"[Post] = ?"_s, {post});
    if (withStatus)
        AndStatus(vacancies, u"[Status]"_s);
    // The subquery's text and values are added together, which keeps each value at the position of
    // its ? mark.
    sql.And(u"[VacancyRef] IN (SELECT [VacancyRef] FROM [Vacancy]"_s + vacancies.Where() + u")"_s, vacancies.Values());
}

// With the range unticked the echo is kVXAll even if dates are still in the boxes, because
// AndDates leaves them out of the query too.
QString CVXCostReportView::DateEcho(const QString& date) const
{
    return !HasDateRange() || date.isEmpty() ? kVXAll : ReportDateEcho(date);
}

// Nothing ticked echoes kVXAll, three ticked echo the three words, although neither limits the
// query.
QString CVXCostReportView::StatusEcho(bool upperCase) const
{
    const QStringList words = CheckedStatuses(upperCase);
    return words.isEmpty() ? kVXAll : words.join(u", "_s);
}

// ---- the age profile --------------------------------------------------------------------

namespace {

// Must be in ascending order, since they are put into the list as they stand. Five cut-offs give
// six bands.
const int kVXAgeDefaultCutOffs[] = {25, 35, 45, 55, 65};

CVXCostFormSpec VXAgeProfileForm()
{
    CVXCostFormSpec spec{
        .formId = CVXRepAgeProfile::IDD,
        .title = u"Recruitment Age Profile Report"_s,
        .choices = {{EVXCriterion::VacancyRef, u"Vacanc&y Reference:"_s},
                    {EVXCriterion::Dept, u"Depart&ment:"_s},
                    {EVXCriterion::Loc, u"Locat&ion:"_s}},
        .statusCaptions = {u"&Open"_s, u"Susp&ended"_s, u"Clo&sed"_s},
    };
    // Passed to the base class as the last section of the form. The box for a new age takes two
    // characters at most, so a cut-off added by hand cannot exceed 99.
    spec.extra = {
        {CVXRepAgeProfile::IDC_AGE_RANGE, ControlKind::Check, u"Age Range:"_s},
        {CVXRepAgeProfile::IDC_AGE_LIST, ControlKind::ListBox, QString(), ControlOptions{.multiSelect = true}},
        {-1, ControlKind::Static, u"Enter new value.  This value will become the upper limit of an age catagory."_s},
        {CVXRepAgeProfile::IDC_NEW_AGE, ControlKind::Custom, QString(), ControlOptions{},
         [](QWidget* parent) {
             auto* edit = new CNumericEdit(parent);
             edit->setMaxLength(2);
             return edit;
         }},
        {-1, ControlKind::Static, u"Insert a new value into the Age Range."_s},
        {CVXRepAgeProfile::IDC_ADD_AGE, ControlKind::Button, u"<<"_s},
        {-1, ControlKind::Static, u"Remove an existing value from the Age Range."_s},
        {CVXRepAgeProfile::IDC_REMOVE_AGE, ControlKind::Button, u">>"_s},
    };
    return spec;
}

// The applicants of one vacancy: how many in each band (the last is the band at or above
// the last cut-off), how many of unknown age, and the ages added up.
struct CVXAgeGroup {
    // WriteReport fills this struct by position, so the order of the texts and of the two vectors
    // after them must not change without it.
    QString ref, post, status, dept, loc;
    std::vector<long> count;
    // Runs parallel to `count`: the ages of a band added up in years, with months as fractions.
    // Dividing an entry by its count gives the average age of the band.
    std::vector<double> ages;
    long unknown = 0;

    // Applicants of unknown age are included, so the shares of the unknown row and of the bands
    // together make 100 apart from rounding.
    long Total() const
    {
        long total = unknown;
        for (long n : count)
            total += n;
        return total;
    }
};

// 3 of 8 gives 37.50. A whole of 0 gives 0.00 and avoids the division.
QString VXShare(long part, long whole)
{
    return QString::asprintf("%.2f", whole == 0 ? 0.0 : double(part) / double(whole) * 100.0);
}

} // namespace

// The list can be used here because the base constructor has already added the controls of the
// form; its values come later, from InitialiseForm.
CVXRepAgeProfile::CVXRepAgeProfile(QWidget* parent) : CVXCostReportView(VXAgeProfileForm(), parent)
{
    // The usual bands at once, so that the form fits the workspace of a small screen.
    if (QListWidget* list = AgeList())
        ShowLinesAtOnce(list, 8);
}

QListWidget* CVXRepAgeProfile::AgeList() const
{
    return Item<QListWidget>(IDC_AGE_LIST);
}

// In list order, which InitialiseForm and OnAddAge keep ascending. The band search and the labels
// in WriteReport depend on that order.
QStringList CVXRepAgeProfile::CutOffs() const
{
    QStringList values;
    if (QListWidget* list = AgeList())
        for (int i = 0; i < list->count(); ++i)
            values << list->item(i)->text();
    return values;
}

void CVXRepAgeProfile::InitialiseForm()
{
    CVXCostReportView::InitialiseForm();
    // Cleared first, so that initialising the form again brings back the usual cut-offs and does
    // not add them a second time.
    if (QListWidget* list = AgeList()) {
        list->clear();
        for (int age : kVXAgeDefaultCutOffs)
            list->addItem(QString::number(age));
    }
    CheckDlgButton(IDC_AGE_RANGE, 0);
    OnAgeRange();
}

// The tick only enables or disables the controls. The report takes the cut-offs from the list as
// it stands in either case.
void CVXRepAgeProfile::OnAgeRange()
{
    const bool on = IsChecked(IDC_AGE_RANGE);
    for (int id : {IDC_AGE_LIST, IDC_NEW_AGE, IDC_ADD_AGE, IDC_REMOVE_AGE})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(on);
    if (on)
        if (QWidget* edit = GetDlgItem(IDC_NEW_AGE))
            edit->setFocus();
}

bool CVXRepAgeProfile::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_AGE_RANGE:
            OnAgeRange();
            return true;
        case IDC_ADD_AGE:
            OnAddAge();
            return true;
        case IDC_REMOVE_AGE:
            OnRemoveAge();
            return true;
        default:
            break;
        }
    }
    return CVXCostReportView::OnCommand(id, code);
}

// Refuses an empty text, then zero, then an age already in the list. toInt also gives 0 for text
// that is not a number, so that is refused as zero. Refused text stays in the box and is selected
// for retyping; the box is cleared after a success.
void CVXRepAgeProfile::OnAddAge()
{
    QListWidget* list = AgeList();
    auto* edit = Item<QLineEdit>(IDC_NEW_AGE);
    if (!list || !edit)
        return;
    const QString text = edit->text();
    if (text.isEmpty()) {
        AfxMessageBox(u"A new value has not been specified"_s);
    } else if (text.toInt() == 0) {
        AfxMessageBox(u"You must specify an age cut-off point greater than zero"_s);
        edit->selectAll();
    } else if (CutOffs().contains(text)) {
        AfxMessageBox(u"This age is already in the list."_s);
        edit->selectAll();
    } else {
        // Stops at the first row that is not below the new age, which keeps the list ascending:
        // adding 30 to 25, 35, 45 stops at row 1 and gives 25, 30, 35, 45.
        int row = 0;
        while (row < list->count() && list->item(row)->text().toInt() < text.toInt())
            ++row;
        list->insertItem(row, text);
        edit->clear();
    }
    edit->setFocus();
}

void CVXRepAgeProfile::OnRemoveAge()
{
    QListWidget* list = AgeList();
    if (!list)
        return;
    // The rows are removed from the last to the first, because taking one out moves the later ones
    // up and would upset the index. takeItem gives the item to the caller, hence the delete. The
    // list may become empty here; DoDataExchange then refuses the report.
    if (list->selectedItems().isEmpty())
        AfxMessageBox(u"A value has not been selected"_s);
    else
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->item(i)->isSelected())
                delete list->takeItem(i);
    if (QWidget* edit = GetDlgItem(IDC_NEW_AGE))
        edit->setFocus();
}

void CVXRepAgeProfile::DoDataExchange(CDataExchange* pDX)
{
    CVXCostReportView::DoDataExchange(pDX);
    // WriteReport takes the first and the last cut-off of the list, which needs at least one
    // entry. The test is made only when the form is read, so an empty list can still be shown and
    // filled again.
    if (pDX->m_bSaveAndValidate && CutOffs().isEmpty()) {
        AfxMessageBox(u"There are no age cut-offs defined."_s);
        pDX->PrepareEditCtrl(IDC_NEW_AGE);
        pDX->Fail();
    }
}

// Collects the groups completely before printing them, because the percentages in a group's first
// row already need the group's total.
void CVXRepAgeProfile::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    // The caption line counts one row more: the renderer moves down by it too.
    m_nCaptionLineHeight += m_nLineHeight;
    // Read after the increase, so C already counts the extra row; page.C is not used in this
    // report.
    const int C = m_nCaptionLineHeight;
    const auto &R = page.R, &E = page.E, &F = page.F, &O = page.O;

    QString echo = page.Head();
    echo += u"#E#Vacancy Reference: "_s + VXLine(VacancyRef()) + u'\n';
    echo += u"#E#Department: "_s + VXLine(ChoiceOf(IDC_VX_DEPT)) + u'\n';
    echo += u"#E#Location: "_s + VXLine(ChoiceOf(IDC_VX_LOC)) + u'\n';
    // The height passed to Write has to match the text: three criteria lines here, two more with a
    // date range, then the status line and the blank line. A new criterion line must be added to
    // both.
    int y = page.HeadHeight() + 3 * E;
    if (HasDateRange()) {
        echo += u"#E#Start Date: "_s + DateEcho(m_strStartDate) + u"\n#E#End Date: "_s + DateEcho(m_strEndDate) + u'\n';
        y += 2 * E;
    }
    echo += u"#E#Vacancy Status: "_s + StatusEcho() + u"\n\n"_s;
    page.Write(echo, y + E + R);

    CReportSql sql;
    if (HasVacancyRef())
        sql.And(TypedLike(u"[Applicant].[VacancyRef]"_s), {VacancyRefPattern()});
    if (ChoiceOf(IDC_VX_DEPT) != kVXAll)
        sql.And(u"[Vacancy].[Department] = ?"_s, {ChoiceOf(IDC_VX_DEPT)});
    if (ChoiceOf(IDC_VX_LOC) != kVXAll)
        sql.And(u"[Vacancy].[Location] = ?"_s, {ChoiceOf(IDC_VX_LOC)});
    AndStatus(sql, u"[Vacancy].[Status]"_s);
    AndDates(sql, u"[Vacancy].[CreationDate]"_s);

    // Read once for the run: the counts, the band search and the labels are all indexed by this
    // one list.
    const QStringList cutOffs = CutOffs();
    // One band more than there are cut-offs: 25, 35, 45, 55, 65 make six, from below 25 to 65 and
    // over.
    const size_t bands = size_t(cutOffs.size()) + 1;
    // Taken once, so that each age is reckoned to the same day even if the run passes midnight.
    const QDate today = Today();
    std::vector<CVXAgeGroup> groups;
    // The inner join leaves out applicants whose reference has no row in [Vacancy]. Sorting by
    // reference first puts the applicants of a vacancy next to each other; the test against the
    // last group relies on this, and in another order a vacancy would be split into several
    // groups.
    RunQuery(u"SELECT [Applicant].[VacancyRef], [Applicant].[Post], [Applicant].[DateOfBirth], [Vacancy].[Status], "
             "[Vacancy].[Location], [Vacancy].[Department] FROM [Applicant] INNER JOIN [Vacancy] ON [Vacancy].[VacancyRef] = "
             "[Applicant].[VacancyRef]"_s
                 + sql.Where() + u" ORDER BY [Applicant].[VacancyRef], [Applicant].[DateOfBirth], [Applicant].[ApplicantID]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 const QString ref = q.Text(0);
                 if (groups.empty() || groups.back().ref != ref) {
                     // Department is column 5 and location column 4, the reverse of their order in
                     // CVXAgeGroup. The post comes from the applicant's row, so the first
                     // applicant of a vacancy decides which post its heading shows.
                     groups.push_back({ref, q.Text(1), q.Text(3), q.Text(5), q.Text(4), std::vector<long>(bands, 0),
                                       std::vector<double>(bands, 0.0)});
                 }
                 CVXAgeGroup& group = groups.back();
                 int years = 0, months = 0;
                 DateDiffToToday(q.Text(2), &years, &months, today);
                 // An age of less than one whole year counts as unknown and stays out of the bands
                 // and the averages. The return ends this row only; the query goes on with the
                 // next.
                 if (years == 0) {
                     ++group.unknown;
                     return;
                 }
                 size_t band = 0;
                 // A cut-off belongs to the band above it. With 25, 35, 45, 55, 65 an age of 35
                 // passes 25 and 35, stops at 45 and lands in band 2, "35 - 45". The limit bands -
                 // 1 stops an age of 70 at the last band, before the index runs past the cut-offs.
                 while (band < bands - 1 && years >= cutOffs[qsizetype(band)].toInt())
                     ++band;
                 ++group.count[band];
                 // Months count as twelfths here, so 30 years and 6 months add 30.5, while the
                 // band is chosen by whole years alone.
                 group.ages[band] += years + months / 12.0;
             });
    if (groups.empty()) {
        page.Write(kVXNoRecords, E);
        return;
    }

    const QString caption = u"#C#Age Range                     ,Total Applicants,         %         , Average Age      ,\n"_s;
    for (size_t g = 0; g < groups.size(); ++g) {
        const CVXAgeGroup& group = groups[g];
        page.Write(u"#E#Vacancy Reference:  "_s + VXLine(group.ref) + u" - "_s + VXLine(group.post) + u" ("_s
                       + VXLine(group.status) + u")\n#E#Department:  "_s + VXLine(group.dept) + u" ("_s + VXLine(group.loc)
                       + u")\n"_s + caption,
                   2 * E + C);
        const long total = group.Total();
        // Unknown ages have a share of the total but no average, so that cell is a fixed 0.00.
        page.Write(u"#L#<<Unknown>>|~%1|~%2|~0.00|\n"_s.arg(group.unknown).arg(VXShare(group.unknown, total)), R);
        double known = 0;
        for (size_t b = 0; b < bands; ++b) {
            known += group.ages[b];
            const long n = group.count[b];
            // The first and last bands have one limit each, the others two: band 1 of the usual
            // list is "25 - 35" and holds the ages 25 to 34. The last label shows the last
            // cut-off, and an age equal to it falls in that band.
            const QString label = b == 0 ? u"< "_s + cutOffs.first()
                : b < bands - 1          ? cutOffs[qsizetype(b) - 1] + u" - "_s + cutOffs[qsizetype(b)]
                                         : u"> "_s + cutOffs.last();
            // An empty band shows 0.00, which also avoids a division by zero.
            const QString average = n ? QString::asprintf("%.2f", group.ages[b] / double(n)) : u"0.00"_s;
            page.Write(u"#L#"_s + label + u"|~%1|~%2|~%3|\n"_s.arg(n).arg(VXShare(n, total), average), R);
            // Room is checked between the band rows but not after the last, so the total row
            // follows the last band directly.
            if (b < bands - 1)
                page.Break(2 * R + 4 * F,
                           page.Head() + u"#E#Vacancy Reference: "_s + VXLine(group.ref) + u" Continued...\n"_s + caption,
                           page.HeadHeight() + E + C);
        }
        // The average in the total row is taken over the applicants with a known age. With 8
        // applicants, 2 of them unknown, the sum of ages is divided by 6, while the count in the
        // same row is still 8.
        const long dated = total - group.unknown;
        page.Write(u"#O#Total|>%1|>100.00|>%2|\n"_s.arg(total).arg(
                       known != 0 && dated ? QString::asprintf("%.2f", known / double(dated)) : u"0.00"_s),
                   O);
        // Checked between vacancies only, so the report cannot end with a page that has just a
        // head.
        if (g + 1 < groups.size())
            page.Break(3 * R + 2 * O + 4 * F + C, page.Head(), page.HeadHeight());
    }
}

// ---- the analysis code summary ---------------------------------------------------------------

CRepRecruitmentCostAnalysisSummary::CRepRecruitmentCostAnalysisSummary(QWidget* parent)
    : CReportView({.formId = IDD,
                   .title = u"Recruitment Analysis Code Summary Report"_s,
                   .dates = EReportDates::Optional,
                   .openFailMessage = kVXCouldNotOpenReportFile},
                  parent)
{
    std::vector<CControlSpec> criteria{GroupControl(u"Selection Criteria:"_s)};
    for (CControlSpec& c : DateControls(u"&Start Date:"_s, u"E&nd Date:"_s))
        criteria.push_back(std::move(c));
    AddForm({criteria,
             {GroupControl(u"Grouping:"_s),
              {IDC_BY_CODE1, ControlKind::Radio, u"&Group by Analysis Code 1"_s, ControlOptions{.group = true}},
              {IDC_BY_CODE2, ControlKind::Radio, u"Gr&oup by Analysis Code 2"_s},
              {IDC_BREAKDOWN, ControlKind::Check, u"&Breakdown by Analysis Code 2"_s}}});
}

void CRepRecruitmentCostAnalysisSummary::InitialiseForm()
{
    CheckDlgButton(IDC_BY_CODE1, 1);
    CheckDlgButton(IDC_BY_CODE2, 0);
    // Brings the breakdown box into line with the radio button that has just been set.
    OnGroupByAnalysisCode1();
    CheckDlgButton(IDC_BREAKDOWN, 0);
}

void CRepRecruitmentCostAnalysisSummary::OnGroupByAnalysisCode1()
{
    if (QWidget* box = GetDlgItem(IDC_BREAKDOWN))
        box->setEnabled(true);
}

// Disables the breakdown box but leaves its tick as it is, so the tick alone does not say whether
// a breakdown is wanted.
void CRepRecruitmentCostAnalysisSummary::OnGroupByAnalysisCode2()
{
    if (QWidget* box = GetDlgItem(IDC_BREAKDOWN))
        box->setEnabled(false);
}

bool CRepRecruitmentCostAnalysisSummary::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_BY_CODE1) {
        OnGroupByAnalysisCode1();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_BY_CODE2) {
        OnGroupByAnalysisCode2();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CRepRecruitmentCostAnalysisSummary::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    const auto &R = page.R, &E = page.E, &C = page.C, &F = page.F, &O = page.O;
    const bool byCode1 = IsChecked(IDC_BY_CODE1);
    // Both tests are needed: the box may still be ticked from before the user changed to grouping
    // by code 2.
    const bool breakdown = byCode1 && IsChecked(IDC_BREAKDOWN);

    // This form has no tick box for the date range, so an empty date by itself means no limit on
    // that side.
    const auto dateEcho = [](const QString& date) { return date.isEmpty() ? CVXCostReportView::kVXAll : ReportDateEcho(date); };
    QString head =
        page.Head() + u"#E#Start Date: "_s + dateEcho(m_strStartDate) + u"\n#E#End Date: "_s + dateEcho(m_strEndDate) + u'\n';
    // Counts the two date lines and the line that names the grouping; a breakdown writes one line
    // more and adds its height below.
    int y = page.HeadHeight() + 3 * E;
    if (byCode1) {
        head += u"#E#Analysis Code 1\n"_s;
        if (breakdown) {
            head += u"#E#Breakdown by Analysis Code 2\n"_s;
            y += E;
        }
    } else {
        head += u"#E#Analysis Code 2\n"_s;
    }
    const QString caption = u"#C#"_s
        + (breakdown     ? VXCaptions({{u"Analysis Code 1"_s, 50}, {u"Analysis Code 2"_s, 50}, {u"Total Cost"_s, 20}})
               : byCode1 ? VXCaptions({{u"Analysis Code 1"_s, 50}, {u"Total Cost"_s, 20}})
                         : VXCaptions({{u"Analysis Code 2"_s, 45}, {u"Total Cost"_s, 20}}))
        + u'\n';
    page.Write(head + u'\n' + caption, y + R + C);
    // Pages after the first repeat the head and the caption but not the criteria, hence a text and
    // a height of their own.
    const QString pageHead = page.Head() + u'\n' + caption;
    const int pageHeadHeight = page.HeadHeight() + R + C;

    // NULL and empty codes make one group; each code's costs of both tables are summed
    // together.
    CReportSql dates;
    if (!m_strStartDate.isEmpty())
        dates.And(u"[Date] >= ?"_s, {m_strStartDate.left(10)});
    if (!m_strEndDate.isEmpty())
        dates.And(u"[Date] <= ?"_s, {m_strEndDate.left(10)});
    const CVXCostUnion costs =
        VXCostUnion(u"COALESCE([AnalysisCode1], '') AS [Code1], COALESCE([AnalysisCode2], '') AS [Code2], [Cost]"_s,
                    u"COALESCE([AnalysisCode1], '') AS [Code1], COALESCE([AnalysisCode2], '') AS [Code2], [Cost]"_s, dates);
    // The same keys group and sort the rows. For a breakdown, code 1 has to come first, or the sub
    // totals would be closed too early.
    const QString keys = breakdown ? u"[u].[Code1], [u].[Code2]"_s : byCode1 ? u"[u].[Code1]"_s : u"[u].[Code2]"_s;
    // An empty text stands in for the code that is not grouped by, so the columns are code 1, code
    // 2 and the sum in each of the three layouts and can be read by fixed index.
    const QString select = breakdown ? u"[u].[Code1], [u].[Code2]"_s : byCode1 ? u"[u].[Code1], ''"_s : u"'', [u].[Code2]"_s;
    double total = 0;
    QString lastKey;
    bool first = true;
    // Without a value until the first row is in, so that subTotal can tell "no group yet" from a
    // group whose costs add up to 0.
    std::optional<double> groupTotal;
    // Closes the running group and empties groupTotal for the next one. Without a breakdown it
    // does nothing, since each code then has a single row that is its own total.
    const auto subTotal = [&] {
        if (!breakdown || !groupTotal)
            return;
        page.Break(4 * F + O, pageHead, pageHeadHeight);
        page.Write(u"#O#||<"_s + FormatMoney(*groupTotal) + u"|\n"_s, O);
        groupTotal.reset();
    };
    RunQuery(u"SELECT "_s + select + u", SUM([u].[Cost]) FROM "_s + costs.sql + u" GROUP BY "_s + keys + u" ORDER BY "_s + keys,
             costs.values, [&](const CReportRow& q) {
                 const QString key = byCode1 ? q.Text(0) : q.Text(1);
                 const double amount = q.Double(2);
                 // `first` makes the opening row a new key even when its code is empty and so
                 // equals the initial lastKey.
                 const bool newKey = first || key != lastKey;
                 // The old group has to be closed before the new row is written and added. Rows
                 // A/X 10, A/Y 5 and B/X 7 give a sub total of 15 ahead of the B row, then 7 at
                 // the end, and a total of 22.
                 if (newKey)
                     subTotal();
                 page.Break(4 * F + R, pageHead, pageHeadHeight);
                 // With a breakdown, code 1 is printed on the first row of its group and left
                 // blank on the others.
                 if (breakdown)
                     page.Write(u"#L#"_s + (newKey ? VXCell(key) : QString()) + u'|' + VXCell(q.Text(1)) + u"|~"_s
                                    + FormatMoney(amount) + u"|\n"_s,
                                R);
                 else
                     page.Write(u"#L#"_s + VXCell(key) + u"|~"_s + FormatMoney(amount) + u"|\n"_s, R);
                 groupTotal = groupTotal.value_or(0) + amount;
                 total += amount;
                 lastKey = key;
                 first = false;
             });
    // A sub total is otherwise written only when the next key arrives, so the last group has to be
    // closed here.
    subTotal();
    page.Break(4 * F + O + R, pageHead, pageHeadHeight);
    // Written even when the query gave no rows; the total is then 0. The breakdown has one column
    // more, so its amount needs another | to reach the cost column.
    page.Write((breakdown ? u"\n#O#||>"_s : u"\n#O#|>"_s) + FormatMoney(total) + u"|\n"_s, R + O);
}

// ---- the cost reports -----------------------------------------------------------------------

namespace {

// The status boxes of the forms whose Print button marks its "i".
const QStringList kVXStatusCaptions{u"Op&en"_s, u"Sus&pended"_s, u"Clo&sed"_s};

// The summed costs of the summary reports, a line each, in groups (a vacancy's cost types, a
// cost type's vacancies): each group opens with its heading and the caption and ends with
// its total; the end gives the total expenditure, or says that nothing was found.
// `groupTotal` and `reportTotal` open the total lines, their cells under the report's columns.
class CVXCostSumGroups {
public:
    // The texts and heights in which the summary reports differ; the grouping itself is the same
    // for each of them.
    struct Layout {
        QString caption;
        int captionHeight = 0;
        int headingHeight = 0; // a group's heading with the caption
        int lineReserve = 0;   // the room a line keeps free below it
        // The total line up to its amount; Add and Finish append the money text and the closing |.
        QString groupTotal;
        QString reportTotal;
    };
    CVXCostSumGroups(const CBaseView& view, CVXReportPages& page, Layout layout)
        : m_view(view), m_page(page), m_layout(std::move(layout))
    {
    }

    // One line of the group `heading`; `continued` heads a page that goes on with the group.
    void Add(const QString& heading, const QString& continued, const QString& line, double amount)
    {
        // A group is recognised by its heading text, so the rows must arrive sorted by what the
        // heading shows. If a heading came back later it would open a second group with a total of
        // its own.
        if (!m_any || heading != m_lastHeading) {
            if (m_any) {
                // The previous total is written before the new heading and its sum set back to 0.
                // The report sum runs on across the groups.
                m_page.Write(m_layout.groupTotal + m_view.FormatMoney(m_groupSum) + u"|\n"_s, m_page.O);
                m_groupSum = 0;
            }
            m_page.Write(heading + m_layout.caption, m_layout.headingHeight);
            m_lastHeading = heading;
            m_any = true;
        }
        // Checked ahead of each line, also the first one after a heading. If the line goes onto a
        // new page, that page opens with the `continued` heading and the caption again.
        m_page.Break(m_layout.lineReserve, m_page.Head() + continued + m_layout.caption,
                     m_page.HeadHeight() + m_page.E + m_layout.captionHeight + m_page.R);
        m_groupSum += amount;
        m_reportSum += amount;
        m_page.Write(line, m_page.R);
    }

    // To be called once, after the last Add: the total of the last group is written nowhere else,
    // because no further heading arrives to close it.
    void Finish()
    {
        if (!m_any) {
            m_page.Write(kVXNoRecords, m_page.E);
            return;
        }
        m_page.Write(m_layout.groupTotal + m_view.FormatMoney(m_groupSum) + u"|\n"_s, m_page.O);
        m_page.Write(u"\n\n"_s + m_layout.reportTotal + m_view.FormatMoney(m_reportSum) + u"|\n"_s, 2 * m_page.R + m_page.O);
    }

private:
    // View and page are held by reference and must outlive this object. WriteReport meets this by
    // creating the groups after the page, in the same scope.
    const CBaseView& m_view;
    CVXReportPages& m_page;
    const Layout m_layout;
    QString m_lastHeading;
    double m_groupSum = 0, m_reportSum = 0;
    bool m_any = false;
};

// Every single cost of the analysis reports, a line each, in groups of two levels (cost type
// and vacancy, or vacancy and cost type): each outer group opens with its heading and the
// caption, each inner group ends with a sub total, each outer group with its total; the end
// gives the total expenditure and the number of costs, or says that nothing was found.
// The totals' openings place their cells under the report's columns.
class CVXCostLineGroups {
public:
    // The total texts end just before the amount, as in CVXCostSumGroups. No heading height is
    // needed, because Add works it out from captionHeight.
    struct Layout {
        QString caption;
        int captionHeight = 0;
        QString subTotal;
        QString groupTotal;
        QString reportTotal;
    };
    CVXCostLineGroups(const CBaseView& view, CVXReportPages& page, Layout layout)
        : m_view(view), m_page(page), m_layout(std::move(layout))
    {
    }

    // One cost of the outer group `heading` and the inner group `inner`; `continued` heads a
    // page that goes on with the outer group.
    void Add(const QString& heading, const QString& continued, const QString& inner, const QString& line, double amount)
    {
        const int O = m_page.O, E = m_page.E, R = m_page.R, F = m_page.F, C = m_layout.captionHeight;
        const bool open = m_records > 0;
        // Outer groups are told apart by heading text and inner ones by `inner`, so the query has
        // to sort by the outer key first and the inner key second.
        const bool newGroup = !open || heading != m_lastHeading;
        // A new outer group closes the inner one even if `inner` stays the same. When cost type A
        // ends with vacancy V1 and type B starts with V1, each of them needs its own sub total for
        // V1.
        if (open && (newGroup || inner != m_lastInner)) {
            m_page.Write(m_layout.subTotal + m_view.FormatMoney(m_innerSum) + u"|\n"_s, O);
            m_innerSum = 0;
        }
        m_lastInner = inner;
        if (newGroup) {
            // Comes after the sub total above, so the totals stand in the order inner, outer. The
            // first group has nothing to close.
            if (open) {
                m_page.Write(m_layout.groupTotal + m_view.FormatMoney(m_groupSum) + u"|\n"_s, O);
                m_groupSum = 0;
            }
            m_page.Write(heading + m_layout.caption, E + C + R);
            m_lastHeading = heading;
        }
        // The amount is added after the old sums were closed, so it counts in the groups it
        // belongs to. The four figures must be kept up together, since Finish prints them side by
        // side.
        m_innerSum += amount;
        m_groupSum += amount;
        m_reportSum += amount;
        ++m_records;
        m_page.Write(line, R);
        // The check follows the line, unlike in CVXCostSumGroups, and asks for room for what may
        // come next: another cost, the totals or a new heading.
        m_page.Break(E + 2 * R + 6 * F + C, m_page.Head() + continued + m_layout.caption, m_page.HeadHeight() + E + C + R);
    }

    // Call once after the last row. It closes the inner and the outer group still open, which Add
    // does only when a later row differs.
    void Finish()
    {
        if (m_records == 0) {
            m_page.Write(kVXNoRecords, m_page.E);
            return;
        }
        // One text with three total lines and three other lines, two blank and the record count;
        // the height passed counts the same six.
        m_page.Write(m_layout.subTotal + m_view.FormatMoney(m_innerSum) + u"|\n"_s + m_layout.groupTotal
                         + m_view.FormatMoney(m_groupSum) + u"|\n\n\n"_s + m_layout.reportTotal + m_view.FormatMoney(m_reportSum)
                         + u"|\n#L#Total Records Found||~"_s + QString::number(m_records) + u"|||\n"_s,
                     3 * m_page.O + 3 * m_page.R);
    }

private:
    const CBaseView& m_view;
    CVXReportPages& m_page;
    const Layout m_layout;
    QString m_lastHeading, m_lastInner;
    double m_innerSum = 0, m_groupSum = 0, m_reportSum = 0;
    // Also tells whether a group is open: while it is 0, Add has nothing to close and Finish
    // reports that nothing was found.
    long m_records = 0;
};

} // namespace

CVXRepByVacancySummary::CVXRepByVacancySummary(QWidget* parent)
    : CVXCostReportView({.formId = IDD,
                         .title = u"Recruitment Cost Type Analysis by Vacancy Summary"_s,
                         .choices = {{EVXCriterion::VacancyRef, u"Vacanc&y Reference:"_s}, {EVXCriterion::Post, u"P&ost:"_s}},
                         .statusCaptions = kVXStatusCaptions,
                         .printCaption = u"Pr&int"_s},
                        parent)
{
}

// The costs of both tables are added up by vacancy and cost type. An advert cost of 100 for the
// vacancy itself and one of 50 for an applicant of it appear as a single line of 150.
void CVXRepByVacancySummary::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    m_nCaptionLineHeight += m_nLineHeight;
    const int C = m_nCaptionLineHeight;
    const auto &R = page.R, &E = page.E, &F = page.F;

    page.Write(page.Head() + u"#E#Vacancy Reference: "_s + VXLine(VacancyRef()) + u"\n#E#Post: "_s + VXLine(ChoiceOf(IDC_POST))
                   + u"\n#E#Start Date: "_s + DateEcho(m_strStartDate) + u"\n#E#End Date: "_s + DateEcho(m_strEndDate)
                   + u"\n#E#Vacancy Status: "_s + StatusEcho() + u"\n\n"_s,
               page.HeadHeight() + 5 * E + R);
    const QString caption = u"#C#"_s + VXCaptions({{u"Cost Type"_s, 75}, {u"Cost"_s, 33}}) + u"\n\n"_s;

    CReportSql where;
    if (HasVacancyRef())
        where.And(TypedLike(u"[VacancyRef]"_s), {VacancyRefPattern()});
    // The form has status boxes, so the status is passed on as a limit. On a fresh form that means
    // the costs of open vacancies.
    AndSelectedVacancies(where, true);
    AndDates(where, u"[Date]"_s);
    const CVXCostUnion costs = VXCostUnion(u"[VacancyRef], [CostType], [Cost]"_s, u"[VacancyRef], [CostType], [Cost]"_s, where);

    // headingHeight counts the heading together with the caption. The total texts put their
    // amounts in the second of the two columns, where the costs stand.
    CVXCostSumGroups groups(*this, page,
                            {.caption = caption,
                             .captionHeight = C,
                             .headingHeight = E + 2 * R + C,
                             .lineReserve = E + 2 * R + 4 * F + C,
                             .groupTotal = u"#O#Vacancy Total|>"_s,
                             .reportTotal = u"#O#Total Expenditure|>"_s});
    // The left join keeps a cost whose vacancy has no row, with post and status empty. Both are
    // grouped by because they are selected for the heading. The vacancy sorts first, as the groups
    // require, and the cost types follow within it.
    RunQuery(
        u"SELECT [u].[VacancyRef], [u].[CostType], SUM([u].[Cost]), [Vacancy].[Post], [Vacancy].[Status] FROM "_s + costs.sql
            + u" LEFT JOIN [Vacancy] ON [Vacancy].[VacancyRef] = [u].[VacancyRef] GROUP BY [u].[VacancyRef], [u].[CostType], "
              "[Vacancy].[Post], [Vacancy].[Status] ORDER BY [u].[VacancyRef], [u].[CostType]"_s,
        costs.values, [&](const CReportRow& q) {
            const QString ref = q.Text(0);
            const double amount = q.Double(2);
            groups.Add(u"#E#Vacancy Reference: "_s + VXLine(ref) + u" - "_s + VXLine(q.Text(3)) + u" ("_s + VXLine(q.Text(4))
                           + u")\n"_s,
                       u"#E#Vacancy Reference: "_s + VXLine(ref) + u" Continued...\n"_s,
                       u"#L#"_s + VXCell(q.Text(1)) + u"|~"_s + FormatMoney(amount) + u"|\n"_s, amount);
        });
    groups.Finish();
}

CVXRepCostTypeSummary::CVXRepCostTypeSummary(QWidget* parent)
    : CVXCostReportView({.formId = IDD,
                         .title = u"Recruitment Cost Type Analysis Summary Report"_s,
                         .choices = {{EVXCriterion::CostType, u"Cost T&ype:"_s},
                                     {EVXCriterion::VacancyRef, u"Vaca&ncy Reference:"_s},
                                     {EVXCriterion::Post, u"P&ost:"_s}},
                         .statusCaptions = kVXStatusCaptions,
                         .endCaption = u"End Date:"_s,
                         .printCaption = u"Pr&int"_s},
                        parent)
{
}

// The same sums as in the vacancy summary, turned round: cost types are the groups and each line
// is one vacancy with its post.
void CVXRepCostTypeSummary::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    m_nCaptionLineHeight += m_nLineHeight;
    const int C = m_nCaptionLineHeight;
    const auto &R = page.R, &E = page.E, &F = page.F;
    const QString costType = ChoiceOf(IDC_COST_TYPE);

    page.Write(page.Head() + u"#E#Cost Type: "_s + VXLine(costType) + u"\n#E#Vacancy Reference: "_s + VXLine(VacancyRef())
                   + u"\n#E#Post: "_s + VXLine(ChoiceOf(IDC_POST)) + u"\n#E#Start Date: "_s + DateEcho(m_strStartDate)
                   + u"\n#E#End Date: "_s + DateEcho(m_strEndDate) + u"\n#E#Vacancy Status: "_s + StatusEcho() + u"\n\n"_s,
               page.HeadHeight() + 6 * E + R);
    const QString caption = u"#C#"_s + VXCaptions({{u"Vacancy Reference"_s, 27}, {u"Post"_s, 75}, {u"Cost"_s, 33}}) + u"\n\n"_s;

    CReportSql where;
    // The type is a whole code from the list and is compared with =, while the reference may be a
    // typed pattern and goes through TypedLike.
    if (costType != kVXAll)
        where.And(u"[CostType] = ?"_s, {costType});
    if (HasVacancyRef())
        where.And(TypedLike(u"[VacancyRef]"_s), {VacancyRefPattern()});
    AndSelectedVacancies(where, true);
    AndDates(where, u"[Date]"_s);
    const CVXCostUnion costs = VXCostUnion(u"[CostType], [VacancyRef], [Cost]"_s, u"[CostType], [VacancyRef], [Cost]"_s, where);

    // This report has three columns, so the label of a group total stands in the second and the
    // amounts in the third. A column added to the caption needs another | in both total texts.
    CVXCostSumGroups groups(*this, page,
                            {.caption = caption,
                             .captionHeight = C,
                             .headingHeight = E + C + R,
                             .lineReserve = E + C + 4 * R + 4 * F,
                             .groupTotal = u"#O#|Cost Type Total|>"_s,
                             .reportTotal = u"#O#Total Expenditure||>"_s});
    // Sorted by cost type first, because the heading passed to Add shows the type; with the
    // vacancy first, each change of type would open a new group.
    RunQuery(
        u"SELECT [u].[CostType], [u].[VacancyRef], SUM([u].[Cost]), [Vacancy].[Post] FROM "_s + costs.sql
            + u" LEFT JOIN [Vacancy] ON [Vacancy].[VacancyRef] = [u].[VacancyRef] GROUP BY [u].[CostType], [u].[VacancyRef], "
              "[Vacancy].[Post] ORDER BY [u].[CostType], [u].[VacancyRef]"_s,
        costs.values, [&](const CReportRow& q) {
            const QString type = q.Text(0);
            const double amount = q.Double(2);
            groups.Add(u"#E#Cost Type: "_s + VXLine(type) + u'\n', u"#E#Cost Type: "_s + VXLine(type) + u" Continued...\n"_s,
                       u"#L#"_s + VXCell(q.Text(1)) + u'|' + VXCell(q.Text(3)) + u"|~"_s + FormatMoney(amount) + u"|\n"_s,
                       amount);
        });
    groups.Finish();
}

namespace {

// The columns of every single cost, vacancy costs with the applicant id 0, and the joins
// that give each its vacancy's post and its applicant's name.
const QString kVXCostLineJoins = u" LEFT JOIN [Vacancy] ON [Vacancy].[VacancyRef] = [u].[VacancyRef]"
                                 " LEFT JOIN [Applicant] ON [Applicant].[ApplicantID] = [u].[ApplicantID]"_s;
// Read by index in both analysis reports: type 0, reference 1, date 2, applicant id 3, description
// 4, cost 5, post 6, names 7 to 9. Put a new column at the end, or the indexes there and in
// VXCostLineName have to change.
const QString kVXCostLineColumns =
    u"[u].[CostType], [u].[VacancyRef], [u].[Date], [u].[ApplicantID], [u].[Description], [u].[Cost], "
    "[Vacancy].[Post], [Applicant].[Surname], [Applicant].[Forename], [Applicant].[OtherNames]"_s;

// [Vacancy_Cost] gives a constant 0 in the place of the applicant id, so that both halves have the
// same six columns.
CVXCostUnion VXCostLines(const CReportSql& where)
{
    return VXCostUnion(u"[CostType], [VacancyRef], [Date], 0 AS [ApplicantID], [Description], [Cost]"_s,
                       u"[CostType], [VacancyRef], [Date], [ApplicantID], [Description], [Cost]"_s, where);
}

// An applicant's name in a cost line: "n/a" for a cost of the vacancy itself.
QString VXCostLineName(const CReportRow& q)
{
    // The id is tested before the name. An applicant id other than 0 that matches no applicant
    // gives an empty name, not "n/a".
    return q.Int(3) == 0 ? u"n/a"_s : VXApplicantName(q, 7);
}

} // namespace

CVXRepCostTypeAnalysis::CVXRepCostTypeAnalysis(QWidget* parent)
    : CVXCostReportView({.formId = IDD,
                         .title = u"Recruitment Cost Type Analysis Report"_s,
                         .landscape = true,
                         .choices = {{EVXCriterion::CostType, u"Cost T&ype:"_s},
                                     {EVXCriterion::VacancyRef, u"V&acancy Reference:"_s},
                                     {EVXCriterion::Post, u"P&ost:"_s}},
                         .startCaption = u"&Start Date:"_s,
                         .exportCaption = u"&Export"_s},
                        parent)
{
}

// Lists the single costs by cost type and, within a type, by vacancy, with a sub total for each
// vacancy and a total for each type.
void CVXRepCostTypeAnalysis::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    m_nCaptionLineHeight += m_nLineHeight;
    const int C = m_nCaptionLineHeight;
    const auto &R = page.R, &E = page.E;
    const QString costType = ChoiceOf(IDC_COST_TYPE);

    page.Write(page.Head() + u"#E#Cost Type: "_s + VXLine(costType) + u"\n#E#Vacancy Reference: "_s + VXLine(VacancyRef())
                   + u"\n#E#Post: "_s + VXLine(ChoiceOf(IDC_POST)) + u"\n#E#Start Date: "_s + DateEcho(m_strStartDate)
                   + u"\n#E#End Date: "_s + DateEcho(m_strEndDate) + u"\n\n"_s,
               page.HeadHeight() + 5 * E + R);
    const QString caption = u"#C#"_s
        + VXCaptions({{u"Vacancy Reference"_s, 20},
                      {u"Post"_s, 46},
                      {u"Date"_s, 18},
                      {u"Applicant Reference"_s, 19},
                      {u"Applicant Name"_s, 49},
                      {u"Description"_s, 63},
                      {u"Cost"_s, 25}})
        + u"\n\n"_s;

    CReportSql where;
    if (costType != kVXAll)
        where.And(u"[CostType] = ?"_s, {costType});
    // The form has no status boxes, so the subquery is added only when a post is chosen.
    AndSelectedVacancies(where, false);
    if (HasVacancyRef())
        where.And(TypedLike(u"[VacancyRef]"_s), {VacancyRefPattern()});
    AndDates(where, u"[Date]"_s);
    const CVXCostUnion costs = VXCostLines(where);

    // The seven columns fix the number of | marks: five empty cells put the sub total's label
    // under Description and its amount under Cost, and six | marks after "Total Expenditure" bring
    // its amount to the same column.
    CVXCostLineGroups groups(*this, page,
                             {.caption = caption,
                              .captionHeight = C,
                              .subTotal = u"#O#|||||Sub Total|<"_s,
                              .groupTotal = u"#O#|||||Cost Type Total|>"_s,
                              .reportTotal = u"#O#Total Expenditure||||||>"_s});
    // Type and vacancy lead the sort order because they are the outer and inner groups. Date, cost
    // and applicant id then settle the order of the lines within a vacancy.
    RunQuery(u"SELECT "_s + kVXCostLineColumns + u" FROM "_s + costs.sql + kVXCostLineJoins
                 + u" ORDER BY [u].[CostType], [u].[VacancyRef], [u].[Date], [u].[Cost], [u].[ApplicantID]"_s,
             costs.values, [&](const CReportRow& q) {
                 const QString type = q.Text(0);
                 const QString ref = q.Text(1);
                 const double amount = q.Double(5);
                 // The reference is passed twice: plain as the inner key that decides on the sub
                 // total, and through VXCell as the first cell of the line.
                 groups.Add(u"#E#Cost Type: "_s + VXLine(type) + u'\n', u"#E#Cost Type: "_s + VXLine(type) + u" Continued...\n"_s,
                            ref,
                            u"#L#"_s + VXCell(ref) + u'|' + VXCell(q.Text(6)) + u'|' + VXDateCell(q.Text(2)) + u"|~"_s
                                + QString::number(q.Int(3)) + u'|' + VXCell(VXCostLineName(q)) + u'|' + VXCell(q.Text(4))
                                + u"|~"_s + FormatMoney(amount) + u"|\n"_s,
                            amount);
             });
    groups.Finish();
}

CVXRepCostTypeAnalysisByVacancy::CVXRepCostTypeAnalysisByVacancy(QWidget* parent)
    : CVXCostReportView({.formId = IDD,
                         .title = u"Recruitment Cost Type Analysis by Vacancy Report"_s,
                         .choices = {{EVXCriterion::VacancyRef, u"V&acancy Reference:"_s},
                                     {EVXCriterion::Post, u"P&ost:"_s},
                                     {EVXCriterion::CostType, u"Cost T&ype:"_s}},
                         .startCaption = u"&Start Date:"_s,
                         .exportCaption = u"&Export"_s},
                        parent)
{
}

// Lists the same single costs as the cost type analysis, with the vacancy as the outer group and
// the cost type as the inner one.
void CVXRepCostTypeAnalysisByVacancy::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    m_nCaptionLineHeight += m_nLineHeight;
    const int C = m_nCaptionLineHeight;
    const auto &R = page.R, &E = page.E;
    const QString costType = ChoiceOf(IDC_COST_TYPE);

    page.Write(page.Head() + u"#E#Vacancy Reference: "_s + VXLine(VacancyRef()) + u"\n#E#Post: "_s + VXLine(ChoiceOf(IDC_POST))
                   + u"\n#E#Cost Type: "_s + VXLine(costType) + u"\n#E#Start Date: "_s + DateEcho(m_strStartDate)
                   + u"\n#E#End Date: "_s + DateEcho(m_strEndDate) + u"\n\n"_s,
               page.HeadHeight() + 5 * E + R);
    const QString caption =
        u"#C#"_s
        + VXCaptions(
            {{u"Cost Type"_s, 40}, {u"Date"_s, 20}, {u"Applicant Reference"_s, 19}, {u"Applicant Name"_s, 75}, {u"Cost"_s, 22}})
        + u"\n\n"_s;

    CReportSql where;
    if (HasVacancyRef())
        where.And(TypedLike(u"[VacancyRef]"_s), {VacancyRefPattern()});
    // Adds the reference a second time inside the subquery when a post is chosen; the condition
    // above still limits the cost's own reference when no post is.
    AndSelectedVacancies(where, false);
    if (costType != kVXAll)
        where.And(u"[CostType] = ?"_s, {costType});
    AndDates(where, u"[Date]"_s);
    const CVXCostUnion costs = VXCostLines(where);

    // With five columns, three empty cells put the labels under Applicant Name and the amounts
    // under Cost. The description is not printed here, although the shared columns still select
    // it.
    CVXCostLineGroups groups(*this, page,
                             {.caption = caption,
                              .captionHeight = C,
                              .subTotal = u"#O#|||Sub Total|<"_s,
                              .groupTotal = u"#O#|||Vacancy Total|>"_s,
                              .reportTotal = u"#O#Total Expenditure||||>"_s});
    // The vacancy has to sort ahead of the cost type here, the reverse of the cost type analysis,
    // because the outer and inner groups have changed places.
    RunQuery(u"SELECT "_s + kVXCostLineColumns + u" FROM "_s + costs.sql + kVXCostLineJoins
                 + u" ORDER BY [u].[VacancyRef], [u].[CostType], [u].[Date], [u].[Cost], [u].[ApplicantID]"_s,
             costs.values, [&](const CReportRow& q) {
                 const QString type = q.Text(0);
                 const QString ref = q.Text(1);
                 const double amount = q.Double(5);
                 // The heading, with reference and post, is what tells one group from the next.
                 // The continued heading leaves out the post and is not compared.
                 groups.Add(u"#E#Vacancy Reference: "_s + VXLine(ref) + u" - "_s + VXLine(q.Text(6)) + u'\n',
                            u"#E#Vacancy Reference: "_s + VXLine(ref) + u" Continued...\n"_s, type,
                            u"#L#"_s + VXCell(type) + u'|' + VXDateCell(q.Text(2)) + u"|~"_s + QString::number(q.Int(3)) + u'|'
                                + VXCell(VXCostLineName(q)) + u"|~"_s + FormatMoney(amount) + u"|\n"_s,
                            amount);
             });
    groups.Finish();
}

namespace {

// Filled by position from the applicant cost query, so the four texts, the id and the cost must
// stay in this order.
struct CVXAppCostLine {
    QString date, name, type, description;
    qint64 applicant = 0;
    double cost = 0;
};
struct CVXVacCostLine {
    QString date, type, description;
    double cost = 0;
};

} // namespace

CVXRepVacancyCost::CVXRepVacancyCost(QWidget* parent)
    : CVXCostReportView({.formId = IDD,
                         .title = u"Recruitment Vacancy Cost Details Report"_s,
                         .landscape = true,
                         .choices = {{EVXCriterion::VacancyRef, u"Vacanc&y Reference:"_s}, {EVXCriterion::Post, u"P&ost:"_s}},
                         .statusCaptions = kVXStatusCaptions,
                         .printCaption = u"Pr&int"_s},
                        parent)
{
}

// Prints each chosen vacancy with its applicant costs, then its own costs, then their sum. The
// vacancies are read first and the costs matched to them in memory, so a vacancy that has no costs
// is printed as well.
void CVXRepVacancyCost::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    const auto &R = page.R, &E = page.E, &C = page.C, &F = page.F, &O = page.O;

    page.Write(page.Head() + u"#E#Vacancy Reference: "_s + VXLine(VacancyRef()) + u"\n#E#Post: "_s + VXLine(ChoiceOf(IDC_POST))
                   + u"\n#E#Start Date: "_s + DateEcho(m_strStartDate) + u"\n#E#End Date: "_s + DateEcho(m_strEndDate)
                   + u"\n#E#Vacancy Status: "_s + StatusEcho(true) + u"\n\n"_s,
               page.HeadHeight() + 5 * E + R);
    const QString captionA = u"\n#C#"_s
        + VXCaptions({{u"Date"_s, 33},
                      {u"Applicant Reference"_s, 19},
                      {u"Applicant Name"_s, 45},
                      {u"Cost Type"_s, 54},
                      {u"Description"_s, 69},
                      {u"Cost"_s, 22}})
        + u"\n\n"_s;
    const QString captionV =
        u"\n#C#"_s + VXCaptions({{u"Date"_s, 33}, {u"Cost Type"_s, 87}, {u"Description"_s, 133}, {u"Cost"_s, 22}}) + u"\n\n"_s;

    // The vacancies chosen, in reference order.
    CReportSql vacancies;
    // These conditions serve twice: to read the list of vacancies and again, as a subquery, to
    // limit the costs. Both therefore follow the same choice of post and status.
    if (HasVacancyRef())
        vacancies.And(TypedLike(u"[VacancyRef]"_s), {VacancyRefPattern()});
    if (ChoiceOf(IDC_POST) != kVXAll)
        vacancies.And(u"[Post] = ?"_s, {ChoiceOf(IDC_POST)});
    AndStatus(vacancies, u"[Status]"_s, true);
    struct Vacancy {
        QString ref, post, status;
    };
    QList<Vacancy> list;
    RunQuery(u"SELECT [VacancyRef], [Post], [Status] FROM [Vacancy]"_s + vacancies.Where() + u" ORDER BY [VacancyRef]"_s,
             vacancies.Values(), [&](const CReportRow& q) {
                 list.append({q.Text(0), q.Text(1), q.Text(2)});
             });
    if (list.isEmpty()) {
        page.Write(u"#E#*** No Records found to match Search Criteria***\n"_s, E);
        return;
    }

    // The costs of those vacancies, each cost table in one query, matched to the vacancies
    // by reference; a cost whose vacancy the list does not hold is left out.
    const auto costWhere = [&](const QString& table) {
        // The columns carry their table's name because the applicant costs are joined with
        // [Applicant], which has a [VacancyRef] too; a bare name would be ambiguous.
        CReportSql where;
        if (HasVacancyRef())
            where.And(TypedLike(table + u".[VacancyRef]"_s), {VacancyRefPattern()});
        // A limit on the reference alone needs no subquery, since the cost tables hold the
        // reference themselves.
        if (ChoiceOf(IDC_POST) != kVXAll || LimitsStatus())
            where.And(table + u".[VacancyRef] IN (SELECT [VacancyRef] FROM [Vacancy]"_s + vacancies.Where() + u")"_s,
                      vacancies.Values());
        AndDates(where, table + u".[Date]"_s);
        return where;
    };
    // Keyed by reference, with each list in the order of its query. QHash compares the text
    // exactly, including case, so a cost is found only if its reference is written just as in
    // [Vacancy].
    QHash<QString, QList<CVXAppCostLine>> appCosts;
    QHash<QString, QList<CVXVacCostLine>> vacCosts;
    bool anyCost = false;
    const CReportSql appWhere = costWhere(u"[Applicant_Cost]"_s);
    const CReportSql vacWhere = costWhere(u"[Vacancy_Cost]"_s);
    RunQuery(u"SELECT [Applicant_Cost].[VacancyRef], [Applicant_Cost].[Date], [Applicant_Cost].[ApplicantID], "
             u"[Applicant_Cost].[CostType], "
             "[Applicant_Cost].[Description], [Applicant_Cost].[Cost], [Applicant].[Surname], [Applicant].[Forename], "
             "[Applicant].[OtherNames] FROM [Applicant_Cost] LEFT JOIN [Applicant] ON [Applicant].[ApplicantID] = "
             "[Applicant_Cost].[ApplicantID]"_s
                 + appWhere.Where()
                 + u" ORDER BY [Applicant_Cost].[VacancyRef], [Applicant_Cost].[Date], [Applicant_Cost].[ApplicantID], "
                   "[Applicant_Cost].[CostType], [Applicant_Cost].[Cost]"_s,
             appWhere.Values(), [&](const CReportRow& q) {
                 anyCost = true;
                 // The date is stored ready for its cell, so the lines below print it without
                 // VXCell; the other texts are stored as read and go through VXCell when written.
                 appCosts[q.Text(0)].append(
                     {VXDateCell(q.Text(1)), VXApplicantName(q, 6), q.Text(3), q.Text(4), q.Int(2), q.Double(5)});
             });
    RunQuery(u"SELECT [VacancyRef], [Date], [CostType], [Description], [Cost] FROM [Vacancy_Cost]"_s + vacWhere.Where()
                 + u" ORDER BY [VacancyRef], [Date], [CostType], [Cost]"_s,
             vacWhere.Values(), [&](const CReportRow& q) {
                 anyCost = true;
                 vacCosts[q.Text(0)].append({VXDateCell(q.Text(1)), q.Text(2), q.Text(3), q.Double(4)});
             });
    // The message replaces the report only when neither query gave a row. Otherwise the listed
    // vacancies are printed one by one, those without costs with a notice in place of the lines.
    if (!anyCost) {
        page.Write(kVXNoRecords, E);
        return;
    }

    const QString head = page.Head();
    const int headY = page.HeadHeight();
    double reportSum = 0;
    QString lastHeading;
    for (const Vacancy& v : list) {
        const QString cont = u"#E#Vacancy Reference: "_s + VXLine(v.ref) + u" Continued...\n"_s;
        // Start again at 0 for each vacancy, while reportSum runs on to the end. Each cost is
        // added to one of these two and to reportSum.
        double appSum = 0, vacSum = 0;
        // value() gives an empty list for a vacancy without such costs and adds no entry to the
        // hash, which operator[] would do.
        const QList<CVXAppCostLine> apps = appCosts.value(v.ref);
        for (const CVXAppCostLine& c : apps) {
            const QString heading =
                u"#E#Vacancy Reference: "_s + VXLine(v.ref) + u"- "_s + VXLine(v.post) + u" ("_s + VXLine(v.status) + u")\n"_s;
            // True for the first applicant cost of a vacancy, so heading and caption are written
            // once. Later pages get the "Continued..." line from the check below.
            if (heading != lastHeading) {
                page.Break(E + C + 5 * R + 4 * F, head, headY);
                page.Write(heading + u"\nApplicant Level Costs\n"_s + captionA, E + 4 * R + C);
                lastHeading = heading;
            }
            appSum += c.cost;
            reportSum += c.cost;
            // Room is checked for each line, and a new page repeats the head, the continued
            // heading and the applicant caption, so its columns stay labelled.
            page.Break(R + 4 * F, head + cont + captionA, headY + E + 2 * R + C);
            page.Write(u"#L#"_s + c.date + u"|~"_s + QString::number(c.applicant) + u'|' + VXCell(c.name) + u'|' + VXCell(c.type)
                           + u'|' + VXCell(c.description) + u"|~"_s + FormatMoney(c.cost) + u"|\n"_s,
                       R);
        }
        if (!apps.isEmpty()) {
            page.Break(O + 4 * F, head + cont + captionA, headY + E + 2 * R + C);
            page.Write(u"#O#||||Applicant Level Total|>"_s + FormatMoney(appSum) + u"|\n"_s, O);
        } else {
            // Without applicant costs the loop above has written no heading, so it is written here
            // together with the notice.
            page.Break(E + 3 * R + 4 * F, head, headY);
            page.Write(u"#E#Vacancy Reference: "_s + VXLine(v.ref) + u" - "_s + VXLine(v.post) + u" ("_s + VXLine(v.status)
                           + u")\n\n\nNo Applicant Level Costs for this Vacancy\n"_s,
                       E + 3 * R);
        }

        const QList<CVXVacCostLine> vacs = vacCosts.value(v.ref);
        for (qsizetype i = 0; i < vacs.size(); ++i) {
            const CVXVacCostLine& c = vacs[i];
            // The vacancy costs have other columns than the applicant costs, so the first of them
            // brings its own title and caption.
            if (i == 0) {
                page.Break(C + 4 * R + 4 * F, head + cont, headY + E);
                page.Write(u"\nVacancy Level Costs\n"_s + captionV, C + 4 * R);
            }
            vacSum += c.cost;
            reportSum += c.cost;
            page.Break(R + 4 * F, head + cont + captionV, headY + E + 2 * R + C);
            page.Write(u"#L#"_s + c.date + u'|' + VXCell(c.type) + u'|' + VXCell(c.description) + u"|~"_s + FormatMoney(c.cost)
                           + u"|\n"_s,
                       R);
        }
        if (!vacs.isEmpty()) {
            page.Break(O + 4 * F, head + cont + captionV, headY + E + 2 * R + C);
            page.Write(u"#O#||Vacancy Level Total|>"_s + FormatMoney(vacSum) + u"|\n"_s, O);
            // The sum of both levels follows the vacancy level total: 50 for applicants and 200
            // for the vacancy itself give 250. It is laid out in the four columns of the vacancy
            // costs.
            page.Break(O + 4 * F, head + cont, headY + E);
            page.Write(u"#O#||Total Vacancy Costs|>"_s + FormatMoney(appSum + vacSum) + u"|\n"_s, O);
        } else {
            page.Break(3 * R + 4 * F, head + cont, headY + E);
            page.Write(u"\n\nNo Vacancy Level Costs for this Vacancy\n"_s, 3 * R);
            // With no vacancy costs the applicant sum is the whole cost of the vacancy. The
            // applicant caption is written again because this line uses its six columns. If that
            // sum is 0 the line is left out.
            if (appSum != 0) {
                page.Break(C + 2 * R + 4 * F + O, head + cont, headY + E);
                page.Write(captionA, C + 2 * R);
                page.Write(u"#O#||||Total Vacancy Costs|>"_s + FormatMoney(appSum) + u"|\n"_s, O);
            }
        }
    }
    // The closing total uses the four columns of the vacancy costs, so a page started here is
    // given that caption.
    page.Break(C + 2 * R + 4 * F + O, head + captionV, headY + C + 2 * R);
    page.Write(u"\n\n#O#Total Expenditure|||>"_s + FormatMoney(reportSum) + u"|\n"_s, 2 * R + O);
}
