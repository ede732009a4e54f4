#pragma once

#include "platform/ui/Dialog.h"

#include <functional>

// "View Holiday Year Planner": the department, location and date range the planner shows.
class CHolidayPlannerSelectDlg : public CDialog {
public:
    enum : int {
        IDD = 253,
        IDC_DEPARTMENT = 1199,
        IDC_LOCATION = 1203,
        IDC_START = 1087,
        IDC_START_PICK = 1213,
        IDC_END = 1088,
        IDC_END_PICK = 1214,
        IDC_CLOSE = 8,
    };
    explicit CHolidayPlannerSelectDlg(QWidget* parent = nullptr);

    QString m_strDepartment;
    QString m_strLocation;
    QString m_strStartDate;
    QString m_strEndDate;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void OnCloseButton();
    void OnStartDateCalendar();
    void OnEndDateCalendar();
    void PickDate(int editId);
};

// The main frame's "Holiday Year Planner": the selection dialog, then, when it ends with View,
// the choice kept in the planner filter and the planner window opened by `openWindow`.
void OnViewHolidayPlanner(QWidget* parent, const std::function<void()>& openWindow);
