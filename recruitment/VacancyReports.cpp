/*
 * Writes two recruitment reports: one sets out each chosen vacancy section by section, the other
 * sums up costs and applicants for each vacancy and post. In both, the form's criteria become one
 * condition with its values; the vacancies are read first, then the related rows of all of them
 * together, by repeating that condition in a subselect. The rows wait in hashes keyed by vacancy
 * reference, or by reference and post, until the writing loop picks them up. Text and the height
 * passed with it are worked out separately, so a change to the lines of a block means a change to
 * its height.
 */
#include "VacancyReports.h"

#include "recruitment/VXRecords.h"

#include "reportengine/ReportFormat.h"

#include <QHash>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The boxes that Select All, Clear All and the form's opening state act on. A new section needs
// its box here as well as an entry in WriteReport's section table.
constexpr std::array<int, 6> kVacancySectionBoxes{
    CVXReportVacancyDetails::IDC_SHOW_MAIN,    CVXReportVacancyDetails::IDC_SHOW_ADVERTS,
    CVXReportVacancyDetails::IDC_SHOW_COSTS,   CVXReportVacancyDetails::IDC_SHOW_APPLICANTS,
    CVXReportVacancyDetails::IDC_SHOW_ACTIONS, CVXReportVacancyDetails::IDC_SHOW_DOCUMENTS};

// A stored date as the vacancy reports show it: "N/A" for none (empty or 30/12/1899).
QString VacancyDate(const QString& text)
{
    // Only the first ten characters are compared, so "1899-12-30 00:00:00" counts as no date too.
    // That day is the zero of OLE automation dates, which is how an unset date can come to be
    // stored.
    if (text.isEmpty() || text.left(10) == u"1899-12-30"_s)
        return u"N/A"_s;
    return ReportDateEcho(text);
}

QString VacancyCell(const QString& value)
{
    // A value that needs no cleaning is passed on unchanged.
    return NeedsCleaning(value) ? CleanReportCell(value) : value;
}

// Cells joined, each cleaned and ended by "|".
QString VacancyCells(const QStringList& cells)
{
    // The closing bar lets callers put the next label straight after: {"V1"} gives "V1|", and
    // "Department :|" can follow. An empty list gives an empty text.
    QString line;
    for (const QString& c : cells)
        line += VacancyCell(c) + u'|';
    return line;
}

// The surname, ", ", the forename, a blank and the other names (the blank also without them).
QString VacancyApplicantName(const QString& surname, const QString& forename, const QString& other)
{
    return surname + u", "_s + forename + u' ' + other;
}

// One section's rows of every chosen vacancy, by reference (exactly as stored).
using VacancySectionRows = QHash<QString, QList<QStringList>>;

} // namespace

CVXReportVacancyDetails::CVXReportVacancyDetails(QWidget* parent)
    : CVXEOReportView({.formId = IDD,
                       .helpId = IDD,
                       .title = u"Recruitment Vacancy Details Report"_s,
                       .sourceCaption = QString(),
                       .deptCaption = u"Depart&ment :"_s,
                       .openCaption = u"&Open"_s,
                       .suspendedCaption = u"Suspe&nded"_s,
                       .closedCaption = u"Clo&sed"_s,
                       .fromCaption = u"From :"_s,
                       .toCaption = u"To :"_s,
                       .afterDates = {GroupControl(u"Details To Show"_s),
                                      {IDC_SHOW_MAIN, ControlKind::Check, u"Main"_s},
                                      {IDC_SHOW_ADVERTS, ControlKind::Check, u"Adverstising"_s},
                                      {IDC_SHOW_COSTS, ControlKind::Check, u"Costs"_s},
                                      {IDC_SHOW_APPLICANTS, ControlKind::Check, u"Applicants"_s},
                                      {IDC_SHOW_ACTIONS, ControlKind::Check, u"Actions"_s},
                                      {IDC_SHOW_DOCUMENTS, ControlKind::Check, u"Documents"_s},
                                      {IDC_SELECT_ALL, ControlKind::Button, u"Select &All"_s},
                                      {IDC_CLEAR_ALL, ControlKind::Button, u"Cl&ear All"_s}}},
                      parent)
{
}

// The base prepares its form first; then every section is ticked, so a report run without further
// choices shows them all.
void CVXReportVacancyDetails::InitialiseForm()
{
    CVXEOReportView::InitialiseForm();
    SetAllSections(true);
}

