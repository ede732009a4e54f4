/*
 * Finds diaried courses by typed criteria and supplies the criteria pages that the course reports
 * share. A search saves the page in front, copies the pages' members into one struct, turns that
 * into SQL with bound values and fills a list whose item data hold the course ids. The selection
 * view and the lookup dialog are built from the same controls and differ in what a selection does:
 * the view gives the id to the function held by CourseWindowOpener, the dialog keeps it in a
 * member and closes. The criteria are read from members, not from the controls, so a page must be
 * saved before they are used. Search lists that are already open are brought up to date one course
 * at a time through RefreshCourseInSearches.
 */
#include "CourseSelection.h"

#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/AnimateCtrl.h"
#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFieldExchange.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/db/DbException.h"
#include "platform/db/TypedLike.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportView.h"
#include "session/HiddenColumnRule.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Shared by the view and the lookup dialog, whose OnSelect methods both refuse when no row is
// selected.
const QString kCourseSelectLine = u"Please select a line."_s;

} // namespace

void FillCourseComboPair(CComboPair& pair)
{
    // DISTINCT works on the pair of columns, so a code that was used with two descriptions is
    // offered twice, once with each.
    CCourseCodeSet set;
    pair.FillFromSet(&set, u"SELECT DISTINCT CourseCode, Description FROM DiariedCourse"_s, true, &set.m_CourseCode,
                     &set.m_Description);
}

namespace {

void CourseSelectPickDate(CControlHost* host, int editId, QWidget* parent)
{
    auto* edit = host->Item<CMaskEdit>(editId);
    // A disabled field is left alone, so the calendar cannot change a date while all courses are
    // chosen.
    if (!edit || !edit->isEnabled())
        return;
    CCalendarDlg picker(parent);
    picker.AttachEdit(edit, true);
    picker.DoModal();
}

CControlSpec::Factory CourseSelectDateEdit()
{
    // Returns a factory and not a widget, so the From and To fields each get an edit of their own.
    // Ten characters is the length of a date written dd/mm/yyyy.
    return [](QWidget* p) {
        auto* edit = new CMaskEdit(p);
        edit->SetMask(kDateMask);
        edit->setMaxLength(10);
        return edit;
    };
}

void CourseSelectAdd(QString& sql, const QString& condition)
{
    // The first condition gets WHERE and later ones AND: "DiariedCourse" becomes "DiariedCourse
    // WHERE a", then "DiariedCourse WHERE a AND b". The test looks at the text alone, so the
    // starting text must not contain a WHERE that belongs to something else, such as a subquery.
    sql += sql.contains(u" WHERE "_s) ? u" AND "_s : u" WHERE "_s;
    sql += condition;
}

// " IN (?, ?)" with the ticked words, in the order given.
bool CourseSelectIn(QString& sql, QVariantList& values, const QString& column, const std::vector<std::pair<bool, QString>>& words)
{
    // One mark and one value are collected for each ticked word, so the two lists have equal
    // length and order.
    QStringList marks;
    QVariantList chosen;
    for (const auto& [ticked, word] : words) {
        if (ticked) {
            marks << u"?"_s;
            chosen << word;
        }
    }
    // Nothing ticked can match no course. The caller learns it from the result, and the SQL and
    // values are left as they were.
    if (chosen.isEmpty())
        return false;
    // With all words ticked no condition is added, so a course whose column holds some other word,
    // or none, is found as well. Two of three words give " IN (?, ?)" and two values.
    if (chosen.size() < qsizetype(words.size())) {
        CourseSelectAdd(sql, column + u" IN ("_s + marks.join(u", "_s) + u')');
        values += chosen;
    }
    return true;
}

} // namespace

