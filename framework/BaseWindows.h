#pragma once

#include "framework/BaseSet.h"
#include "framework/CommonTexts.h"
#include "framework/RecordGuard.h"
#include "platform/ui/PropertySheet.h"

#include <QList>
#include <QPointer>

#include <functional>

class CListCtrlEX;
class CListPlace;
class CRecordFields;
class CEmpDoc;
class CVXApplicant;
class CVXVacancy;

// Ids of the buttons of list windows, pages and record dialogs.
enum : int { IDC_ADD = 1001, IDC_UPDATE = 1064, IDC_DELETE = 1002, IDC_DESIGNER = 1280, IDC_DIARY = 3 };
// The message a page posts to its sheet when it becomes active (lParam: 4 the only page,
// 2 the first, 5 the last, 3 any other).
enum : int { WM_PAGE_ACTIVATED = 0x470 };
// String ids of the record types that diary actions link to.
enum : unsigned { IDS_RECORD_DISCIPLINARY = 347, IDS_RECORD_NOTES = 349, IDS_RECORD_BENEFIT = 350 };

// Runs a record's dialog on the set (in add mode for Add); true when the user confirmed.
using RecordEditor = std::function<bool(CRecordset* set)>;

// Saves one row in its own transaction: starts the add or edit, lets `fill` copy the values
// into the set (false stops the save, having shown why), writes the row and commits (in
// Add mode the set then stands on the new row). A failure is shown; the transaction and
// the edit are undone and the result is false.
bool WriteRecord(CBaseSet* set, ERecordMode mode, const std::function<bool()>& fill);

// Asks the frame holding a view to close, after the current command has finished.
void CloseParentFrame(QWidget* view);

// Makes a window look-only: edits become read-only (their text can still be copied),
// every other control is disabled.
void MakeControlsReadOnly(QWidget* container);

// The list, add, edit and delete handling that list windows and list pages share.
class CRecordListOps {
public:
    virtual ~CRecordListOps() = default;
    // What the Add, Update and Delete buttons do (a double-click on the list is Update).
    virtual void OnAdd() { }
    virtual void OnUpdate() { }
    virtual void OnDelete() { }
    // What a list page's Designer button does while the Screen Designer is on.
    virtual void OnDesigner() { }

    virtual void AddListRow(int row, CRecordset* set, ERecordMode mode);
    virtual bool GetSelectedRecord(CRecordset* set, int* pRow);

    bool FillListFromSet(const QString& sql, CRecordset* set, CListCtrlEX* list);
    void AddRecord(CRecordset* set, CListCtrlEX* list, const RecordEditor& edit);
    void AddRecordSQL(CRecordset* set, CListCtrlEX* list, const RecordEditor& edit, const QString& sql);
    void EditRecord(CRecordset* set, CListCtrlEX* list, const RecordEditor& edit);
    // Asks `prompt` and deletes the selected row. With a guard, the delete runs in a transaction
    // of its own once the guard's rows are locked and its checks hold on what is stored
    // (DeleteGuarded): what was checked before the question is checked again.
    void DeleteRecord(CRecordset* set, CListCtrlEX* list, const QString& prompt, const CRecordGuard& guard = {});

protected:
    // Runs OnAdd, OnUpdate, OnDelete or OnDesigner for a click on their button; false for any other.
    bool DispatchListCommand(int id, int code);
    virtual void SetButtonStates(CListCtrlEX* list) = 0;
    // Pages do nothing on Update while the Screen Designer is on.
    virtual bool EditAllowed() const { return true; }
};

// A list window: one typed list and the Add, Update and Delete buttons.
class CBaseList : public CFormView, public CRecordListOps {
public:
    explicit CBaseList(QWidget* parent = nullptr);

    unsigned m_nIDHelp = 0;

    virtual int FillList() { return 0; }
    void UpdateButtons(CListCtrlEX* list);
    void OnInitialUpdate() override;

protected:
    // The typed list and the Add, Update, Delete and Close buttons of a list window (only
    // Update and Close when `addAndDelete` is false); a double-click on a row sends Update
    // (1064) to the window, as the button does.
    CListCtrlEX* AddListControls(int listId, bool addAndDelete = true);
    // Add, Update and Delete as CRecordListOps gives them; Close closes the window's frame.
    bool OnCommand(int id, int code) override;
    void SetButtonStates(CListCtrlEX* list) override { UpdateButtons(list); }
};

// A modal dialog that adds or edits one row of one record set in a transaction.
class CBaseDialog : public CDialog {
public:
    explicit CBaseDialog(QWidget* parent = nullptr);

    CBaseSet* m_pSet = nullptr;
    ERecordMode m_mode = ERecordMode::Add;
    unsigned m_nDiaryTypeID = 0;
    // The diary actions this dialog's Diary button saved, in the order raised.
    QList<long> m_raisedDiaryActions;

    // Look-only: edits read-only, other controls disabled, Cancel still enabled.
    void SetReadOnly();

