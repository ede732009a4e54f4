#pragma once

#include "employee/HistoryRecordDlg.h"
#include "framework/CommonTexts.h"

#include <vector>

class CCaseworkSet;
class CSystemParameters;

// What the casework record dialogs share (benefits, company cars, disciplinary cases,
// grievances, appraisals): a key date by which the row and its diary actions are found
// again, a second date the proposed diary action falls due on, an optional Closed box, date
// pickers, the Diary button shown while the dialog's system parameter allows it, and the
// frame of the data exchange and of the copy between the dialog and its row. A member
// declares its fields (SetRecordFields) or adds them in code (ExchangeFields, CopyFields),
// and gives its own checks (CheckFields).
class CCaseRecordDlg : public CHistoryRecordDlg {
public:
    struct CaseSpec {
        unsigned diaryTypeId;
        bool CSystemParameters::*diaryParameter;
        int keyDateId;    // the key date edit; its picker is the first of `pickers`
        int actionDateId; // the date the diary action is proposed for
        // "..." buttons and the edit each writes its date into.
        std::vector<std::pair<int, int>> pickers;
        // Locked with the key date (lists that are part of the row's identity).
        std::vector<int> lockedWithKey;
        int focusAfterLock;
        // The Closed box (0: the dialog has none).
        int closedId = 0;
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

    QString m_strKeyDate;
    QString m_strActionDate;
    bool m_bClosed = false;

    // The Diary button and Save and Cancel on the bottom row `y` of a dialog `width` wide;
    // `diaryCaption` carries the dialog's own mnemonic.
    static void AddCaseButtons(CEmpPageTemplate& t, int width, int y, const QString& diaryCaption);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) final;

    void NewRowValues() override;

    // A member of declared fields (the key date, the action date and Closed among them)
    // gives none of these two. Otherwise: the member's own fields, exchanged ahead of the dates.
    virtual void ExchangeFields(CDataExchange*) { }
    // (CheckFields: the member's own checks, after the dates and before their range.)
    // Copies the member's own fields, the dates and Closed among them, from the row (`save`
    // false) or into it.
    virtual void CopyFields(CCaseworkSet&, bool) { }
    template <class T>
    static void Copy(T& field, T& column, bool save)
    {
        if (save)
            column = field;
        else
            field = column;
    }

private:
    CaseSpec m_spec;
};
