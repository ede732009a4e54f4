#pragma once

#include "employee/HistoryRecordDlg.h"
#include "framework/CommonTexts.h"

#include <vector>

class CSystemParameters;

// What the casework record dialogs share (benefits, company cars, disciplinary cases,
// grievances, appraisals): a key date by which the row and its diary actions are found
// again, a second date the proposed diary action falls due on, date pickers, and the
// Diary button shown while the dialog's system parameter allows it.
class CCaseRecordDlg : public CHistoryRecordDlg {
    Q_OBJECT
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
    };

    CCaseRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, QString table, CaseSpec spec,
                   QWidget* parent = nullptr);

    void LockKeyFields() override;
    QString GetDiaryActionDate() override { return GetDlgItemText(m_spec.actionDateId); }
    QString GetDiaryLookupDate() override { return GetDlgItemText(m_spec.keyDateId); }
    bool CheckDiaryDate(int* pFailID) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    int DiaryKeyDateId() const override { return m_spec.keyDateId; }

    // The row of the user-defined fields: the employee and then `keys` on the `columns` of
    // `table`; empty while a key is missing.
    QString KeyRow(QVariantList* params, const QString& table, const QStringList& columns, const QVariantList& keys) const;

private:
    void RunPicker(int buttonId, int editId);

    CaseSpec m_spec;
};
