#pragma once

#include "diary/DiaryRules.h"

#include "platform/ui/PropertySheet.h"

class CDiaryActionSheet;

inline const QString kDiaryInvalidDate = QStringLiteral("Invalid date.");
inline const QString kDiaryActionRequired = QStringLiteral("Action must be selected.");
inline const QString kAddActionTitle = QStringLiteral("Add Action");
inline const QString kEditActionTitle = QStringLiteral("Edit Action");

// Dialog 524 "Details": the employee, the action, the user whose diary holds it, the due
// date and time, and whether it is closed.
class CDiaryActionMainPage : public CPropertyPage {
public:
    enum : int {
        IDC_EMPLOYEE = 1251,
        IDC_EMPLOYEE_LOOKUP = 1576,
        IDC_SYSTEM_ACTION = 1252,
        IDC_ACTION = 155,
        IDC_USER = 1029,
        IDC_ACTION_DATE = 1594,
        IDC_CALENDAR = 1095,
        IDC_ACTION_TIME = 1144,
        IDC_CLOSED = 1092,
    };
    explicit CDiaryActionMainPage(CDiaryActionSheet* sheet);

    QString m_strEmployee;
    QString m_strUser;
    QString m_strAction;
    QString m_strActionDate; // "yyyy-mm-dd 00:00:00"
    QString m_strActionTime;
    int m_nClosed = 0;

    // The employee text from the sheet's employee (left as it is when not found).
    void ShowEmployee();
    void OnEmployeeLookup();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void InitActionControls(unsigned systemActionId);
    CDiaryActionSheet* m_pSheet;
};

// Dialog 525 "Notes": the action's notes.
class CDiaryActionNotesPage : public CPropertyPage {
public:
    enum : int { IDC_NOTES = 1029 };
    CDiaryActionNotesPage();
    QString m_strNotes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The sheet in which one diary action is added ("ADD", "ADD_SYSTEM_ACTION") or edited
// ("EDIT"). It writes nothing until its caller calls SaveAction after OK.
class CDiaryActionSheet : public CPropertySheet {
public:
    explicit CDiaryActionSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    void SetMode(const QString& mode) { m_strMode = mode; }
    QString GetMode() const { return m_strMode; }
    void SetEmpID(long empId) { m_lEmpID = empId; }
    long GetEmpID() const { return m_lEmpID; }
    void SetNoteID(long noteId) { m_lNoteID = noteId; }
    void SetSystemActionID(unsigned id) { m_nSystemActionID = id; }
    unsigned GetSystemActionID() const { return m_nSystemActionID; }
    // The due date proposed for a system action, as day/month/year text.
    void SetProposedDate(const QString& text) { m_strProposedDate = text; }
    QString GetActionType() const { return m_strProposedDate; }
    // The record's own date as day/month/year text: held in the stored form, or as given
    // when it is no date.
    void SetLookupDate(const QString& text);
    QString GetLookupDate() const { return m_strLookupDate; }
    // The system action id of an exact system action text; any other text leaves it.
    void SetSystemActionFromType(const QString& type);

    // Loads the action for "EDIT"; false (with the reason shown) when it cannot be read.
    bool LoadAction(long actionId);
    // Writes the action after OK; false when the write failed (its text has been shown).
    bool SaveAction();
    // The action as last loaded or saved (with its key after an add).
    const CDiaryAction& Action() const { return m_action; }

    CDiaryActionMainPage m_mainPage{this};
    CDiaryActionNotesPage m_notesPage;

private:
    QString m_strMode;
    long m_lEmpID = 0;
    long m_lNoteID = 0;
    unsigned m_nSystemActionID = 0;
    QString m_strProposedDate;
    QString m_strLookupDate;
    CDiaryAction m_action;
};
