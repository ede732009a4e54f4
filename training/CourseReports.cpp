/*
 * Builds three course reports whose criteria are typed on a sheet of tabbed pages, from the form's
 * controls to the printed lines. Reading a form for saving stores the page in front and then calls
 * the report's own CheckCriteria; a refusal shows its message and throws, which fails the
 * exchange. CheckCriteria and WriteReport gather the criteria anew from the page members, so the
 * pages are the state they share. Two reports print the rows of one SQL statement as they are
 * read, while the diary prints what CourseDiaryRows returns and can also hand its criteria to the
 * on-screen diary. A preset course reaches a new window through one static value, set just before
 * the window opens and cleared straight after.
 */
#include "CourseReports.h"

#include "CourseDiaryView.h"
#include "CourseReportCriteria.h"
#include "CourseSets.h"

#include "employee/EmpWindowRules.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"
#include "training/TrainingWindowKinds.h"

using namespace Qt::StringLiterals;

namespace {

// The criteria lines of a course report, each echoed as the report's own.
void EchoCourseCriteria(CReportTable& table, const CCourseDiaryCriteria& criteria)
{
    // The booking argument is left at its default of true, so the booking level is echoed too.
    // Both reports that call this have a Booking page.
    for (const QString& line : CourseReportEchoes(criteria))
        table.Echo(line);
}

// A course's date as its reports print it, into `cell` (which keeps its room): day/month/year,
// or the two slashes alone when it has none.
void CourseDateCell(const QString& dateText, QString& cell)
{
    ReportDateCell(dateText, cell);
    if (cell.isEmpty())
        cell += u"//";
}

// Makes a new string on each call, for the diary report, which passes the result straight to Cell.
// The training details report uses the overload above instead and refills one string for all its
// rows.
QString CourseDateCell(const QString& dateText)
{
    QString cell;
    CourseDateCell(dateText, cell);
    return cell;
}

} // namespace

// ---- CSheetReportView ----------------------------------------------------------------------

CSheetReportView::CSheetReportView(const CReportFormSpec& spec, QWidget* parent) : CReportView(spec, parent)
{
}

// Returns a recipe for the sheet, not the sheet: m_pSheet stays null until the factory has run,
// which is why the methods below test it. The list of pages is captured by value because the
// callers pass a temporary or a local list.
CControlSpec CSheetReportView::SheetControl(const std::vector<CPropertyPage*>& pages)
{
    return {-1, ControlKind::Custom, QString(), {}, [this, pages](QWidget* form) {
                m_pSheet = new CReportSheet(u"Criteria"_s, form, 0);
                for (CPropertyPage* page : pages)
                    m_pSheet->AddPage(page);
                m_pSheet->CreateIn(form);
                return m_pSheet;
            }};
}

CControlSpec CSheetReportView::CurrentCourseSheetControl(CCurrentCourseMainPage& mainPage,
                                                         const std::vector<CPropertyPage*>& coursePages)
{
    // The preset is read here at once and handed to the page. OpenForCourse puts it back to 0 as
    // soon as its window is open, so a read at a later moment would find no course.
    mainPage.SetMode(PresetCourse());
    // The same pages go to two places: to the Main page, which takes them off the sheet while its
    // current course box is ticked, and to the sheet itself, after the Main page. Two course pages
    // thus make three tabs, Main first.
    mainPage.SetCoursePages(coursePages);
    std::vector<CPropertyPage*> pages{&mainPage};
    pages.insert(pages.end(), coursePages.begin(), coursePages.end());
    return SheetControl(pages);
}

void CSheetReportView::OnInitialUpdate()
{
    CReportView::OnInitialUpdate();
    // Without a sheet or without pages there is no page to bring forward, and index 0 below would
    // name nothing.
    if (!m_pSheet || m_pSheet->GetPageCount() == 0)
        return;
    // A page that is already in front only needs its controls made; otherwise the first page is
    // put in front.
    if (CPropertyPage* page = m_pSheet->GetActivePage())
        page->EnsureCreated();
    else
        m_pSheet->SetActivePage(0);
}