// Builds table, conditions and order as one text and adds each value right after the condition
// that holds its mark, so the values stay in the order of the marks. When nothing can match, it
// sets `none` and returns with the SQL unfinished, so a caller has to test `none` before running
// the query.
CCourseQuery CourseSearchQuery(const CCourseCriteria& c)
{
    CCourseQuery q;
    // The table and its conditions: the set selects its own columns by name.
    q.sql = u"DiariedCourse"_s;
    // An empty field sets no condition. A typed one matches from the start of the code: "SAF"
    // finds "SAFETY" but not "UNSAFE".
    if (!c.courseCode.isEmpty()) {
        CourseSelectAdd(q.sql, TypedLike(u"CourseCode"_s));
        q.values << TypedLikePattern(c.courseCode, ETypedLike::Prefix);
    }
    if (!c.description.isEmpty()) {
        CourseSelectAdd(q.sql, TypedLike(u"Description"_s));
        q.values << TypedLikePattern(c.description, ETypedLike::Prefix);
    }
    if (!c.internal && !c.external) {
        q.none = true;
        return q;
    }
    // Both ticked need no condition. When they differ exactly one is ticked, and the state of
    // `internal` tells which.
    if (c.internal != c.external)
        CourseSelectAdd(q.sql, c.internal ? u"Internal = TRUE"_s : u"Internal = FALSE"_s);
    // Option 1 is the range between two dates. Either end may be empty, which leaves the range
    // open on that side, and a course on an end date itself is included.
    if (c.dateOption == 1) {
        if (!c.fromDate.isEmpty()) {
            CourseSelectAdd(q.sql, u"StartDate >= ?"_s);
            q.values << c.fromDate;
        }
        if (!c.toDate.isEmpty()) {
            CourseSelectAdd(q.sql, u"StartDate <= ?"_s);
            q.values << c.toDate;
        }
    }
    // The statuses are added before the types, and their values with them. With no status ticked
    // the types are not looked at, since the answer is already that nothing matches.
    if (!CourseSelectIn(q.sql, q.values, u"Status"_s,
                        {{c.cancelled, kCourseCancelled}, {c.completed, kCourseCompleted}, {c.scheduled, kCourseScheduled}})
        || !CourseSelectIn(
            q.sql, q.values, u"Type"_s,
            {{c.standard, kCourseTypeStandard}, {c.adHoc, kCourseTypeAdHoc}, {c.conference, kCourseTypeConference}})) {
        q.none = true;
        return q;
    }
    // The id settles the order of courses on the same date, so repeated searches list them alike.
    // The order also decides which courses are kept when Search stops at its limit.
    q.sql += u" ORDER BY StartDate, DiariedCourseID"_s;
    return q;
}

std::function<void(long courseId)>& CourseWindowOpener()
{
    // Made on the first call, so it can be assigned from start-up code whatever the order in which
    // files are initialised. Callers assign through the returned reference. It is empty until
    // then, which OnSelect tests before calling it.
    static std::function<void(long)> opener;
    return opener;
}

// ---- The criteria pages --------------------------------------------------------------

CCourseSelectMainPage::CCourseSelectMainPage(QWidget* parent) : CPropertyPage(u"Main"_s, parent)
{
    const auto combo = [](QWidget* p) {
        auto* list = new CLookupCombo(p);
        // Editable, because the field takes the beginning of a code or description as well as a
        // whole entry of the list.
        list->setEditable(true);
        list->SetSorted(true);
        return list;
    };
    AddControls({
        {-1, ControlKind::Static, u"C&ourse Code:"_s},
        {IDC_COURSE_CODE, ControlKind::Custom, QString(), {}, combo},
        {-1, ControlKind::Static, u"Descriptio&n:"_s},
        {IDC_DESCRIPTION, ControlKind::Custom, QString(), {}, combo},
        {IDC_EXTERNAL, ControlKind::Check, u"E&xternal"_s},
        {IDC_INTERNAL, ControlKind::Check, u"&Internal"_s},
    });
}

bool CCourseSelectMainPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* code = Item<QComboBox>(IDC_COURSE_CODE);
    auto* description = Item<QComboBox>(IDC_DESCRIPTION);
    if (code && description) {
        m_pair = std::make_unique<CComboPair>(code, description);
        FillCourseComboPair(*m_pair);
        // The selection is cleared before the text is set: putting an editable combo to index -1
        // empties its text. The members may hold a prefix that is no entry of the list, so they
        // are shown as text and not looked up.
        code->setCurrentIndex(-1);
        description->setCurrentIndex(-1);
        code->setEditText(m_strCourseCode);
        description->setEditText(m_strDescription);
        if (code->lineEdit())
            code->lineEdit()->setMaxLength(25);
        if (description->lineEdit())
            description->lineEdit()->setMaxLength(50);
    }
    UpdateData(false);
    return true;
}

bool CCourseSelectMainPage::OnCommand(int id, int code)
{
    // A change in one combo moves the other to the matching entry, so code and description name
    // the same course. Until OnInitDialog has made the pair, the command goes on to the base
    // class.
    if (code == CBN_SELCHANGE && m_pair) {
        if (id == IDC_COURSE_CODE)
            m_pair->SyncSecondFromFirst();
        else if (id == IDC_DESCRIPTION)
            m_pair->SyncFirstFromSecond();
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

void CCourseSelectMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_COURSE_CODE, m_strCourseCode);
    DDX_CBString(pDX, IDC_DESCRIPTION, m_strDescription);
    if (pDX->m_bSaveAndValidate) {
        // The same lengths as the line edits are given, applied once more because OnInitDialog
        // sets those only where it finds a line edit.
        m_strCourseCode = m_strCourseCode.left(25);
        m_strDescription = m_strDescription.left(50);
    }
    DDX_CheckBox(pDX, IDC_EXTERNAL, 0, m_bExternal);
    DDX_CheckBox(pDX, IDC_INTERNAL, 0, m_bInternal);
}

