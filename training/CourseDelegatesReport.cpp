#include "CourseDelegatesReport.h"

#include "CourseReportCriteria.h"
#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CommandTable.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowKindNames.h"
#include "framework/WindowRegistry.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

long CRepCourseDelegates::s_nCourseID = 0;

// ---- CCourseDelegatesMainPage ----------------------------------------------------------------

CCourseDelegatesMainPage::CCourseDelegatesMainPage(QWidget* parent) : CPropertyPage(u"Main"_s, parent)
{
    const auto combo = [](QWidget* p) {
        auto* list = new CLookupCombo(p);
        list->setEditable(true);
        list->SetSorted(true);
        return list;
    };
    AddControls({
        {IDC_CURRENT_COURSE, ControlKind::Check, u"Curre&nt Course:"_s},
        {IDC_CURRENT_TEXT, ControlKind::Static, u"None"_s},
        {-1, ControlKind::Static, u"C&ourse Code:"_s},
        {IDC_COURSE_CODE, ControlKind::Custom, QString(), {}, combo},
        {-1, ControlKind::Static, u"Descriptio&n:"_s},
        {IDC_DESCRIPTION, ControlKind::Custom, QString(), {}, combo},
        {IDC_EXTERNAL, ControlKind::Check, u"E&xternal"_s},
        {IDC_INTERNAL, ControlKind::Check, u"&Internal"_s},
    });
}

bool CCourseDelegatesMainPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* code = Item<QComboBox>(IDC_COURSE_CODE);
    auto* description = Item<QComboBox>(IDC_DESCRIPTION);
    if (code && description) {
        m_pair = std::make_unique<CComboPair>(code, description);
        FillCourseComboPair(*m_pair);
        code->setCurrentIndex(-1);
        description->setCurrentIndex(-1);
        if (code->lineEdit())
            code->lineEdit()->setMaxLength(25);
        if (description->lineEdit())
            description->lineEdit()->setMaxLength(50);
    }
    if (m_nCurrentCourseID == 0) {
        EnableItem(IDC_CURRENT_COURSE, false);
        EnableItem(IDC_CURRENT_TEXT, false);
    } else {
        QString text;
        try {
            QSqlQuery q =
                CAppDatabase::Get(false)->Prepare(u"SELECT CourseCode, StartDate FROM DiariedCourse WHERE DiariedCourseID = ?"_s);
            CAppDatabase::Get(false)->Exec(q, {qlonglong(m_nCurrentCourseID)});
            if (q.next())
                text = q.value(0).toString() + u" - "_s + ReportDateCell(q.value(1).toString());
        } catch (const CDBException& e) {
            qCWarning(lcTraining).noquote() << "Reading the report's course failed:" << e.m_strError;
        }
        SetDlgItemText(IDC_CURRENT_TEXT, text);
        m_bCurrentCourse = true;
    }
    UpdateData(false);
    if (m_nCurrentCourseID != 0)
        OnCurrentCourse();
    return true;
}

bool CCourseDelegatesMainPage::OnCommand(int id, int code)
{
    if (code == CBN_SELCHANGE && m_pair) {
        if (id == IDC_COURSE_CODE)
            m_pair->SyncSecondFromFirst();
        else if (id == IDC_DESCRIPTION)
            m_pair->SyncFirstFromSecond();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_CURRENT_COURSE) {
        OnCurrentCourse();
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

void CCourseDelegatesMainPage::OnCurrentCourse()
{
    UpdateData(true);
    const bool current = m_bCurrentCourse;
    for (int id : {int(IDC_COURSE_CODE), int(IDC_DESCRIPTION), int(IDC_INTERNAL), int(IDC_EXTERNAL)})
        EnableItem(id, !current);
    CPropertySheet* sheet = GetSheet();
    if (!sheet)
        return;
    for (CPropertyPage* page : m_coursePages) {
        bool present = false;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            present = present || sheet->GetPage(i) == page;
        if (current && present)
            sheet->RemovePage(page);
        else if (!current && !present)
            sheet->AddPage(page);
    }
}

void CCourseDelegatesMainPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_COURSE_CODE, m_strCourseCode);
    DDX_CBString(pDX, IDC_DESCRIPTION, m_strDescription);
    if (pDX->m_bSaveAndValidate) {
        m_strCourseCode = m_strCourseCode.left(25);
        m_strDescription = m_strDescription.left(50);
    }
    DDX_CheckBox(pDX, IDC_EXTERNAL, 0, m_bExternal);
    DDX_CheckBox(pDX, IDC_INTERNAL, 0, m_bInternal);
    DDX_CheckBox(pDX, IDC_CURRENT_COURSE, 0, m_bCurrentCourse);
}

