#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordFields.h"
#include "framework/RecordList.h"
#include "lookups/BudgetYear.h"

#include <QStringList>

class CListCtrlEX;
class CBudgetYearPeriodsMaintPage;

// "Main": the year's name, its start date and its number of periods.
class CBudgetYearMainMaintPage : public CMaintPage {
public:
    enum : int { IDC_BUDGET_YEAR = 1230, IDC_START_DATE = 1231, IDC_START_DATE_PICK = 1232, IDC_PERIODS = 1233 };
    explicit CBudgetYearMainMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;

    // The values the page shows (the start date "yyyy-mm-dd", or as stored).
    const CBudgetYearSet& Values() const { return m_fields.Values(); }
    CBudgetYearPeriodsMaintPage* m_pPeriodsPage = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    TRecordFields<CBudgetYearSet> m_fields;
};

// "Periods": the end dates of the year's periods, in order; each period starts the day
// after the one before it ends.
class CBudgetYearPeriodsMaintPage : public CMaintPage {
public:
    enum : int { IDC_PERIOD_LIST = 1170, IDC_ADD_PERIOD = 1001, IDC_DELETE_PERIOD = 1002 };
    explicit CBudgetYearPeriodsMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;
    void AfterSave() override;
    bool OnSetActive() override;

    void FillPeriodList();
    void UpdatePeriodButtons();
    bool HasPeriodCount(int count) const { return count == m_nCount; }
    // Shows why a start date on or after the first period's end is refused: false.
    bool CheckStartDate(const QString& start);

    void OnAddPeriod();
    void OnDeletePeriod();

    CListCtrlEX* GetList() const { return m_pList; }

    QStringList m_endDates; // "yyyy-mm-dd 00:00:00", in period order
    int m_nCount = 0;
    bool m_bChanged = false;
    CBudgetYearMainMaintPage* m_pMainPage = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    CListCtrlEX* m_pList = nullptr;
};

class CBudgetYearMaintSheet : public CMaintSheet {
public:
    CBudgetYearMaintSheet();

    static bool DoAdd(CRecordset* set);
    static bool DoUpdate(CRecordset* set);

    CBudgetYearMainMaintPage m_MainPage;
    CBudgetYearPeriodsMaintPage m_PeriodsPage;
};

// "New Budget Year Period": the next period's end; its start is given.
class CBudgetYearPeriodDlg : public CDialog {
public:
    enum : int {
        IDC_PERIOD_YEAR = 1240,
        IDC_PERIOD_NUMBER = 1241,
        IDC_PERIOD_START = 1242,
        IDC_PERIOD_END = 1243,
        IDC_PERIOD_END_PICK = 1244
    };
    explicit CBudgetYearPeriodDlg(QWidget* parent = nullptr);

    QString m_strBudgetYear;
    int m_nPeriod = 0;
    QString m_strStartDate; // database forms
    QString m_strEndDate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

// The Tables menu command of the list, whose row gives its title.
inline constexpr unsigned kBudgetYearCommand = 32953;

const RecordListSpec<CBudgetYearSet>& BudgetYearListSpec();
// The columns of [ValidBudgetYear] and the Main page's fields, in the page's order.
const RecordFields<CBudgetYearSet>& BudgetYearFields();

// "Budget Year Maintenance": a year goes with its periods, and only while nothing uses it.
class CBudgetYearList : public TRecordList<CBudgetYearSet> {
public:
    explicit CBudgetYearList(QWidget* parent = nullptr) : TRecordList(BudgetYearListSpec(), parent) { }

protected:
    bool SelectForDelete(CBudgetYearSet& set, int* pRow) override;
    bool MayDelete(CBudgetYearSet& set, const QString& name) override;
    bool DeleteRow(CBudgetYearSet& set, const QString& name) override;
};