void CVXReportVacancyDetails::SetAllSections(bool on)
{
    for (int id : kVacancySectionBoxes)
        CheckDlgButton(id, on ? 1 : 0);
}

bool CVXReportVacancyDetails::OnCommand(int id, int code)
{
    // Both buttons are fully dealt with here and do not reach the base class, which gets every
    // other command.
    if (code == BN_CLICKED && (id == IDC_SELECT_ALL || id == IDC_CLEAR_ALL)) {
        SetAllSections(id == IDC_SELECT_ALL);
        return true;
    }
    return CVXEOReportView::OnCommand(id, code);
}

// Reads everything before writing any vacancy: one query for the vacancies and one for each ticked
// section, however many vacancies are chosen. The writing loop then looks up each vacancy's rows
// by reference.
void CVXReportVacancyDetails::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    const int B = page.R, S = page.E, C = page.C, F = page.F, O = page.O, Z = m_nBoldLineHeight;
    WriteHead(page, QString(), 0, false);
    // This text and the height below belong together: they are passed as a pair wherever a new
    // page may start, so one cannot change without the other.
    const QString titles = TitleLines() + u'\n';
    const int titlesHeight = 2 * page.T + B;

    // The vacancies chosen, and each section's rows of all of them, one query each.
    CReportSql sql;
    // Fills both the condition and its values. Each query below contains the condition exactly
    // once, either directly or through the subselect, and so takes sql.Values() exactly once;
    // using the condition twice in one query would need the values twice.
    AndCriteria(sql, false);
    // Starts with " IN" and is meant to follow a column name, so a section query ends its own
    // condition with the vacancy reference and appends this.
    const QString chosen = u" IN (SELECT [Vacancy].[VacancyRef] FROM [Vacancy]"_s + sql.Where() + u")"_s;
    QList<QStringList> vacancies;
    // The writing loop picks these columns by position: 0 is the reference, 1 the post, 2 the
    // status, 3 to 5 the dates, 6 the department, 7 the location, 8 and 9 the salary. A column put
    // in between shifts the ones after it.
    RunQuery(u"SELECT [VacancyRef], [Post], [Status], [CreationDate], [ClosingDate], [TargetDate], [Department], [Location], "
             "[SalaryBand], [SpecificSalary] FROM [Vacancy]"_s
                 + sql.Where() + u" ORDER BY [VacancyRef]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 QStringList v;
                 for (int i = 0; i < 10; ++i)
                     v << q.Text(i);
                 vacancies.append(v);
             });
    // With no vacancy chosen the report consists of its head alone, and the section queries are
    // not run.
    if (vacancies.isEmpty())
        return;
    // Reads one section for all vacancies. Column 0 of the select must be the vacancy reference,
    // as it becomes the key; rows are appended as they arrive, so the ORDER BY decides their order
    // within a vacancy.
    const auto load = [&](int id, const QString& select, int columns,
                          const std::function<QStringList(const CReportRow&)>& cells) {
        VacancySectionRows rows;
        // An unticked section costs no query and gives an empty hash. The writing loop has to test
        // the box again, since an empty hash by itself would read as "none found".
        if (!IsChecked(id))
            return rows;
        RunQuery(select, sql.Values(), [&](const CReportRow& q) {
            Q_UNUSED(columns);
            rows[q.Text(0)].append(cells(q));
        });
        return rows;
    };
    const auto texts = [](int n) {
        // Takes columns 1 to n and leaves out the key in column 0. n is captured by value because
        // the returned function is called after texts has ended.
        return [n](const CReportRow& q) {
            QStringList cells;
            for (int i = 1; i <= n; ++i)
                cells << q.Text(i);
            return cells;
        };
    };
    // The cells must come in the order of the section's caption: date, description, provider,
    // source.
    const VacancySectionRows adverts =
        load(IDC_SHOW_ADVERTS,
             u"SELECT [VacancyRef], [Date], [Description], [Provider], [Source] FROM [Vacancy_Advert] WHERE "
             "[VacancyRef]"_s
                 + chosen + u" ORDER BY [VacancyRef], [Date], [Description]"_s,
             4, [](const CReportRow& q) {
                 return QStringList{VacancyDate(q.Text(1)), q.Text(2), q.Text(3), q.Text(4)};
             });
    // The plain amounts beside the formatted ones, which cannot be added up. Both lists grow in
    // the same callback, so amount r of a vacancy belongs to its cost row r.
    QHash<QString, QList<double>> costAmounts;
    const VacancySectionRows costs =
        load(IDC_SHOW_COSTS,
             u"SELECT [VacancyRef], [Date], [CostType], [Description], [Cost] FROM [Vacancy_Cost] WHERE "
             "[VacancyRef]"_s
                 + chosen + u" ORDER BY [VacancyRef], [Date], [CostType], [Cost]"_s,
             4, [&](const CReportRow& q) {
                 costAmounts[q.Text(0)].append(q.Double(4));
                 return QStringList{VacancyDate(q.Text(1)), q.Text(2), q.Text(3), FormatMoney(q.Double(4))};
             });
    const VacancySectionRows applicants =
        load(IDC_SHOW_APPLICANTS,
             u"SELECT [VacancyRef], [ApplicantID], [Forename], [Surname], [OtherNames], [Rejected], [RejectionReason] FROM "
             u"[Applicant] "
             "WHERE [VacancyRef]"_s
                 + chosen + u" ORDER BY [VacancyRef], [ApplicantID]"_s,
             4, [](const CReportRow& q) {
                 // The query gives the forename before the surname, while VacancyApplicantName
                 // wants the surname first, hence 3, 2, 4.
                 return QStringList{q.Text(1), VacancyApplicantName(q.Text(3), q.Text(2), q.Text(4)),
                                    q.Bool(5) ? u"Yes"_s : u"No"_s, q.Text(6)};
             });
    // Only open actions are taken, matched by the action's own vacancy reference. The inner join
    // supplies the name and leaves out an action whose applicant does not exist.
    const VacancySectionRows actions = load(
        IDC_SHOW_ACTIONS,
        u"SELECT [Applicant_Action].[VacancyRef], [Applicant_Action].[ApplicantID], [Applicant].[Forename], "
        u"[Applicant].[Surname], "
        "[Applicant].[OtherNames], [Applicant_Action].[ActionDate], [Applicant_Action].[Action], "
        "[Applicant_Action].[CreationDate], "
        "[Applicant_Action].[ActionOwner] FROM [Applicant_Action] INNER JOIN [Applicant] ON [Applicant].[ApplicantID] = "
        "[Applicant_Action].[ApplicantID] WHERE [Applicant_Action].[Closed] = FALSE AND [Applicant_Action].[VacancyRef]"_s
            + chosen + u" ORDER BY [Applicant_Action].[VacancyRef], [Applicant_Action].[ApplicantID], [Applicant_Action].[ID]"_s,
        6, [](const CReportRow& q) {
            return QStringList{q.Text(1),
                               VacancyApplicantName(q.Text(3), q.Text(2), q.Text(4)),
                               VacancyDate(q.Text(5)),
                               q.Text(6),
                               VacancyDate(q.Text(7)),
                               q.Text(8)};
        });
    // The three columns after the reference are shown as stored, so the general cell reader is
    // enough.
    const VacancySectionRows documents =
        load(IDC_SHOW_DOCUMENTS,
             u"SELECT [VacancyRef], [Description], [ClassType], [Location] FROM [VacancyOLEDocument] "
             "WHERE [VacancyRef]"_s
                 + chosen + u" ORDER BY [VacancyRef], [Description]"_s,
             3, texts(3));

    // Holds a section's rows by reference, so the hashes must outlive the table; they are locals
    // of the same function, declared before it.
    struct Section {
        int box;
        const VacancySectionRows& rows;
        QString title, none, caption;
        int captionHeight;
        int reserve; // the room a section needs before it starts (0: no test)
    };
    const QString open = u"#S#Summary of \"Open\" Actions"_s;
    // The order of entries is the order on paper. Each caption's columns must match the cells its
    // loader builds above, and captionHeight has to follow the number of heading lines: the two
    // captions with split headings take 2 * C, the others C.
    const std::array<Section, 5> sections{{
        {IDC_SHOW_ADVERTS, adverts, u"#S#Advertising"_s, u"#S#Advertising  - (No Adverts Found!)"_s,
         u"#C#Date           ,Description                                       ,Provider                                        "
         u"      ,"
         "Source                           ,\n\n"_s,
         C + B, 0},
        {IDC_SHOW_COSTS, costs, u"#S#Costs"_s, u"#S#Costs  - (No Costs Found!)"_s,
         u"#C#Date           ,Cost Type                       ,Description                                                  ,"
         "Cost              ,\n\n"_s,
         C + B, 3 * B + S + C + 4 * F},
        {IDC_SHOW_APPLICANTS, applicants, u"#S#Applicants"_s, u"#S#Applicants  - (No Applicants Found!)"_s,
         u"#M#Applicant|Reference ,|Applicant Name               ,|Rejected ,|Reason for Rejection                                        ,\n\n"_s,
         2 * C + B, 3 * B + S + 2 * C + 4 * F},
        {IDC_SHOW_ACTIONS, actions, open, open + u"  - (No Open Actions Found!)"_s,
         u"#M#Applicant|Reference ,|Applicant Name             ,|Action Date ,|Action                                            "
         u"           ,"
         "|Created      ,|Owner             ,\n\n"_s,
         2 * C + B, 3 * B + S + 2 * C + 4 * F},
        {IDC_SHOW_DOCUMENTS, documents, u"#S#Documents"_s, u"#S#Documents  - (No Documents Found!)"_s,
         u"#C#Description          ,Type                                                       ,"
         "Location                                                                                   ,\n\n"_s,
         C + B, 3 * B + S + C + 4 * F},
    }};

    for (qsizetype n = 0; n < vacancies.size(); ++n) {
        const QStringList& v = vacancies[n];
        // Stays valid through the pass, as the list of vacancies is no longer changed.
        const QString& ref = v[0];
        page.Write(u"#S#Vacancy Reference : "_s + CleanReportLine(ref) + u"\n\n"_s, S + B);
        if (IsChecked(IDC_SHOW_MAIN)) {
            // Most lines hold two pairs of label and value, four bars in all. The status and
            // target date have no partner on the right, so "||" stands in for the empty pair.
            page.Write(u"#S#Main\n\n#Z#Vacancy Reference :|"_s + VacancyCells({ref}) + u"Department :|"_s + VacancyCells({v[6]})
                           + u"\n#Z#Post :|"_s + VacancyCells({v[1]}) + u"Location :|"_s + VacancyCells({v[7]})
                           + u"\n\n#Z#Status :|"_s + VacancyCells({v[2]}) + u"||\n\n#Z#Creation Date :|"_s
                           + VacancyCells({VacancyDate(v[3])}) + u"Salary Band :|"_s + VacancyCells({v[8]})
                           + u"\n#Z#Closing Date :|"_s + VacancyCells({VacancyDate(v[4])}) + u"Specific Salary :|"_s
                           + VacancyCells({v[9]}) + u"\n#Z#Target Date :|"_s + VacancyCells({VacancyDate(v[5])}) + u"||\n"_s,
                       S + B + B + 4 * Z + 3 * Z);
        }
        for (const Section& section : sections) {
            if (!IsChecked(section.box))
                continue;
            // Tested before the title is written, so that a title does not end up at the foot of a
            // page without its rows.
            if (section.reserve)
                page.Break(section.reserve, titles, titlesHeight);
            const auto found = section.rows.constFind(ref);
            // The box is ticked but the vacancy has no rows: a single line says so, and neither
            // caption nor total follows.
            if (found == section.rows.constEnd()) {
                page.Write(section.none + u"\n\n"_s, S + B);
                continue;
            }
            page.Write(section.title + u"\n\n"_s + section.caption, S + B + section.captionHeight);
            double total = 0;
            // Looked up for whichever section is being written, but read only for costs.
            const QList<double> amounts = costAmounts.value(ref);
            for (qsizetype r = 0; r < found->size(); ++r) {
                // Asked before each row. A page that starts in mid-section repeats the section's
                // caption below the titles, and the height grows by the same amount.
                page.Break(B + 4 * F, titles + u'\n' + section.caption, titlesHeight + B + section.captionHeight);
                // A copy, because the last cell of a cost row is changed below while the stored
                // rows are const.
                QStringList cells = found->at(r);
                if (section.box == IDC_SHOW_COSTS) {
                    // value() gives 0.0 for an index outside the list instead of failing. Amounts
                    // of 100.00 and 25.50 bring the total to 125.50.
                    total += amounts.value(r);
                    cells.last() = u"~"_s + cells.last();
                }
                page.Write(u"#L#"_s + VacancyCells(cells) + u'\n', B);
            }
            // Three bars come before the total, which puts it in the fourth cell, under the Cost
            // column.
            if (section.box == IDC_SHOW_COSTS)
                page.Write(u"#O#|||>"_s + FormatMoney(total) + u"|\n"_s, O);
        }
        // Each vacancy starts on a page of its own; the test keeps an empty page from following
        // the last one.
        if (n + 1 < vacancies.size())
            page.NewPage(titles, titlesHeight);
    }
}

