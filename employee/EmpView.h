#pragma once

#include "employee/EmpWindowTypes.h"
#include "framework/ChildFrame.h"
#include "platform/ui/PropertySheet.h"
#include "session/DeptLoc.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CBasePage;
class CDataExchange;
class CDesignerPage;
class CEmpDoc;
class CEmpOleSet;
class CPropertySheetEX;
class CRecordset;
class CVXApplicant;
class CVXVacancy;
class COpenEmployeeMap;
struct EmpCommandFacts;
class QPushButton;

// ---- What the view asks of its pages, beyond CBasePage ----------------------------------

// The Main page's Employee ID field: the save reads the id typed for a new employee (0
// leaves the choice to the system) and writes the id it gave back into the field.
class CEmpIdField {
public:
    virtual ~CEmpIdField() = default;
    virtual long GetEmployeeIdField() const = 0;
    virtual void SetEmployeeIdField(long id) = 0;
};

// A page that edits values other code reads while the employee window is open (the
// document's accessors): the value as currently entered, by [Employee] column name
// ("dateemploy", "holdays", "FixedTermEndDate", "dateleft", "left", "dob", "title",
// "Surname", "Firstname", "homeadd1".."homeadd3"), and "FixedTerm" for the Work page's
// fixed-term box. Nothing for a field the page does not edit.
class CEmpPageFields {
public:
    virtual ~CEmpPageFields() = default;
    virtual std::optional<QVariant> EnteredValue(const QString& field) const = 0;
};

// A page of the table is made by its factory; a page whose factory is not installed is not
// part of the window (the pages join as their areas are built). The user tab's factory is
// installed from the start.
class CEmpView;
using EmpPageFactory = std::function<CBasePage*(CEmpView& view)>;
void SetEmpPageFactory(EEmpPage page, EmpPageFactory factory);
// By the page's class name ("CMainPage"); false for a name the table does not have.
bool SetEmpPageFactory(QAnyStringView pageClass, EmpPageFactory factory);
EmpPageFactory GetEmpPageFactory(EEmpPage page);
// Puts every factory back as at start (the user tab's only).
void ResetEmpPageFactories();

// ---- What the window needs of areas built later -----------------------------------------

struct CEmployeeWindowHooks {
    // Holiday Card (32963), Attendance (32834) and Diary (32806) for the employee; until
    // installed, those commands are disabled.
    std::function<void(long empId)> openHolidayCard;
    std::function<void(long empId)> openAttendanceRecord;
    std::function<void(bool alwaysOpen, long empId)> openPersonnelDiary;
    // Whether a Delegate Place window is open for the employee. Until installed, any open
    // document of the "CPlaceView" template whose "EmployeeID" property is the id counts.
    std::function<bool(long empId)> isDelegatePlaceOpen;
    // The document options of a drop: adds the new [EmployeeDocuments] row (description,
    // notes, [Type] true for a link) to the set and leaves the set on it; false when
    // cancelled. Until installed, the window's own "Drag/Drop Options" dialog.
    std::function<bool(CEmpOleSet& set, bool linkAllowed, bool embedAllowed)> addDocOptions;
    // Converting an applicant: reads the applicant and its vacancy and hands them to `apply`.
    std::function<void(long applicantId, const std::function<void(const CVXApplicant*, const CVXVacancy*)>& apply)> readApplicant;
    // The Training page's bookings are reloaded (RefreshTrainingPage).
    std::function<void(CBasePage& trainingPage)> reloadTrainingBookings;
    // The Documents page closes the document it has open before the employee's documents go.
    std::function<void(CBasePage& documentsPage)> closeOpenDocument;
};
CEmployeeWindowHooks& EmployeeWindowHooks();

// Whether the diary has been opened before in this run (shared with the main frame's diary).
bool& PersonnelDiaryOpenedBefore();

// ---- The window -------------------------------------------------------------------------

// The employee window's view: the embedded sheet of pages, built for the employee and the
// user's rights; the commands of the window; navigation; the drop of documents.
class CEmpView : public CFormView, public CViewCommands {
    Q_OBJECT
public:
    explicit CEmpView(CEmpDoc* document, QWidget* parent = nullptr);
    ~CEmpView() override;

    CEmpDoc* GetDocument() const { return m_pDocument; }

    bool m_bAtLast = true;  // no employee with a higher id: Next and Last disabled
    bool m_bAtFirst = true; // no employee with a lower id: Previous and First disabled
    CPropertySheetEX* m_pSheet = nullptr;
    bool m_bRestricted = false; // only the Main page of this employee may be seen
    long m_nApplicantID = 0;
    bool m_bFromApplicant = false;
    bool m_bUserFieldsPending = false; // the user-field sets are still to be read for the employee shown

    // A page pointer: null while the page is not built.
    CBasePage* GetPage(EEmpPage page) const;
    template <class T>
    T* Page(EEmpPage page) const
    {
        return dynamic_cast<T*>(GetPage(page));
    }
    // The pages in the sheet, in tab order.
    std::vector<CBasePage*> SheetPages() const;
    CBasePage* GetActivePage() const;
    bool IsWizard() const { return m_bWizard; }

