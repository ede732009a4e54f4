#include "CareerPages.h"

#include "session/ProfileSet.h"
#include "employee/EmpPageBase.h"
#include "session/Session.h"

namespace {

bool SalaryHidden()
{
    return !Session().May(&CProfileSet::m_Salary);
}

QString PayText(double pay)
{
    return SalaryHidden() ? kHiddenAmount : CBasePage::FormatCurrency(pay);
}

const HistoryPageSpec<CJobSet>& JobPageSpec()
{
    static const HistoryPageSpec<CJobSet> spec{
        .caption = QStringLiteral("Job History"),
        .header = QStringLiteral("From    ,To       ,Post          ,#R#Pay      ,Notes            ,"),
        .dateColumns = {0, 1},
        .fillSQL = QStringLiteral("[e-jobs] where [e-jobs].empid = ? order by [e-jobs].datefrom DESC"),
        .writeRow =
            [](CListCtrlEX& list, int row, CJobSet& job, bool add) {
                if (add)
                    list.SetItemString(row, 0, job.m_datefrom, ListCellType::Date);
                list.SetItemString(row, 1, job.m_dateto, ListCellType::Date);
                list.SetItemString(row, 2, job.m_position, ListCellType::String);
                // The pay in force for the job, read for each row.
                CSalarySet pay;
                const bool found = CSalarySet::OpenPayForPeriod(&pay, &job);
                list.SetItemString(row, 3, found ? PayText(pay.m_pay) : kNoPayRecord, ListCellType::String);
                list.SetItemString(row, 4, job.m_notes, ListCellType::String);
            },
        .keySQL = QStringLiteral("[e-jobs] where [e-jobs].empid = ? and [e-jobs].datefrom = ?"),
        .keyValues = [](const CListCtrlEX& list, int row) { return QVariantList{CHistoryListPage::DateCell(list, row, 0)}; },
        .addEntry = [](CJobSet* set) { return CareerDialogs().addJob && CareerDialogs().addJob(set); },
        .updateEntry = [](CJobSet* set) { return CareerDialogs().updateJob && CareerDialogs().updateJob(set); },
        .designerCopy = {},
        .deleteQuestion = kDeleteJobQuestion,
        .diaryTypeId = 0,
        .refillAfterAdd = true,
    };
    return spec;
}

const HistoryPageSpec<CSalarySet>& SalaryPageSpec()
{
    static const HistoryPageSpec<CSalarySet> spec{
        .caption = QStringLiteral("Salary History"),
        .header = QStringLiteral("From    ,To       ,#R#Pay      ,Post          ,Notes            ,"),
        .dateColumns = {0, 1},
        .fillSQL = QStringLiteral("[e-payhist] WHERE [e-payhist].empid = ? ORDER BY [e-payhist].datefrom DESC"),
        .writeRow =
            [](CListCtrlEX& list, int row, CSalarySet& pay, bool add) {
                if (add)
                    list.SetItemString(row, 0, pay.m_datefrom, ListCellType::Date);
                list.SetItemString(row, 1, pay.m_dateto, ListCellType::Date);
                list.SetItemString(row, 2, PayText(pay.m_pay), ListCellType::String);
                // The post held while the pay was in force, read for each row.
                CJobSet job;
                const bool found = CJobSet::OpenCurrentAt(&job, &pay);
                list.SetItemString(row, 3, found ? job.m_position : kNoJobRecord, ListCellType::String);
                list.SetItemString(row, 4, pay.m_notes, ListCellType::String);
            },
        .keySQL = QStringLiteral("[e-payhist] where [e-payhist].empid = ? and [e-payhist].datefrom = ?"),
        .keyValues = [](const CListCtrlEX& list, int row) { return QVariantList{CHistoryListPage::DateCell(list, row, 0)}; },
        .addEntry = [](CSalarySet* set) { return CareerDialogs().addPay && CareerDialogs().addPay(set); },
        .updateEntry = [](CSalarySet* set) { return CareerDialogs().updatePay && CareerDialogs().updatePay(set); },
        .designerCopy = {},
        .deleteQuestion = kDeleteSalaryQuestion,
        .diaryTypeId = 0,
        .refillAfterAdd = true,
    };
    return spec;
}

} // namespace

CCareerDialogs& CareerDialogs()
{
    static CCareerDialogs dialogs;
    return dialogs;
}

CEmpPage12::CEmpPage12(QWidget* parent) : THistoryPage<CJobSet>(JobPageSpec(), parent) {}

CEmpPage22::CEmpPage22(QWidget* parent) : THistoryPage<CSalarySet>(SalaryPageSpec(), parent) {}
