/*
 * Builds the criteria form shared by the equal-opportunities reports and prints three of them,
 * splitting applicants by disability, by sex and by ethnic origin. Reading the form stores the
 * vacancy reference and the dates and refuses a form with no status checked. Each WriteReport then
 * echoes the criteria with WriteHead, turns the same criteria into SQL conditions with
 * AndCriteria, runs one grouped query, and prints a row per vacancy and a row of totals. The
 * disability and gender reports share WriteEOTwoWay, while the ethnic report has its own loop
 * because its split depends on the codes ticked in its list.
 */
#include "RecruitmentEOReports.h"

#include "framework/DateText.h"
#include "framework/RecordExchange.h"
#include "platform/db/TypedLike.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

// A share of a whole in percent with two decimals; a whole of 0 gives 0.00.
QString EOShare(long part, long whole)
{
    // The part is made a double before the division, so nothing is lost to whole-number
    // arithmetic: 3 of 8 gives 300.0 / 8 and prints as "37.50".
    return QString::asprintf("%0.2f", whole == 0 ? 0.0 : double(part) * 100.0 / double(whole));
}

QString EOLine(const QString& value)
{
    return CleanReportLine(value);
}
QString EOCell(const QString& value)
{
    // A value that needs no cleaning is returned as it is; only the others go through
    // CleanReportCell.
    return NeedsCleaning(value) ? CleanReportCell(value) : value;
}

std::vector<CControlSpec> EOControls(const CVXEOFormSpec& spec)
{
    // The order of this list is the order of the form's controls, each caption standing just
    // before the control it belongs to. Captions and group boxes need no id of their own; the
    // captions carry -1.
    std::vector<CControlSpec> controls{
        CReportView::GroupControl(u"Selection Criteria"_s),
        {-1, ControlKind::Static, spec.refCaption},
        {CVXEOReportView::IDC_EO_VACANCY_REF, ControlKind::ComboEdit},
    };
    // An empty source caption leaves out the list as well as its label. WriteHead and AndCriteria
    // later look for the control itself to tell whether the form has a source, so the two must be
    // added or left out together.
    if (!spec.sourceCaption.isEmpty()) {
        controls.push_back({-1, ControlKind::Static, spec.sourceCaption});
        controls.push_back({CVXEOReportView::IDC_EO_SOURCE, ControlKind::ComboList});
    }
    controls.push_back({-1, ControlKind::Static, spec.deptCaption});
    controls.push_back({CReportView::IDC_DEPT, ControlKind::ComboList});
    controls.push_back({-1, ControlKind::Static, spec.locCaption});
    controls.push_back({CReportView::IDC_LOC, ControlKind::ComboList});
    for (const CControlSpec& c : spec.afterLists)
        controls.push_back(c);
    controls.push_back(CReportView::GroupControl(u"Include Vacancy Status"_s));
    controls.push_back({CVXEOReportView::IDC_EO_OPEN, ControlKind::Check, spec.openCaption});
    controls.push_back({CVXEOReportView::IDC_EO_SUSPENDED, ControlKind::Check, spec.suspendedCaption});
    controls.push_back({CVXEOReportView::IDC_EO_CLOSED, ControlKind::Check, spec.closedCaption});
    controls.push_back({CVXEOReportView::IDC_EO_DATE_RANGE, ControlKind::Check, u"Date Ran&ge :"_s});
    // DateControls hands back a temporary vector, which lives until the loop ends, so its elements
    // can be moved out instead of copied.
    for (CControlSpec& c : CReportView::DateControls(spec.fromCaption, spec.toCaption))
        controls.push_back(std::move(c));
    for (const CControlSpec& c : spec.afterDates)
        controls.push_back(c);
    return controls;
}

// The statuses checked, in the order Open, Suspended, Closed: stored words and names.
struct CEOStatuses {
    QStringList stored, names;
};

} // namespace

CVXEOReportView::CVXEOReportView(const CVXEOFormSpec& spec, QWidget* parent)
    : CReportView({.formId = spec.formId, .title = spec.title, .dates = EReportDates::Optional, .exportCaption = u"E&xport"_s},
                  parent),
      m_echoLabels(spec.echoLabels)
{
    AddForm({EOControls(spec)});
    m_nIDHelp = spec.helpId;
}