CCurrentCourseMainPage::CCurrentCourseMainPage(QWidget* parent) : CCourseSelectMainPage(parent)
{
    AddControls({
        {IDC_CURRENT_COURSE, ControlKind::Check, u"C&urrent Course:"_s},
        {IDC_CURRENT_TEXT, ControlKind::Static, u"None"_s},
    });
}

void CCurrentCourseMainPage::SetCoursePages(const std::vector<CPropertyPage*>& pages)
{
    m_coursePages.assign(pages.begin(), pages.end());
}

bool CCurrentCourseMainPage::OnInitDialog()
{
    CCourseSelectMainPage::OnInitDialog();
    // Without a preset course the box and its text are disabled, and the page works as a plain
    // Main page.
    if (m_nCurrentCourseID == 0) {
        EnableItem(IDC_CURRENT_COURSE, false);
        EnableItem(IDC_CURRENT_TEXT, false);
        return true;
    }
    CDiariedCourseSet course;
    // The id fills the mark in the statement, so it has to be in place before OpenSet runs it.
    course.m_params = {qlonglong(m_nCurrentCourseID)};
    if (CBaseSet::OpenSet(u"SELECT * FROM DiariedCourse WHERE DiariedCourseID = ?"_s, &course, CRecordset::snapshot,
                          CRecordset::readOnly)
        && !course.IsEOF())
        SetDlgItemText(IDC_CURRENT_TEXT, course.m_CourseCode + u" - "_s + DbDateToDisplay(course.m_StartDate));
    // The order of these steps matters. The member is set, the load ticks the box, and
    // OnCurrentCourse then reads the box back into the member. Without the load it would read an
    // unticked box and lose the preset.
    m_bCurrentCourse = true;
    UpdateData(false);
    OnCurrentCourse();
    return true;
}

bool CCurrentCourseMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_CURRENT_COURSE) {
        OnCurrentCourse();
        return true;
    }
    return CCourseSelectMainPage::OnCommand(id, code);
}

void CCurrentCourseMainPage::OnCurrentCourse()
{
    // Saves the page first, so that m_bCurrentCourse holds the state the box has after the click.
    UpdateData(true);
    const bool current = m_bCurrentCourse;
    // The course fields and the current course exclude each other: ticking the box disables all
    // four, unticking it enables them again.
    for (int id : {int(IDC_COURSE_CODE), int(IDC_DESCRIPTION), int(IDC_INTERNAL), int(IDC_EXTERNAL)})
        EnableItem(id, !current);
    CPropertySheet* sheet = GetSheet();
    if (!sheet)
        return;
    for (const QPointer<CPropertyPage>& page : m_coursePages) {
        // A QPointer turns null when its page is destroyed, and such a page is passed over.
        if (!page)
            continue;
        // Looks whether the page is on the sheet now, which makes a second call with the same
        // state harmless: a page is not removed twice and not added twice. Pages come back in the
        // order of m_coursePages.
        bool held = false;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            held = held || sheet->GetPage(i) == page;
        if (current && held)
            sheet->RemovePage(page.data());
        else if (!current && !held)
            sheet->AddPage(page.data());
    }
}

void CCurrentCourseMainPage::DoDataExchange(CDataExchange* pDX)
{
    CCourseSelectMainPage::DoDataExchange(pDX);
    DDX_CheckBox(pDX, IDC_CURRENT_COURSE, 0, m_bCurrentCourse);
}

CCourseSelectDatePage::CCourseSelectDatePage(QWidget* parent) : CPropertyPage(u"Date"_s, parent)
{
    AddControls({
        {IDC_ALL, ControlKind::Radio, u"&All Courses in the diary"_s, ControlOptions{.group = true}},
        {IDC_BETWEEN, ControlKind::Radio, u"C&ourses diaried between:"_s},
        {-1, ControlKind::Static, u"From:"_s},
        {IDC_FROM, ControlKind::Custom, QString(), {}, CourseSelectDateEdit()},
        {IDC_FROM_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"a&nd"_s},
        {IDC_TO, ControlKind::Custom, QString(), {}, CourseSelectDateEdit()},
        {IDC_TO_PICK, ControlKind::Button, u"..."_s},
    });
}

