/*
 * Lets the user choose how far ahead an action diary runs, by an end date or by days from today,
 * and shows course or delegate actions on screen or as a report. A shared form holds the controls
 * and the choice, while a derived class for each diary opens its window and writes its rows. Show
 * reads the controls into members through UpdateData, DiaryDate turns them into one date, and
 * OpenDiary leaves that date in a static of the view class before opening the window. WriteReport
 * uses the same members, so they must be current before it runs.
 */
#include "ActionDiaryReports.h"

#include "ActionDiaryViews.h"

#include "framework/CalendarDlg.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/db/SqlDialect.h"
#include "reportengine/CriteriaRow.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "training/TrainingWindowKinds.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

// Passed to SetViewTitle when a diary window opens, which is how that window gets its title.
enum : unsigned { kActionDiaryCourseCommand = 32933, kActionDiaryDelegateCommand = 32934 };

const QString kActionDiaryInvalidDate = u"Invalid date."_s;

// Stored text passes through here before it is joined into a row with '|' between cells; formatted
// dates and employee numbers are joined directly.
QString ActionDiaryCell(const QString& value)
{
    return NeedsCleaning(value) ? CleanReportCell(value) : value;
}

} // namespace

// The delegates flag changes wording only, here and in DiaryHead; which rows are read and which
// window opens is decided by the derived class's overrides.
CRepActionDiaryForm::CRepActionDiaryForm(unsigned formId, const QString& title, bool delegates, QWidget* parent)
    : CReportView({.formId = formId, .title = title, .exportButton = false}, parent), m_bDelegates(delegates)
{
    const QString diary = delegates ? u"delegate"_s : u"course"_s;
    AddForm(
        {{GroupControl(u"Select Range:"_s),
          {IDC_UP_TO, ControlKind::Radio, u"&Show All Actions Up To:"_s, ControlOptions{.group = true}},
          {IDC_UP_TO_DATE,
           ControlKind::Custom,
           QString(),
           {},
           [](QWidget* p) {
               auto* edit = new CMaskEdit(p);
               edit->SetMask(u"##/##/####"_s);
               edit->setMaxLength(10);
               // Measured on a text of eleven characters, one more than the mask holds, so that a
               // full date fits with some room to spare.
               edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 16);
               return edit;
           }},
          {IDC_UP_TO_CALENDAR,
           ControlKind::Custom,
           QString(),
           {},
           [](QWidget* p) {
               auto* button = new QPushButton(u"..."_s, p);
               button->setFixedWidth(button->fontMetrics().horizontalAdvance(u"..."_s) + 24);
               return button;
           }},
          {IDC_FOR_DAYS, ControlKind::Radio, u"Show &All Actions For:"_s},
          {IDC_DAYS,
           ControlKind::Custom,
           QString(),
           {},
           [](QWidget* p) {
               // The days and their up-down arrows in one box: digits only, 0 to 365,
               // one step past either end wrapping round to the other.
               auto* box = new QSpinBox(p);
               box->setRange(0, 365);
               box->setWrapping(true);
               box->setAlignment(Qt::AlignRight);
               return box;
           }},
          {-1, ControlKind::Static, u"Day(s)"_s}},
         {GroupControl(QString()),
          {-1, ControlKind::Static,
           u"You can show the "_s + diary + u" action diary either up to a given date or for a number of days in the future."_s},
          {-1, ControlKind::Static, u"Please select one of the two options above."_s}},
         {{IDC_SHOW, ControlKind::DefButton, u"Sh&ow"_s}}});
    // The controls are looked up by id, so this has to come after AddForm has created them.
    PutBesideOption(this, GetDlgItem(IDC_UP_TO), GetDlgItem(IDC_UP_TO_DATE), GetDlgItem(IDC_UP_TO_CALENDAR));
    QWidget* days = GetDlgItem(IDC_DAYS);
    // The label shares id -1 with the other static texts and can only be found by its caption; a
    // change to the caption in the form above must be made in the search too.
    QWidget* daysLabel = nullptr;
    if (days)
        for (QLabel* label : findChildren<QLabel*>())
            if (label->text() == u"Day(s)"_s)
                daysLabel = label;
    PutBesideOption(this, GetDlgItem(IDC_FOR_DAYS), days, daysLabel);
}

QSpinBox* CRepActionDiaryForm::DaysBox() const
{
    return Item<QSpinBox>(IDC_DAYS);
}

