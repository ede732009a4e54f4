#pragma once

#include "StandardCourses.h"

#include "framework/BaseWindows.h"
#include "framework/RecordList.h"

#include <vector>

class CDatabase;
class CListCtrlEX;

// The two levels of a standard course's actions: diaried with every run of the course, or
// with every booking on it.
enum class EStandardActionLevel { Course, Delegate };

// One standard action in memory, either level. A new one, not yet stored, has a negative id.
struct CStandardCourseAction {
    int m_nActionID = 0;
    QString m_strCourseCode;
    QString m_strAction;
    int m_nDays = 0; // signed as stored: 0 or less before the course, above 0 after it
    QString m_strEventType;
};

// One change made while the sheet is open: "ADD", "UPDATE" or "DELETE" and a copy of the row.
struct CStandardActionChange {
    QString m_strOperation;
    CStandardCourseAction m_row;
};

// The actions of one level of a course while the sheet is open, and the changes made to
// them, in the order made. Nothing is written until the sheet saves them.
class CStandardActionChanges {
public:
    const std::vector<CStandardCourseAction>& Rows() const { return m_rows; }
    const std::vector<CStandardActionChange>& Pending() const { return m_pending; }
    bool HasPendingChanges() const { return !m_pending.empty(); }

    // The stored rows; no change is pending after it.
    void Load(std::vector<CStandardCourseAction> rows);
    // Appends a new row under the next temporary id; gives its index.
    int Add(const QString& courseCode, const QString& action, int days);
    // The row at `index` takes the signed days: a new row's pending add takes them, a
    // stored row's change is recorded.
    void Update(int index, int days);
    // Takes the row at `index` away: a new row's pending add goes, a stored row's delete
    // is recorded.
    void Remove(int index);

private:
    std::vector<CStandardCourseAction> m_rows;
    std::vector<CStandardActionChange> m_pending;
    int m_nNextTempId = -1;
};

// What the lists show of the signed days: the number without sign, and the side.
int StandardActionShownDays(int days);
QString StandardActionSide(int days);

// The stored actions of a course at one level, in the order they were written; false (the
// failure shown) when they cannot be read.
bool LoadStandardActions(EStandardActionLevel level, const QString& courseCode, std::vector<CStandardCourseAction>* rows);

// Writes the pending changes of one level in the order made, inside the caller's
// transaction on `db`: an add under the highest id plus one, a change and a delete only on
// the row of that id that still belongs to the course. A failure throws CDBException.
void WriteStandardActionChanges(CDatabase& db, EStandardActionLevel level, const std::vector<CStandardActionChange>& pending);

class CStandardActionMaintSheet;

// "Standard Actions": one level's actions of the sheet's course, changed in memory.
class CStandardActionPage : public CMaintPage {
public:
    enum : int { IDC_ACTION_LIST = 1170, IDC_ADD_ACTION = 1001, IDC_EDIT_ACTION = 1064, IDC_DELETE_ACTION = 1002 };

    bool TransferRecord(bool bSave, CRecordset* set) override;
    bool HasPendingChanges() const { return m_changes.HasPendingChanges(); }
    const CStandardActionChanges& Changes() const { return m_changes; }
    CListCtrlEX* GetList() const { return m_pList; }
    EStandardActionLevel Level() const { return m_level; }

    void OnAddAction();
    void OnEditAction();
    void OnDeleteAction();
    void UpdateButtons();

    CStandardActionMaintSheet* m_pSheet = nullptr;

protected:
    CStandardActionPage(EStandardActionLevel level, const QString& title, QWidget* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillList();
    void WriteRow(int row, const CStandardCourseAction& action, bool insert);

    EStandardActionLevel m_level;
    CStandardActionChanges m_changes;
    CListCtrlEX* m_pList = nullptr;
};

class CStandardCourseActionPage : public CStandardActionPage {
public:
    explicit CStandardCourseActionPage(QWidget* parent = nullptr);
};

class CStandardDelegateActionPage : public CStandardActionPage {
public:
    explicit CStandardDelegateActionPage(QWidget* parent = nullptr);
};

// "Standard Action Maintenance": a standard course's actions at both levels, written
// together, in one transaction with the course's row, when the sheet closes with OK.
class CStandardActionMaintSheet : public CMaintSheet {
public:
    explicit CStandardActionMaintSheet(QWidget* parent = nullptr);
    // Runs the sheet on the course the set stands on; true when it ended with OK.
    static bool Run(CStandardCourseSet& course, QWidget* parent = nullptr);

    QString m_strCourseCode;
    QString m_strDescription;
    CStandardCourseActionPage m_CoursePage;
    CStandardDelegateActionPage m_DelegatePage;

protected:
    void OnCancel() override;
};

// "Standard Course Actions" / "Standard Delegate Actions": one action and its days before
// or after the course.
class CStandardActionPickDlg : public CDialog {
public:
    enum : int {
        IDC_COURSE_CODE = 1473,
        IDC_DESCRIPTION = 1618,
        IDC_ACTION = 1620,
        IDC_DAYS = 1619,
        IDC_BEFORE = 1621,
        IDC_AFTER = 1622
    };
    explicit CStandardActionPickDlg(EStandardActionLevel level, QWidget* parent = nullptr);

    bool m_bActionChangeable = true;
    QString m_strCourseCode;
    QString m_strDescription;
    QString m_strAction; // given, and chosen after OK
    int m_nDays = 0;     // signed, given and chosen after OK

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    EStandardActionLevel m_level;
};

inline const QString kStandardActionListTitle = QStringLiteral("Standard Actions Maintenance");

const RecordListSpec<CStandardCourseSet>& StandardActionCourseListSpec();

// "Standard Actions Maintenance": the standard courses, each opened on its actions.
class CStandardActionCourseList : public TRecordList<CStandardCourseSet> {
public:
    explicit CStandardActionCourseList(QWidget* parent = nullptr) : TRecordList(StandardActionCourseListSpec(), parent) { }
};
