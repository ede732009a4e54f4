/*
 * Each function hands Bind the address of the caller's text and differs only in the field kind.
 */
#include "RecordFieldExchange.h"

void RFX_TextNullDate(CFieldExchange* pFX, QAnyStringView column, QString& value)
{
    pFX->Bind(column, FieldKind::Date, &value);
}

void RFX_LongText(CFieldExchange* pFX, QAnyStringView column, QString& text)
{
    pFX->Bind(column, FieldKind::LongText, &text);
}