bool CCourseSelectDatePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    UpdateData(false);
    // Reads the radio buttons, so the load above has to set them first. Otherwise the date fields
    // would follow the state of the buttons before the stored option was shown.
    EnableDates();
    return true;
}

void CCourseSelectDatePage::EnableDates()
{
    const bool between = IsDlgButtonChecked(IDC_BETWEEN) == 1;
    for (int id : {IDC_FROM, IDC_TO, IDC_FROM_PICK, IDC_TO_PICK})
        EnableItem(id, between);
}

bool CCourseSelectDatePage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        if (id == IDC_ALL || id == IDC_BETWEEN) {
            EnableDates();
            return true;
        }
        if (id == IDC_FROM_PICK || id == IDC_TO_PICK) {
            CourseSelectPickDate(this, id == IDC_FROM_PICK ? IDC_FROM : IDC_TO, this);
            return true;
        }
    }
    return CPropertyPage::OnCommand(id, code);
}

void CCourseSelectDatePage::DoDataExchange(CDataExchange* pDX)
{
    // IDC_ALL starts the radio group, so 0 stands for all courses and 1 for the range.
    DDX_Radio(pDX, IDC_ALL, m_nDateOption);
    if (!pDX->m_bSaveAndValidate) {
        DDX_Date(pDX, IDC_FROM, m_strFromDate, kInvalidDateMessage, false, true);
        DDX_Date(pDX, IDC_TO, m_strToDate, kInvalidDateMessage, false, true);
        return;
    }
    // With all courses chosen the fields are not read, so a half-typed date in a disabled field
    // cannot refuse the page. The members then keep their earlier dates, and code that uses them
    // has to look at the option first.
    if (m_nDateOption != 1)
        return;
    DDX_Date(pDX, IDC_FROM, m_strFromDate, kInvalidDateMessage, false, true);
    DDX_Date(pDX, IDC_TO, m_strToDate, kInvalidDateMessage, false, true);
    // Comes last, as comparing the two dates makes sense only after each has passed its own check.
    DDV_DateRange(pDX, IDC_FROM, IDC_TO, kInvalidDateRangeMessage);
}

CCourseSelectAdvancedPage::CCourseSelectAdvancedPage(QWidget* parent) : CPropertyPage(u"Advanced"_s, parent)
{
    AddControls({
        {0, ControlKind::Group, u"Type:"_s},
        {IDC_STANDARD, ControlKind::Check, u"Sta&ndard"_s},
        {IDC_CONFERENCE, ControlKind::Check, u"C&onference"_s},
        {IDC_AD_HOC, ControlKind::Check, u"&Ad hoc"_s},
        {0, ControlKind::Group, u"Status:"_s},
        {IDC_SCHEDULED, ControlKind::Check, u"Scheduled"_s},
        {IDC_COMPLETED, ControlKind::Check, u"Co&mpleted"_s},
        {IDC_CANCELLED, ControlKind::Check, u"Cancelled"_s},
    });
}

void CCourseSelectAdvancedPage::DoDataExchange(CDataExchange* pDX)
{
    // Nothing is refused here when a whole group is unticked. A search then finds nothing through
    // CourseSearchQuery, while a report refuses the choice in RefuseCourseCriteria.
    DDX_CheckBox(pDX, IDC_AD_HOC, 0, m_bAdHoc);
    DDX_CheckBox(pDX, IDC_CANCELLED, 0, m_bCancelled);
    DDX_CheckBox(pDX, IDC_COMPLETED, 0, m_bCompleted);
    DDX_CheckBox(pDX, IDC_CONFERENCE, 0, m_bConference);
    DDX_CheckBox(pDX, IDC_SCHEDULED, 0, m_bScheduled);
    DDX_CheckBox(pDX, IDC_STANDARD, 0, m_bStandard);
}

CCourseSelectBookingPage::CCourseSelectBookingPage(QWidget* parent) : CPropertyPage(u"Booking"_s, parent)
{
    // The two groups work in opposite directions: a tick in the first lets courses in, a tick in
    // the second keeps courses out. The selection sheet below does not have this page, so a search
    // takes no account of booking.
    AddControls({
        {0, ControlKind::Group, u"Show Courses:"_s},
        {IDC_UNDER, ControlKind::Check, u"U&nder-booked"_s},
        {IDC_OVER, ControlKind::Check, u"Over-&booked"_s},
        {IDC_OTHER, ControlKind::Check, u"&Other"_s},
        {0, ControlKind::Group, u"Exclude Courses With:"_s},
        {IDC_ZERO_MAXIMUM, ControlKind::Check, u"&Zero Maximum Places"_s},
        {IDC_ZERO_MINIMUM, ControlKind::Check, u"Zero &Minimum Places"_s},
    });
}

void CCourseSelectBookingPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CheckBox(pDX, IDC_OVER, 0, m_bOverBooked);
    DDX_CheckBox(pDX, IDC_UNDER, 0, m_bUnderBooked);
    DDX_CheckBox(pDX, IDC_ZERO_MAXIMUM, 0, m_bZeroMaximum);
    DDX_CheckBox(pDX, IDC_ZERO_MINIMUM, 0, m_bZeroMinimum);
    DDX_CheckBox(pDX, IDC_OTHER, 0, m_bOther);
}

// ---- The sheet and its search ----------------------------------------------------------

CCourseSelectSheet::CCourseSelectSheet(QWidget* parent) : CPropertySheetEX(QString(), parent)
{
    m_datePage.m_bMoveFocus = true;
    AddPage(&m_mainPage);
    AddPage(&m_datePage);
    AddPage(&m_advancedPage);
}

CCourseCriteria CCourseSelectSheet::Criteria() const
{
    // Copies the members and not the controls, so what was typed last on the page in front is
    // included only after a save, which Search does first.
    CCourseCriteria c;
    c.courseCode = m_mainPage.m_strCourseCode;
    c.description = m_mainPage.m_strDescription;
    c.internal = m_mainPage.m_bInternal;
    c.external = m_mainPage.m_bExternal;
    c.dateOption = m_datePage.m_nDateOption;
    c.fromDate = m_datePage.m_strFromDate;
    c.toDate = m_datePage.m_strToDate;
    c.scheduled = m_advancedPage.m_bScheduled;
    c.completed = m_advancedPage.m_bCompleted;
    c.cancelled = m_advancedPage.m_bCancelled;
    c.standard = m_advancedPage.m_bStandard;
    c.adHoc = m_advancedPage.m_bAdHoc;
    c.conference = m_advancedPage.m_bConference;
    return c;
}

void SetCourseResultColumns(CListCtrlEX* list)
{
    // Search and RefreshCourse write these columns by position: 0 date, 1 code, 2 description, 3
    // status. A change of order here has to be made in both.
    list->SetColumns(u"Date    ,Course Code ,Description              ,Status       ,"_s);
}

void CCourseSelectSheet::Search(CListCtrlEX* list, QWidget* searchButton, QWidget* selectButton, CAnimateCtrl* animation)
{
    CWaitCursor wait;
    searchButton->setEnabled(false);
    selectButton->setEnabled(false);
    // Called on each way out of the search, so the Search button does not stay disabled. Select is
    // enabled again only when courses were found.
    const auto finish = [searchButton] { searchButton->setEnabled(true); };
    // A page that refuses its values stops the search before the list is cleared, so the earlier
    // results remain to be seen.
    if (CPropertyPage* page = GetActivePage(); page && !page->UpdateData(true)) {
        finish();
        return;
    }
    list->DeleteAllItems();
    const CCourseQuery query = CourseSearchQuery(Criteria());
    // Tested before the query is run, since its SQL is unfinished in this case. The list is
    // already empty, which is the right answer.
    if (query.none) {
        finish();
        return;
    }
    CDiariedCourseSet courses;
    courses.m_params = query.values;
    if (!CBaseSet::OpenSet(query.sql, &courses, CRecordset::snapshot, CRecordset::readOnly)) {
        finish();
        return;
    }
    // The animation plays from here, and shows only once the search has found a few courses.
    animation->Play();
    int rows = 0;
    {
        // The block ends the life of `fill` before the set is closed and the first row is
        // selected, so the selection is made on a finished list.
        CListCtrlEX::Fill fill(list);
        // Stops at the limit or at the last course, whichever comes first. Because the query sorts
        // by date, the courses dropped beyond the limit are those at the end of that order.
        for (; !courses.IsEOF() && rows < kCourseSearchLimit; courses.MoveNext(), ++rows) {
            // Rows count from 0, so the animation appears when the fourth course is reached. A
            // search that finds three or fewer does not flash it.
            if (rows == 3)
                animation->show();
            animation->KeepPlaying();
            list->SetItemString(rows, 0, courses.m_StartDate, ListCellType::Date);
            list->SetItemString(rows, 1, courses.m_CourseCode, ListCellType::String);
            list->SetItemString(rows, 2, courses.m_Description, ListCellType::String);
            list->SetItemString(rows, 3, courses.m_Status, ListCellType::String);
            // The id travels with the row as 32 bits. RefreshCourse compares with the same cast,
            // and both OnSelect methods turn it back into a long.
            list->SetItemData(rows, std::uint32_t(courses.m_DiariedCourseID));
        }
    }
    courses.Close();
    if (rows > 0) {
        list->SelectItem(0);
        selectButton->setEnabled(true);
    }
    finish();
    animation->StopRewindAndHide();
}

