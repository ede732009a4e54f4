#pragma once

#include "CourseWindow.h"

class CListCtrlEX;

inline const QString kCourseActionCancelledMessage = QStringLiteral("Cannot add new action to a cancelled course.");
inline const QString kCourseActionAgainQuestion =
    QStringLiteral("This action has already been added for this course. Do you wish to add it again?");
inline const QString kCourseActionDeleteQuestion =
    QStringLiteral("Do you want to permanently remove this action from the course?");

// The action sheet's "Main": the action, its date, and whether and when it was closed.
class CCourseActionMainPage : public CMaintPage {
public:
    enum : int {
        IDD = 135,
        IDC_ACTION_DATE = 1408,
        IDC_ACTION_DATE_PICK = 1213,
        IDC_ACTION = 155,
        IDC_CLOSED = 1092,
        IDC_DATE_CLOSED = 154,
        IDC_DATE_CLOSED_PICK = 1214,
    };
    explicit CCourseActionMainPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;

    QString m_actionDate;
    QString m_action;
    bool m_closed = false;
    QString m_dateClosed;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableDateClosed();
};

// The action sheet's "Notes".
class CCourseActionNotesPage : public CMaintPage {
public:
    enum : int { IDD = 144, IDC_NOTES = 1084 };
    explicit CCourseActionNotesPage(QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QString m_notes;
};

// "Enter Details": one course action, added or changed in one transaction.
class CDiariedCourseActionMaintSheet : public CMaintSheet {
    Q_OBJECT
public:
    CDiariedCourseActionMaintSheet(long courseId, QWidget* parent = nullptr);

    // Runs the sheet on the set for the course; true when it ended with OK.
    static bool AddAction(CRecordset* set, long courseId);
    static bool EditAction(CRecordset* set, long courseId);

    long CourseId() const { return m_courseId; }
    CCourseActionMainPage m_mainPage;
    CCourseActionNotesPage m_notesPage;
    // Why the write refused a new action (the course changed meanwhile), shown once its
    // transaction has ended.
    QString m_refusal;

protected:
    void OnOK() override;

private:
    long m_courseId;
};

// "Actions": the course's own diary actions, each change written at once.
class CCourseActionsPage : public CCoursePage {
    Q_OBJECT
public:
    enum : int { IDD = 322, IDC_LIST = 1170, IDC_ADD = 1001, IDC_UPDATE = 1064, IDC_DELETE = 1002, IDC_DESIGNER = 1280 };
    explicit CCourseActionsPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;
    CListCtrlEX* List() const { return m_pList; }

private:
    CListCtrlEX* m_pList = nullptr;
    CDiariedCourseActionSet m_set;
};
