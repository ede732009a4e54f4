/*
 * Describes the employee's absence list as data and hands that description to the generic history
 * page. It names the columns, the table, the query and the dialog functions that add and update a
 * row, so a change to the tab is made in the table below.
 */
#include "AbsencePage.h"

#include "employee/AbsenceDlg.h"

namespace {

const HistoryPageSpec<CAbsenceSet>& AbsencePageSpec()
{
    // Static because the function returns a reference, so the object has to outlive the call; it
    // is built once, on the first call. The single ? in fillSQL takes the employee id.
    static const HistoryPageSpec<CAbsenceSet> spec{
        .caption = QStringLiteral("Absence"),
        .columns =
            {
                Column(QStringLiteral("Reason"), 12, TextColumn(&CAbsenceSet::m_absreason)).Key(QStringLiteral("absreason")),
                Column(QStringLiteral("Start"), 8, DateColumn(&CAbsenceSet::m_datefrom)).Key(QStringLiteral("datefrom")),
                // A running absence has no end yet.
                Column(QStringLiteral("End"), 8,
                       TextColumn<CAbsenceSet>([](const CAbsenceSet& set) { return set.m_OpenEnded ? QString() : set.m_dateto; },
                                               ListCellType::Date)),
                Column(QStringLiteral("Days"), 6, NumberColumn(&CAbsenceSet::m_noofdays, ListCellType::Currency)).Right(),
                Column(QStringLiteral("Comments"), 22, TextColumn(&CAbsenceSet::m_comments)),
            },
        .table = QStringLiteral("[e-absence]"),
        .fillSQL = QStringLiteral("[e-absence] where [e-absence].empid = ? order by [e-absence].datefrom DESC"),
        .addEntry = &CAbsenceDlg::AddEntry,
        .updateEntry = &CAbsenceDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CAbsenceDlg>,
        .deleteQuestion = kDeleteAbsenceQuestion,
    };
    return spec;
}

} // namespace

CAbsencePage::CAbsencePage(QWidget* parent) : THistoryPage<CAbsenceSet>(AbsencePageSpec(), parent)
{
}
