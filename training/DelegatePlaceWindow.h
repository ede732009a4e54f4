#pragma once

#include "CourseMaintenance.h"
#include "CourseSets.h"
#include "DelegatePlaceSets.h"
#include "TrainingCosts.h"

#include "framework/BaseWindows.h"
#include "framework/OrvaneDoc.h"
#include "framework/ViewCommands.h"
#include "platform/db/Result.h"

#include <QPointer>

class CListCtrlEX;
class CPlaceView;
class CPropertySheetEX;

// The document of a delegate place window: one employee's place on one course, the course
// it is on and the employee's name. Opened under the key "PLACE <course> <employee>".
class CPlaceDoc : public CDocument {
    Q_OBJECT
public:
    CPlaceDoc();

    long m_nEmployeeID = 0;
    long m_nCourseID = 0;
    CDelegatePlaceSet m_place;  // the place as read (notes flag); the Main page edits its copy
    CDiariedCourseSet m_course; // the course, read only
    bool m_bChanged = false;    // the place's status or notes changed on the Main page
    QString m_strSurname;
    QString m_strFirstname;

    // A place window always shows one place: it opens only under a place's key.
    bool OnNewDocument() override { return false; }
    bool OnOpenDocument(const QString& pathName) override;
    bool CanCloseFrame(CMDIChildWnd* frame) override;
    bool SaveModified() override;

    CPlaceView* GetView() const;
    // The active window's document when it is a place window, else null.
    static CPlaceDoc* GetActive();
};

// The key a place window is opened under.
QString PlaceKey(long courseId, long empId);

// Whether `status` may be chosen for a place that holds `placeStatus` on a course that holds
// `courseStatus`: a scheduled place may be cancelled, a cancelled one reinstated while its
// course is not cancelled; a completed place and a place on a cancelled course keep theirs.
QStringList PlaceStatusChoices(const QString& placeStatus, const QString& courseStatus);

// Writes the place's status and notes in one transaction, after checking inside it that the
// place is still there and that its course allows the status.
CResult SavePlaceValues(CDatabase& db, long courseId, long empId, const QString& status, const QString& notes);

// "Main": the delegate and the course; the place's status and notes.
class CPlaceMainPage : public CBasePage {
public:
    enum : int {
        IDD = 408,
        IDC_EMPLOYEE_ID = 1100,
        IDC_EMPLOYEE_NAME = 1101,
        IDC_STATUS = 1102,
        IDC_PLACE_NOTES = 1103,
        IDC_COURSE_CODE = 1104,
        IDC_DESCRIPTION = 1105,
        IDC_COURSE_NOTES = 1106,
    };
    explicit CPlaceMainPage(QWidget* parent = nullptr);

    void SetDocument(CPlaceDoc* document) { m_pDocument = document; }
    // The document's values into the page, and the page's status and notes into the place.
    void RecordToPage();
    void PageToRecord();
    // The page shows the place and lets nothing be changed.
    void SetReadOnly() override;

    QString m_strStatus;
    QString m_strNotes;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnQueryCancel() override;

private:
    QPointer<CPlaceDoc> m_pDocument;
    bool m_bLoading = false;
};

// "Actions": the place's delegate actions, each added, changed or deleted at once.
class CPlaceActionsPage : public CBasePage {
public:
    enum : int { IDD = 410, IDC_LIST = 1170 };
    explicit CPlaceActionsPage(QWidget* parent = nullptr);

    void SetDocument(CPlaceDoc* document) { m_pDocument = document; }
    CListCtrlEX* List() const { return m_pList; }

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

protected:
    bool OnQueryCancel() override;

private:
    QPointer<CPlaceDoc> m_pDocument;
    CListCtrlEX* m_pList = nullptr;
    CDelegateActionSet m_set;
};

// "Costs": the place's costs and their total; a cost is added, changed (through the training
// cost sheet) or deleted at once, and an open window of the course shows the new totals.
class CPlaceCostsPage : public CBasePage {
public:
    enum : int { IDD = 409, IDC_LIST = 1170, IDC_TOTAL = 1180 };
    explicit CPlaceCostsPage(QWidget* parent = nullptr);

    void SetDocument(CPlaceDoc* document) { m_pDocument = document; }
    CListCtrlEX* List() const { return m_pList; }
    double Total() const { return m_dTotal; }

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;
    void ShowTotal();

protected:
    bool OnQueryCancel() override;

private:
    QPointer<CPlaceDoc> m_pDocument;
    CListCtrlEX* m_pList = nullptr;
    CTrainingCostSet m_set{nullptr, false};
    double m_dTotal = 0;
};

