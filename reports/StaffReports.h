#pragma once

#include "reportengine/ReportView.h"

// The staff reports: each a criteria form on the report kit and a writer of its own query,
// columns, groups and totals. Every report that names employees reads only the employees
// the signed-on user may see, in its SQL.
//
//   command  view class          form  title
//   32803    CRepBen             252   "Benefits List"
//   32813    CRepCar             234   "Company Car Report"
//   32801    CRepEmr             221   "Emergency Contact List" (landscape)
//   32815    CRepLOS             233   "Length Of Service Report"
//   32817    CRepNotes           237   "Notes Report"
//   32814    CRepLeaver          235   "Leaver Analysis Report"
//   32858    CRepLeaverSummary   298   "Leaver Analysis Summary Report"
//   32794    CRepPhone           177   "Internal Phone List"
//   32852    CRepPhoneDeptLoc    287   "Phone List by Dept/Loc"

// The Include Leavers box of most forms.
inline constexpr int IDC_INCLUDE_LEAVERS = 1149;

class CRepBen : public CReportView {
    KESTRO_REPORT_VIEW(CRepBen, 252)
};

class CRepCar : public CReportView {
    KESTRO_REPORT_VIEW(CRepCar, 234)
    enum : int { IDC_SHOW_HISTORY = 1082 };
    // The history box: the dates and Include Leavers are used only with history.
    void OnShowHistory();

protected:
    void InitialiseForm() override;
    bool ChecksDates() const override { return IsChecked(IDC_SHOW_HISTORY); }
    bool OnCommand(int id, int code) override;
};

class CRepEmr : public CReportView {
    KESTRO_REPORT_VIEW(CRepEmr, 221)
};

class CRepLOS : public CReportView {
    KESTRO_REPORT_VIEW(CRepLOS, 233)
    enum : int { IDC_SORT_BY_SERVICE = 1149 };

protected:
    void InitialiseForm() override;
};

class CRepNotes : public CReportView {
    KESTRO_REPORT_VIEW(CRepNotes, 237)
    enum : int { IDC_CATEGORY = 1246, IDC_NOTES_LEAVERS = 1150 };

protected:
    void InitialiseForm() override;
};

class CRepLeaver : public CReportView {
    KESTRO_REPORT_VIEW(CRepLeaver, 235)
};

class CRepLeaverSummary : public CReportView {
    KESTRO_REPORT_VIEW(CRepLeaverSummary, 298)
};

class CRepPhone : public CReportView {
    KESTRO_REPORT_VIEW(CRepPhone, 177)
    enum : int { IDC_INCLUDE_NO_EXTENSION = 1149, IDC_SORT_ID = 1270, IDC_SORT_NAME = 1271 };

protected:
    void InitialiseForm() override;
};

class CRepPhoneDeptLoc : public CReportView {
    KESTRO_REPORT_VIEW(CRepPhoneDeptLoc, 287)
    enum : int {
        IDC_DEPT_LIST = 1364,
        IDC_LOC_LIST = 1365,
        IDC_BY_DEPT = 1368,
        IDC_BY_LOC = 1369,
        IDC_INCLUDE_NO_EXTENSION = 1394,
        IDC_SORT_ID = 1392,
        IDC_SORT_NAME = 1393,
        IDC_BREAK_NONE = 1395,
        IDC_BREAK_LINE = 1396,
        IDC_BREAK_PAGE = 1397,
    };

    int m_nGrouping = 0; // 0 departments, 1 locations
    int m_bInclude = 0;
    int m_nSort = 0;  // 0 employee number, 1 name
    int m_nBreak = 0; // 0 none, 1 blank line, 2 new page

    void OnGroupByDept();
    void OnGroupByLoc();
    // Ticks or clears an entry of a list by its text.
    void SetTicked(int listId, const QString& text, bool ticked);

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void ArrangeForm();
    QStringList Ticked(int listId) const;
};
