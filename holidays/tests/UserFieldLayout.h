#pragma once

#include "designer/DynCtrlData.h"
#include "designer/DynUserDef.h"

// Lays out one stored user-defined edit on a dialog, bound to the column at `ordinal` of the
// dialog's table (the first column added after the table's own); it becomes control 50.
inline bool LayOutOneUserEdit(unsigned dialogId, int ordinal, int top)
{
    CDynCtrlData field;
    field.SetKind(1);
    field.SetLeft(20);
    field.SetTop(top);
    field.SetRight(200);
    field.SetBottom(top + 21);
    field.SetOrdinal(ordinal);
    field.SetStored(true);
    return WriteLayout(dialogId, {field});
}
