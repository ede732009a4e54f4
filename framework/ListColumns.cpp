/*
 * Turns a list cell's shown text back into the value that a row's key query binds.
 */
#include "ListColumns.h"

#include "framework/DateText.h"
#include "platform/db/SqlDialect.h"

QVariant StoredCellValue(const CListCtrlEX& list, int row, int column, ListCellType kind)
{
    if (kind != ListCellType::Date)
        return list.GetItemText(row, column);
    QString date = list.GetItemText(row, column);
    // Emptiness is tested apart from the conversion's result, so a blank date gives NULL even if
    // the conversion accepts it.
    if (!DisplayDateToDb(date) || date.isEmpty())
        return QVariant();
    return DbDate::ToStored(date);
}
