#include "InUseChecks.h"

#include "framework/BaseSet.h"
#include "framework/RecordFieldExchange.h"

namespace {

// Any statement's first column, bound by position: only whether a row comes matters.
class CFirstColumnSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return QString(); }
    void DoFieldExchange(CFieldExchange* pFX) override { RFX_Text(pFX, "[keyfield]", m_value, 255); }
    QString m_value;
};

} // namespace

RowAnswer AnyRow(const QString& sql, const QVariantList& params)
{
    CFirstColumnSet set;
    set.m_params = params;
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return RowAnswer::Failed;
    return set.IsEOF() ? RowAnswer::No : RowAnswer::Yes;
}

CodeUse FindCodeUse(const std::vector<CodeUseCheck>& checks, const QString& code)
{
    CodeUse use;
    for (const CodeUseCheck& check : checks) {
        // The code goes to every mark of the statement as a bound value, whatever it holds.
        const QVariantList params(check.sql.count(u'?'), code);
        switch (AnyRow(check.sql, params)) {
        case RowAnswer::Yes:
            use.message = check.message;
            return use;
        case RowAnswer::Failed:
            use.failed = true;
            return use;
        case RowAnswer::No:
            break;
        }
    }
    return use;
}
