#pragma once

#include "reportengine/ReportView.h"

#include <QStringList>

// "Training Budget Report" (command 32919): each training budget of one budget year set
// against the training costs charged to it, period by period up to a chosen period, with
// a sub-total for each budget and, where several budget types are listed, a total for
// each budget holder.
class CRepTrainingBudget : public CReportView {
    KESTRO_REPORT_VIEW(CRepTrainingBudget, 377)

public:
    enum : int {
        IDC_BUDGET_YEAR = 1484,
        IDC_UP_TO_PERIOD = 1614,
        IDC_BUDGET_HOLDER = 1481,
        IDC_BUDGET_TYPE = 1475,
        IDC_BREAK_HOLDER = 1616,
        IDC_BREAK_TYPE = 1617,
    };

    // The start and end dates ("yyyy-mm-dd") of periods 1 to `upTo`, indexed from 1 (index
    // 0 unused). Each period is found by its number: a period the year lacks has no dates,
    // and the one after it no start.
    struct PeriodDates {
        QStringList starts;
        QStringList ends;
    };

    // The list handlers: a new year refills periods, holders and types; a holder limits the
    // types to its own, a type the holders to theirs.
    void OnSelChangeBudgetYear();
    void OnSelChangeBudgetHolder();
    void OnSelChangeBudgetType();

    void FillBudgetYears();
    // The first period, by end date, that ends today or later: its year and number.
    static bool FindCurrentPeriod(QString& year, long& period);
    // The year's number of periods and start date (0 and "" for an unknown year).
    static void GetBudgetYearInfo(const QString& year, long& periods, QString& startDate);
    void FillPeriods(long periods);
    void FillBudgetHolders(const QString& year, const QString& reselect, const QString& filter);
    void FillBudgetTypes(const QString& year, const QString& reselect, const QString& filter);
    static PeriodDates GetPeriodDates(const QString& year, const QString& yearStart, long upTo);
    // The text of the day after a date text ("" for a text that is no date).
    static QString DayAfter(const QString& date);

    // The criteria as the last read of the form left them.
    QString m_strBudgetYear;
    long m_nUpToPeriod = 0;
    QString m_strBudgetHolder;
    QString m_strBudgetType;
    int m_bBreakHolder = 0;
    int m_bBreakType = 0;

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void FillBudgetCodes(int id, const QString& column, const QString& filterColumn, const QString& year, const QString& reselect,
                         const QString& filter);
    bool m_bFilling = false;
};
