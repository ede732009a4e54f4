/*
 * Ties the location columns to members and answers description and list box requests from sets
 * opened just for that call.
 */
#include "LocSet.h"
#include "framework/CommonTexts.h"

#include <QListWidget>

CLocSet::CLocSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CLocSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[LocCode]", m_LocCode);
    RFX_Text(pFX, "[LocDesc]", m_LocDesc);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}

QString CLocSet::GetDescription(const QString& code)
{
    CLocSet set;
    set.m_params = {code};
    // The code travels as the parameter for the ?, so a quote in it cannot break the statement.
    if (!OpenSet(QStringLiteral("[v-loc] where [v-loc].loccode = ?"), &set, dynaset, readOnly) || set.IsEOF())
        return QString();
    return set.m_LocDesc;
}

void CLocSet::FillListBox(QListWidget* list)
{
    list->addItem(kBlankCode);
    CLocSet set;
    set.m_strSort = QStringLiteral("[LocCode]");
    // The blank entry is already in the list if this open fails.
    if (!OpenSet(QString(), &set, dynaset, readOnly))
        return;
    for (; !set.IsEOF(); set.MoveNext()) {
        if (!set.m_LocCode.isEmpty())
            list->addItem(set.m_LocCode);
    }
}
