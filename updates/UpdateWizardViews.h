#pragma once

#include "documents/DocumentSets.h"
#include "documents/StorageDoc.h"
#include "employee/EmpSelectView.h"
#include "platform/ui/PropertySheet.h"
#include "updates/HolidayAllocation.h"
#include "updates/MergeThread.h"
#include "updates/ReportsToChange.h"

#include <functional>
#include <memory>

class CEmpSelectSheet;
class QLabel;
class QTreeWidget;

// ---- The wizard windows' commands ------------------------------------------------------------

// An update wizard's window with the menu's print commands and help request. Print and Print
// Preview print what the active page shows, and are disabled on the pages that print nothing
// (step 3); the help request is answered here, so no help opens from a wizard.
class CUpdateWizardCommandsView : public CUpdateWizardView {
public:
    explicit CUpdateWizardCommandsView(unsigned templateId, QWidget* parent = nullptr);
    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;

private:
    bool PrintsNothing() const;
};

// ---- Global holiday allocation ---------------------------------------------------------------

// "Holiday Details": the holiday to book for every employee on the list, Preview and Finish.
class CUpdateWizardHolidayPage : public CPropertyPage {
public:
    enum : int {
        IDD = 515,
        IDC_COUNT = 1061,
        IDC_NOTES = 1084,
        IDC_START = 1011,
        IDC_END = 1014,
        IDC_DAYS = 1015,
        IDC_START_PICK = 1213,
        IDC_END_PICK = 1214,
        IDC_PREVIEW = 1269,
    };
    explicit CUpdateWizardHolidayPage(QWidget* parent = nullptr);

    CEmpSelectSheet* m_pSheet = nullptr;
    QString m_strNotes;
    QString m_strStart; // "yyyy-mm-dd 00:00:00" after a passed exchange
    QString m_strEnd;
    double m_dDays = 0.0;
    bool m_bPreview = true;
    QStringList m_updated;
    QStringList m_notUpdated;

    bool OnSetActive() override;
    bool OnQueryCancel() override;
    bool OnWizardFinish() override;
    // Fills an emptied days edit with the weekdays of the range.
    void CalculateDaysTaken();
    // Preview (true) or the update (false); true when it ran and its report is to be shown.
    bool RunAllocation(bool preview);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

class CUpdateWizardHolidayView : public CUpdateWizardCommandsView {
public:
    enum : unsigned { IDD = 520, kHelpContext = 515 };
    explicit CUpdateWizardHolidayView(QWidget* parent = nullptr);
    ~CUpdateWizardHolidayView() override;
    void OnInitialUpdate() override;
    bool WriteAuditReport(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    CUpdateWizardHolidayPage& Page() { return m_page; }

private:
    CUpdateWizardHolidayPage m_page;
};

// ---- Reports-to change -----------------------------------------------------------------------

// "New Manager": the manager every employee on the list will report to.
class CUpdateWizardReportsToPage : public CPropertyPage {
public:
    enum : int { IDD = 516, IDC_MANAGER = 1063, IDC_CHOOSE = 1576, IDC_PREVIEW = 1269, IDC_COUNT = 1061 };
    explicit CUpdateWizardReportsToPage(QWidget* parent = nullptr);

    CEmpSelectSheet* m_pSheet = nullptr;
    bool m_bPreview = true;
    long m_nManager = 0;
    QString m_strManagerName;
    // What the last Preview or Finish read (and Finish changed).
    CReportsToPlan m_plan;

    bool OnSetActive() override;
    bool OnQueryCancel() override;
    bool OnWizardFinish() override;
    bool OnWizardBack() override;
    // Validates and takes the manager; false (after message 1531) keeps the one before.
    bool SetManager(long id);
    void OnPreview();
    // The employees the report lists: read again while previewing, as recorded after Finish.
    const CReportsToPlan& ReportPlan();

protected:
    bool OnCommand(int id, int code) override;

private:
    bool ReadPlan();
};

class CUpdateWizardReportsToView : public CUpdateWizardCommandsView {
public:
    enum : unsigned { IDD = 520, kHelpContext = 516 };
    explicit CUpdateWizardReportsToView(QWidget* parent = nullptr);
    ~CUpdateWizardReportsToView() override;
    void OnInitialUpdate() override;
    bool WriteAuditReport(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    CUpdateWizardReportsToPage& Page() { return m_page; }

private:
    CUpdateWizardReportsToPage m_page;
};

// ---- Document merge --------------------------------------------------------------------------

inline const QString kNoValidDocument = QStringLiteral("No Valid Document Selected");
inline const QString kDocumentInUse =
    QStringLiteral("Selected document is currently in use.  You must select a different template");
inline const QString kNoPreviewAvailable = QStringLiteral("No Preview Available");
inline const QString kWizardCannotClose =
    QStringLiteral("This wizard cannot be closed until the mail merge has been either completed or cancelled.");

// Shown when a merge made no document, and naming the employees left out of one.
inline const QString kMergeNotCompleted = QStringLiteral("The mail merge could not be completed.");
inline const QString kEmployeesNotMerged = QStringLiteral("These employees could not be merged: %1");

// Makes and opens the merged document of a finished data file (on the main thread); the
// result is kept by the merge page while its window is open. Replaceable for tests.
struct CMergedDocuments {
    ~CMergedDocuments();
    std::unique_ptr<CRSStdDocs> set;
    std::unique_ptr<CStorageDoc> document;
    CStorageDoc::MergeOutcome outcome;
};
using CMergeOpener =
    std::function<std::unique_ptr<CMergedDocuments>(const QString& templateName, const QString& dataFile, bool print)>;
CMergeOpener& MergeOpener();

// "Please Select A Document": the template, with a preview that marks it in use.
class CUpdateWizardDocumentPage : public CPropertyPage {
public:
    enum : int { IDD = 518, IDC_TREE = 1400, IDC_PREVIEW = 1602, IDC_FRAME = 1410 };
    explicit CUpdateWizardDocumentPage(QWidget* parent = nullptr);
    ~CUpdateWizardDocumentPage() override;