void CVXEOReportView::InitialiseForm()
{
    // Fills one box with "<<ALL>>" followed by the codes of a one-column query. A form without the
    // box returns before the query is run, which is how forms with no source list pass through
    // here.
    const auto fill = [this](int id, const QString& sql) {
        auto* combo = Item<QComboBox>(id);
        if (!combo)
            return;
        combo->clear();
        combo->addItem(kAllChoice);
        RunQuery(sql, {}, [combo](const CReportRow& q) {
            if (!q.IsEmpty(0))
                combo->addItem(q.Text(0));
        });
        // The first entry is the "<<ALL>>" added above, so each filled box starts without
        // narrowing the report.
        combo->setCurrentIndex(0);
    };
    fill(IDC_EO_SOURCE, u"SELECT [Source] FROM [validVXSource] ORDER BY [Source]"_s);
    fill(IDC_EO_VACANCY_REF, u"SELECT [VacancyRef] FROM [Vacancy] ORDER BY [VacancyRef]"_s);
    fill(IDC_DEPT, u"SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"_s);
    fill(IDC_LOC, u"SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]"_s);
    // The dates start empty here; the range is off until checked.
    m_strStartDate.clear();
    m_strEndDate.clear();
    // Only open vacancies are chosen at first. At least one status has to start checked, or the
    // untouched form would be refused by DoDataExchange.
    CheckDlgButton(IDC_EO_OPEN, 1);
    CheckDlgButton(IDC_EO_SUSPENDED, 0);
    CheckDlgButton(IDC_EO_CLOSED, 0);
    CheckDlgButton(IDC_EO_DATE_RANGE, 0);
    // Carries the unchecked range over to the date fields, so they start disabled.
    OnDateRange();
}

void CVXEOReportView::OnDateRange()
{
    // The two date fields and their calendar buttons follow the check box together; a control the
    // form lacks is passed over.
    const bool on = HasDateRange();
    for (int id : {IDC_START, IDC_END, IDC_START_CALENDAR, IDC_END_CALENDAR})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(on);
}

