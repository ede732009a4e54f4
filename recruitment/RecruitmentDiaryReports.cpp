/*
 * Two criteria forms, the action diary and the mail merge queue, turn their choices into an
 * applicant action filter and offer its result in two ways. DoDataExchange rebuilds m_filter from
 * the controls when saving, and the other steps rely on that having run. WriteReport then loads
 * the matching actions and prints them through the shared WriteDiaryRows, while OnShow copies the
 * filter to where the list window takes it from and opens that window. InitialiseForm fills the
 * lists before it selects the user's initials in them.
 */
#include "RecruitmentDiaryReports.h"

#include "recruitment/ApplicantActionsDiary.h"
#include "recruitment/RecruitmentReportPages.h"
#include "recruitment/VXDatabase.h"

#include "framework/FilterEdits.h"
#include "framework/RecordExchange.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "recruitment/RecruitmentWindowKinds.h"
#include "reportengine/CriteriaRow.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "session/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Fills a list: "<<ALL>>" first, then the first column of every row.
void DiaryFill(CReportView& view, int id, const QString& sql)
{
    auto* combo = view.Item<QComboBox>(id);
    if (!combo)
        return;
    combo->clear();
    combo->addItem(kAllChoice);
    // Blank values are left out, so the entry for no condition stays the first one and no empty
    // line can be chosen.
    CReportView::RunQuery(sql, {}, [combo](const CReportRow& q) {
        if (!q.IsEmpty(0))
            combo->addItem(q.Text(0));
    });
    combo->setCurrentIndex(0);
}

// Selects the entry equal to the text, case included, or the first entry when there is none.
// DiaryFill puts the "all" choice first, so initials missing from the list widen the selection to
// every owner. Call it after DiaryFill, which clears the list.
void DiaryChoose(CReportView& view, int id, const QString& text)
{
    if (auto* combo = view.Item<QComboBox>(id)) {
        const int index = combo->findText(text);
        combo->setCurrentIndex(index >= 0 ? index : 0);
    }
}

// Opens a new window of the kind under the title, as its command would.
void DiaryOpenWindow(const char* kind, const QString& title)
{
    // Without a shell, or without a template registered for the kind, nothing opens and nothing is
    // reported.
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* t = shell ? shell->Registry().FindTemplate(kind) : nullptr;
    if (!t)
        return;
    // The title goes through the shared view parameters, so it has to be in place before the
    // template opens the window.
    ViewParams().SetViewTitleText(title);
    t->OpenDocumentFile();
}

QString DiaryDate(const QString& date)
{
    return ReportDateEcho(date);
}

// The five head lines of both lists: the titles, two empty lines and the caption.
QString DiaryHead(const QString& title, const QString& caption)
{
    // The title brings one line break of its own, so the first break here ends its second line and
    // the next two leave the empty lines: 2 + 2 + 1 for the caption makes five.
    return title + u"\n\n\n"_s + caption + u'\n';
}

// Writes the actions one row each under the head, breaking pages with the head repeated.
void WriteDiaryRows(CBaseView& view, CReportTable& table, const QString& title, const QString& caption,
                    const CVXApplicantActionArray& actions, bool withDate)
{
    CVXReportPages page(view, table.Writer());
    const QString head = DiaryHead(title, caption);
    page.Write(head, 2 * page.T + 4 * page.C);
    for (const CVXApplicantAction& a : actions) {
        // Asked before the row is written, so that a new page and its repeated head come ahead of
        // the row and not after it.
        page.Break(page.R + 4 * page.F, head, 2 * page.T + 3 * page.C);
        QString row = u"#L#"_s;
        const auto cell = [](const QString& value) { return (NeedsCleaning(value) ? CleanReportCell(value) : value) + u'|'; };
        // The cells must match the caption in number and order. With a date there are five: date,
        // action, vacancy, applicant, owner. Without it the template replaces the first two, which
        // leaves four.
        if (withDate)
            row += DiaryDate(a.ActionDate) + u'|' + cell(a.Action);
        else
            row += cell(a.DocTemplate);
        // The name is appended after arg has filled in the number, so a "%1" inside a name stays
        // plain text. Applicant 12 is shown as "(12) " followed by the name.
        row += cell(a.VacancyRef) + cell(u"(%1) "_s.arg(a.ApplicantID) + a.ApplicantName) + cell(a.ActionOwner) + u'\n';
        page.Write(row, page.R);
    }
}

} // namespace

// ---- the action diary -----------------------------------------------------------------------