// ---- the vacancy summary ----------------------------------------------------------------------

CVXReportVacancySummary::CVXReportVacancySummary(QWidget* parent)
    : CVXEOReportView({.formId = IDD,
                       .helpId = IDD,
                       .title = u"Recruitment Vacancy Summary Report"_s,
                       .sourceCaption = u"&Advert Source :"_s,
                       .openCaption = u"&Open"_s,
                       .closedCaption = u"Clos&ed"_s,
                       .fromCaption = u"From :"_s,
                       .toCaption = u"&To :"_s,
                       .afterDates = {GroupControl(u"Include Summary"_s),
                                      {IDC_EQUAL_OPPS, ControlKind::Check, u"E&qual Opps Summary"_s},
                                      {IDC_APPLICANT_SUMMARY, ControlKind::Check, u"Applicant Sum&mary"_s},
                                      {IDC_APPLICANT_NAME, ControlKind::Check, u"Include Applicant Name"_s}},
                       .echoLabels = {u"#E#Vacancy Ref :             "_s, u"#E#Advertisement Source : "_s,
                                      u"#E#Department :             "_s, u"#E#Location :               "_s}},
                      parent)
{
}

// The boxes must be set before OnApplicantSummary runs, as it reads one of them. The form opens
// with the applicant summary off, so the name box is ticked but disabled.
void CVXReportVacancySummary::InitialiseForm()
{
    CVXEOReportView::InitialiseForm();
    CheckDlgButton(IDC_EQUAL_OPPS, 1);
    CheckDlgButton(IDC_APPLICANT_SUMMARY, 0);
    CheckDlgButton(IDC_APPLICANT_NAME, 1);
    OnApplicantSummary();
}

