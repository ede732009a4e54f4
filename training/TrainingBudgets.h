#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordList.h"
#include "platform/ui/Dialog.h"

#include <QVector>

#include <vector>

class CListCtrlEX;

// One training budget, [TrainingBudget]: what a budget holder may spend on a budget type in
// a budget year. Year, holder and type together identify it.
class CTrainingBudgetSet : public CBaseSet {
public:
    explicit CTrainingBudgetSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("TrainingBudget"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_BudgetHolder;
    QString m_BudgetType;
    QString m_BudgetYear;
    double m_TrainingBudget = 0;
};

// A total split over `periods` periods: each takes the total's share cut to whole pence, the
// last the remainder, so the amounts add up to the total exactly. No periods: none.
std::vector<double> SplitBudgetAmount(double total, int periods);

// One period of a budget year as the Periods page lists it: dates as dd/mm/yyyy.
struct BudgetYearPeriod {
    QString start;
    QString end;
};
// The periods of a budget year in date order: period 1 starts on the year's start, each
// later one the day after the one before it ends.
std::vector<BudgetYearPeriod> BudgetYearPeriods(CDatabase& db, const QString& year);

// "New Training Budget": the year, holder and type of a new budget, refused when a budget of
// all three exists.
class CTrainingBudgetKeyDlg : public CDialog {
public:
    enum : int { IDD = 413, IDC_BUDGET_YEAR = 1484, IDC_BUDGET_HOLDER = 1481, IDC_BUDGET_TYPE = 1475 };
    explicit CTrainingBudgetKeyDlg(QWidget* parent = nullptr);

    QString m_strBudgetYear;
    QString m_strBudgetHolder;
    QString m_strBudgetType;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// "Main": the budget's key and total, all read only.
class CTrainingBudgetMainPage : public CMaintPage {
public:
    enum : int { IDD = 364, IDC_BUDGET_YEAR = 1484, IDC_BUDGET_HOLDER = 1481, IDC_BUDGET_TYPE = 1475, IDC_TOTAL = 1485 };
    explicit CTrainingBudgetMainPage(QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;

    QString m_strBudgetYear;
    QString m_strBudgetHolder;
    QString m_strBudgetType;
    double m_dTotal = 0;
    double m_dReadTotal = 0; // the stored total when the sheet read the budget
    // Why the sheet's write failed (empty: it did not), shown once its transaction has ended.
    QString m_writeError;
    unsigned m_writeErrorType = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Periods": the budget's amount in each period of its year. Auto-split shares a total out
// over the periods, Update changes one; OK writes every period again.
class CTrainingBudgetPeriodsPage : public CMaintPage {
public:
    enum : int { IDD = 412, IDC_LIST = 1170, IDC_AUTO_SPLIT = 1003, IDC_UPDATE_PERIOD = 1064 };
    explicit CTrainingBudgetPeriodsPage(CTrainingBudgetMainPage& mainPage, QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;

    CListCtrlEX* List() const { return m_pList; }
    // Shares `total` out over the listed periods; the Main page's total becomes it.
    void ApplySplit(double total);
    // Sets one period's amount; the Main page's total follows.
    void ApplyPeriodAmount(int row, double amount);

    void OnAutoSplit();
    void OnUpdatePeriod();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    CTrainingBudgetMainPage& m_mainPage;
    CListCtrlEX* m_pList = nullptr;
    QVector<double> m_readAmounts; // the stored periods' amounts when the page read them
};

// "Training Budget Maintenance": a budget and its periods, saved together in one transaction.
class CTrainingBudgetMaintSheet : public CMaintSheet {
public:
    explicit CTrainingBudgetMaintSheet(QWidget* parent = nullptr);

    // The key dialog, then the sheet on a new budget; true when saved.
    static bool AddBudget(CTrainingBudgetSet* set, QWidget* parent = nullptr);
    // The sheet on the budget the set stands on; true when saved.
    static bool EditBudget(CTrainingBudgetSet* set, QWidget* parent = nullptr);

    CTrainingBudgetMainPage m_mainPage;
    CTrainingBudgetPeriodsPage m_periodsPage;

protected:
    // Shows why the write failed after its transaction has ended: no other user's save waits
    // on a message.
    void OnOK() override;
};

const RecordListSpec<CTrainingBudgetSet>& TrainingBudgetListSpec();

// Deletes a budget with its period rows in one transaction; false (shown) keeps both. A
// budget with costs charged to it, found inside the transaction, is refused.
bool DeleteTrainingBudget(CDatabase& db, const QString& year, const QString& holder, const QString& type);

// "Training Budget Maintenance": the budgets, latest budget year first. A budget with costs
// charged to it in its year cannot be deleted.
class CTrainingBudgetList : public TRecordList<CTrainingBudgetSet> {
public:
    explicit CTrainingBudgetList(QWidget* parent = nullptr) : TRecordList(TrainingBudgetListSpec(), parent) { }

    bool GetSelectedRecord(CRecordset* set, int* pRow) override;

protected:
    bool MayDelete(CTrainingBudgetSet& set, const QString& key) override;
    bool DeleteRow(CTrainingBudgetSet& set, const QString& key) override;
};

inline const QString kTrainingBudgetTitle = QStringLiteral("Training Budget Maintenance");
inline const QString kTrainingBudgetExistsMessage =
    QStringLiteral("A training budget has already been added with these settings.");
inline const QString kTrainingBudgetChangedMessage = QStringLiteral(
    "This Training Budget has been changed or deleted by another user since it was opened.  Your changes have not been saved.");
inline const QString kTrainingBudgetInUseMessage = QStringLiteral("This Training Budget is in use. Cannot delete.");
inline const QString kTrainingBudgetDeleteQuestion = QStringLiteral("Do you want to permanently delete this Training Budget?");