CVXRepApplicantActionDiary::CVXRepApplicantActionDiary(QWidget* parent)
    : CReportView({.formId = IDD, .title = u"Recruitment Diary"_s, .exportButton = false}, parent)
{
    std::vector<CControlSpec> controls{
        GroupControl(u"Select Range:"_s),
        {-1, ControlKind::Static, u"&Action:"_s},
        {IDC_DIARY_ACTION, ControlKind::ComboList},
        {-1, ControlKind::Static, u"&Owner:"_s},
        {IDC_DIARY_OWNER, ControlKind::ComboList},
        {IDC_UP_TO, ControlKind::Radio, u"Show act&ions up to:"_s, ControlOptions{.group = true}},
    };
    // Entries with id -1 are the captions that come with the date controls. They are dropped
    // because the "up to" radio already serves as the caption.
    for (CControlSpec& c : ReportDateControls(u"Up to:"_s))
        if (c.id != -1)
            controls.push_back(std::move(c));
    controls.push_back({IDC_NEXT_DAYS, ControlKind::Radio, u"Show actions for &next:"_s});
    // Four characters keep the number of working days at 9999 or less.
    controls.push_back({IDC_WORKING_DAYS, ControlKind::Custom, QString(), ControlOptions{}, [](QWidget* parent) {
                            auto* edit = new CNumericEdit(parent);
                            edit->setMaxLength(4);
                            return edit;
                        }});
    controls.push_back({-1, ControlKind::Static, u"working days"_s});
    controls.push_back({IDC_OVERDUE, ControlKind::Radio, u"Show all ov&erdue actions"_s});
    controls.push_back({IDC_SHOW, ControlKind::Button, u"&Show"_s});
    AddForm({controls});
    // The controls can be looked up only once AddForm has created them, so the placing beside the
    // radios comes last.
    PutBesideOption(this, GetDlgItem(IDC_UP_TO), GetDlgItem(IDC_REPORT_DATE), GetDlgItem(IDC_REPORT_DATE_CALENDAR));
    PutBesideOption(this, GetDlgItem(IDC_NEXT_DAYS), GetDlgItem(IDC_WORKING_DAYS));
}

void CVXRepApplicantActionDiary::InitialiseForm()
{
    DiaryFill(*this, IDC_DIARY_ACTION, u"SELECT [Action] FROM [validVXAction] ORDER BY [Action]"_s);
    DiaryFill(*this, IDC_DIARY_OWNER, u"SELECT [Initials] FROM [Users] ORDER BY [Initials]"_s);
    const QString initials = Session().UserInitials();
    // A user without initials starts with the actions of all owners, others with their own.
    DiaryChoose(*this, IDC_DIARY_OWNER, initials.isEmpty() ? kAllChoice : initials);
    m_nWorkingDays = 5;
    // The loading direction of DoDataExchange passes on only the date, so this box is given its
    // text here, in step with m_nWorkingDays.
    SetDlgItemText(IDC_WORKING_DAYS, u"5"_s);
    m_strReportDate = DbDate::OfDay(CVXDatabase::AddWorkingDays(Today(), 5));
    CheckDlgButton(IDC_UP_TO, 1);
    // Reads the radios, so it has to follow the check above; it leaves the date enabled and the
    // day count disabled.
    OnRangeMode();
}

// Enables just the fields that belong to the checked radio. With "overdue" checked both conditions
// are false, so the date, its calendar button and the day count are all disabled.
void CVXRepApplicantActionDiary::OnRangeMode()
{
    const bool upTo = IsChecked(IDC_UP_TO);
    const bool next = IsChecked(IDC_NEXT_DAYS);
    for (int id : {int(IDC_REPORT_DATE), int(IDC_REPORT_DATE_CALENDAR)})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(upTo);
    if (QWidget* w = GetDlgItem(IDC_WORKING_DAYS))
        w->setEnabled(next);
}

bool CVXRepApplicantActionDiary::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && (id == IDC_UP_TO || id == IDC_NEXT_DAYS || id == IDC_OVERDUE)) {
        OnRangeMode();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_SHOW) {
        OnShow();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CVXRepApplicantActionDiary::OnShow()
{
    // This runs DoDataExchange, which rebuilds m_filter. If a field is refused, no window is
    // opened and the list's filter keeps its former value.
    if (!UpdateData(true))
        return;
    // The filter is handed over in a static member of the list view, so it must be set before the
    // window is opened.
    CVXApplicantActionsDiaryView::DiaryFilter = m_filter;
    DiaryOpenWindow(WindowKind::VXApplicantActionsDiaryView, u"Recruitment Diary"_s);
}

void CVXRepApplicantActionDiary::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        DDX_Date(pDX, IDC_REPORT_DATE, m_strReportDate, u"Invalid date."_s, false, true);
        return;
    }
    // 0 is up to a date, 1 the next working days, 2 overdue; 2 is also the result when no radio is
    // checked.
    const int mode = IsChecked(IDC_UP_TO) ? 0 : IsChecked(IDC_NEXT_DAYS) ? 1 : 2;
    // Only the field the mode uses is read, so a bad date left in the disabled box cannot stop a
    // report on the next days or on overdue actions.
    if (mode == 0)
        DDX_Date(pDX, IDC_REPORT_DATE, m_strReportDate, u"Invalid date."_s, true, true);
    if (mode == 1)
        DDX_Text(pDX, IDC_WORKING_DAYS, m_nWorkingDays);
    // Starting from an empty filter keeps conditions of an earlier run out; choosing "all" below
    // then simply sets nothing.
    m_filter.Reset();
    // The three modes differ only in this last date. Overdue ends yesterday: on a Wednesday the
    // limit is Tuesday, so actions due today are left out. The day count is added to the current
    // day each time the form is read.
    m_filter.ActionDateTo = mode == 0 ? m_strReportDate.left(10)
        : mode == 1                   ? DbDate::OfDay(CVXDatabase::AddWorkingDays(Today(), m_nWorkingDays))
                                      : DbDate::OfDay(Today().addDays(-1));
    const QString action = Choice(IDC_DIARY_ACTION);
    if (action != kAllChoice)
        m_filter.Action = action;
    const QString owner = Choice(IDC_DIARY_OWNER);
    if (owner != kAllChoice)
        m_filter.ActionOwner = owner;
    m_filter.Closed = 0;
    m_filter.SortColumns = {9, 2}; // action date, then action
    m_filter.Ascending = true;
}

