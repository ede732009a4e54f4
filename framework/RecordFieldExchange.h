#pragma once

#include "platform/db/Recordset.h"

// A date column held as text "yyyy-mm-dd hh:mm:ss": an empty text is written as NULL,
// and the zero date 1899-12-30 reads back as the empty text.
void RFX_TextNullDate(CFieldExchange* pFX, QAnyStringView column, QString& value);

// A long text (notes, reasons, details) kept in step with its column: an empty text is
// written as NULL and a NULL or empty column reads as the empty text.
void RFX_LongText(CFieldExchange* pFX, QAnyStringView column, QString& text);