    void OnInitialUpdate() override;
    // The record the form shows: the document's [Employee] row.
    CRecordset* OnGetRecordset() const;
    // Builds or removes the pages for an existing or a new employee and rebuilds the sheet.
    void BuildPages(bool existing);
    // Has every built page load the employee. The two user-field sets are read only when a
    // page shows a user-defined field (EnsureUserFieldSets), most layouts having none.
    void LoadPages();
    // Opens the two user-field sets on the employee shown, once after each load; a failure
    // has been shown and leaves them closed (the fields then stay empty).
    void EnsureUserFieldSets();
    void PrefillFromApplicant(long applicantId);
    // save false: reloads the active page. save true: validates the active page and writes
    // the employee; true on success.
    bool SaveEmployee(bool save);
    // Writes the employee, his rows and the user-defined fields, in one transaction once the
    // user-defined fields have been checked. As the pages expect it: FALSE on success, TRUE
    // when the save failed (nothing written).
    bool WriteRecord();
    // ">", "<", "<<" or ">>".
    void MoveToEmployee(const QString& direction);
    void SetCaption(long id, bool left, const QString& surname, const QString& firstname, bool shortForm);
    void UpdateCaption(bool shortForm);

    // Commands.
    void OnSave();
    void OnCancel();
    void OnDelete();
    void OnFirstEmployee() { MoveToEmployee(QStringLiteral("<<")); }
    void OnPreviousEmployee() { MoveToEmployee(QStringLiteral("<")); }
    void OnNextEmployee() { MoveToEmployee(QStringLiteral(">")); }
    void OnLastEmployee() { MoveToEmployee(QStringLiteral(">>")); }
    void OnHolidayCard();
    void OnAttendanceRecord();
    void OnPersonnelDiary();
    void OnEmployeeReport(int nID);
    bool IsCommandEnabled(int nID) const;

    // The wizard's buttons (a new employee).
    void WizardBack();
    void WizardNext();
    void WizardFinish();
    void WizardCancel();
    void UpdateWizardButtons();

    // A file dropped on the view while the Documents page is active: stored (embedded) or
    // linked as a new document of the employee. True when it was added.
    bool DropDocument(const QString& path);

    // Closes the window as its Cancel does (after the close's own question).
    void CloseParentFrame();

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;
    QSize sizeHint() const override;

protected:
    void customEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CMDIChildWnd* Frame() const;
    EmpCommandFacts CommandFacts() const;
    bool DecideRestriction() const;
    std::unique_ptr<CPropertySheetEX> DetachSheet(int* active);
    void CreateSheet(int activeIndex);
    void DeletePages();
    void ApplyDragEffect(QDropEvent* event, QPoint point);
    // Inside the save's transaction, once the rows are written: the designer pages' user-defined fields.
    CResult WriteUserFields(CTransaction& transaction, long empId);
    bool IsDelegatePlaceOpen(long empId) const;
    void AfterNewEmployeeSaved();

    QPointer<CEmpDoc> m_pDocument;
    std::array<QPointer<CBasePage>, kEmpPageCount> m_pages;
    bool m_bWizard = false;
    QPointer<QPushButton> m_pBack;
    QPointer<QPushButton> m_pNext;
    QPointer<QPushButton> m_pFinish;
    QPointer<QPushButton> m_pCancel;
    // Drag feedback.
    QPoint m_dragPoint;
    bool m_bDragging = false;
    EDropEffect m_lastEffect = EDropEffect::None;
};

// ---- The window-level functions ---------------------------------------------------------

// Brings the employee's open window to the front, or opens one in mode "OPEN"; then selects
// the page whose tab title is the text of `captionId` (-1: none) in a newly opened window.
void OpenEmployee(long employeeId, int captionId = -1);
void NewEmployee();
// The caller has stored the applicant's id as the record id first.
void NewEmployeeFromApplicant();
bool IsEmployeeOpen(long employeeId);
// Removes the entry of the id; with a document, only when the entry is that document's.
void ForgetOpenEmployee(long employeeId, const CEmpDoc* document = nullptr);
void RekeyOpenEmployee(long oldId, long newId, CEmpDoc* document);
// The open employee windows.
COpenEmployeeMap& OpenEmployeeWindows();

// The active employee window's view (nullptr when the active window is no employee window).
// While an employee window loads or saves, it is that window's.
CEmpView* GetActiveEmpView();

// A designable page's exchange of its user-defined fields with its employee window's two
// user-field sets, which are read for it first when the page shows such a field.
void ExchangeEmpUserFields(CDesignerPage& page, CDataExchange* pDX);

// The "Drag/Drop Options" dialog's controls (what the window asks when a document is dropped).
enum : int { IDC_DOC_DESCRIPTION = 1200, IDC_DOC_NOTES = 1084, IDC_DOC_LINKED = 1233, IDC_DOC_EMBEDDED = 1234 };
inline const QString kDescriptionRequiredMessage = QStringLiteral("Please enter a description of the document.");
// The employee window's own "Drag/Drop Options": adds the row to the set (left on it).
bool RunDocOptionsDialog(CEmpOleSet& set, bool linkAllowed, bool embedAllowed);

// The text of the refusal to open an employee who no longer exists.
inline const QString kEmployeeNotFoundMessage = QStringLiteral("The employee could not be found.");