// ---- The selection view ------------------------------------------------------------------

std::vector<CControlSpec> CourseSearchFormControls(CCourseSelectSheet*& sheet, CListCtrlEX*& list)
{
    using Form = CCourseSelectView;
    // The factories keep references to the caller's two pointers and fill them when they run, so
    // the pointers must still exist then; both callers pass their own members. The dialog gets the
    // ids of the view's form, so its command handler has to use the same values.
    return {
        {-1,
         ControlKind::Custom,
         QString(),
         {},
         [&sheet](QWidget* p) {
             sheet = new CCourseSelectSheet(p);
             sheet->EmbedIn(p);
             return sheet;
         }},
        {Form::IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [&list](QWidget* p) {
             list = new CListCtrlEX(p);
             return list;
         }},
        {Form::IDC_ANIMATE, ControlKind::Custom, QString(), ControlOptions{.hidden = true},
         [](QWidget* p) { return new CAnimateCtrl(p); }},
        {Form::IDC_SEARCH, ControlKind::DefButton, u"&Search"_s},
        {Form::IDC_SELECT, ControlKind::Button, u"S&elect"_s, ControlOptions{.disabled = true}},
        {Form::IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    };
}

CCourseSelectView::CCourseSelectView(QWidget* parent) : CFormView(parent)
{
    AddControls(CourseSearchFormControls(m_pSheet, m_pList));
    // Has to follow AddControls, which runs the factories that set m_pSheet and m_pList.
    SetCourseResultColumns(m_pList);
    // A command from the list does the same as the Select button, so both ways run the same
    // checks.
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
}

void CCourseSelectView::OnInitialUpdate()
{
    m_pSheet->show();
    CFormView::OnInitialUpdate();
}

void CCourseSelectView::OnSearch()
{
    m_pSheet->Search(m_pList, GetDlgItem(IDC_SEARCH), GetDlgItem(IDC_SELECT), Item<CAnimateCtrl>(IDC_ANIMATE));
}

void CCourseSelectView::RefreshCourse(long courseId)
{
    int row = -1;
    for (int r = 0; r < m_pList->GetItemCount() && row < 0; ++r)
        if (m_pList->GetItemData(r) == std::uint32_t(courseId))
            row = r;
    // The course is not in this list. It is not added either, even if it would now meet the
    // criteria, until the next search.
    if (row < 0)
        return;
    CDiariedCourseSet course;
    course.m_params = {qlonglong(courseId)};
    if (!CBaseSet::OpenSet(u"DiariedCourse WHERE DiariedCourseID = ?"_s, &course, CRecordset::snapshot, CRecordset::readOnly))
        return;
    // The course has been deleted, so its row goes too. Select stays enabled only while there are
    // rows left to select.
    if (course.IsEOF()) {
        m_pList->DeleteItem(row);
        EnableItem(IDC_SELECT, m_pList->GetItemCount() > 0);
        return;
    }
    // Search makes a row by writing column 0, so the first column of a row already there is
    // addressed by its own constant. The row is rewritten in place: it keeps its position even
    // when the course's date has changed.
    m_pList->SetItemString(row, CListCtrlEX::kFirstColumnOfExistingRow, course.m_StartDate, ListCellType::Date);
    m_pList->SetItemString(row, 1, course.m_CourseCode, ListCellType::String);
    m_pList->SetItemString(row, 2, course.m_Description, ListCellType::String);
    m_pList->SetItemString(row, 3, course.m_Status, ListCellType::String);
}

void RefreshCourseInSearches(long courseId)
{
    CShellFrame* shell = CShellFrame::Get();
    // Without a shell or its window area there are no open searches to refresh.
    if (!shell || !shell->MdiArea())
        return;
    // Windows of other kinds fail the cast and are passed over. The lookup dialog is not a
    // CCourseSelectView, so it is not refreshed here.
    for (QMdiSubWindow* window : shell->MdiArea()->subWindowList())
        if (auto* view = dynamic_cast<CCourseSelectView*>(window->widget()))
            view->RefreshCourse(courseId);
}

void CCourseSelectView::OnSelect()
{
    const int row = m_pList->GetSelectedIndex();
    if (row < 0) {
        AfxMessageBox(kCourseSelectLine, MB_OK);
        return;
    }
    const long courseId = long(m_pList->GetItemData(row));
    // The list shows the courses as they were when it was filled, and another user may have
    // deleted one since. The course is therefore looked up again before a window is opened for it.
    bool exists = false;
    try {
        exists = !CAppDatabase::Get(false)
                      ->ScalarQuery(u"SELECT CourseCode FROM DiariedCourse WHERE DiariedCourseID = ?"_s, {qlonglong(courseId)})
                      .isNull();
    } catch (const CDBException& e) {
        // A failed read is not taken for a deleted course: it is logged, the database's own
        // message is shown, and nothing is opened.
        qCWarning(lcTraining).noquote() << "Reading a course failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return;
    }
    if (!exists) {
        AfxMessageBox(kCourseGoneMessage, MB_OK);
        return;
    }
    if (CourseWindowOpener())
        CourseWindowOpener()(courseId);
}

void CCourseSelectView::DoubleQuotes(QString& text)
{
    text.replace(u'\'', u"''"_s);
}

bool CCourseSelectView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_SEARCH:
            OnSearch();
            return true;
        case IDC_SELECT:
            OnSelect();
            return true;
        case IDC_CLOSE:
            CloseParentFrame(this);
            return true;
        default:
            break;
        }
    }
    return CFormView::OnCommand(id, code);
}

