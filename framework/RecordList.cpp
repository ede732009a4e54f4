/*
 * Does the part of a declared list that needs no record type: it creates the list control, then
 * writes cells and removes rows as the derived template asks.
 */
#include "RecordList.h"

CRecordListWindow::CRecordListWindow(const QString& title, unsigned helpId, bool updateOnly, QWidget* parent) : CBaseList(parent)
{
    m_nIDHelp = helpId;
    m_pList = AddListControls(IDC_RECORD_LIST, !updateOnly);
    setWindowTitle(title);
}

void CRecordListWindow::WriteCell(int row, int column, ERecordMode mode, ListCellType kind, const QString& text)
{
    // An updated row keeps its place: its first cell is rewritten, not inserted again.
    const int at = column == 0 && mode == ERecordMode::Update ? CListCtrlEX::kFirstColumnOfExistingRow : column;
    m_pList->SetItemString(row, at, text, kind);
}

void CRecordListWindow::WriteCell(int row, int column, ERecordMode mode, ListCellType kind, double number)
{
    const int at = column == 0 && mode == ERecordMode::Update ? CListCtrlEX::kFirstColumnOfExistingRow : column;
    // The two words are the texts for Bool cells, whose number is 1 or 0.
    m_pList->SetItemNumber(row, at, number, kind, u"Yes", u"No");
}

void CRecordListWindow::RemoveRow(int row)
{
    m_pList->DeleteItem(row);
    UpdateButtons(m_pList);
    // Removing row 3 selects row 2; removing row 0 selects the row that moved up.
    m_pList->SelectItem(row > 0 ? row - 1 : 0);
}