void CVXRepApplicantActionDiary::WriteReport(CReportTable& table)
{
    CVXApplicantActionArray actions;
    CVXDatabase::LoadApplicantActions(m_filter, actions);
    const QString company = ReportCompanyName();
    // The title shows the date worked out for the filter, whichever radio was used, so "next 5
    // days" prints the resulting day and not the 5. Without matching actions only the head is
    // written.
    WriteDiaryRows(
        *this, table, u"#T#"_s + company + u"\n#T#Recruitment Action Diary Dates Until - "_s + DiaryDate(m_filter.ActionDateTo),
        u"#C#"_s
            + ReportCell::Captions(
                {{u"Action Date"_s, 12}, {u"Action"_s, 41}, {u"Vacancy"_s, 19}, {u"Applicant"_s, 47}, {u"Owner"_s, 17}}),
        actions, true);
}

// ---- the mail merge queue ----------------------------------------------------------------------

CVXRepMailMergeQueue::CVXRepMailMergeQueue(QWidget* parent)
    : CReportView({.formId = IDD, .title = u"Mail Merge Queue"_s, .exportButton = false}, parent)
{
    AddForm({{GroupControl(u"Select Range:"_s),
              {-1, ControlKind::Static, u"&Owner:"_s},
              {IDC_QUEUE_OWNER, ControlKind::ComboList},
              {-1, ControlKind::Static, u"T&emplate:"_s},
              {IDC_QUEUE_TEMPLATE, ControlKind::ComboList},
              {IDC_SHOW, ControlKind::Button, u"&Show"_s}}});
}

bool CVXRepMailMergeQueue::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_SHOW) {
        OnShow();
        return true;
    }
    return CReportView::OnCommand(id, code);
}

void CVXRepMailMergeQueue::OnShow()
{
    // As in the diary, the filter is rebuilt first and a failed exchange opens nothing.
    if (!UpdateData(true))
        return;
    MailMergeQueueFilter() = m_filter;
    DiaryOpenWindow(WindowKind::VXMailMergeQueueView, u"Recruitment Mail Merge Letters"_s);
}

void CVXRepMailMergeQueue::InitialiseForm()
{
    DiaryFill(*this, IDC_QUEUE_OWNER, u"SELECT [Initials] FROM [Users] ORDER BY [Initials]"_s);
    DiaryFill(*this, IDC_QUEUE_TEMPLATE, u"SELECT [Description] FROM [VXStdDoc] ORDER BY [Description]"_s);
    // Empty initials need no case of their own: the list holds no blank entry, so the search fails
    // and the "all" choice is selected.
    DiaryChoose(*this, IDC_QUEUE_OWNER, Session().UserInitials());
}

void CVXRepMailMergeQueue::DoDataExchange(CDataExchange* pDX)
{
    // There is nothing to load into the controls, since InitialiseForm has already set both lists.
    if (!pDX->m_bSaveAndValidate)
        return;
    m_filter.Reset();
    const QString owner = Choice(IDC_QUEUE_OWNER);
    // An empty choice counts as no condition, just like "all", so the filter never asks for a
    // blank owner.
    if (!owner.isEmpty() && owner != kAllChoice)
        m_filter.ActionOwner = owner;
    const QString doc = Choice(IDC_QUEUE_TEMPLATE);
    if (!doc.isEmpty() && doc != kAllChoice)
        m_filter.DocTemplate = doc;
    m_filter.Closed = 2;
    // State 0 is a real letter state, so this flag is what tells a wanted condition on it from
    // none.
    m_filter.LetterFilter = true;
    m_filter.LetterState = 0; // queued: a template attached, the letter still to be made
    m_filter.SortColumns = {6, 4, 3};
    m_filter.Ascending = true;
}

// Written once for each print or preview, like every report; each page is drawn from it.
void CVXRepMailMergeQueue::WriteReport(CReportTable& table)
{
    CVXApplicantActionArray actions;
    CVXDatabase::LoadApplicantActions(m_filter, actions);
    const QString company = ReportCompanyName();
    // The false at the end selects the layout without a date, whose four cells match the four
    // captions given here.
    WriteDiaryRows(*this, table, u"#T#"_s + company + u"\n#T#Recruitment Mail Merge Letters"_s,
                   u"#C#Template                                              ,Vacancy                   ,"
                   "Applicant                                             ,Owner                     ,"_s,
                   actions, false);
}

#include "moc_RecruitmentDiaryReports.cpp"
