#pragma once

#include "reportengine/BaseView.h"

class CListCtrlEX;

// "Open Ended Absence Conflicts": the employees on an open-ended absence with a holiday or
// a course coming up, from the conflict list of the update's runs. Select opens the
// employee on the Holidays or Training page; Refresh closes the window and runs the update
// again; Print shows the list as a report. Closing the window empties the conflict list.
class COpenEndedAbsenceListView : public CBaseView {
    Q_OBJECT
public:
    enum : int { IDD = 510, IDC_LIST = 1170, IDC_SELECT = 1004, IDC_REFRESH = 1213, IDC_CLOSE_WINDOW = 1003 };
    explicit COpenEndedAbsenceListView(QWidget* parent = nullptr);
    ~COpenEndedAbsenceListView() override;

    void OnInitialUpdate() override;
    void FillConflicts();
    void OnSelect();
    void OnRefresh();
    CListCtrlEX* List() const { return m_pList; }

protected:
    bool OnCommand(int id, int code) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

private:
    bool WriteReport(CDC* pDC, CPrintInfo* pInfo);
    CListCtrlEX* m_pList = nullptr;
};
