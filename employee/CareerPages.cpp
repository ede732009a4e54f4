/*
 * Describes the job and salary history tabs as two list specifications that THistoryPage runs.
 * Each specification names the columns, the query, the record dialog and the delete question. Each
 * list also shows one value looked up in the other's table, row by row, so those columns apply the
 * profile's limits themselves before reading anything.
 */
#include "CareerPages.h"

#include "employee/EmpPageBase.h"
#include "employee/EmpWindowRules.h"
#include "employee/JobDlg.h"
#include "employee/PayHistDlg.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

namespace {

// Both tabs format pay through here, so a hidden salary looks the same in each. The profile is
// asked on every call.
QString PayText(double pay)
{
    return SalaryHidden() ? kHiddenAmount : CBasePage::FormatCurrency(pay);
}

// The jobs and the pay rows each show a value of the other's table: hidden from a user whose
// profile hides the tab that lists that table, as on the record dialogs (EmpShownFields).
bool OtherHistoryHidden(QStringView table)
{
    // A table that no tab lists gives an empty optional and counts as not hidden.
    const std::optional<EEmpPage> listing = EmpPageListing(table);
    return listing && ProfileHidesEmpPage(*listing, SignedOnProfileFlag);
}

const HistoryPageSpec<CJobSet>& JobPageSpec()
{
    // The specification is built once and kept, but its column functions run for each row, so
    // profile checks are made when a row is shown and are not frozen into it.
    static const HistoryPageSpec<CJobSet> spec{
        .caption = QStringLiteral("Job History"),
        .columns =
            {
                Column(QStringLiteral("From"), 8, DateColumn(&CJobSet::m_datefrom)).Key(QStringLiteral("datefrom")),
                Column(QStringLiteral("To"), 9, DateColumn(&CJobSet::m_dateto)),
                Column(QStringLiteral("Post"), 14, TextColumn(&CJobSet::m_position)),
                // The pay in force for the job, read for each row.
                Column(QStringLiteral("Pay"), 9, TextColumn<CJobSet>([](const CJobSet& job) {
                           // Tested before the query, so a user who may not see the salary tab
                           // causes no pay lookup.
                           if (OtherHistoryHidden(u"e-payhist"))
                               return kHiddenAmount;
                           CSalarySet pay;
                           // Three outcomes: no matching pay row gives kNoPayRecord, a row with
                           // salaries hidden gives kHiddenAmount through PayText, and otherwise
                           // the formatted amount is shown.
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
    // The query text starts at the table name, so the code that runs it must supply the select
    // part; its one parameter is the employee's id.
    static const HistoryPageSpec<CSalarySet> spec{
        .caption = QStringLiteral("Salary History"),
        .columns =
            {
                Column(QStringLiteral("From"), 8, DateColumn(&CSalarySet::m_datefrom)).Key(QStringLiteral("datefrom")),
                Column(QStringLiteral("To"), 9, DateColumn(&CSalarySet::m_dateto)),
                Column(QStringLiteral("Pay"), 9, TextColumn<CSalarySet>([](const CSalarySet& pay) { return PayText(pay.m_pay); }))
                    .Right(),
                // The post held while the pay was in force, read for each row.
                Column(QStringLiteral("Post"), 14, TextColumn<CSalarySet>([](const CSalarySet& pay) {
                           // A hidden post is left blank, whereas the job list shows kHiddenAmount
                           // for hidden pay. Keeping this apart from kNoJobRecord avoids telling
                           // the user whether a job exists.
                           if (OtherHistoryHidden(u"e-jobs"))
                               return QString();
                           CJobSet job;
                           // job is filled only when the lookup succeeds, so its position is read
                           // only then.
                           return CJobSet::OpenCurrentAt(&job, &pay) ? job.m_position : kNoJobRecord;
                       })),
                Column(QStringLiteral("Notes"), 17, TextColumn(&CSalarySet::m_notes)),
            },
        .table = QStringLiteral("[e-payhist]"),
        .fillSQL = QStringLiteral("[e-payhist] WHERE [e-payhist].empid = ? ORDER BY [e-payhist].datefrom DESC"),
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

CJobHistoryPage::CJobHistoryPage(QWidget* parent) : THistoryPage<CJobSet>(JobPageSpec(), parent)
{
}

CSalaryHistoryPage::CSalaryHistoryPage(QWidget* parent) : THistoryPage<CSalarySet>(SalaryPageSpec(), parent)
{
}

#include "moc_CareerPages.cpp"