// ---- The Employee page -------------------------------------------------------------------------

CCourseSelectEmpPage::CCourseSelectEmpPage(QWidget* parent) : CPropertyPage(u"Employee"_s, parent)
{
    AddControls({
        {IDC_CURRENT, ControlKind::Radio, u"Curre&nt employee:"_s, ControlOptions{.group = true}},
        {IDC_CURRENT_TEXT, ControlKind::Static, u"None"_s},
        {IDC_ALL, ControlKind::Radio, u"&All Employees"_s},
        {IDC_BY, ControlKind::Radio, u"B&y:"_s},
        {-1, ControlKind::Static, u"Depart&ment:"_s},
        {IDC_DEPT, ControlKind::ComboList},
        {-1, ControlKind::Static, u"L&ocation:"_s},
        {IDC_LOC, ControlKind::ComboList},
        {IDC_LEAVERS, ControlKind::Check, u"&Include Leavers"_s},
    });
}

bool CCourseSelectEmpPage::OnInitDialog()
{
    CWaitCursor wait;
    CPropertyPage::OnInitDialog();
    QString name;
    if (m_nCurrentEmployee != 0) {
        // The employee is named only when the user may see them.
        try {
            CDatabase* db = CAppDatabase::Get(false);
            CReportSql sql;
            // The access condition joins the one on the number, so an employee the user may not
            // see gives no row and the name stays empty.
            sql.And(u"[empid] = ?"_s, {qlonglong(m_nCurrentEmployee)});
            sql.Access();
            QSqlQuery q = db->Prepare(u"SELECT [Surname], [Firstname] FROM [Employee]"_s + sql.Where());
            db->Exec(q, sql.Values());
            if (q.next())
                name = QString::number(m_nCurrentEmployee) + u" - "_s + q.value(0).toString() + u", "_s + q.value(1).toString();
        } catch (const CDBException& e) {
            // Logged only: the page still opens, with the name left empty.
            qCWarning(lcTraining).noquote() << "Reading the report's employee failed:" << e.m_strError;
        }
    }
    // Depends on the number and not on the name, so the choice stays available when the name could
    // not be read or may not be shown.
    const bool current = m_nCurrentEmployee != 0;
    SetDlgItemText(IDC_CURRENT_TEXT, current ? name : u"None"_s);
    EnableItem(IDC_CURRENT_TEXT, current);
    EnableItem(IDC_CURRENT, current);
    // The three radio buttons have no member and no data exchange. They are set here and read by
    // Mode at the time it is asked.
    CheckDlgButton(IDC_CURRENT, current ? 1 : 0);
    CheckDlgButton(IDC_ALL, current ? 0 : 1);
    CheckDlgButton(IDC_BY, 0);
    // The same steps fill both lists: the two fixed entries, then the codes in order. The fixed
    // ones go in before the query, so they are there even if reading the codes fails.
    for (const auto& [id, sql] : {std::pair{int(IDC_DEPT), u"SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"_s},
                                  std::pair{int(IDC_LOC), u"SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]"_s}}) {
        auto* combo = Item<QComboBox>(id);
        if (!combo)
            continue;
        combo->clear();
        combo->addItem(kAllCode);
        combo->addItem(kBlankCode);
        // Every code is offered: the user's access limits the rows, not the choices.
        try {
            CDatabase* db = CAppDatabase::Get(false);
            QSqlQuery q = db->Prepare(sql);
            db->Exec(q, {});
            while (q.next())
                combo->addItem(q.value(0).toString());
        } catch (const CDBException& e) {
            qCWarning(lcTraining).noquote() << "Reading the codes failed:" << e.m_strError;
        }
        // The first entry is the one for all codes, so the lists limit nothing until the user
        // chooses.
        combo->setCurrentIndex(0);
        WithholdHiddenChoice(combo, u"Employee"_s, id == IDC_DEPT ? u"DeptCode"_s : u"LocCode"_s);
    }
    UpdateData(false);
    // Needs the radio buttons set above, since it enables the lists and the leavers box by the
    // mode they show.
    EnableForMode();
    return true;
}