// ---- CRepCourseDelegates ---------------------------------------------------------------------

bool CRepCourseDelegates::Open(long courseId)
{
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* report = shell ? shell->Registry().FindTemplate(WindowKind::CourseDelegatesReport) : nullptr;
    if (!report)
        return false;
    SetCourseID(courseId);
    ViewParams().SetViewTitle(ID_COURSE_DELEGATES_REPORT);
    report->OpenDocumentFile();
    SetCourseID(0);
    return true;
}

CRepCourseDelegates::CRepCourseDelegates(QWidget* parent)
    : CSheetReportView({IDD, u"Course Delegates Report"_s, EReportDates::None}, parent)
{
    m_mainPage.SetMode(s_nCourseID);
    m_mainPage.SetCoursePages({&m_datePage, &m_advancedPage});
    AddForm({{SheetControl({&m_mainPage, &m_datePage, &m_advancedPage})}});
}

void CRepCourseDelegates::CheckCriteria(CDataExchange* pDX)
{
    CCourseDiaryCriteria criteria;
    criteria.internal = m_mainPage.m_bInternal;
    criteria.external = m_mainPage.m_bExternal;
    criteria.standard = m_advancedPage.m_bStandard;
    criteria.conference = m_advancedPage.m_bConference;
    criteria.adHoc = m_advancedPage.m_bAdHoc;
    criteria.scheduled = m_advancedPage.m_bScheduled;
    criteria.cancelled = m_advancedPage.m_bCancelled;
    criteria.completed = m_advancedPage.m_bCompleted;
    // The pages may be off the sheet (the current course): their values are checked all the same.
    switch (CourseReportCheck(criteria, false)) {
    case ECourseReportCheck::Administration:
        Refuse(pDX, m_mainPage, CCourseDelegatesMainPage::IDC_INTERNAL,
               CourseReportCheckMessage(ECourseReportCheck::Administration, true));
    case ECourseReportCheck::Type:
        Refuse(pDX, m_advancedPage, CCourseSelectAdvancedPage::IDC_STANDARD,
               CourseReportCheckMessage(ECourseReportCheck::Type, true));
    case ECourseReportCheck::Status:
        Refuse(pDX, m_advancedPage, CCourseSelectAdvancedPage::IDC_SCHEDULED,
               CourseReportCheckMessage(ECourseReportCheck::Status, true));
    default:
        break;
    }
}

namespace {

struct CCourseDelegatesPlace {
    qint64 employee;
    QString name;
    QString status;
};

} // namespace

