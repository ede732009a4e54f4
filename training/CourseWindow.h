#pragma once

#include "CourseSets.h"

#include "framework/BaseWindows.h"
#include "framework/OrvaneDoc.h"
#include "framework/ViewCommands.h"

#include <QPointer>

#include <vector>

class CMDIChildWnd;
class CPropertySheet;
class CRecordFields;
class CCourseView;

// The window kind of the course window (its view class, as the window registry names it).
inline constexpr char kCourseViewKind[] = "CCourseView";

inline const QString kCourseDiariedQuestion =
    QStringLiteral("Course has been diaried successfully, do you wish to enter additional details for this course?");
inline const QString kCourseSaveChangesQuestion = QStringLiteral("Do you wish to save the changes?");
inline const QString kCoursePlaceWindowOpenMessage =
    QStringLiteral("There is a Place Maintenance tab folder displaying the details for a place on this course.  The system "
                   "cannot make this change while this is open.");

// The document of a course window: the course as read or last saved, and whether the user
// changed the Details or Provider page since.
class CCourseDoc : public CDocument {
    Q_OBJECT
public:
    CCourseDoc();
    ~CCourseDoc() override;

    bool m_bExistingCourse = false;
    long m_nCourseId = 0;       // 0 for a new course until its save gives it one
    CDiariedCourseSet m_course; // the values every page reads and writes
    CDiariedCourseSet m_read;   // the course as read or last written: a save writes what differs
    bool m_bChanged = false;

    // A new course: empty values.
    bool OnNewDocument() override;
    // "COURSE <id>": reads the course; a course that is gone opens nothing (shown).
    bool OnOpenDocument(const QString& pathName) override;
    bool CanCloseFrame(CMDIChildWnd* frame) override;
    bool SaveModified() override;

    // Reads the stored course again into the values; false (shown) when it is gone.
    bool ReadCourse();
    CCourseView* GetView() const;
    // The Delegates and Costs tabs read their rows again, when shown.
    void RefreshDelegatesPage();
    void RefreshCostsPage();

    // The document of the active window when it is a course window, else null.
    static CCourseDoc* GetActiveCourseDoc();
};

// What every page of the course window has: its document, the copy of its members into
// the course values and back, Cancel and Escape closing the window, and the wizard's buttons.
class CCoursePage : public CBasePage {
public:
    using CBasePage::CBasePage;

    // Keeps the document and loads the page's members (its declared fields) from its values.
    virtual void RecordToPage(CCourseDoc* document);
    // Copies the page's members (its declared fields) into the document's values (pages that
    // write their own rows at once copy nothing).
    virtual void PageToRecord();

    // The wizard runs modally (a course made from the employee's training page): Finish and
    // Cancel end the modal sheet instead of saving or closing a window.
    void SetModal(bool modal) { m_bModal = modal; }
    bool IsModal() const { return m_bModal; }
    CCourseDoc* Document() const { return m_pDocument; }

    bool OnSetActive() override;
    bool OnQueryCancel() override;
    bool OnWizardFinish() override;

protected:
    // A page that shows columns of the course declares them, each once
    // (RecordFields<CDiariedCourseSet>), and hands its copy of them here: they are loaded
    // with the course, shown when the page opens, exchanged with the controls before the
    // page's own rules and written back into the course values for the save.
    void SetCourseFields(CRecordFields* fields) { m_pFields = fields; }
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // An edit on the page marks the course changed, once the page has been loaded.
    void MarkChanged();
    bool OnCommand(int id, int code) override;

    QPointer<CCourseDoc> m_pDocument;
    bool m_bModal = false;
    bool m_bInitialised = false;

private:
    CRecordFields* m_pFields = nullptr;
};

// The course window: a new course's two-page wizard, or a stored course's tabs, in a sheet
// embedded in the view. A stored course has at most one window.
class CCourseView : public QWidget, public CViewCommands {
    Q_OBJECT
public:
    CCourseView(CCourseDoc* document, QWidget* parent = nullptr);
    ~CCourseView() override;

    // File > Diary Training Course: a new-course window.
    static void DiaryNewCourse();
    // Brings the course's window to the front, or opens one on it.
    static void OpenCourse(long courseId);
    // The document of the course's open window, or null.
    static CCourseDoc* FindOpenView(long courseId);
    static void UnregisterView(long courseId);
    // The new-course wizard run modally for the employee's training page: 1 with the new
    // course's id once saved, 2 with 0 when cancelled.
    static int CreateCourseFromEmployee(long& newCourseId);

    CCourseDoc* GetDocument() const { return m_pDocument; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    const std::vector<CCoursePage*>& Pages() const { return m_pages; }
    template <typename Page>
    Page* FindPage() const
    {
        for (CCoursePage* page : m_pages)
            if (auto* p = qobject_cast<Page*>(page))
                return p;
        return nullptr;
    }

    // Validates the active page and saves; true when saved.
    bool OnSaveCourse();
    // Copies the pages into the course values and writes them: a new course with its
    // standard actions, a stored one's editable columns. True when saved.
    bool SaveCourse();
    // "CODE - dd/mm/yyyy", or the long form "Course Maintenance, CODE - dd/mm/yyyy".
    void SetCourseTitle(bool shortTitle);
    // Every page's controls loaded again from the document's values.
    void LoadPages();
    void CloseParentFrame();
    // The window grows to hold the page just shown, when it needs more room than the last.
    void FitFrame();

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;

    // The pages of a course: the three of the course itself, or the two of the wizard.
    static std::vector<CCoursePage*> CreatePages(bool existingCourse, QWidget* parent);

protected:
    // Minimised, the window is known by its short title; restored, by the long one.
    void customEvent(QEvent* event) override;

private:
    QPointer<CCourseDoc> m_pDocument;
    CPropertySheet* m_pSheet = nullptr;
    std::vector<CCoursePage*> m_pages;
};
