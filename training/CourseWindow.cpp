/*
 * Runs the course window for a new or a stored course, from opening through editing to saving and
 * closing. The document holds two copies of the course: pages load from and store into m_course,
 * while m_read keeps the last stored values for a save to compare with. Saving runs from the
 * view's OnSaveCourse through SaveCourse to CourseWindowSave, which gathers the pages before it
 * writes; the modal wizard has no view and calls CourseWindowSave directly. A registry of
 * documents by course id lets OpenCourse find an open window, so an entry is made after opening
 * and dropped by the document's destructor.
 */
#include "CourseWindow.h"

#include "CourseActions.h"
#include "CourseCostsPage.h"
#include "CourseDelegatesPage.h"
#include "CourseDelegatesReport.h"
#include "CourseMaintenance.h"
#include "CourseNewPages.h"
#include "CoursePages.h"
#include "CourseSelection.h"
#include "TrainingCostDetailReport.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/RecordFields.h"
#include "framework/ShellContext.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/db/DbException.h"
#include "platform/ui/Commands.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserMessage.h"

#include <QHash>
#include <QMdiArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The open windows of stored courses, by course id.
QHash<long, QPointer<CCourseDoc>>& CourseWindowRegistry()
{
    // The values are guarded pointers: a document destroyed without being unregistered reads as
    // null here, which FindOpenView relies on.
    static QHash<long, QPointer<CCourseDoc>> registry;
    return registry;
}

// Course 42 gives "COURSE 42". OnOpenDocument takes the id from behind the first space, so the two
// must change together.
QString CourseWindowKey(long courseId)
{
    return u"COURSE %1"_s.arg(courseId);
}

CDatabase& CourseWindowDb()
{
    return *CAppDatabase::Get(false);
}