    virtual bool TransferRecord(bool bSave);
    // A stored row's key never changes: a dialog of declared fields locks its key fields and
    // puts the focus on the field after them; another dialog locks its own.
    virtual void LockKeyFields();
    virtual void InitControls() { }
    // The date proposed for a diary action raised from the dialog, as shown.
    virtual QString GetDiaryActionDate() { return QString(); }
    virtual QString GetDiaryLookupDate() { return QString(); }
    // The note an action raised from the dialog refers to (0: none); below 0 when the note
    // could not be saved (which has been said), and no action is raised.
    virtual long GetDiaryNoteID() { return 0; }
    virtual bool CheckDiaryDate(int* pCtrlId);
    virtual void AfterSave() { }

    void OnDiary();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // A dialog of declared fields (framework/RecordFields.h): TransferRecord and the data
    // exchange then run them.
    void SetRecordFields(CRecordFields* fields) { m_pFields = fields; }
    CRecordFields* DeclaredFields() const { return m_pFields; }
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CRecordFields* m_pFields = nullptr;
};

// A page of the employee window and other tabbed windows: list pages add, edit and
// delete like list windows; data pages copy their fields to and from the record.
//
// A list page calls SetRecordList(list) once its controls exist and overrides OnAdd,
// OnUpdate and OnDelete (and OnDesigner): the page then routes the Add (1001), Update (1064),
// Delete (1002) and Designer (1280) buttons and a double-click on the list to them.
class CBasePage : public CPropertyPage, public CRecordListOps {
    Q_OBJECT
public:
    explicit CBasePage(const QString& caption = QString(), QWidget* parent = nullptr);
    explicit CBasePage(QWidget* parent) : CBasePage(QString(), parent) { }

    // The record dialog the Screen Designer lays out from this page; cleared when it closes.
    QPointer<QWidget> m_pDesignDlg;
    bool m_bDesignerAware = true;
    bool m_bControlsLocked = false;
    QString m_strCaption;
    bool m_bReadOnly = false;

    virtual void SetReadOnly() { m_bReadOnly = true; }
    bool IsReadOnly() const { return m_bReadOnly; }
    virtual void ShowDesignerButton(bool bDesigner);
    virtual void UpdateListButtons(CListCtrlEX* list);
    virtual void SaveToRecord() { }
    virtual void LoadFromRecord(CEmpDoc* document) { Q_UNUSED(document); }
    virtual void CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy)
    {
        Q_UNUSED(applicant);
        Q_UNUSED(vacancy);
    }

    void SetRecordList(CListCtrlEX* list);
    // A page whose list is built when first needed gives its place: the list, once built, is
    // its record list.
    void SetRecordList(CListPlace* place);
    // The page's list, built first when it stands in its place still.
    CListCtrlEX* RecordList() const;
    void DeleteRecordWithActions(CRecordset* set, CListCtrlEX* list, const QString& prompt, unsigned recordTypeId);
    static QString FormatCurrency(double value);

    bool OnSetActive() override;
    bool OnQueryCancel() override;
    bool OnWizardFinish() override;
    virtual void OnDesignerMode(bool designer);
    virtual void OnShowGrid();

protected:
    bool OnCommand(int id, int code) override;
    void SetButtonStates(CListCtrlEX* list) override { UpdateListButtons(list); }
    bool EditAllowed() const override;
    // The Screen Designer's mode and grid events.
    void customEvent(QEvent* event) override;
    bool m_bShowGrid = false;

private:
    // A list page, whether or not its list is built yet.
    bool IsListPage() const { return m_pRecordList || m_pRecordListPlace; }

    CListCtrlEX* m_pRecordList = nullptr;
    CListPlace* m_pRecordListPlace = nullptr;
};

// A tabbed sheet that edits one row: each page copies its part, OK saves them all in one
// transaction.
class CMaintSheet : public CPropertySheet {
    Q_OBJECT
public:
    explicit CMaintSheet(const QString& caption = QString(), QWidget* parent = nullptr, int firstPage = 0);

    CBaseSet* m_pSet = nullptr;
    ERecordMode m_mode = ERecordMode::Add;
    bool IsAddMode() const { return m_mode == ERecordMode::Add; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class CMaintPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CMaintPage(const QString& caption = QString(), QWidget* parent = nullptr);

    virtual void AfterSave() { }
    // Copies the page's part of the row (bSave: controls to row). A page that neither
    // declares its fields nor overrides it refuses every save.
    virtual bool TransferRecord(bool bSave, CRecordset* set);
    // A page of declared fields locks its key fields; another page locks its own.
    virtual void LockKeyFields();
    virtual void InitPage() { }

protected:
    // A page of declared fields (framework/RecordFields.h): TransferRecord and the data
    // exchange then run them.
    void SetRecordFields(CRecordFields* fields) { m_pFields = fields; }
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CRecordFields* m_pFields = nullptr;
};

class CReadOnlyAwareMaintSheet : public CMaintSheet {
    Q_OBJECT
public:
    using CMaintSheet::CMaintSheet;
    virtual bool IsReadOnly() = 0;

protected:
    bool OnInitDialog() override;
};

class CReadOnlyAwareMaintPage : public CMaintPage {
public:
    using CMaintPage::CMaintPage;
    virtual void MakeReadOnly() { MakeControlsReadOnly(this); }
    virtual CReadOnlyAwareMaintSheet* GetSheet() const;

protected:
    bool OnInitDialog() override;
};

// A sheet embedded without a frame inside a view; F1 goes to the view.
class CPropertySheetEX : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