void CRepCourseDelegates::WriteReport(CReportTable& table)
{
    // The criteria lines: dates, statuses, types, administration (the code is not echoed).
    if (m_datePage.m_nDateOption == 1) {
        if (!m_datePage.m_strFromDate.isEmpty())
            table.Echo(u"Start Date: "_s + ReportDateEcho(m_datePage.m_strFromDate));
        if (!m_datePage.m_strToDate.isEmpty())
            table.Echo(u"End Date: "_s + ReportDateEcho(m_datePage.m_strToDate));
    }
    const bool scheduled = m_advancedPage.m_bScheduled, completed = m_advancedPage.m_bCompleted,
               cancelled = m_advancedPage.m_bCancelled;
    if (scheduled && !completed && !cancelled)
        table.Echo(u"Scheduled Courses Only"_s);
    else if (!scheduled && completed && !cancelled)
        table.Echo(u"Completed Courses Only"_s);
    else if (!scheduled && !completed && cancelled)
        table.Echo(u"Cancelled Courses Only"_s);
    else if (!scheduled && completed && cancelled)
        table.Echo(u"Completed and Cancelled Courses"_s);
    else if (scheduled && !completed && cancelled)
        table.Echo(u"Scheduled and Cancelled Courses"_s);
    else if (scheduled && completed && !cancelled)
        table.Echo(u"Scheduled and Completed Courses"_s);
    const bool standard = m_advancedPage.m_bStandard, conference = m_advancedPage.m_bConference, adHoc = m_advancedPage.m_bAdHoc;
    if (standard && !conference && !adHoc)
        table.Echo(u"Standard Courses Only"_s);
    else if (!standard && conference && !adHoc)
        table.Echo(u"Conferences Only"_s);
    else if (!standard && !conference && adHoc)
        table.Echo(u"Ad-hoc Courses Only"_s);
    else if (!standard && conference && adHoc)
        table.Echo(u"Conferences and Ad-hoc Courses"_s);
    else if (standard && conference && !adHoc)
        table.Echo(u"Standard Courses and Conferences"_s);
    else if (standard && !conference && adHoc)
        table.Echo(u"Standard and Ad-hoc Courses"_s);
    if (m_mainPage.m_bExternal && !m_mainPage.m_bInternal)
        table.Echo(u"External Courses Only"_s);
    else if (m_mainPage.m_bInternal && !m_mainPage.m_bExternal)
        table.Echo(u"Internal Courses Only"_s);
    table.Heading(QString());
    table.Begin();

    // The courses: the preset one, or those of the criteria (code and description as typed
    // prefixes, their wildcards escaped).
    CCourseDiaryCriteria criteria;
    criteria.courseCode = m_mainPage.m_strCourseCode;
    criteria.description = m_mainPage.m_strDescription;
    criteria.internal = m_mainPage.m_bInternal;
    criteria.external = m_mainPage.m_bExternal;
    criteria.dateOption = m_datePage.m_nDateOption;
    criteria.fromDate = m_datePage.m_strFromDate;
    criteria.toDate = m_datePage.m_strToDate;
    criteria.scheduled = scheduled;
    criteria.completed = completed;
    criteria.cancelled = cancelled;
    criteria.standard = standard;
    criteria.conference = conference;
    criteria.adHoc = adHoc;
    CCourseConditions courses;
    if (m_mainPage.m_bCurrentCourse && m_mainPage.m_nCurrentCourseID != 0) {
        courses.conditions << u"[DiariedCourse].DiariedCourseID = ?"_s;
        courses.values << qlonglong(m_mainPage.m_nCurrentCourseID);
    } else {
        courses = CoursePrefixConditions(criteria);
    }

    // The places of those courses, of the employees the user may see, in one statement.
    CReportSql places;
    places.And(u"[DelegatePlace].DiariedCourseID IN (SELECT [DiariedCourse].DiariedCourseID FROM [DiariedCourse]"_s
                   + courses.Where() + u')',
               courses.values);
    places.Access();
    QHash<qint64, QList<CCourseDelegatesPlace>> byCourse;
    RunQuery(u"SELECT [DelegatePlace].DiariedCourseID, [DelegatePlace].EmployeeID, [Employee].[Surname], "
             "[Employee].[Firstname], [DelegatePlace].[Status] FROM [DelegatePlace] INNER JOIN [Employee] ON "
             "[Employee].[empid] = [DelegatePlace].EmployeeID"_s
                 + places.Where() + u" ORDER BY [DelegatePlace].DiariedCourseID, [DelegatePlace].EmployeeID"_s,
             places.Values(), [&byCourse](const CReportRow& q) {
                 byCourse[q.Int(0)].append({q.Int(1), q.Text(2) + u", "_s + q.Text(3), q.Text(4)});
             });

    const QString titles = TitleLines();
    const QString placeHeading = ReportCell::Captions({{u"Employee ID"_s, 11}, {u"Employee Name"_s, 33}, {u"Status"_s, 21}});
    const QString noPlaceHeading = QString(114, u' ') + u',';
    CReportWriter& writer = table.Writer();
    RunQuery(u"SELECT [DiariedCourse].DiariedCourseID, StartDate, Status, CourseCode, Description FROM [DiariedCourse]"_s
                 + courses.Where() + u" ORDER BY StartDate, [DiariedCourse].DiariedCourseID"_s,
             courses.values, [&](const CReportRow& q) {
                 const QList<CCourseDelegatesPlace> booked = byCourse.value(q.Int(0));
                 const QString block = u"#E#"_s + CleanReportLine(ReportDateCell(q.Text(1)) + u" - "_s + q.Text(2)) + u"\n#E#"_s
                     + CleanReportLine(q.Text(3) + u" - "_s + q.Text(4)) + u'\n';
                 const QString heading = u"#C#"_s + (booked.isEmpty() ? noPlaceHeading : placeHeading) + u'\n';
                 // The course's lines and heading are kept together, and head every page its
                 // places run on to.
                 writer.SetRepeatHeader(titles + u'\n' + block + u'\n' + heading,
                                        2 * (table.TitleHeight() + table.SectionHeight() + table.HeadingHeight()));
                 table.BeginBlock(3 * table.SectionHeight() + 2 * table.HeadingHeight());
                 CBaseView::WriteText(&writer, u'\n' + block + u'\n' + heading);
                 if (booked.isEmpty()) {
                     table.RowText(u"No Delegates are booked on this course|"_s);
                     return;
                 }
                 for (const CCourseDelegatesPlace& place : booked)
                     table.Line().Number(place.employee).Cell(place.name).Cell(place.status);
             });
}
