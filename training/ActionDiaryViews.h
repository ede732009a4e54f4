#pragma once

#include "framework/HelpContext.h"
#include "framework/ViewCommands.h"
#include "platform/ui/PropertySheet.h"

#include <QList>
#include <QString>

class CListCtrlEX;

// One open training action due by the diary's date, as a diary lists it.
struct CActionDiaryRow {
    long courseId = 0;
    long employeeId = 0; // delegate actions only
    QString actionDate;
    QString courseCode;
    QString description;
    QString action;
    QString surname;
    QString firstname;
};

// Open course-level actions due on or before `untilDate`, by date then course code.
QList<CActionDiaryRow> CourseActionDiaryRows(const QString& untilDate, bool* ok = nullptr);
// Open delegate-level actions due on or before `untilDate` of employees the signed-on user
// may see, by date then employee.
QList<CActionDiaryRow> DelegateActionDiaryRows(const QString& untilDate, bool* ok = nullptr);

// The two on-screen diaries of open training actions. The report form that opens one
// stores the until date in its static first.
class CActionDiaryView : public CFormView, public CViewCommands {
public:
    enum : int { IDD = 226, IDC_LIST = 1170, IDC_SELECT = 1064, IDC_CLOSE = 1003 };
    // F1 shows the topic of the report form that opens the diary (forms 396 and 397).
    static constexpr unsigned kCourseHelpContext = kResourceHelpBase + 396;
    static constexpr unsigned kDelegateHelpContext = kResourceHelpBase + 397;

    void OnInitialUpdate() override;
    unsigned OnCommandHelp() override { return m_bDelegates ? kDelegateHelpContext : kCourseHelpContext; }
    void OnSelect();
    CListCtrlEX* List() const { return m_pList; }
    int SelectedRow() const { return m_nSelected; }

protected:
    CActionDiaryView(bool delegates, QWidget* parent);
    bool OnCommand(int id, int code) override;

private:
    bool m_bDelegates;
    CListCtrlEX* m_pList = nullptr;
    int m_nSelected = -1;
    QList<CActionDiaryRow> m_rows;
};

class CCourseActionDiaryView : public CActionDiaryView {
    Q_OBJECT
public:
    explicit CCourseActionDiaryView(QWidget* parent = nullptr) : CActionDiaryView(false, parent) { }
    static QString s_strUntilDate; // "yyyy-mm-dd"
};

class CDelegateActionDiaryView : public CActionDiaryView {
    Q_OBJECT
public:
    explicit CDelegateActionDiaryView(QWidget* parent = nullptr) : CActionDiaryView(true, parent) { }
    static QString s_strUntilDate;
};