void CSheetReportView::DoDataExchange(CDataExchange* pDX)
{
    CReportView::DoDataExchange(pDX);
    // Loading the form ends here: the criteria are checked when the form is read, not when it is
    // filled.
    if (!pDX->m_bSaveAndValidate || !m_pSheet)
        return;
    // The page in front holds what the user typed last; its own checks come first.
    if (!m_pSheet->SaveActivePage())
        throw CUserException{};
    // Runs after the page in front is stored, because the checks read the pages' members and would
    // otherwise judge the values from before the last typing.
    CheckCriteria(pDX);
}

void CSheetReportView::Refuse(CDataExchange* pDX, CPropertyPage& page, int controlId, const QString& message)
{
    // A page that is not on the sheet matches no index. The loop then changes nothing, and the
    // refusal still shows its message and throws.
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
        if (m_pSheet->GetPage(i) == &page)
            m_pSheet->ShowPage(i);
    // The page is brought forward first, so that the control taking the focus is one the user can
    // see. A control that is not found costs only the focus.
    if (QWidget* control = page.GetDlgItem(controlId))
        control->setFocus(Qt::OtherFocusReason);
    AfxMessageBox(message, MB_OK);
    Q_UNUSED(pDX);
    // Ends the exchange for the caller and makes the [[noreturn]] promise true.
    throw CUserException{};
}

void CSheetReportView::RefuseCourseCriteria(CDataExchange* pDX, const CCourseDiaryCriteria& criteria,
                                            CCourseSelectMainPage& mainPage, CCourseSelectAdvancedPage& advancedPage,
                                            CCourseSelectBookingPage* bookingPage, bool serialComma)
{
    // Pages off the sheet (taken away by a current course) are checked all the same.
    const ECourseReportCheck check = CourseReportCheck(criteria, bookingPage != nullptr);
    // The refusing cases need no break: Refuse leaves by its exception, so control cannot fall
    // into the next case. If Refuse ever returned, one failed check would run on into the messages
    // of the others.
    switch (check) {
    case ECourseReportCheck::Passed:
        return;
    case ECourseReportCheck::Administration:
        Refuse(pDX, mainPage, CCourseSelectMainPage::IDC_INTERNAL, CourseReportCheckMessage(check, serialComma));
    case ECourseReportCheck::Type:
        Refuse(pDX, advancedPage, CCourseSelectAdvancedPage::IDC_STANDARD, CourseReportCheckMessage(check, serialComma));
    case ECourseReportCheck::Status:
        Refuse(pDX, advancedPage, CCourseSelectAdvancedPage::IDC_SCHEDULED, CourseReportCheckMessage(check, serialComma));
    case ECourseReportCheck::Booking:
        // The dereference relies on CourseReportCheck answering Booking only when it was told
        // there is a Booking page, which is when the pointer is not null.
        Refuse(pDX, *bookingPage, CCourseSelectBookingPage::IDC_UNDER, CourseReportCheckMessage(check, serialComma));
    }
}

// One value for all report windows. OpenForCourse holds it non-zero only for the length of one
// OpenDocumentFile call.
long CSheetReportView::s_nPresetCourse = 0;

bool CSheetReportView::OpenForCourse(QAnyStringView viewClass, unsigned titleCommand, long courseId)
{
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* report = shell ? shell->Registry().FindTemplate(viewClass) : nullptr;
    // Leaves before the preset is touched, so a failed opening has nothing to put back.
    if (!report)
        return false;
    // Must come before OpenDocumentFile, since a report that takes a preset reads it while it is
    // being made. The reset below keeps the next report, opened from the menu, from starting with
    // this course.
    SetPresetCourse(courseId);
    ViewParams().SetViewTitle(titleCommand);
    report->OpenDocumentFile();
    SetPresetCourse(0);
    return true;
}

// ---- CRepCourseBooking ---------------------------------------------------------------------

CRepCourseBooking::CRepCourseBooking(QWidget* parent)
    : CSheetReportView({IDD, u"Course Booking Report"_s, EReportDates::None, true}, parent)
{
    AddForm({{SheetControl({&m_mainPage, &m_datePage, &m_advancedPage, &m_bookingPage})}});
}