    CEmpSelectSheet* m_pSheet = nullptr;
    QString m_strSelected;
    bool m_bInUseElsewhere = false;

    bool OnSetActive() override;
    bool OnWizardNext() override;
    bool OnWizardBack() override;
    bool OnQueryCancel() override;
    void FillTree();
    void ShowSelectedDocument();
    // Lets go of the preview; `clearLock` also clears the template's [InUse] this page set.
    void ReleasePreview(bool clearLock);
    // Selects a document of the tree by its name (as a click does).
    bool SelectDocument(const QString& name);
    bool IsLockedHere() const { return m_lock.IsHeld(); }
    QString PreviewText() const;
    // Hands the template's lock to whoever merges (it is cleared after the merge).
    CInUseLock& Lock() { return m_lock; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    QTreeWidget* m_tree = nullptr;
    QLabel* m_frame = nullptr;
    CInUseLock m_lock;
};

// "Confirm Merge": the choice made, and printing or review.
class CUpdateWizardDocumentConfirmPage : public CPropertyPage {
public:
    enum : int { IDD = 517, IDC_NAME = 1578, IDC_PRINT = 1728, IDC_REVIEW = 1729, IDC_COUNT = 1727 };
    explicit CUpdateWizardDocumentConfirmPage(QWidget* parent = nullptr);
    CEmpSelectSheet* m_pSheet = nullptr;
    CUpdateWizardDocumentPage* m_pDocumentPage = nullptr;
    QString m_strName;
    int m_nPrint = 1; // 0 print directly, 1 review first
    QString m_strCount;
    bool OnSetActive() override;
    bool OnQueryCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Merging Data...": starts the merge thread as soon as it shows.
class CUpdateWizardDocumentMergePage : public CPropertyPage {
public:
    enum : int { IDD = 519, IDC_WAIT = 1041, IDC_DONE = 1606 };
    explicit CUpdateWizardDocumentMergePage(QWidget* parent = nullptr);
    ~CUpdateWizardDocumentMergePage() override;
    CEmpSelectSheet* m_pSheet = nullptr;
    CUpdateWizardDocumentPage* m_pDocumentPage = nullptr;
    CUpdateWizardDocumentConfirmPage* m_pConfirmPage = nullptr;

    bool OnSetActive() override;
    bool OnQueryCancel() override;
    bool OnWizardFinish() override;
    bool OnWizardBack() override;
    // The running thread (none before the first merge).
    CMergeThread* Thread() const { return m_thread.get(); }
    const CMergedDocuments* Merged() const { return m_merged.get(); }
    // Whether the last merge made and opened its document with every employee of the list.
    bool IsCompleted() const { return m_completed; }

protected:
    bool event(QEvent* event) override;

private:
    void OnMergeEnded();
    std::unique_ptr<CMergeThread> m_thread;
    std::unique_ptr<CMergedDocuments> m_merged;
    bool m_completed = false;
};

class CUpdateWizardDocumentsView : public CUpdateWizardCommandsView {
public:
    enum : unsigned { IDD = 520, kHelpContext = 518 };
    explicit CUpdateWizardDocumentsView(QWidget* parent = nullptr);
    ~CUpdateWizardDocumentsView() override;
    void OnInitialUpdate() override;
    // The system Close of the window's frame: refused while a merge runs.
    void OnSysCommand(unsigned command);
    CUpdateWizardDocumentPage& DocumentPage() { return m_documentPage; }
    CUpdateWizardDocumentConfirmPage& ConfirmPage() { return m_confirmPage; }
    CUpdateWizardDocumentMergePage& MergePage() { return m_mergePage; }

protected:
    void customEvent(QEvent* event) override;

private:
    CUpdateWizardDocumentPage m_documentPage;
    CUpdateWizardDocumentConfirmPage m_confirmPage;
    CUpdateWizardDocumentMergePage m_mergePage;
};
