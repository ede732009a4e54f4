#include "AbsencePage.h"

#include "employee/AbsenceDlg.h"

namespace {

const HistoryPageSpec<CAbsenceSet>& AbsencePageSpec()
{
    static const HistoryPageSpec<CAbsenceSet> spec{
        .caption = QStringLiteral("Absence"),
        .header = QStringLiteral("Reason      ,Start   ,End     ,#R#Days  ,Comments              ,"),
        .dateColumns = {1, 2},
        .fillSQL = QStringLiteral("[e-absence] where [e-absence].empid = ? order by [e-absence].datefrom DESC"),
        .writeRow =
            [](CListCtrlEX& list, int row, CAbsenceSet& set, bool add) {
                if (add)
                    list.SetItemString(row, 0, set.m_absreason, ListCellType::String);
                list.SetItemString(row, 1, set.m_datefrom, ListCellType::Date);
                // A running absence has no end yet.
                list.SetItemString(row, 2, set.m_OpenEnded ? QString() : set.m_dateto, ListCellType::Date);
                list.SetItemNumber(row, 3, set.m_noofdays, ListCellType::Currency);
                list.SetItemString(row, 4, set.m_comments, ListCellType::String);
            },
        .keySQL = QStringLiteral("[e-absence] where [e-absence].empid = ? and [e-absence].absreason = ? and "
                                 "[e-absence].datefrom = ?"),
        .keyValues =
            [](const CListCtrlEX& list, int row) {
                return QVariantList{list.GetItemText(row, 0), CHistoryListPage::DateCell(list, row, 1)};
            },
        .addEntry = &CAbsenceDlg::AddEntry,
        .updateEntry = &CAbsenceDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CAbsenceDlg>,
        .deleteQuestion = kDeleteAbsenceQuestion,
    };
    return spec;
}

} // namespace

CEmpPage8::CEmpPage8(QWidget* parent) : THistoryPage<CAbsenceSet>(AbsencePageSpec(), parent) {}