void CRepCourseBooking::CheckCriteria(CDataExchange* pDX)
{
    // The last argument chooses the message wording with a comma before "or"; the other two
    // reports pass false.
    RefuseCourseCriteria(pDX, CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage, &m_bookingPage), m_mainPage,
                         m_advancedPage, &m_bookingPage, true);
}

void CRepCourseBooking::WriteReport(CReportTable& table)
{
    const CCourseDiaryCriteria criteria = CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage, &m_bookingPage);
    EchoCourseCriteria(table, criteria);
    // Seven captions for the seven cells written per course below. A column added here needs its
    // cell at the same place in the line, and the other way round.
    table.Heading(ReportCell::Captions({{u"Date"_s, 18},
                                        {u"Code"_s, 42},
                                        {u"Description"_s, 79},
                                        {u"Minimum Places"_s, 15},
                                        {u"Maximum Places"_s, 15},
                                        {u"Places Booked"_s, 14},
                                        {u"Status"_s, 28}}));
    table.Begin();
    const CCourseConditions where = CourseConditions(criteria);
    // Places booked are the course's scheduled places, counted in the same statement.
    const QString sql =
        u"SELECT [DiariedCourse].StartDate, [DiariedCourse].CourseCode, [DiariedCourse].Description, "
        "[DiariedCourse].MinimumPlaces, [DiariedCourse].MaximumPlaces, (SELECT COUNT(*) FROM [DelegatePlace] WHERE "
        "[DelegatePlace].DiariedCourseID = [DiariedCourse].DiariedCourseID AND [DelegatePlace].[Status] = ?) "
        "FROM [DiariedCourse]"_s
        + where.Where() + u" ORDER BY "_s + UndatedFirst(u"[DiariedCourse].StartDate"_s) + u", [DiariedCourse].DiariedCourseID"_s;
    QString lastDate;
    // Needed beside lastDate, which starts empty: a first course with an empty date would equal it
    // and be marked as a repeat with no line above it to repeat.
    bool printed = false;
    // The scheduled status is bound first because its mark stands in the subquery of the select
    // list, ahead of the marks in WHERE. With two condition values the list is status, first
    // value, second value.
    RunQuery(sql, QVariantList{kCourseScheduled} + where.values,
             [&](const CReportRow& q) {
                 const int minimum = int(q.Int(3));
                 const int maximum = int(q.Int(4));
                 const int booked = int(q.Int(5));
                 // The booking level is tested row by row, after the count is known. A course left
                 // out returns before lastDate is changed, so if the first of two courses on one
                 // day is skipped, the second still shows the date.
                 if (!CourseBookingShows(criteria, booked, minimum, maximum))
                     return;
                 // Compares the first ten characters, the length of yyyy-mm-dd, so that a time
                 // after the day would not make two courses of one day look different.
                 const QString date = q.Text(0).left(10);
                 // The date is drawn once for the courses of one date: the last course printed.
                 const bool repeat = printed && date == lastDate;
                 lastDate = date;
                 printed = true;
                 table.Line().Repeat(repeat).Date(q, 0).Text(q, 1).Text(q, 2).Number(minimum).Number(maximum).Number(booked).Cell(
                     CourseBookingStatus(booked, minimum, maximum));
             },
             {{u"[DelegatePlace]", "the places booked are the course's own figure and name no one"}});
}

// ---- CRepCourseDiary -----------------------------------------------------------------------

CRepCourseDiary::CRepCourseDiary(QWidget* parent)
    : CSheetReportView({IDD, u"Course Diary"_s, EReportDates::None, true, 0, false, false}, parent)
{
    // Lists its own buttons because it has Show beside Print, with Show as the default. OnCommand
    // below handles Show and leaves the ids of Print and Close to the base class.
    AddControls({SheetControl({&m_mainPage, &m_datePage, &m_advancedPage, &m_bookingPage}),
                 {IDC_SHOW, ControlKind::DefButton, u"&Show"_s},
                 {IDOK, ControlKind::Button, u"&Print"_s},
                 {IDC_CLOSE, ControlKind::Button, u"C&lose"_s}});
}