// The delegate place window: the pages in a sheet embedded in the view. A place whose
// employee the user may not see shows only its Main page, read only, and cannot be saved.
class CPlaceView : public QWidget, public CViewCommands {
    Q_OBJECT
public:
    CPlaceView(CPlaceDoc* document, QWidget* parent = nullptr);
    ~CPlaceView() override;

    CPlaceDoc* GetDocument() const { return m_pDocument; }
    CPropertySheetEX* Sheet() const { return m_pSheet; }
    bool IsRestricted() const { return m_bRestricted; }

    CPlaceMainPage& m_mainPage;
    CPlaceCostsPage& m_costsPage;
    CPlaceActionsPage& m_actionsPage;

    // Works out whether the user may see the place's employee, then puts the pages in the sheet.
    void BuildPages(bool checkAccess);
    void LoadPages();
    // "Delegate Place Maintenance, <employee> - dd/mm/yyyy - <code>", or without the
    // leading words while the window is minimised.
    void SetPlaceTitle(bool shortForm);
    // Checks the active page and writes the place; false leaves the window as it is.
    bool SavePlace();

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;
    // F1: the topic of the window's form, dialog 131.
    unsigned OnCommandHelp() override;

    // Opens the place's window, or brings it to the front when it is open.
    static void OpenPlace(long courseId, long empId);
    static bool IsOpen(long courseId, long empId);
    static bool IsCourseOpen(long courseId);
    static bool IsEmployeeOpen(long empId);

private:
    QPointer<CPlaceDoc> m_pDocument;
    CPropertySheetEX* m_pSheet = nullptr;
    bool m_bRestricted = true;
};

// Runs the delegate action sheet over `set` (standing on the action in Update mode); true
// when the user saved.
class CDelegatePlaceActionMaintSheet;
bool AddDelegateAction(CDelegateActionSet& set, long courseId, long empId, QWidget* parent = nullptr);
bool EditDelegateAction(CDelegateActionSet& set, long courseId, long empId, QWidget* parent = nullptr);

// Whether the delegate already has an action of that code.
bool DelegateHasAction(CDatabase& db, long courseId, long empId, const QString& action);

// "Main" of the delegate action sheet: the action, its date and whether it is closed.
class CDelegateActionMainPage : public CMaintPage {
public:
    enum : int {
        IDD = 135,
        IDC_ACTION_DATE = 1110,
        IDC_ACTION_DATE_PICK = 1111,
        IDC_ACTION = 1112,
        IDC_CLOSED = 1113,
        IDC_DATE_CLOSED = 1114,
        IDC_DATE_CLOSED_PICK = 1115,
    };
    explicit CDelegateActionMainPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;
    void InitPage() override;

    long m_nCourseID = 0;
    long m_nEmployeeID = 0;
    QString m_strActionDate;
    QString m_strAction;
    bool m_bClosed = false;
    QString m_strDateClosed;

protected:
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillActions(const QString& current);
    void EnableDateClosed();
};

// "Notes" of the delegate action sheet.
class CDelegateActionNotesPage : public CMaintPage {
public:
    enum : int { IDD = 144, IDC_NOTES = 1120 };
    explicit CDelegateActionNotesPage(QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;
    QString m_strNotes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Enter Details": one delegate action added or changed.
class CDelegatePlaceActionMaintSheet : public CMaintSheet {
public:
    CDelegatePlaceActionMaintSheet(long courseId, long empId, QWidget* parent = nullptr);
    CDelegateActionMainPage m_mainPage;
    CDelegateActionNotesPage m_notesPage;
    // Why the write refused a new action (its course gone or cancelled meanwhile), shown once
    // the write's transaction has ended.
    QString m_refusal;

protected:
    // The question about a repeated action is asked before the write begins.
    void OnOK() override;
};

inline const QString kPlaceSaveChangesQuestion = QStringLiteral("Do you wish to save the changes?");
inline const QString kPlaceActionCancelledCourseMessage = QStringLiteral("Cannot add new action to a cancelled course.");
inline const QString kPlaceActionDeleteQuestion =
    QStringLiteral("Do you want to permanently remove this Action from the Delegate?");
inline const QString kPlaceCostDeleteQuestion = QStringLiteral("Do you want to permanently delete this training cost record ?");
inline const QString kDelegateActionAgainQuestion =
    QStringLiteral("This action has already been added for this delegate. Do you wish to add it again?");
inline const QString kInvalidActionDateMessage = QStringLiteral("Invalid Action Date.");
inline const QString kInvalidClosedDateMessage = QStringLiteral("Invalid Closed Date.");
inline const QString kActionRequiredMessage = QStringLiteral("Action must be entered");
