#pragma once

#include "framework/BaseSet.h"

class QListWidget;

// The location codes, [v-loc].
class CLocSet : public CBaseSet {
public:
    explicit CLocSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-loc]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The description of a location code; empty when there is none.
    static QString GetDescription(const QString& code);
    // "<<BLANK>>" first, then every non-empty location code.
    static void FillListBox(QListWidget* list);

    QString m_LocCode;
    QString m_LocDesc;
    bool m_InUse = false;
};
