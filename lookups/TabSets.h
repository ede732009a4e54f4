#pragma once

#include "framework/BaseSet.h"

class QListWidget;

// The generic lookup record sets: not tied to one table, they are opened on a table
// name (optionally followed by a condition) or on any whole statement, whose columns
// they bind by position. The one-number set of [Total] is CTotalSet, in
// framework/TotalSets.h.

// One text column [keyfield]: the codes of a lookup table.
class CTabSet : public CBaseSet {
public:
    explicit CTabSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return m_strTable; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_keyfield;
    // The table the set reads when it is opened without a text, e.g. "[v-title]" or
    // "[v-position] WHERE [v-position].InUse = TRUE".
    QString m_strTable;
};

// A code and its description: [keyfield], [description].
class CTabSet2 : public CBaseSet {
public:
    explicit CTabSet2(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return m_strTable; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_keyfield;
    QString m_description;
    QString m_strTable;
};

// A code and its in-use flag: [keyfield], [InUse]; the record set of the simple code lists.
// A code table names its columns otherwise ([AnalysisCode1], [InUse]): the set reads it
// through a whole statement, whose columns it binds by position, as a list declared by its
// columns does (ListOnColumns).
class CTabSet3 : public CBaseSet {
public:
    static constexpr bool kBindsByPosition = true;

    explicit CTabSet3(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return m_strTable; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_keyfield;
    bool m_InUse = false;
    QString m_strTable;
};

// The one number of a SUM statement, [Sum]. NULL (a sum over no rows) is kept, so
// callers test IsFieldNull(&m_Sum) before they use it. It has no table of its own:
// opened without a statement it fails on the text "Invalid".
class CSumSet : public CBaseSet {
public:
    explicit CSumSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Invalid"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    double m_Sum = 0;
};

// Fills a list box: "<<BLANK>>" first, then every non-empty [keyfield] that a CTabSet
// opened read-only on `sql` reads. A table name without an order of its own is read in
// code order; a whole statement keeps the order it asks for. When the set cannot be
// opened (the open shows why) the list holds "<<BLANK>>" alone. The list box's own sort
// style decides the order shown.
void FillListFromTable(const QString& sql, QListWidget* list);