bool CVXEOReportView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_EO_DATE_RANGE) {
        OnDateRange();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

// Trimming serves only to test for an empty box; a typed reference keeps its spaces. The upper
// case lets callers compare the result directly with kAllChoice, so "<<all>>" typed by hand also
// means every vacancy.
QString CVXEOReportView::VacancyRef() const
{
    // A box left empty means every vacancy, as the form's other boxes do.
    return (m_strVacancyRef.trimmed().isEmpty() ? kAllChoice : m_strVacancyRef).toUpper();
}

void CVXEOReportView::DoDataExchange(CDataExchange* pDX)
{
    // Reading the form stores the box's text; filling it shows VacancyRef(), so an empty member
    // appears as "<<ALL>>" and not as a blank box.
    if (auto* combo = Item<QComboBox>(IDC_EO_VACANCY_REF)) {
        if (pDX->m_bSaveAndValidate)
            m_strVacancyRef = combo->currentText().toUpper();
        else
            combo->setEditText(VacancyRef());
    }
    // With the range unchecked a read skips the dates, so leftover text in the disabled fields
    // can't refuse the form. The members then keep their earlier values, and for that reason the
    // code using them asks HasDateRange() first.
    if (!pDX->m_bSaveAndValidate || HasDateRange()) {
        DDX_Date(pDX, IDC_START, m_strStartDate, u"Invalid From Date."_s, pDX->m_bSaveAndValidate, true);
        DDX_Date(pDX, IDC_END, m_strEndDate, u"Invalid Date."_s, false, true);
        // An end date may be left empty, which leaves the range open at the top, so the order of
        // the two dates is checked only when there is one.
        if (pDX->m_bSaveAndValidate && !m_strEndDate.isEmpty())
            DDV_DateRange(pDX, IDC_START, IDC_END, u"Invalid Date Range."_s);
    }
    // AndCriteria writes one placeholder per checked status. With none checked it would produce
    // "IN ()", which is not valid SQL, so such a form must not get as far as the report.
    if (pDX->m_bSaveAndValidate && !IsChecked(IDC_EO_OPEN) && !IsChecked(IDC_EO_SUSPENDED) && !IsChecked(IDC_EO_CLOSED)) {
        AfxMessageBox(u"At Least One Status Must Be Selected"_s, MB_ICONEXCLAMATION);
        pDX->PrepareCtrl(IDC_EO_OPEN);
        pDX->Fail();
    }
    if (pDX->m_bSaveAndValidate && m_strVacancyRef.contains(u'\'')) {
        AfxMessageBox(u"Invalid Character in Vacancy Ref, try again"_s, MB_ICONEXCLAMATION);
        pDX->PrepareCtrl(IDC_EO_VACANCY_REF);
        pDX->Fail();
    }
}

namespace {

CEOStatuses EOCheckedStatuses(const CVXEOReportView& view)
{
    // Each status adds its stored word and its shown name in one statement, which keeps the two
    // lists in step: the stored words go to the query and the names to the criteria echo.
    CEOStatuses s;
    if (view.IsChecked(CVXEOReportView::IDC_EO_OPEN))
        s.stored << u"OPEN"_s, s.names << u"Open"_s;
    if (view.IsChecked(CVXEOReportView::IDC_EO_SUSPENDED))
        s.stored << u"SUSPENDED"_s, s.names << u"Suspended"_s;
    if (view.IsChecked(CVXEOReportView::IDC_EO_CLOSED))
        s.stored << u"CLOSED"_s, s.names << u"Closed"_s;
    return s;
}

} // namespace

// Text and height are built side by side, and each line added to `head` must be matched in `y`,
// because the writer learns the height only from the number passed to it. With a date range, a
// source list and the empty line, the result is HeadHeight() + 2 * E + 5 * E + R + captionHeight.
int CVXEOReportView::WriteHead(CVXReportPages& page, const QString& caption, int captionHeight, bool blankAfterEcho)
{
    QString head = page.Head();
    int y = page.HeadHeight();
    if (HasDateRange()) {
        // An empty end date is echoed as "<<ALL>>", in keeping with AndCriteria, which then sets
        // no upper bound.
        const QString to = m_strEndDate.isEmpty() ? kAllChoice : ReportDateEcho(m_strEndDate);
        head += u"#E#Report Date From : "_s + ReportDateEcho(m_strStartDate) + u"\n#E#Report Date To : "_s + to + u'\n';
        y += 2 * page.E;
    }
    // The labels are taken by position: 0 reference, 1 source, 2 department, 3 location. A form
    // without a source list skips position 1, but its label list must still hold an entry there. A
    // position beyond the end gives an empty label.
    head += m_echoLabels.value(0) + EOLine(VacancyRef()) + u'\n';
    if (GetDlgItem(IDC_EO_SOURCE))
        head += m_echoLabels.value(1) + EOLine(Choice(IDC_EO_SOURCE)) + u'\n';
    head += m_echoLabels.value(2) + EOLine(DeptChoice()) + u'\n' + m_echoLabels.value(3) + EOLine(LocChoice()) + u'\n';
    head += u"#E#"_s + EOCheckedStatuses(*this).names.join(u", "_s) + u'\n';
    // Five echo lines are reference, source, department, location and statuses; without a source
    // list there are four.
    y += (GetDlgItem(IDC_EO_SOURCE) ? 5 : 4) * page.E;
    if (blankAfterEcho) {
        head += u'\n';
        y += page.R;
    }
    // The first page's rows start below all of it.
    page.Write(head + caption, y + captionHeight);
    return y + captionHeight;
}

void CVXEOReportView::AndCriteria(CReportSql& sql, bool sourceSelectsVacancies) const
{
    const QString ref = VacancyRef();
    // The reference is matched as a LIKE pattern made by TypedLikePattern, unlike the source,
    // department and location, which must be equal to the choice.
    if (ref != kAllChoice)
        sql.And(TypedLike(u"[Vacancy].[VacancyRef]"_s), {TypedLikePattern(ref)});
    const QString source = Choice(IDC_EO_SOURCE);
    if (GetDlgItem(IDC_EO_SOURCE) && source != kAllChoice) {
        // For a vacancy with 10 applicants, 3 of them from the chosen source, the subquery keeps
        // the vacancy and all 10 are counted. The plain condition keeps only the 3, and the totals
        // and shares are worked out from those.
        if (sourceSelectsVacancies)
            sql.And(u"[Vacancy].[VacancyRef] IN (SELECT [VacancyRef] FROM [Applicant] WHERE [Source] = ?)"_s, {source});
        else
            sql.And(u"[Applicant].[Source] = ?"_s, {source});
    }
    if (DeptChoice() != kAllChoice)
        sql.And(u"[Vacancy].[Department] = ?"_s, {DeptChoice()});
    if (LocChoice() != kAllChoice)
        sql.And(u"[Vacancy].[Location] = ?"_s, {LocChoice()});
    if (HasDateRange()) {
        // Both bounds are inclusive, so a creation date equal to either one is chosen. Only the
        // first ten characters of each stored date are bound.
        sql.And(u"[Vacancy].[CreationDate] >= ?"_s, {m_strStartDate.left(10)});
        if (!m_strEndDate.isEmpty())
            sql.And(u"[Vacancy].[CreationDate] <= ?"_s, {m_strEndDate.left(10)});
    }
    // One placeholder is written per checked status, with the values in the same order: Open and
    // Closed give "IN (?, ?)" with OPEN and CLOSED. This condition is added every time, even when
    // all three are checked.
    const QStringList statuses = EOCheckedStatuses(*this).stored;
    QStringList marks;
    QVariantList values;
    for (const QString& s : statuses)
        marks << u"?"_s, values << s;
    sql.And(u"[Vacancy].[Status] IN ("_s + marks.join(u", "_s) + u")"_s, values);
}

namespace {

// The disabled and gender mix reports: each vacancy's applicants counted by one yes/no
// column, the "yes" count first; `post` adds the vacancy's post after its reference.
void WriteEOTwoWay(CVXEOReportView& view, CReportTable& table, const QString& column, bool post, const QString& caption,
                   int captionLines, const std::function<void(CVXReportPages&, const QString&, int)>& head,
                   const std::function<void(CReportSql&)>& criteria)
{
    CVXReportPages page(view, table.Writer());
    // The head and the criteria come in as callbacks because WriteHead and AndCriteria are
    // protected members, which a free function can't call on the view.
    head(page, caption, captionLines * page.C);
    // Later pages repeat the titles and the caption but not the criteria echo. The height below
    // describes this text, so the two have to be changed together.
    const QString pageHead = view.TitleLines() + u"\n\n"_s + caption;
    const int pageHeadHeight = 2 * page.T + 2 * page.R + captionLines * page.C;

    CReportSql sql;
    criteria(sql);
    struct Vacancy {
        QString ref, status, post;
        long total = 0, yes = 0;
    };
    QList<Vacancy> vacancies;
    // The query gives a row for each vacancy and value of the column, not one per vacancy.
    // Ordering by reference puts a vacancy's rows next to each other, which the folding below
    // relies on. The inner join leaves out vacancies without applicants.
    CReportView::RunQuery(u"SELECT [Applicant].[VacancyRef], "_s + column
                              + u", COUNT([Applicant].[ApplicantID]), [Vacancy].[Status], [Vacancy].[Post] FROM [Applicant] "
                                "INNER JOIN [Vacancy] ON [Vacancy].[VacancyRef] = [Applicant].[VacancyRef]"_s
                              + sql.Where() + u" GROUP BY [Applicant].[VacancyRef], "_s + column
                              + u", [Vacancy].[Status], [Vacancy].[Post] ORDER BY [Applicant].[VacancyRef], "_s + column,
                          sql.Values(), [&](const CReportRow& q) {
                              // A new reference starts a new entry and a repeated one adds to the
                              // last. Rows of V1 with 7 for false and 3 for true become total 10
                              // and yes 3, printed later as 3, 30.00, 7 and 70.00.
                              if (vacancies.isEmpty() || vacancies.last().ref != q.Text(0))
                                  vacancies.append({q.Text(0), q.Text(3), q.Text(4)});
                              Vacancy& v = vacancies.last();
                              v.total += long(q.Int(2));
                              // Rows that don't read as true are added to the total alone, and so
                              // come out in the second count, which is total less yes.
                              if (q.Bool(1))
                                  v.yes += long(q.Int(2));
                          });
    // Returning here also leaves out the totals row.
    if (vacancies.isEmpty()) {
        page.Write(u"#L#No Data Found"_s, page.R);
        return;
    }
    long total = 0, yes = 0;
    for (const Vacancy& v : vacancies) {
        // Room is checked before the row is written, with space kept for the footer, so a row that
        // doesn't fit starts the next page under the repeated head.
        page.Break(4 * page.F + page.R, pageHead, pageHeadHeight);
        const long no = v.total - v.yes;
        page.Write(u"#L#"_s + EOCell(v.ref) + u'|' + (post ? EOCell(v.post) + u'|' : QString()) + EOCell(v.status) + u"|~"_s
                       + QString::number(v.total) + u"|~"_s + QString::number(v.yes) + u"|~"_s + EOShare(v.yes, v.total) + u"|~"_s
                       + QString::number(no) + u"|~"_s + EOShare(no, v.total) + u"| \n"_s,
                   page.O);
        total += v.total;
        yes += v.yes;
    }
    // The leading bars skip the columns that have no total: reference, post and status, or two
    // when there is no post. The shares come from the summed counts and are not averaged: 1 of 2
    // and 1 of 8 give 2 of 10, or 20.00, not 31.25.
    page.Write((post ? u"#O#|||>"_s : u"#O#||>"_s) + QString::number(total) + u"|>"_s + QString::number(yes) + u"|>"_s
                   + EOShare(yes, total) + u"|>"_s + QString::number(total - yes) + u"|>"_s + EOShare(total - yes, total)
                   + u"| \n"_s,
               page.O);
}

} // namespace

CVXReportDisabilityRep::CVXReportDisabilityRep(QWidget* parent)
    : CVXEOReportView({.formId = IDD, .helpId = 489, .title = u"Recruitment Disabled Representation Report"_s}, parent)
{
}

void CVXReportDisabilityRep::WriteReport(CReportTable& table)
{
    // The padding brings the Post caption to 50 characters, 4 for the word and 46 spaces.
    const QString caption = u"#M#|Vacancy Reference   ,|Post"_s + QString(46, u' ')
        + u",|Status              ,|Total Applicants    ,Disabled| No   ,|    %      ,Able-bodied| No  ,|    %      ,\n"_s;
    // The 2 is the caption's height in lines. Passing false to AndCriteria limits the count to
    // applicants from the chosen source, and the height WriteHead returns isn't needed here.
    WriteEOTwoWay(
        *this, table, u"[Applicant].[Disabled]"_s, true, caption, 2,
        [this](CVXReportPages& page, const QString& c, int h) { WriteHead(page, c, h); },
        [this](CReportSql& sql) { AndCriteria(sql, false); });
}

CVXReportGenderMix::CVXReportGenderMix(QWidget* parent)
    : CVXEOReportView({.formId = IDD, .helpId = IDD, .title = u"Recruitment Gender Mix Report"_s}, parent)
{
}

void CVXReportGenderMix::WriteReport(CReportTable& table)
{
    const QString caption =
        u"#C#Vacancy Reference   ,Status              ,Total Applicants    ,Male No   , Male %   ,Female No  ,Female %   ,\n"_s;
    // Applicants whose [Sex] reads as true are the first count and stand under "Male"; the rest
    // stand under "Female". There is no post column, and the caption is one line high.
    WriteEOTwoWay(
        *this, table, u"[Applicant].[Sex]"_s, false, caption, 1,
        [this](CVXReportPages& page, const QString& c, int h) { WriteHead(page, c, h); },
        [this](CReportSql& sql) { AndCriteria(sql, false); });
}

// The ethnic list's caption takes N as its mnemonic, which the default department caption uses.
// The captions given here shift the letters so that no two in this form's captions are the same.
CVXReportEthnicRep::CVXReportEthnicRep(QWidget* parent)
    : CVXEOReportView(
        {.formId = IDD,
         .helpId = IDD,
         .title = u"Recruitment Ethnic Representation Report"_s,
         .deptCaption = u"Depart&ment :"_s,
         .openCaption = u"&Open"_s,
         .closedCaption = u"Clos&ed"_s,
         .fromCaption = u"F&rom :"_s,
         .toCaption = u"&To :"_s,
         .afterLists = {{-1, ControlKind::Static, u"Select Eth&nic categories :"_s}, {IDC_ETHNIC_LIST, ControlKind::ListBox}}},
        parent)
{
}

QListWidget* CVXReportEthnicRep::EthnicList() const
{
    return Item<QListWidget>(IDC_ETHNIC_LIST);
}

void CVXReportEthnicRep::InitialiseForm()
{
    // The shared form is set up first; what follows fills only the list this report adds.
    CVXEOReportView::InitialiseForm();
    QListWidget* list = EthnicList();
    if (!list)
        return;
    list->clear();
    // "<<BLANK>>" stands for an empty origin. It is put in by hand because the query's empty codes
    // are skipped.
    QStringList codes{kBlankChoice};
    RunQuery(u"SELECT [keyfield] FROM [v-ethnic] ORDER BY [keyfield]"_s, {}, [&codes](const CReportRow& q) {
        if (!q.IsEmpty(0))
            codes << q.Text(0);
    });
    // Every code counts as ethnic but an empty origin and "British".
    for (const QString& code : codes) {
        // Creating the item with the list as its parent appends it and gives the list ownership.
        auto* item = new QListWidgetItem(code, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool ethnic =
            code.compare(kBlankChoice, Qt::CaseInsensitive) != 0 && code.compare(u"British"_s, Qt::CaseInsensitive) != 0;
        item->setCheckState(ethnic ? Qt::Checked : Qt::Unchecked);
    }
}

void CVXReportEthnicRep::WriteReport(CReportTable& table)
{
    CVXReportPages page(*this, table.Writer());
    const QString caption = u"#M#|Vacancy Reference   ,|Post"_s + QString(46, u' ')
        + u",|Total Applicants    ,Ethnic| No   ,|    %      ,Non-Ethnic| No  ,|    %      ,\n"_s;
    WriteHead(page, caption, 2 * page.C);
    const QString pageHead = TitleLines() + u"\n\n"_s + caption;
    const int pageHeadHeight = 2 * page.T + 2 * page.R + 2 * page.C;

    // Non-ethnic: with "<<BLANK>>" unchecked, the unchecked codes and an empty origin; with
    // it checked, anything but the checked codes and an empty origin.
    bool blankChecked = false;
    QStringList codes;
    if (QListWidget* list = EthnicList()) {
        // The state of "<<BLANK>>" is found in a pass of its own, because it decides which codes
        // the second pass collects.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == kBlankChoice)
                blankChecked = list->item(i)->checkState() == Qt::Checked;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            // Collects the codes whose tick equals that of "<<BLANK>>". With only British and
            // "<<BLANK>>" unchecked, British is collected and the condition becomes IN (?, '') or
            // null. With "<<BLANK>>" checked the ticked codes are collected instead, and the
            // condition is negated below.
            if (item->text() != kBlankChoice && (item->checkState() == Qt::Checked) == blankChecked)
                codes << item->text();
        }
    }
    QVariantList values;
    QString in;
    for (const QString& code : codes)
        in += u"?, "_s, values << code;
    // The closing '' ends the list after the last "?, " and keeps it valid when no code was
    // collected. The null test is needed because IN gives neither true nor false for a null
    // origin.
    const QString listed = u"([Applicant].[EthnicOrigin] IN ("_s + in + u"'') OR [Applicant].[EthnicOrigin] IS NULL)"_s;
    const QString nonEthnic = blankChecked ? u"NOT "_s + listed : listed;

    // Every applicant of a chosen vacancy is counted; the source only chooses vacancies.
    CReportSql sql;
    AndCriteria(sql, true);
    long total = 0, ethnic = 0;
    bool any = false;
    // The codes' placeholders stand in the SELECT part, ahead of those in WHERE, so their values
    // must be bound first. Grouping by reference and post gives one row per vacancy, which can be
    // printed as it is read.
    RunQuery(
        u"SELECT [Applicant].[VacancyRef], [Vacancy].[Post], COUNT([Applicant].[ApplicantID]), SUM(CASE WHEN "_s + nonEthnic
            + u" THEN 1 ELSE 0 END) FROM [Applicant] INNER JOIN [Vacancy] ON [Vacancy].[VacancyRef] = [Applicant].[VacancyRef]"_s
            + sql.Where() + u" GROUP BY [Applicant].[VacancyRef], [Vacancy].[Post] ORDER BY [Applicant].[VacancyRef]"_s,
        values + sql.Values(), [&](const CReportRow& q) {
            any = true;
            const long count = long(q.Int(2));
            const long no = long(q.Int(3));
            page.Write(u"#L#"_s + EOCell(q.Text(0)) + u'|' + EOCell(q.Text(1)) + u"|~"_s + QString::number(count) + u"|~"_s
                           + QString::number(count - no) + u"|~"_s + EOShare(count - no, count) + u"|~"_s + QString::number(no)
                           + u"|~"_s + EOShare(no, count) + u"| \n"_s,
                       page.R);
            // Here the room is checked after the row, so the page is turned for whatever comes
            // next, be it another row or the totals.
            page.Break(page.R + 4 * page.F, pageHead, pageHeadHeight);
            total += count;
            ethnic += count - no;
        });
    // With no vacancy found the report ends after its head, without a totals row.
    if (!any)
        return;
    page.Write(u"#O#||>"_s + QString::number(total) + u"|>"_s + QString::number(ethnic) + u"|>"_s + EOShare(ethnic, total)
                   + u"|>"_s + QString::number(total - ethnic) + u"|>"_s + EOShare(total - ethnic, total) + u"| \n"_s,
               page.O);
}
