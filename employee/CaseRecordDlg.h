#pragma once

#include "employee/HistoryRecordDlg.h"
#include "framework/CommonTexts.h"

class CSystemParameters;

// What the casework record dialogs share (benefits, company cars, disciplinary cases,
// grievances, appraisals): a key date by which the row and its diary actions are found
// again, a second date the proposed diary action falls due on, the pickers of the declared
// fields, the Diary button shown while the dialog's system parameter allows it, and the frame
// of the data exchange and of the copy between the dialog and its row. A member declares its
// fields (SetRecordFields: the key fields, the dates and Closed among them) and gives its own
// checks (CheckFields).
class CCaseRecordDlg : public CHistoryRecordDlg {
public:
    struct CaseSpec {
        unsigned diaryTypeId;
        bool CSystemParameters::*diaryParameter;
        int keyDateId;    // the key date edit
        int actionDateId; // the date the diary action is proposed for
        // The control that takes the focus once the key fields are locked.
        int focusAfterLock;
        // Only a new row reads the employee's dates, so only a new row is held to them: a
        // stored one keeps its date even when the date commenced has since moved past it.
        bool employeeDatesForNewRowOnly = false;
    };

    CCaseRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, QString table, CaseSpec spec,
                   QWidget* parent = nullptr);

    void LockKeyFields() override;
    QString GetDiaryActionDate() override { return GetDlgItemText(m_spec.actionDateId); }
    QString GetDiaryLookupDate() override { return GetDlgItemText(m_spec.keyDateId); }
    bool CheckDiaryDate(int* pFailID) override;
    bool TransferRecord(bool bSave) final;

    // The Diary button and Save and Cancel on the bottom row `y` of a dialog `width` wide;
    // `diaryCaption` carries the dialog's own mnemonic.
    static void AddCaseButtons(CEmpPageTemplate& t, int width, int y, const QString& diaryCaption);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) final;

    void NewRowValues() override;

private:
    CaseSpec m_spec;
};
