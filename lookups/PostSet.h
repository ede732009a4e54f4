#pragma once

#include "framework/BaseSet.h"

// The posts of the organisation, [v-position], with their capacity.
class CPostSet : public CBaseSet {
public:
    explicit CPostSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-position]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // True when the post's current holders, other than `exceptEmpId`, already fill its
    // [number] x [shares] places. An empty post is never full.
    static bool IsPostFull(const QString& post, long exceptEmpId);

    QString m_keyfield;
    QString m_reportsto;
    int m_number = 0;
    int m_shares = 0;
    bool m_inuse = false;
};
