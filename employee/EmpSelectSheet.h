#pragma once

#include "employee/EmpSelect.h"
#include "employee/SearchEmployee.h"
#include "framework/BaseWindows.h"

#include <QList>

#include <memory>

class CEmpSelectSheet;
class CListCtrlEX;

// The sheet's wizard buttons and the caption of the frame it is shown in: "%s - Page %d of
// %d" with the title of the window's document (the view's document title).
void UpdateSheetPageCaption(CEmpSelectSheet* sheet);

// The first page of the update wizard: what the wizard is for.
class CUpdateWizardInstructionsPage : public CPropertyPage {
public:
    enum : int { IDD = 528 };
    explicit CUpdateWizardInstructionsPage(QWidget* parent = nullptr);
    CEmpSelectSheet* m_pSheet = nullptr;
    bool OnSetActive() override;
    bool OnQueryCancel() override;
};

// The update wizard's list of the employees to update: filled from the sheet's list of
// chosen employees when it becomes active, one row an employee, in id order.
class CUpdateWizardEmpListPage : public CPropertyPage {
public:
    enum : int { IDD = 514, IDC_LIST = 1170, IDC_REMOVE = 1065, IDC_REMOVE_ALL = 1012, IDC_PRINT = 1006, IDC_EXPORT = 1212 };
    explicit CUpdateWizardEmpListPage(QWidget* parent = nullptr);
    CEmpSelectSheet* m_pSheet = nullptr;
    CListCtrlEX* List() const { return m_list; }
    bool OnSetActive() override;
    bool OnQueryCancel() override;
    // Hands the listed ids, in row order, to the pages that follow.
    bool OnWizardNext() override;
    bool OnWizardFinish() override;
    void OnRemove();
    void OnRemoveAll();

protected:
    bool OnCommand(int id, int code) override;

private:
    CListCtrlEX* m_list;
};

// The employee lookup: the "Employee Search" and "Employee Tree" pages, shown in the lookup
// window (whose mode says what Select opens), run as a modal lookup by other windows (Select
// hands back the chosen employee), or holding the update wizard's pages.
class CEmpSelectSheet : public CPropertySheetEX {
public:
    CEmpSelectSheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);
    ~CEmpSelectSheet() override;

    // Set by a caller that runs the sheet modally; after OK the chosen employee id.
    bool m_bModalLookup = false;
    QString m_strChosenEmployee;
    CSearchEmployee m_searchPage;
    CEmpSelect m_treePage;
    bool m_bUpdateWizardMode = false;
    // The kind of the active page (see CUpdateWizardView::OnPrint).
    int m_nCurrentStep = 0;
    // The employees chosen in the update wizard.
    QList<long> m_employeeIds;
    // The lookup window's mode: kLookupModeOpen or kLookupModeHoliday.
    QString m_strMode;
    // The wizard buttons UpdateSheetPageCaption last chose.
    unsigned m_nWizardButtons = 0;

    // The update wizard's pages (instructions, search, employee list) in place of the
    // lookup's. Called before the sheet starts.
    void ResetPages();
    // The update wizard's own pages: none until the wizard's sheet starts, and none for a
    // lookup, which opens the sooner without them.
    CUpdateWizardInstructionsPage* InstructionsPage() const { return m_instructionsPage.get(); }
    CUpdateWizardEmpListPage* EmpListPage() const { return m_empListPage.get(); }

    // WM_CLOSE: a modal lookup ends with Cancel; a sheet shown in a view closes the view's window.
    void OnClose();
    void PostClose();

    // What Select does with an employee of the search or the tree.
    enum class LookupSource { Tree, Search };
    void ChooseEmployee(long empId, LookupSource source);

    // The view the sheet is shown in (none for a modal lookup).
    QWidget* HostView() const;

protected:
    bool OnInitDialog() override;
    // The system Close.
    void reject() override;

private:
    void AddPagesOnce();
    bool m_bWizardPages = false;
    bool m_bPagesAdded = false;
    std::unique_ptr<CUpdateWizardInstructionsPage> m_instructionsPage;
    std::unique_ptr<CUpdateWizardEmpListPage> m_empListPage;
};

// Messages of the lookup.
inline const QString kTreeEmployeeGoneMessage =
    QStringLiteral("This employee is no longer available. It may have been deleted by you or another user.");
inline const QString kTreeHolidayRestrictedMessage =
    QStringLiteral("You are restricted from accessing this employee's holiday card.");
inline const QString kSearchEmployeeGoneMessage =
    QStringLiteral("Employee %1 is no longer available. It may have been deleted by you or another user.");
inline const QString kSearchHolidayRestrictedMessage =
    QStringLiteral("You are restricted from accessing the holiday card of employee %1.");
inline const QString kSearchUpdateRestrictedMessage = QStringLiteral("You are restricted from updating employee %1.");
inline const QString kSelectEmployeeToUpdateMessage =
    QStringLiteral("You must select at least one employee to be updated before continuing.");