// Starts in date mode with a date a week ahead: on 15 March 2024 the form offers 22 March 2024.
// The radio buttons are set before OnSelectUpTo is called, because it does nothing unless its own
// button is checked.
void CRepActionDiaryForm::InitialiseForm()
{
    m_strUpToDate = DbDate::OfDay(Today().addDays(7));
    m_bUpTo = true;
    m_nDays = 0;
    CheckDlgButton(IDC_UP_TO, 1);
    CheckDlgButton(IDC_FOR_DAYS, 0);
    OnSelectUpTo();
}

// Leaves only the date controls usable. OnSelectForDays is its mirror image, and each returns
// early when its button is not the checked one, so a call for the unselected mode cannot switch
// the wrong controls on.
void CRepActionDiaryForm::OnSelectUpTo()
{
    if (!IsChecked(IDC_UP_TO))
        return;
    EnableItem(IDC_DAYS, false);
    EnableItem(IDC_UP_TO_DATE, true);
    EnableItem(IDC_UP_TO_CALENDAR, true);
}

void CRepActionDiaryForm::OnSelectForDays()
{
    if (!IsChecked(IDC_FOR_DAYS))
        return;
    EnableItem(IDC_DAYS, true);
    EnableItem(IDC_UP_TO_DATE, false);
    EnableItem(IDC_UP_TO_CALENDAR, false);
}

// The chosen date goes to the edit box, not to m_strUpToDate; the member follows at the next
// UpdateData(true) in date mode.
void CRepActionDiaryForm::OnDateCalendar()
{
    CCalendarDlg dialog(this);
    dialog.AttachEdit(Item<CMaskEdit>(IDC_UP_TO_DATE), true);
    dialog.DoModal();
}

// Loading fills both modes' controls whichever is chosen, then enables those of the chosen one.
// Saving takes the mode from the "up to" button alone, so days mode is whatever is not date mode.
void CRepActionDiaryForm::DoDataExchange(CDataExchange* pDX)
{
    QSpinBox* days = DaysBox();
    if (!pDX->m_bSaveAndValidate) {
        DDX_Date(pDX, IDC_UP_TO_DATE, m_strUpToDate, kActionDiaryInvalidDate, false, true);
        if (days)
            days->setValue(m_nDays);
        // Both buttons must be set before the handlers below, which test them.
        CheckDlgButton(IDC_UP_TO, m_bUpTo ? 1 : 0);
        CheckDlgButton(IDC_FOR_DAYS, m_bUpTo ? 0 : 1);
        if (m_bUpTo)
            OnSelectUpTo();
        else
            OnSelectForDays();
        return;
    }
    // Read in either mode, so a number of days entered earlier survives a switch to the date
    // option.
    if (days)
        m_nDays = days->value();
    m_bUpTo = IsChecked(IDC_UP_TO);
    // The date is read only in its own mode: text left in it otherwise stops nothing.
    if (m_bUpTo)
        DDX_Date(pDX, IDC_UP_TO_DATE, m_strUpToDate, kActionDiaryInvalidDate, true, true);
}

bool CRepActionDiaryForm::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_UP_TO:
            OnSelectUpTo();
            return true;
        case IDC_FOR_DAYS:
            OnSelectForDays();
            return true;
        case IDC_UP_TO_CALENDAR:
            OnDateCalendar();
            return true;
        case IDC_SHOW:
            OnShow();
            return true;
        default:
            break;
        }
    }
    return CReportView::OnCommand(id, code);
}

// The last day the diary covers, worked out from the members and not from the controls. In days
// mode it counts from today at each call: 0 gives today, and 30 on 15 March 2024 gives 14 April
// 2024. In date mode only the first ten characters are kept, dropping whatever follows them.
QString CRepActionDiaryForm::DiaryDate() const
{
    return m_bUpTo ? m_strUpToDate.left(10) : DbDate::OfDay(Today().addDays(m_nDays));
}

// UpdateData must come first because DiaryDate reads the members it fills; when it refuses the
// input, no window opens.
void CRepActionDiaryForm::OnShow()
{
    if (!UpdateData(true))
        return;
    OpenDiary(DiaryDate());
}

// Builds two title lines, two blank lines and one caption line. ActionDiaryWrite derives its
// heights from title and heading lines, so a line added here means changing those sums as well.
QString CRepActionDiaryForm::DiaryHead(const QString& captions) const
{
    return u"#T#"_s + ReportCompanyName() + u"\n#T#"_s
        + (m_bDelegates ? u"Delegate Action Diary Dates Until - "_s : u"Course Action Diary Dates Until - "_s)
        + ReportDateEcho(DiaryDate()) + u"\n\n\n#C#"_s + captions + u'\n';
}

