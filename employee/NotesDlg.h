#pragma once

#include "employee/HistoryRecordDlg.h"

class CNotesSet;

// "Enter Details" for one note about the employee of the active employee window. Its
// Diary button raises a "Notes" action that names the note by its id; a new note is
// therefore saved first, and a Cancel afterwards takes the note and its actions away.
class CNotesDlg : public CHistoryRecordDlg {
public:
    enum : int {
        IDD = 175,
        IDC_DATE = 1125,
        IDC_CATEGORY = 1126,
        IDC_DETAILS = 1089,
        IDC_DATE_BUTTON = 1213,
    };

    explicit CNotesDlg(QWidget* parent = nullptr);

    static bool AddEntry(CNotesSet* pSet);
    static bool UpdateEntry(CNotesSet* pSet);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    QString GetDiaryActionDate() override;
    long GetDiaryNoteID() override;
    bool CheckDiaryDate(int* pFailID) override;

    QString m_strDate;
    QString m_strCategory;
    QString m_strDetails;
    long m_nNoteID = 0;
    // The Diary button saved the new note before its action was raised.
    bool m_bSavedByDiary = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void FillLists() override;

private:
    CNotesSet* NotesSet() const;
};

inline const QString kDetailsRequiredMessage = QStringLiteral("Details must be entered.");
// A new note's id: the highest plus one, read on the connection of the writing transaction.
long NextNoteId();