// Copies the pages into the course values and writes them. True when saved; a refusal or
// failure has been shown and nothing was written.
bool CourseWindowSave(CCourseDoc& doc, const std::vector<CCoursePage*>& pages)
{
    // The pages' members are copied, not their controls, so the caller must have run
    // UpdateData(true) on the page being edited.
    for (CCoursePage* page : pages)
        page->PageToRecord();
    CDiariedCourseSet& course = doc.m_course;
    if (doc.m_bExistingCourse) {
        course.m_DiariedCourseID = doc.m_nCourseId;
        const CResult saved = SaveCourseDetails(CourseWindowDb(), doc.m_read, course);
        if (!saved) {
            AfxMessageBox(saved.Text(), MB_ICONEXCLAMATION);
            return false;
        }
        // m_read follows only after a successful write. After a refusal it still holds the old
        // values, so the next attempt finds the same differences again.
        CopyCourseValues(course, doc.m_read);
        RefreshCourseInSearches(doc.m_nCourseId);
        return true;
    }
    // The question comes before the write: no transaction waits for the answer.
    bool duplicate = false;
    // The lookup throws on a database failure. The save stops there, because without an answer the
    // duplicate question could not be decided.
    try {
        duplicate = IsCourseDiariedOn(CourseWindowDb(), course.m_CourseCode, course.m_StartDate);
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Looking for the same course on the same day failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    if (duplicate && AfxMessageBox(kCourseDuplicateQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    const CCourseDiaryResult result = DiaryNewCourse(CourseWindowDb(), course);
    if (!result.IsSaved()) {
        AfxMessageBox(result.text, MB_ICONEXCLAMATION);
        return false;
    }
    // The document gets its id but m_bExistingCourse stays false: OnSaveCourse still has to see a
    // new course to offer opening it, and the destructor must not unregister the window opened for
    // that id.
    doc.m_nCourseId = result.courseId;
    course.m_DiariedCourseID = result.courseId;
    CopyCourseValues(course, doc.m_read);
    return true;
}

// "2024-03-15 00:00:00" gives "15/03/2024". The text is cut by position and not checked, so an
// empty date gives "//".
QString CourseWindowDay(const QString& stored)
{
    // Characters 9-10, 6-7 and 1-4 of the stored yyyy-mm-dd text.
    return u"%1/%2/%3"_s.arg(stored.mid(8, 2), stored.mid(5, 2), stored.left(4));
}

} // namespace

// ---- CCourseDoc ---------------------------------------------------------------------

CCourseDoc::CCourseDoc() = default;

CCourseDoc::~CCourseDoc()
{
    // The entry goes only if it points to this very document, since another one may be registered
    // under the same id. The guarded pointer still works here, as it is cleared later, in
    // QObject's own destructor.
    if (m_bExistingCourse && CourseWindowRegistry().value(m_nCourseId) == this)
        CCourseView::UnregisterView(m_nCourseId);
}

bool CCourseDoc::OnNewDocument()
{
    m_bExistingCourse = false;
    m_nCourseId = 0;
    // Copying from a fresh set empties both copies, so nothing of an earlier course stays in the
    // document.
    CopyCourseValues(CDiariedCourseSet(), m_course);
    CopyCourseValues(CDiariedCourseSet(), m_read);
    m_bChanged = false;
    return true;
}

bool CCourseDoc::OnOpenDocument(const QString& pathName)
{
    bool ok = false;
    // "COURSE 42" yields "42". A name without a space yields an empty text, which fails the
    // conversion, and an id of 0 or less is refused because 0 stands for a course not yet saved.
    const long id = pathName.section(u' ', 1).toLong(&ok);
    if (!ok || id <= 0)
        return false;
    m_bExistingCourse = true;
    m_nCourseId = id;
    return ReadCourse();
}

bool CCourseDoc::ReadCourse()
{
    CDiariedCourseSet set;
    set.m_params = {qlonglong(m_nCourseId)};
    if (!CBaseSet::OpenSet(u"[DiariedCourse] WHERE [DiariedCourseID] = ?"_s, &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    if (set.IsEOF()) {
        qCWarning(lcTraining) << "The course to open is gone:" << m_nCourseId;
        return false;
    }
    // Both copies start equal, so a save right after reading finds no difference.
    CopyCourseValues(set, m_course);
    CopyCourseValues(set, m_read);
    return true;
}

CCourseView* CCourseDoc::GetView() const
{
    return qobject_cast<CCourseView*>(GetFirstView());
}

void CCourseDoc::RefreshDelegatesPage()
{
    // Another window changed the course's places: the tab lists them again.
    if (CCourseView* view = GetView())
        if (auto* delegates = view->FindPage<CCourseDelegatesPage>())
            delegates->LoadDelegates(this);
}

void CCourseDoc::RefreshCostsPage()
{
    // Another window changed a place's costs: the tab's totals are read again.
    if (CCourseView* view = GetView())
        if (auto* costs = view->FindPage<CCourseCostsPage>(); costs && costs->IsCreated())
            costs->UpdateTotals(this);
}

bool CCourseDoc::CanCloseFrame(CMDIChildWnd*)
{
    return SaveModified();
}

bool CCourseDoc::SaveModified()
{
    // A new course is never asked about: closing its wizard drops the entries without a question.
    if (!m_bExistingCourse || !m_bChanged)
        return true;
    const int answer = AfxMessageBox(kCourseSaveChangesQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        return true;
    CCourseView* view = GetView();
    // A failed or refused save keeps the window open, so the user's entries are not lost.
    if (!view || !view->OnSaveCourse())
        return false;
    m_bChanged = false;
    return true;
}

CCourseDoc* CCourseDoc::GetActiveCourseDoc()
{
    CShellFrame* shell = CShellFrame::Get();
    QMdiArea* area = shell ? shell->MdiArea() : nullptr;
    // Each step may come to null: no shell, no active window, or a window of another kind. The
    // casts turn the last case into null as well.
    auto* frame = area ? qobject_cast<CMDIChildWnd*>(area->activeSubWindow()) : nullptr;
    return frame ? qobject_cast<CCourseDoc*>(frame->GetDocument()) : nullptr;
}

// ---- CCoursePage ----------------------------------------------------------------------

void CCoursePage::RecordToPage(CCourseDoc* document)
{
    // The document is kept even on a page without declared fields, because MarkChanged, Cancel and
    // Finish also go through it.
    m_pDocument = document;
    if (m_pFields && document)
        m_pFields->Load(document->m_course);
}

void CCoursePage::PageToRecord()
{
    if (m_pFields && m_pDocument)
        m_pFields->Store(m_pDocument->m_course, ERecordMode::Update);
}

bool CCoursePage::OnInitDialog()
{
    CBasePage::OnInitDialog();
    if (m_pFields) {
        // The flag is set after the controls have been filled, so the change signals of that first
        // filling do not mark the course as changed.
        UpdateData(false);
        m_bInitialised = true;
    }
    return true;
}

void CCoursePage::DoDataExchange(CDataExchange* pDX)
{
    CBasePage::DoDataExchange(pDX);
    if (m_pFields)
        m_pFields->Exchange(pDX);
}

bool CCoursePage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return false;
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtonsByPosition();
    // The modal wizard sits in a dialog of its own and has no frame to fit.
    if (!m_bModal && m_pDocument)
        if (CCourseView* view = m_pDocument->GetView()) {
            view->FitFrame();
            // Once the page shown has laid itself out, again.
            QMetaObject::invokeMethod(view, &CCourseView::FitFrame, Qt::QueuedConnection);
        }
    return true;
}

bool CCoursePage::OnQueryCancel()
{
    // True lets the modal sheet end itself. In the embedded sheet the answer is false, since the
    // whole window is closed instead of the sheet alone.
    if (m_bModal)
        return true;
    if (m_pDocument)
        if (CCourseView* view = m_pDocument->GetView())
            view->CloseParentFrame();
    return false;
}

bool CCoursePage::OnWizardFinish()
{
    // ID_WIZFINISH is the result CreateCourseFromEmployee waits for; with any other it takes the
    // wizard as cancelled. A page that fails its own checks leaves the dialog open.
    if (m_bModal) {
        if (UpdateData(true))
            if (CPropertySheet* sheet = GetSheet())
                sheet->EndDialog(ID_WIZFINISH);
        return false;
    }
    // Finish takes the same way as the Save command, so validation, the question after saving and
    // the closing of the frame are all in OnCmdMsg and OnSaveCourse.
    if (m_pDocument)
        if (CCourseView* view = m_pDocument->GetView())
            view->OnCmdMsg(ID_SAVE);
    return false;
}

void CCoursePage::MarkChanged()
{
    // Edits count only once the page has been filled; before that, a change comes from the loading
    // and not from the user.
    if (m_bInitialised && m_pDocument)
        m_pDocument->m_bChanged = true;
}

bool CCoursePage::OnCommand(int id, int code)
{
    return CBasePage::OnCommand(id, code);
}

// ---- CCourseView ----------------------------------------------------------------------

std::vector<CCoursePage*> CCourseView::CreatePages(bool existingCourse, QWidget* parent)
{
    if (existingCourse)
        return {new CCourseMainPage(parent),      new CCourseDetailsPage(parent), new CCourseProviderPage(parent),
                new CCourseDelegatesPage(parent), new CCourseCostsPage(parent),   new CCourseActionsPage(parent)};
    // The wizard's order matters: OnCmdMsg allows saving only on the last page, which is the
    // second one here. The first page is given a pointer to the second.
    auto* first = new CNewCourseInitialPage(parent);
    auto* second = new CNewCourseMainPage(parent);
    first->SetSecondPage(second);
    return {first, second};
}

CCourseView::CCourseView(CCourseDoc* document, QWidget* parent) : QWidget(parent), m_pDocument(document)
{
    // The pages get their document before they join the sheet, so their members already hold the
    // course when a page is first created and shows them.
    m_pages = CreatePages(document->m_bExistingCourse, this);
    for (CCoursePage* page : m_pages)
        page->RecordToPage(document);
    auto* sheet = new CPropertySheet(QString(), this);
    for (CCoursePage* page : m_pages)
        sheet->AddPage(page);
    if (!document->m_bExistingCourse)
        sheet->SetWizardMode();
    m_pSheet = sheet;
    sheet->EmbedIn(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(sheet, 1);
    sheet->show();
    setMinimumSize(column->minimumSize());
    resize(sizeHint());
    // A new course has neither code nor date to put in a title yet.
    if (document->m_bExistingCourse)
        SetCourseTitle(false);
}

CCourseView::~CCourseView() = default;

void CCourseView::DiaryNewCourse()
{
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* t = shell ? shell->Registry().FindTemplate(kCourseViewKind) : nullptr;
    if (!t)
        return;
    ViewParams().SetViewTitle(ID_DIARY_TRAINING_COURSE);
    t->OpenDocumentFile();
}

void CCourseView::OpenCourse(long courseId)
{
    // A stored course that is already open is never opened twice: its first frame is activated,
    // restored if minimised, and given the focus.
    if (CCourseDoc* open = FindOpenView(courseId)) {
        if (const QList<CMDIChildWnd*>& frames = open->GetFrames(); !frames.isEmpty()) {
            CMDIChildWnd* frame = frames.first();
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
            frame->showNormal();
            frame->raise();
            if (QWidget* view = frame->widget())
                view->setFocus();
        }
        return;
    }
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* t = shell ? shell->Registry().FindTemplate(kCourseViewKind) : nullptr;
    if (!t)
        return;
    ViewParams().SetViewTitleText(u"Course Maintenance"_s);
    // The document comes back null when nothing was opened. Nothing is registered then, and the
    // next call tries again.
    auto* doc = qobject_cast<CCourseDoc*>(t->OpenDocumentFile(CourseWindowKey(courseId)));
    if (doc)
        CourseWindowRegistry().insert(courseId, doc);
}

CCourseDoc* CCourseView::FindOpenView(long courseId)
{
    auto& registry = CourseWindowRegistry();
    const auto it = registry.constFind(courseId);
    if (it == registry.constEnd())
        return nullptr;
    // The document was destroyed while its entry stayed. The entry is dropped and the course
    // counts as not open.
    if (!it.value()) {
        registry.remove(courseId);
        return nullptr;
    }
    return it.value();
}

void CCourseView::UnregisterView(long courseId)
{
    CourseWindowRegistry().remove(courseId);
    // Once the last entry is gone the table gives its memory back.
    if (CourseWindowRegistry().isEmpty())
        CourseWindowRegistry().squeeze();
}

int CCourseView::CreateCourseFromEmployee(long& newCourseId)
{
    newCourseId = 0;
    // The document lives on the stack and is declared before the sheet, so the sheet and its pages
    // are destroyed first. It has no view, which is why the pages need SetModal to know how to
    // finish.
    CCourseDoc doc;
    doc.OnNewDocument();
    CShellFrame* shell = CShellFrame::Get();
    CPropertySheet sheet(u"Diary Training Course"_s, shell && shell->MdiArea() ? shell->MdiArea()->window() : nullptr);
    const std::vector<CCoursePage*> pages = CreatePages(false, &sheet);
    for (CCoursePage* page : pages) {
        page->SetModal(true);
        page->RecordToPage(&doc);
        sheet.AddPage(page);
    }
    sheet.SetWizardMode();
    // A save that was refused shows the wizard again with the user's entries.
    for (;;) {
        // Cancel leaves newCourseId at the 0 set above. The same document and pages serve each
        // round of the loop, so a refused save, or No to the duplicate question, loses no entries.
        if (sheet.DoModal() != ID_WIZFINISH)
            return 2;
        if (CourseWindowSave(doc, pages))
            break;
    }
    newCourseId = doc.m_nCourseId;
    return 1;
}

bool CCourseView::OnSaveCourse()
{
    CCourseDoc* doc = m_pDocument;
    if (!doc)
        return false;
    // Only the active page is validated here; the others are saved with the values their members
    // already hold.
    if (CPropertyPage* page = m_pSheet->GetActivePage(); page && !page->UpdateData(true))
        return false;
    if (!SaveCourse())
        return false;
    // Yes opens a second window on the stored course, with its full set of tabs. The wizard's own
    // window is closed afterwards by OnCmdMsg.
    if (!doc->m_bExistingCourse) {
        doc->m_bChanged = false;
        if (AfxMessageBox(kCourseDiariedQuestion, MB_YESNO | MB_ICONINFORMATION) == IDYES)
            OpenCourse(doc->m_nCourseId);
    }
    return true;
}

bool CCourseView::SaveCourse()
{
    return m_pDocument && CourseWindowSave(*m_pDocument, m_pages);
}

void CCourseView::SetCourseTitle(bool shortTitle)
{
    if (!m_pDocument)
        return;
    const CDiariedCourseSet& c = m_pDocument->m_course;
    // Both values go in with one arg call, so a percent sign followed by a digit in the course
    // code is not taken for a placeholder.
    const QString title = shortTitle ? u"%1 - %2"_s.arg(c.m_CourseCode, CourseWindowDay(c.m_StartDate))
                                     : u"Course Maintenance, %1 - %2"_s.arg(c.m_CourseCode, CourseWindowDay(c.m_StartDate));
    m_pDocument->SetTitle(title);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
}

void CCourseView::LoadPages()
{
    for (CCoursePage* page : m_pages) {
        page->RecordToPage(m_pDocument);
        // A page not yet created has no controls to fill; its members are loaded all the same and
        // are shown when it opens.
        if (page->IsCreated())
            page->UpdateData(false);
    }
}

void CCourseView::FitFrame()
{
    if (QLayout* column = layout())
        setMinimumSize(column->minimumSize());
    if (auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget()))
        frame->FitToContent();
}

void CCourseView::CloseParentFrame()
{
    // The close is queued because the call comes from a page's or the view's own handler, which
    // must return before the window that holds it can go.
    if (auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget()))
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void CCourseView::customEvent(QEvent* event)
{
    if (event->type() == CUserMessage::EventType()) {
        const auto* message = static_cast<CUserMessage*>(event);
        // Each system command ends here, whether or not it changes the title; other events go on
        // to QWidget.
        if (message->Message() == WM_SYSCOMMAND) {
            if (m_pDocument && m_pDocument->m_bExistingCourse) {
                if (message->WParam() == SC_MINIMIZE)
                    SetCourseTitle(true);
                else if (message->WParam() == SC_RESTORE)
                    SetCourseTitle(false);
            }
            return;
        }
    }
    QWidget::customEvent(event);
}

bool CCourseView::OnCmdMsg(int nID)
{
    CCourseDoc* doc = m_pDocument;
    if (!doc)
        return false;
    switch (nID) {
    case ID_SAVE:
        // With the wizard's two pages, Save works only at index 1. On the first page the command
        // is taken as handled and does nothing.
        if (!doc->m_bExistingCourse && m_pSheet->GetActiveIndex() != m_pSheet->GetPageCount() - 1)
            return true;
        if (OnSaveCourse()) {
            // Cleared before the frame is destroyed, so that SaveModified has nothing left to ask.
            // After a failed save the window stays, and the command still counts as handled.
            doc->m_bChanged = false;
            if (auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget()))
                frame->DestroyWindow();
        }
        return true;
    case ID_CANCEL:
        CloseParentFrame();
        return true;
    case ID_COURSE_DELEGATES_REPORT:
        // The report covers this course.
        return CRepCourseDelegates::Open(doc->m_nCourseId);
    case ID_COST_DETAIL_REPORT:
        // The report covers this course.
        return CRepTrainingCostDetail::Open(doc->m_nCourseId);
    default:
        return false;
    }
}

bool CCourseView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    CCourseDoc* doc = m_pDocument;
    if (!doc)
        return false;
    switch (nID) {
    case ID_SAVE:
        // The same condition as in OnCmdMsg, so the command is enabled exactly where it would
        // save; keep the two in step.
        ui->Enable(doc->m_bExistingCourse || m_pSheet->GetActiveIndex() == m_pSheet->GetPageCount() - 1);
        return true;
    case ID_CANCEL:
        ui->Enable(true);
        return true;
    default:
        return false;
    }
}

#include "moc_CourseWindow.cpp"
