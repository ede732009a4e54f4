/*
 * Maps the post columns to members and works out whether a post has a place left, by comparing its
 * capacity with a count of current job holders.
 */
#include "PostSet.h"

#include "framework/TotalSets.h"
#include "platform/db/SqlDialect.h"

#include <QDate>

CPostSet::CPostSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CPostSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[keyfield]", m_keyfield);
    RFX_Text(pFX, "[reportsto]", m_reportsto);
    RFX_Int(pFX, "[number]", m_number);
    RFX_Int(pFX, "[shares]", m_shares);
    RFX_Bool(pFX, "[inuse]", m_inuse);
}

bool CPostSet::IsPostFull(const QString& post, long exceptEmpId)
{
    if (post.isEmpty())
        return false;
    CPostSet posts;
    posts.m_params = {post};
    // A post without a row has no places: it counts as full.
    long capacity = 0;
    // With number 2 and shares 3 the capacity is 6: five other holders leave room, six fill the
    // post. A failed open keeps 0, which counts as full even with no holders.
    if (OpenSet(QStringLiteral("[v-position] WHERE [v-position].[keyfield] = ?"), &posts, snapshot, readOnly) && !posts.IsEOF())
        capacity = static_cast<long>(posts.m_number) * posts.m_shares;
    const QString today = DbDate::OfDay(QDate::currentDate());
    // The values follow the order of the question marks, with today used for both the start and
    // the end test. A job without an end date counts as current.
    const double holders = QueryTotal(
        QStringLiteral("SELECT COUNT(*) AS [Total] FROM [e-jobs], [Employee] WHERE [e-jobs].[empid] <> ? AND "
                       "[e-jobs].[position] = ? AND [Employee].[EmpID] = [e-jobs].[EmpID] AND [Employee].[Left] = FALSE "
                       "AND ([e-jobs].[datefrom] <= ? AND ([e-jobs].[DateTo] >= ? OR [e-jobs].[DateTo] IS NULL))"),
        {static_cast<qlonglong>(exceptEmpId), post, today, today}, 0);
    return capacity <= holders;
}