CCourseSelectEmpPage::EMode CCourseSelectEmpPage::Mode() const
{
    if (IsDlgButtonChecked(IDC_CURRENT))
        return EMode::Current;
    if (IsDlgButtonChecked(IDC_BY))
        return EMode::By;
    // Also the answer when no button is checked, so the page has a mode in every state.
    return EMode::All;
}

QString CCourseSelectEmpPage::Department() const
{
    const auto* combo = Item<QComboBox>(IDC_DEPT);
    // A missing list or one with no entry selected counts as all codes, here and in Location, so
    // the caller gets a usable code either way.
    return combo && combo->currentIndex() >= 0 ? combo->currentText().trimmed() : kAllCode;
}

QString CCourseSelectEmpPage::Location() const
{
    const auto* combo = Item<QComboBox>(IDC_LOC);
    return combo && combo->currentIndex() >= 0 ? combo->currentText().trimmed() : kAllCode;
}

bool CCourseSelectEmpPage::IncludesLeavers() const
{
    const QWidget* box = GetDlgItem(IDC_LEAVERS);
    // The member keeps its tick when the box is disabled, so the box is asked as well. For the
    // current employee the answer is therefore false, whatever was ticked before.
    return m_bIncludeLeavers && box && box->isEnabled();
}

void CCourseSelectEmpPage::EnableForMode()
{
    const EMode mode = Mode();
    // A choice the profile withholds (WithholdHiddenChoice) stays disabled.
    EnableItem(IDC_DEPT, mode == EMode::By && !SignedOnHidesColumn(u"Employee"_s, u"DeptCode"_s));
    EnableItem(IDC_LOC, mode == EMode::By && !SignedOnHidesColumn(u"Employee"_s, u"LocCode"_s));
    // Leavers matter when employees are chosen as a group; one employee asked for by number needs
    // no such choice.
    EnableItem(IDC_LEAVERS, mode != EMode::Current);
}

bool CCourseSelectEmpPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && (id == IDC_CURRENT || id == IDC_ALL || id == IDC_BY)) {
        EnableForMode();
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

void CCourseSelectEmpPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CheckBox(pDX, IDC_LEAVERS, 0, m_bIncludeLeavers);
}

// ---- The lookup dialog ---------------------------------------------------------------------

CCourseLookupDlg::CCourseLookupDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(u"Course Lookup"_s);
    AddControls(CourseSearchFormControls(m_pSheet, m_pList));
    // As in the view, the list exists only once AddControls has run.
    SetCourseResultColumns(m_pList);
    m_pSheet->show();
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
}

void CCourseLookupDlg::OnSelect()
{
    const int row = m_pList->GetSelectedIndex();
    if (row < 0) {
        AfxMessageBox(kCourseSelectLine, MB_OK);
        return;
    }
    // The id is stored before the dialog ends, for the caller to read. Unlike the view, the dialog
    // does not look the course up again, so it may have been deleted since the search.
    m_nCourseID = long(m_pList->GetItemData(row));
    EndDialog(IDOK);
}

bool CCourseLookupDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_SEARCH:
            m_pSheet->Search(m_pList, GetDlgItem(IDC_SEARCH), GetDlgItem(IDC_SELECT), Item<CAnimateCtrl>(IDC_ANIMATE));
            return true;
        case IDC_SELECT:
            OnSelect();
            return true;
        case IDC_CLOSE:
            // Leaves m_nCourseID as it was, so the id counts as chosen only when the dialog ends
            // with IDOK.
            EndDialog(IDCANCEL);
            return true;
        default:
            break;
        }
    }
    return CDialog::OnCommand(id, code);
}
