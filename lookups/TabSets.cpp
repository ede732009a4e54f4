#include "TabSets.h"
#include "framework/CommonTexts.h"

#include <QListWidget>
#include <QRegularExpression>

CTabSet::CTabSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CTabSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[keyfield]", m_keyfield, 255);
}

CTabSet2::CTabSet2(CDatabase* connection) : CBaseSet(connection)
{
}

void CTabSet2::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[keyfield]", m_keyfield, 255);
    RFX_Text(pFX, "[description]", m_description, 255);
}

CTabSet3::CTabSet3(CDatabase* connection) : CBaseSet(connection)
{
}

void CTabSet3::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[keyfield]", m_keyfield, 255);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}

CSumSet::CSumSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CSumSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Double(pFX, "[Sum]", m_Sum);
}

namespace {

// A table name (with or without a condition) that says nothing of order; a whole
// statement, or a text with an ORDER BY, decides its own.
bool NeedsCodeOrder(const QString& sql)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    return !sql.contains(select) && !sql.contains(orderBy);
}

} // namespace

void FillListFromTable(const QString& sql, QListWidget* list)
{
    CTabSet set;
    list->addItem(kBlankCode);
    // Rows come in code order, not in whatever order the database happens to keep them.
    if (NeedsCodeOrder(sql))
        set.m_strSort = QStringLiteral("[keyfield]");
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::dynaset, CRecordset::readOnly))
        return;
    for (; !set.IsEOF(); set.MoveNext()) {
        if (!set.m_keyfield.isEmpty())
            list->addItem(set.m_keyfield);
    }
}