namespace {

// Opens a new window of an on-screen diary, titled by its command.
void ActionDiaryOpenWindow(const char* kind, unsigned command)
{
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* t = shell ? shell->Registry().FindTemplate(kind) : nullptr;
    if (!t)
        return;
    // Set before the window is created, since the title travels through the shared view parameters
    // and not as an argument.
    ViewParams().SetViewTitle(command);
    t->OpenDocumentFile();
}

// Writes the diary's rows under its header block, the block repeated on every page.
template <typename Rows, typename WriteRow>
void ActionDiaryWrite(CReportTable& table, const QString& head, const Rows& rows, WriteRow writeRow)
{
    CReportWriter& out = table.Writer();
    const int T = table.TitleHeight(), C = table.HeadingHeight(), N = table.Normal();
    out.Write(head);
    // The starting height for the rows on the first page: with a title height of 335 and a heading
    // height of 144 it is 670 + 576 = 1246.
    out.SetY(2 * T + 4 * C);
    out.SetRepeatHeader(head, 2 * T + 3 * C);
    for (const auto& row : rows) {
        // Asked before the row is written, so that a break falls ahead of the row and not after
        // it. Four footer heights are passed as the space to keep at the foot of the page.
        out.BreakPageIfFull(N, 4 * table.FooterHeight());
        out.Write(u"#L#"_s + writeRow(row) + u'\n');
        out.AddHeight(N);
    }
}

} // namespace

// ---- the course action diary ------------------------------------------------------------

CRepCourseActionDiary::CRepCourseActionDiary(QWidget* parent) : CRepActionDiaryForm(IDD, u"Course Action Diary"_s, false, parent)
{
}

// The static is shared by every window of this view class and is overwritten at each opening, so
// it must hold the new date before the window is opened.
void CRepCourseActionDiary::OpenDiary(const QString& date)
{
    CCourseActionDiaryView::s_strUntilDate = date;
    ActionDiaryOpenWindow(WindowKind::CourseActionDiaryView, kActionDiaryCourseCommand);
}

// The cells written for a row must stay in the order of the captions: date, course code,
// description, action. Both the heading and the row query take their date from DiaryDate.
void CRepCourseActionDiary::WriteReport(CReportTable& table)
{
    const QString head = DiaryHead(
        ReportCell::Captions({{u"Action Date"_s, 21}, {u"Course Code"_s, 28}, {u"Description"_s, 47}, {u"Action"_s, 52}}));
    ActionDiaryWrite(table, head, CourseActionDiaryRows(DiaryDate()), [](const CActionDiaryRow& r) {
        return ReportDateEcho(r.actionDate) + u'|' + ActionDiaryCell(r.courseCode) + u'|' + ActionDiaryCell(r.description) + u'|'
            + ActionDiaryCell(r.action) + u'|';
    });
}

// ---- the delegate action diary -----------------------------------------------------------

CRepDelegateActionDiary::CRepDelegateActionDiary(QWidget* parent)
    : CRepActionDiaryForm(IDD, u"Delegate Action Diary"_s, true, parent)
{
}

void CRepDelegateActionDiary::OpenDiary(const QString& date)
{
    CDelegateActionDiaryView::s_strUntilDate = date;
    ActionDiaryOpenWindow(WindowKind::DelegateActionDiaryView, kActionDiaryDelegateCommand);
}

// Unlike the course diary, this one puts the employee's id and name after the date and the course
// code last, so the two row writers are not interchangeable.
void CRepDelegateActionDiary::WriteReport(CReportTable& table)
{
    const QString head = DiaryHead(ReportCell::Captions(
        {{u"Action Date"_s, 21}, {u"Employee ID"_s, 11}, {u"Employee Name"_s, 26}, {u"Action"_s, 52}, {u"Course Code"_s, 28}}));
    // The rows name employees: only those the user may see are read.
    ActionDiaryWrite(table, head, DelegateActionDiaryRows(DiaryDate()), [](const CActionDiaryRow& r) {
        // Surname and first name are joined before cleaning and form a single cell: employee 1,
        // Ann Ash, gives "1|Ash, Ann|" after the date.
        return ReportDateEcho(r.actionDate) + u'|' + QString::number(r.employeeId) + u'|'
            + ActionDiaryCell(r.surname + u", "_s + r.firstname) + u'|' + ActionDiaryCell(r.action) + u'|'
            + ActionDiaryCell(r.courseCode) + u'|';
    });
}

#include "moc_ActionDiaryReports.cpp"
