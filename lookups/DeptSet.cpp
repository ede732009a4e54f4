/*
 * Maps the department columns to members and offers two lookups, each reading through a read-only
 * set of its own.
 */
#include "DeptSet.h"
#include "framework/CommonTexts.h"

#include <QListWidget>

CDeptSet::CDeptSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CDeptSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[DeptCode]", m_DeptCode);
    RFX_Text(pFX, "[DeptDesc]", m_DeptDesc);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}

QString CDeptSet::LookupDept(QString code)
{
    CDeptSet set;
    set.m_params = {code};
    // IsEOF is asked only once the open has succeeded, as the || stops at a failed one.
    if (!OpenSet(QStringLiteral("[v-dept] where [v-dept].deptcode = ?"), &set, dynaset, readOnly) || set.IsEOF())
        return QString();
    return set.m_DeptDesc;
}

void FillDeptListBox(QListWidget* list)
{
    list->addItem(kBlankCode);
    CDeptSet set;
    set.m_strSort = QStringLiteral("[DeptCode]");
    // A failed read leaves the blank entry as the list's only new row.
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::readOnly))
        return;
    for (; !set.IsEOF(); set.MoveNext()) {
        if (!set.m_DeptCode.isEmpty())
            list->addItem(set.m_DeptCode);
    }
}
