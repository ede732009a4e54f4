#pragma once

#include "EmpTrainingNeeds.h"

#include "framework/BaseWindows.h"
#include "platform/ui/Dialog.h"

class CEmpDoc;
class CListCtrlEX;

// The employee window's training pages work on the employee of their document.
class CEmpTrainingPageBase : public CBasePage {
public:
    using CBasePage::CBasePage;
    // The page shows the document's employee; a page on screen reloads its list.
    void LoadFromRecord(CEmpDoc* document) override;
    long EmployeeId() const;
    CEmpDoc* GetEmpDocument() const { return m_pEmpDoc; }

protected:
    virtual void Reload() { }

    CEmpDoc* m_pEmpDoc = nullptr;
};

// "Training Profiles": the training-needs profiles given to the employee with how many of
// each profile's needs the employee has completed. Adding a profile gives the employee its
// needs; removing it takes away the outstanding ones the user leaves ticked.
class CEmpPageTrainingProfiles : public CEmpTrainingPageBase {
public:
    enum : int { IDD = 393, IDC_LIST = 1170 };
    explicit CEmpPageTrainingProfiles(QWidget* parent = nullptr);

    bool OnSetActive() override;
    // Fills the list from the database; false (the failure shown) when it cannot be read.
    bool LoadProfiles();
    void UpdateListButtons(CListCtrlEX* list) override;
    void OnAdd() override { OnAddProfile(); }
    void OnDelete() override { OnRemoveProfile(); }
    void OnAddProfile();
    void OnRemoveProfile();

    CListCtrlEX* List() const { return RecordList(); }

private:
    void Reload() override { LoadProfiles(); }
    bool AddProfileRow(int row, const QString& profile);
};

// "Training Needs": the employee's training needs, the outstanding ones only until "Show
// completed needs" is ticked; each is added, changed and viewed in the need sheet.
class CEmpPageTrainingNeeds : public CEmpTrainingPageBase {
public:
    enum : int { IDD = 394, IDC_LIST = 1170, IDC_SHOW_COMPLETED = 1426 };
    explicit CEmpPageTrainingNeeds(QWidget* parent = nullptr);

    bool OnSetActive() override;
    bool LoadNeeds();
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void UpdateListButtons(CListCtrlEX* list) override;
    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

    CListCtrlEX* List() const { return RecordList(); }

protected:
    bool OnCommand(int id, int code) override;
    void Reload() override { LoadNeeds(); }
};

// "Outstanding Training Needs": the outstanding needs of a profile being taken away, all
// ticked; after OK the ticked ones are to be deleted.
class COutstandingTrainingNeedsDlg : public CDialog {
public:
    enum : int { IDD = 406, IDC_NEEDS = 1610 };
    COutstandingTrainingNeedsDlg(const QStringList& needs, QWidget* parent = nullptr);

    // The needs left ticked, after OK.
    QStringList m_checked;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QStringList m_needs;
};

inline const QString kOutstandingNeedsText = QStringLiteral(
    "The following are those members of the set of Training Needs associated with the Profile that have not been completed.");
inline const QString kOutstandingNeedsAdvice = QStringLiteral(
    "If you continue, those which are checked will be removed from the Employee.  If you wish to dissociate the Training "
    "Profile from the Employee, but leave some of the Training Needs, then uncheck those which should be kept and continue.");
