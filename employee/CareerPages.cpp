#include "CareerPages.h"

#include "employee/EmpPageBase.h"
#include "employee/JobDlg.h"
#include "employee/PayHistDlg.h"
#include "session/ProfileSet.h"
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
        .columns =
            {
                Column(QStringLiteral("From"), 8, DateColumn(&CJobSet::m_datefrom)).Key(QStringLiteral("datefrom")),
                Column(QStringLiteral("To"), 9, DateColumn(&CJobSet::m_dateto)),
                Column(QStringLiteral("Post"), 14, TextColumn(&CJobSet::m_position)),
                // The pay in force for the job, read for each row.
                Column(QStringLiteral("Pay"), 9, TextColumn<CJobSet>([](const CJobSet& job) {
                           CSalarySet pay;
                           return CSalarySet::OpenPayForPeriod(&pay, &job) ? PayText(pay.m_pay) : kNoPayRecord;
                       }))
                    .Right(),
                Column(QStringLiteral("Notes"), 17, TextColumn(&CJobSet::m_notes)),
            },
        .table = QStringLiteral("[e-jobs]"),
        .fillSQL = QStringLiteral("[e-jobs] where [e-jobs].empid = ? order by [e-jobs].datefrom DESC"),
        .addEntry = &CJobDlg::AddEntry,
        .updateEntry = &CJobDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CJobDlg>,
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
        .addEntry = &CPayHistDlg::AddEntry,
        .updateEntry = &CPayHistDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CPayHistDlg>,
        .deleteQuestion = kDeleteSalaryQuestion,
        .diaryTypeId = 0,
        .refillAfterAdd = true,
    };
    return spec;
}

} // namespace

CEmpPage12::CEmpPage12(QWidget* parent) : THistoryPage<CJobSet>(JobPageSpec(), parent)
{
}

CEmpPage22::CEmpPage22(QWidget* parent) : THistoryPage<CSalarySet>(SalaryPageSpec(), parent)
{
}
