#pragma once

#include "diary/DiaryRules.h"

#include "platform/ui/PropertySheet.h"

#include <QDate>

inline const QString kDiaryFilterTitle = QStringLiteral("Action Diary Filter Options");
inline const QString kInvalidStartDate = QStringLiteral("Invalid Start Date.");
inline const QString kInvalidEndDate = QStringLiteral("Invalid End Date.");
inline const QString kInvalidDateRange = QStringLiteral("Invalid Date Range.");

// Dialog 526 "Criteria": whose diary, which action and employee, closed and overdue actions.
class CDiaryActionPersonnelFilterMainPage : public CPropertyPage {
public:
    enum : int {
        IDC_ACTION = 1047,
        IDC_USER = 1032,
        IDC_EMPLOYEE_ID = 1142,
        IDC_INCLUDE_CLOSED = 1033,
        IDC_INCLUDE_OVERDUE = 1046
    };
    CDiaryActionPersonnelFilterMainPage();

    QString m_strAction;
    QString m_strUser;
    long m_lEmpID = 0;
    int m_nIncludeClosed = 0;
    int m_nIncludeOverdue = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 527 "Dates": the date option and the range it gives.
class CDiaryActionPersonnelFilterDatePage : public CPropertyPage {
public:
    enum : int {
        IDC_TODAY = 1042,
        IDC_THIS_WEEK = 1043,
        IDC_THIS_MONTH = 1003,
        IDC_BETWEEN = 1014,
        IDC_NEXT = 1045,
        IDC_START = 1102,
        IDC_START_PICK = 1213,
        IDC_END = 1103,
        IDC_END_PICK = 1214,
        IDC_DAYS = 1034,
    };
    CDiaryActionPersonnelFilterDatePage();

    int m_nDateOption = 3;
    QString m_strStartDate; // yyyy-mm-dd (with a midnight time once exchanged)
    QString m_strEndDate;
    int m_nDays = 7;
    QDate m_today = QDate::currentDate();

    void EnableDays(bool enable);
    void EnableDates(bool enable);
    void OnOption(int option);
    void OnDaysChanged(int days);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void ShowStates();
    void WriteValues();
};

// "Action Diary Filter Options": the two pages, no Apply.
class CDiaryActionPersonnelFilterSheet : public CPropertySheet {
public:
    explicit CDiaryActionPersonnelFilterSheet(QWidget* parent = nullptr);

    // The filter's nine values into the pages, and back after OK.
    void SetFilter(const CDiaryFilter& filter);
    void GetFilter(CDiaryFilter* filter) const;

    CDiaryActionPersonnelFilterMainPage m_mainPage;
    CDiaryActionPersonnelFilterDatePage m_datePage;
};