void CRepCourseDiary::CheckCriteria(CDataExchange* pDX)
{
    RefuseCourseCriteria(pDX, CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage, &m_bookingPage), m_mainPage,
                         m_advancedPage, &m_bookingPage, false);
}

void CRepCourseDiary::OnShow()
{
    // Runs the whole exchange, CheckCriteria included. A refused choice returns here, before the
    // diary's stored criteria are touched.
    if (!UpdateData(true))
        return;
    const CCourseDiaryCriteria c = CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage, &m_bookingPage);
    // The diary window takes its criteria from these static members, so they are stored before it
    // is opened. A criterion added to the struct must be copied here as well, or the diary keeps
    // the value of an earlier Show. The printed report does not use them: WriteReport passes its
    // criteria as an argument.
    CCourseDiaryView::s_strCourseCode = c.courseCode;
    CCourseDiaryView::s_strDescription = c.description;
    CCourseDiaryView::s_bExternal = c.external;
    CCourseDiaryView::s_bInternal = c.internal;
    CCourseDiaryView::s_nDateOption = c.dateOption;
    CCourseDiaryView::s_strFromDate = c.fromDate;
    CCourseDiaryView::s_strToDate = c.toDate;
    CCourseDiaryView::s_bAdHoc = c.adHoc;
    CCourseDiaryView::s_bCancelled = c.cancelled;
    CCourseDiaryView::s_bCompleted = c.completed;
    CCourseDiaryView::s_bConference = c.conference;
    CCourseDiaryView::s_bScheduled = c.scheduled;
    CCourseDiaryView::s_bStandard = c.standard;
    CCourseDiaryView::s_bOverBooked = c.overBooked;
    CCourseDiaryView::s_bUnderBooked = c.underBooked;
    CCourseDiaryView::s_bZeroMaximum = c.zeroMaximum;
    CCourseDiaryView::s_bZeroMinimum = c.zeroMinimum;
    CCourseDiaryView::s_bOther = c.other;
    CShellFrame* shell = CShellFrame::Get();
    if (CDocTemplate* diary = shell ? shell->Registry().FindTemplate(WindowKind::CourseDiaryView) : nullptr)
        diary->OpenDocumentFile();
}

bool CRepCourseDiary::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_SHOW) {
        OnShow();
        return true;
    }
    return CSheetReportView::OnCommand(id, code);
}

void CRepCourseDiary::WriteReport(CReportTable& table)
{
    const CCourseDiaryCriteria criteria = CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage, &m_bookingPage);
    EchoCourseCriteria(table, criteria);
    table.Heading(ReportCell::Captions({{u"Start Date"_s, 10},
                                        {u"Course Code"_s, 45},
                                        {u"Description"_s, 81},
                                        {u"Status"_s, 14},
                                        {u"Duration"_s, 11},
                                        {u"End Date"_s, 11},
                                        {u"Administration"_s, 14},
                                        {u"Delegates"_s, 9},
                                        {u"Minimum Places"_s, 14},
                                        {u"Maximum Places"_s, 14}}));
    table.Begin();
    QString lastDate;
    // Does the work of `printed` in the booking report. No row is skipped in this loop, so the
    // previous row is also the last one printed.
    bool listed = false;
    // The courses as the on-screen diary lists them: each counts the places of its own status.
    for (const CCourseDiaryRow& r : CourseDiaryRows(criteria)) {
        const QString date = r.startDate.left(10);
        const bool repeat = listed && date == lastDate;
        lastDate = date;
        listed = true;
        // Both dates go through CourseDateCell, so a missing start or end prints as two slashes.
        // The duration has two decimals: 1.5 prints as 1.50.
        table.Line()
            .Repeat(repeat)
            .Cell(CourseDateCell(r.startDate))
            .Cell(r.courseCode)
            .Cell(r.description)
            .Cell(r.status)
            .Right()
            .Cell(QString::number(r.duration, 'f', 2))
            .Cell(CourseDateCell(r.endDate))
            .Cell(r.internal ? u"Internal"_s : u"External"_s)
            .Number(r.delegates)
            .Number(r.minimumPlaces)
            .Number(r.maximumPlaces);
    }
}