// Changes only whether the name box can be used, not its tick, so the earlier choice is back when
// the summary is ticked again.
void CVXReportVacancySummary::OnApplicantSummary()
{
    if (QWidget* names = GetDlgItem(IDC_APPLICANT_NAME))
        names->setEnabled(IsChecked(IDC_APPLICANT_SUMMARY));
}

bool CVXReportVacancySummary::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_APPLICANT_SUMMARY) {
        OnApplicantSummary();
        return true;
    }
    return CVXEOReportView::OnCommand(id, code);
}

namespace {

// Each applicant counted adds to one of male and female and to one of disabled and able, so both
// pairs add up to the same number.
struct VacancySummaryCounts {
    long male = 0, female = 0, disabled = 0, able = 0;
};
// One line of the applicant summary; cost is the sum of all the applicant's costs, 0 when there
// are none.
struct VacancySummaryApplicant {
    qint64 id = 0;
    QString forename, surname, enquiry;
    double cost = 0;
};

// A percentage with two decimals: 1 of 3 gives "33.33". A whole of 0 gives "0.00" instead of a
// division by zero, and the casts keep the division from being done in whole numbers.
QString VacancyShare(long part, long whole)
{
    return QString::asprintf("%0.2f", whole == 0 ? 0.0 : double(part) / double(whole) * 100.0);
}

} // namespace

// Collects vacancies, counts, applicants, sources, costs and origins in separate queries, then
// writes one block for each row of the first query, followed by the optional summaries.
void CVXReportVacancySummary::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    const int B = page.R, T = page.T, E = page.E, C = page.C, F = page.F, O = page.O;
    WriteHead(page, QString(), 0, true);
    const QString heading = TitleLines() + u"\n\n"_s;
    const bool equalOpps = IsChecked(IDC_EQUAL_OPPS);
    const bool applicantSummary = IsChecked(IDC_APPLICANT_SUMMARY);
    const bool names = IsChecked(IDC_APPLICANT_NAME);

    // The applicants that meet the criteria; the vacancies they applied for.
    CReportSql sql;
    // The criteria may name columns of both tables, so the condition is used only together with
    // the join below; later queries on other tables reach it through the subselect.
    AndCriteria(sql, false);
    const QString from =
        u" FROM [Applicant] INNER JOIN [Vacancy] ON [Vacancy].[VacancyRef] = [Applicant].[VacancyRef]"_s + sql.Where();
    const QString chosen = u" IN (SELECT [Applicant].[VacancyRef]"_s + from + u")"_s;
    // The inner join means that a vacancy without a matching applicant has no block. The columns
    // are used by position: 0 the reference, 1 the post, 2 to 9 the vacancy's own details, 10 the
    // number of applicants. Each column selected beside the count must also stand in the GROUP BY.
    QList<QStringList> vacancies;
    RunQuery(
        u"SELECT [Applicant].[VacancyRef], [Applicant].[Post], [Vacancy].[Status], [Vacancy].[Department], [Vacancy].[Location], "
        "[Vacancy].[CreationDate], [Vacancy].[ClosingDate], [Vacancy].[TargetDate], [Vacancy].[SalaryBand], "
        "[Vacancy].[SpecificSalary], COUNT([Applicant].[ApplicantID])"_s
            + from
            + u" GROUP BY [Applicant].[VacancyRef], [Applicant].[Post], [Vacancy].[Status], [Vacancy].[Department], "
              "[Vacancy].[Location], [Vacancy].[CreationDate], [Vacancy].[ClosingDate], [Vacancy].[TargetDate], "
              "[Vacancy].[SalaryBand], [Vacancy].[SpecificSalary] ORDER BY [Applicant].[VacancyRef], [Applicant].[Post]"_s,
        sql.Values(), [&](const CReportRow& q) {
            QStringList v;
            for (int i = 0; i < 11; ++i)
                v << q.Text(i);
            vacancies.append(v);
        });
    if (vacancies.isEmpty())
        return;

    // A vacancy whose applicants applied for two posts has a block for each post: each
    // block counts and lists the applicants of its own post.
    const auto postBlock = [](const QString& ref, const QString& post) { return ref + u'\x1f' + post; };
    // The key has a control character between reference and post; without it "V1" with "2A" and
    // "V12" with "A" would share an entry.
    QHash<QString, VacancySummaryCounts> counts;
    RunQuery(u"SELECT [Applicant].[VacancyRef], [Applicant].[Post], [Applicant].[Sex], [Applicant].[Disabled], "
             "COUNT([Applicant].[ApplicantID])"_s
                 + from
                 + u" GROUP BY [Applicant].[VacancyRef], [Applicant].[Post], [Applicant].[Sex], [Applicant].[Disabled] "
                   "ORDER BY [Applicant].[VacancyRef], [Applicant].[Post]"_s,
             sql.Values(), [&](const CReportRow& q) {
                 // One block can get up to several rows, one for each combination of sex and
                 // disability, so they are added up. Rows of 2 disabled men, 3 other men and 5
                 // other women give male 5, female 5, disabled 2 and able 8.
                 VacancySummaryCounts& c = counts[postBlock(q.Text(0), q.Text(1))];
                 const long n = long(q.Int(4));
                 (q.Bool(2) ? c.male : c.female) += n;
                 (q.Bool(3) ? c.disabled : c.able) += n;
             });
    // Filled only when the applicant summary is wanted. The inner select sums by applicant alone,
    // and a SUM over no rows is null, which is turned into 0.0 below.
    QHash<QString, QList<VacancySummaryApplicant>> applicants;
    if (applicantSummary)
        RunQuery(
            u"SELECT [Applicant].[VacancyRef], [Applicant].[Post], [Applicant].[ApplicantID], [Applicant].[Forename], "
            "[Applicant].[Surname], [Applicant].[EnquiryDate], (SELECT SUM([Applicant_Cost].[Cost]) FROM [Applicant_Cost] WHERE "
            "[Applicant_Cost].[ApplicantID] = [Applicant].[ApplicantID])"_s
                + from + u" ORDER BY [Applicant].[VacancyRef], [Applicant].[Post], [Applicant].[ApplicantID]"_s,
            sql.Values(), [&](const CReportRow& q) {
                applicants[postBlock(q.Text(0), q.Text(1))].append(
                    {q.Int(2), q.Text(3), q.Text(4), q.Text(5), q.IsEmpty(6) ? 0.0 : q.Double(6)});
            });
    // Of every applicant and cost of the chosen vacancies, whatever the criteria.
    QHash<QString, QStringList> sources;
    RunQuery(u"SELECT [VacancyRef], COALESCE([Source], '') FROM [Applicant] WHERE [VacancyRef]"_s + chosen
                 + u" GROUP BY [VacancyRef], COALESCE([Source], '') ORDER BY [VacancyRef], COALESCE([Source], '')"_s,
             sql.Values(), [&](const CReportRow& q) { sources[q.Text(0)] << q.Text(1); });
    // A vacancy without cost rows has no entry here and is read as 0.0 by value(); a SUM of
    // nothing but nulls is turned into 0.0 as it is read.
    QHash<QString, double> vacancyCosts, applicantCosts;
    RunQuery(u"SELECT [VacancyRef], SUM([Cost]) FROM [Vacancy_Cost] WHERE [VacancyRef]"_s + chosen
                 + u" GROUP BY [VacancyRef] ORDER BY [VacancyRef]"_s,
             sql.Values(), [&](const CReportRow& q) { vacancyCosts[q.Text(0)] = q.IsEmpty(1) ? 0.0 : q.Double(1); });
    // Goes by the vacancy reference stored with the cost and covers all posts. The total under the
    // applicant summary goes by applicant and covers one post, so the two figures need not agree.
    RunQuery(u"SELECT [VacancyRef], SUM([Cost]) FROM [Applicant_Cost] WHERE [VacancyRef]"_s + chosen
                 + u" GROUP BY [VacancyRef] ORDER BY [VacancyRef]"_s,
             sql.Values(), [&](const CReportRow& q) { applicantCosts[q.Text(0)] = q.IsEmpty(1) ? 0.0 : q.Double(1); });
    // Keyed by reference alone, so blocks for different posts of a vacancy show the same origins,
    // whereas the sex and disability figures belong to the block's post.
    QHash<QString, QList<std::pair<QString, long>>> origins;
    if (equalOpps)
        RunQuery(
            u"SELECT [VacancyRef], COALESCE([EthnicOrigin], ''), COUNT(*) FROM [Applicant] WHERE [VacancyRef]"_s + chosen
                + u" GROUP BY [VacancyRef], COALESCE([EthnicOrigin], '') ORDER BY [VacancyRef], COALESCE([EthnicOrigin], '')"_s,
            sql.Values(), [&](const CReportRow& q) {
                origins[q.Text(0)].append({q.Text(1), long(q.Int(2))});
            });

    // The value is cleaned, the label is not, so labels must be plain text of our own.
    const auto z = [](const QString& label, const QString& value) {
        return u"#Z#"_s + label + u'|' + VacancyCell(value) + u"|\n"_s;
    };
    // The headings have to match the cells written for each applicant further down: five with
    // names, three without.
    const QString columns = names
        ? u"#C#Applicant ref      ,Applicant Forename   ,Surname            ,Applicant Cost \u00a3     ,"
          "Enquiry Date         ,\n\n"_s
        : u"#C#Applicant ref      ,Applicant Cost \u00a3     ,Enquiry Date         ,\n\n"_s;
    for (qsizetype n = 0; n < vacancies.size(); ++n) {
        const QStringList& v = vacancies[n];
        const QString& ref = v[0];
        // The first block comes after the report's head and the later ones after a NewPage, hence
        // the two different heights.
        page.Break(7 * F + B, heading, n == 0 ? 2 * B + 2 * T + C : B + 2 * T);
        // Every block of a vacancy shows the vacancy's own costs, whichever post it is for.
        const double vacancyCost = vacancyCosts.value(ref);
        const double applicantCost = applicantCosts.value(ref);
        QString block = u"#S#Vacancy Summary\n\n"_s + z(u"Vacancy Ref : "_s, ref) + z(u"Post : "_s, v[1]) + u'\n'
            + z(u"Status : "_s, v[2]) + u'\n' + z(u"Department : "_s, v[3]) + z(u"Location : "_s, v[4]) + u'\n'
            + z(u"Creation Date : "_s, VacancyDate(v[5])) + z(u"Closing Date : "_s, VacancyDate(v[6]))
            + z(u"Target Date : "_s, VacancyDate(v[7])) + u'\n' + z(u"Salary Band : "_s, v[8]) + z(u"Specific Salary : "_s, v[9])
            + u'\n' + z(u"Number of Applicants : "_s, v[10]) + z(u"Total Vacancy Costs : "_s, FormatMoney(vacancyCost))
            + z(u"Total Applicant Costs : "_s, FormatMoney(applicantCost)) + u'\n'
            + z(u"Total Recruitment Costs : "_s, FormatMoney(vacancyCost + applicantCost)) + u'\n';
        // Covers the fixed lines of the block; each advertisement source line written below adds
        // its own B.
        int height = 2 * E + 21 * B;
        bool named = false;
        QString last;
        // The first source with a text gets the label and later ones a blank label. Sources "",
        // "Agency" and "Press" give "Advertisement Source : Agency" and, below it, "Press" alone.
        for (const QString& source : sources.value(ref)) {
            last = source;
            if (!named && source.isEmpty())
                continue;
            block += named ? z(u" "_s, source) : z(u"Advertisement Source : "_s, source);
            named = true;
            height += B;
        }
        // As an empty source sorts first, an empty last one means there was none with a text; the
        // label is then written with a blank value.
        if (last.isEmpty()) {
            block += u"#Z#Advertisement Source : | |\n"_s;
            height += B;
        }
        page.Write(block, height);

        // take() hands over the block's counts and removes them from the hash; a block without an
        // entry gets zeros, which VacancyShare can handle.
        const VacancySummaryCounts c = counts.take(postBlock(ref, v[1]));
        if (equalOpps) {
            page.NewPage(heading, B + 2 * T);
            // Each share is taken within its own pair, so male and female make up 100 between
            // them, as do disabled and able-bodied, apart from rounding.
            page.Write(u"#S#Equal Opportunities Summary\n\n\n#Z#MALE : |"_s + VacancyShare(c.male, c.male + c.female)
                           + u"%|FEMALE : |"_s + VacancyShare(c.female, c.male + c.female) + u"%|\n\n#Z#DISABLED : |"_s
                           + VacancyShare(c.disabled, c.disabled + c.able) + u"%|ABLE-BODIED : |"_s
                           + VacancyShare(c.able, c.disabled + c.able) + u"%|\n\n#Z#Origin |%|||||\n\n"_s,
                       3 * C + 6 * B);
            // Shares of every applicant of the vacancy, so that they add up to 100.
            const QList<std::pair<QString, long>> rows = origins.value(ref);
            long base = 0, blank = 0;
            // Origins of blanks alone are different groups to the query but are gathered here.
            // With "" 1, " " 1 and "A" 2, base is 4 and blank 2, so both <<BLANK>> and A show
            // 50.00.
            for (const auto& [origin, count] : rows) {
                base += count;
                if (origin.trimmed().isEmpty())
                    blank += count;
            }
            if (blank)
                page.Write(u"#Z#<<BLANK>>|"_s + VacancyShare(blank, base) + u"|||||\n"_s, 2 * B);
            // The blank origins are already in the <<BLANK>> line and must not appear twice.
            for (const auto& [origin, count] : rows) {
                if (origin.trimmed().isEmpty() || count == 0)
                    continue;
                // A page started here repeats the report's heading but not the summary's own
                // title.
                page.Break(7 * F + B, heading, 2 * B + 4 * T);
                page.Write(u"#Z#"_s + VacancyCell(origin) + u'|' + VacancyShare(count, base) + u"|||||\n"_s, 2 * B);
            }
        }
        if (applicantSummary) {
            // After the equal opportunities summary the applicants follow on the same page;
            // without it they need a new page to leave the vacancy's block.
            if (!equalOpps)
                page.NewPage(heading, B + 2 * T);
            page.Write(u"#S#Applicant Summary\n\n"_s + columns, 3 * C + 2 * C);
            double total = 0;
            // The temporary list returned by take() lives until the loop ends.
            for (const VacancySummaryApplicant& a : applicants.take(postBlock(ref, v[1]))) {
                const QString enquiry = a.enquiry.isEmpty() ? u"N/A"_s : ReportDateEcho(a.enquiry);
                // With names a line has five cells, such as 12, forename, surname, cost and date;
                // without them it has three, and the cost moves from the fourth cell to the
                // second.
                page.Write(u"#L#"_s + QString::number(a.id) + u'|'
                               + (names ? VacancyCell(a.forename) + u'|' + VacancyCell(a.surname) + u'|' : QString()) + u'~'
                               + FormatMoney(a.cost) + u'|' + enquiry + u"|\n"_s,
                           B);
                total += a.cost;
                // Asked after the row, so it makes room for whatever comes next, be it another
                // applicant or the total; the column headings are repeated with the page's
                // heading.
                page.Break(7 * F + B, heading + columns, 2 * B + 4 * T);
            }
            // The number of bars follows the cost column: three put the total in the fourth cell,
            // one puts it in the second. An empty list gives a total of 0.
            page.Write((names ? u"#O#|||>"_s : u"#O#|>"_s) + FormatMoney(total) + u"||\n"_s, O);
        }
        // Starts a page for the next block only, so the report does not end with an empty one.
        if (n + 1 < vacancies.size())
            page.NewPage(heading, 2 * B + 4 * T);
    }
}