// ---- CRepTrainingDetails -------------------------------------------------------------------

CRepTrainingDetails::CRepTrainingDetails(QWidget* parent)
    : CSheetReportView({IDD, u"Training Details Report"_s, EReportDates::None, true}, parent)
{
    // Has to be set before the Employee page is initialised, as OnInitDialog chooses the page's
    // mode by it: 0 selects all employees, another value the current one.
    m_empPage.m_nCurrentEmployee = ViewParams().GetRecordId();
    AddForm({{SheetControl({&m_empPage, &m_mainPage, &m_datePage, &m_advancedPage})}});
}

void CRepTrainingDetails::CheckCriteria(CDataExchange* pDX)
{
    // This report has no Booking page: the null pointer turns the booking check off, and the
    // criteria keep their defaults for the booking fields.
    RefuseCourseCriteria(pDX, CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage), m_mainPage, m_advancedPage, nullptr,
                         false);
}

void CRepTrainingDetails::WriteReport(CReportTable& table)
{
    const CCourseDiaryCriteria criteria = CourseReportCriteria(m_mainPage, m_datePage, m_advancedPage);
    // The employee choice is not part of the course criteria. The four values are read once and
    // serve both the echoes and the conditions, so the printed criteria agree with the rows.
    const CCourseSelectEmpPage::EMode mode = m_empPage.Mode();
    const QString dept = m_empPage.Department();
    const QString loc = m_empPage.Location();
    const bool leavers = m_empPage.IncludesLeavers();

    // The criteria lines repeated on every page, then those of the first page only.
    QStringList repeated;
    if (!criteria.courseCode.isEmpty())
        repeated << u"Course Codes Matching: "_s + criteria.courseCode;
    if (!criteria.description.isEmpty())
        repeated << u"Descriptions Matching: "_s + criteria.description;
    if (mode == CCourseSelectEmpPage::EMode::Current)
        repeated << u"Employee: "_s + m_empPage.CurrentEmployeeText();
    for (const QString& line : repeated)
        table.Echo(line);
    if (mode == CCourseSelectEmpPage::EMode::By) {
        table.Echo(ChoiceEcho(u"Department: "_s, dept, DeptDescription(dept)));
        table.Echo(ChoiceEcho(u"Location: "_s, loc, LocDescription(loc)));
    }
    // The option is tested before the dates because the Date page keeps earlier dates in its
    // members while all courses are chosen.
    if (criteria.dateOption == 1 && !criteria.fromDate.isEmpty()) {
        table.Echo(u"Start Date: "_s + ReportDateEcho(criteria.fromDate));
        if (!criteria.toDate.isEmpty())
            table.Echo(u"End Date: "_s + ReportDateEcho(criteria.toDate));
    }
    for (const QString& line : CourseStatusTypeEchoes(criteria))
        table.Echo(line);
    if (leavers)
        table.Echo(u"Including Leavers"_s);
    if (const QString administration = CourseAdministrationEcho(criteria); !administration.isEmpty())
        table.Echo(administration);

    // Built as text because it is used twice, as the first heading and in the header of later
    // pages. Each caption is padded to its width between a bar and a comma: "Start Date" has 10
    // characters and a width of 17, so 7 spaces follow it.
    QString heading = u"#M#"_s;
    for (const auto& [caption, width] : std::initializer_list<std::pair<QString, int>>{{u"Employee ID"_s, 11},
                                                                                       {u"Employee Name"_s, 40},
                                                                                       {u"Start Date"_s, 17},
                                                                                       {u"Course Code"_s, 28},
                                                                                       {u"Description"_s, 73},
                                                                                       {u"Status"_s, 17},
                                                                                       {u"Training Provider"_s, 47}})
        heading += u'|' + caption.leftJustified(width) + u',';
    // The two-line heading follows the criteria lines directly.
    table.Heading(heading);
    table.SetBlankAboveHeading(false);
    table.Begin();
    // Later pages repeat the titles (with the empty line under them), the repeated criteria
    // lines and the heading.
    QString head = TitleLines() + u'\n';
    // These lines hold what the user typed and are joined into the header by hand, not through
    // Echo, so they are passed through CleanReportLine here.
    for (const QString& line : repeated)
        head += u"#E#"_s + CleanReportLine(line) + u'\n';
    table.Writer().SetRepeatHeader(head + heading + u'\n', 2 * table.TitleHeight() + 2 * table.HeadingHeight());

    // One statement: the places on the chosen courses of the chosen employees the user may see.
    const CCourseConditions courses = CoursePrefixConditions(criteria);
    CReportSql sql;
    // A condition that is never true: the criteria and the heading are still printed, with no
    // places under them.
    if (SignedOnProfileHidesRowsOf(u"DelegatePlace"))
        sql.And(u"1 = 0"_s);
    // The course conditions go in as one term together with their values. Since a term and its
    // values are added in one call, the values stay in the order of the marks whichever branches
    // run.
    if (!courses.conditions.isEmpty())
        sql.And(courses.conditions.join(u" AND "_s), courses.values);
    if (mode == CCourseSelectEmpPage::EMode::Current) {
        // One employee is asked for by number, so department, location and leaving are not looked
        // at: an employee who has left is still reported.
        sql.And(u"[DelegatePlace].EmployeeID = ?"_s, {qlonglong(m_empPage.m_nCurrentEmployee)});
    } else {
        if (mode == CCourseSelectEmpPage::EMode::By) {
            sql.Choice(u"[Employee].[DeptCode]"_s, dept);
            sql.Choice(u"[Employee].[LocCode]"_s, loc);
        }
        if (!leavers)
            sql.And(kNotLeftCondition);
    }
    // Applied in all three modes, the current employee included, so being preset does not widen
    // what the user may see.
    sql.Access();
    // Courses without a start date first, on every database.
    const QString order = mode == CCourseSelectEmpPage::EMode::Current
        ? u" ORDER BY [DelegatePlace].EmployeeID, [DelegatePlace].DiariedCourseID"_s
        : u" ORDER BY [DelegatePlace].EmployeeID, "_s + UndatedFirst(u"[DiariedCourse].StartDate"_s)
            + u", [DelegatePlace].DiariedCourseID"_s;
    // Compares each row's employee with the one before, which groups correctly because both orders
    // above start with EmployeeID.
    CRepeatKey employee;
    QString startDate;
    // The inner joins drop a place whose course or employee is no longer on file. The callback
    // reads columns by position, 0 to 7, so a change to this list means changing those numbers.
    RunQuery(
        u"SELECT [DelegatePlace].EmployeeID, [Employee].[Surname], [Employee].[Firstname], [DiariedCourse].StartDate, "
        "[DiariedCourse].CourseCode, [DiariedCourse].Description, [DelegatePlace].[Status], [DiariedCourse].Provider "
        "FROM ([DelegatePlace] INNER JOIN [DiariedCourse] ON [DiariedCourse].DiariedCourseID = [DelegatePlace].DiariedCourseID) "
        "INNER JOIN [Employee] ON [Employee].[empid] = [DelegatePlace].EmployeeID"_s
            + sql.Where() + order,
        sql.Values(), [&](const CReportRow& q) {
            const bool repeat = employee.Repeats(q.Int(0));
            CReportLine line = table.Line(table.Normal());
            if (repeat)
                line.Repeat(true).Part(q.Int(0)).EndCell();
            else
                line.Number(q.Int(0));
            // Surname, comma and first name are parts of one cell, which EndCell closes. Repeat is
            // set again here, as it was for the number, so that both cells are treated alike on an
            // employee's further lines.
            line.Repeat(repeat).Part(q, 1).Part(u", ").Part(q, 2).EndCell();
            // A course without a start date shows the date's two slashes alone.
            CourseDateCell(q.Text(3), startDate);
            line.Cell(startDate).Text(q, 4).Text(q, 5).Text(q, 6).Text(q, 7);
        });
}

#include "moc_CourseReports.cpp"
