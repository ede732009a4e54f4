#pragma once

#include "framework/BaseSet.h"

// Readers of aggregate statements that their callers write whole. Their columns are bound
// by position: the set's own column (if any), the count, then the code at levels 1 and 2,
// so a caller's select list gives them in that order, under any names. Opened without a statement of the caller's, a set fails:
// its default SQL is "Invalid".

// What every count set reads after its own first column: the count, and at levels 1 and
// 2 the department or location code.
class CCountSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return QStringLiteral("Invalid"); }

    long m_Count = 0;
    QString m_Code;
    int m_nLevel = 0;

protected:
    // `ownFields`: the columns of the set's own before the count.
    CCountSet(int level, int ownFields, CDatabase* connection);
    void ExchangeCountAndCode(CFieldExchange* pFX);
};

// One count (COUNT(*) or the largest key of a table), with an average before it when
// asked, and a department (level 1) or location (level 2) code last.
class CCountAverageSet : public CCountSet {
public:
    CCountAverageSet(bool average, int level, CDatabase* connection = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;

    double m_Average = 0;
    bool m_bAverage = false;
};

// Counts by a yes/no condition (0 false, anything else true), by code at levels 1 and 2.
class CCountConditionSet : public CCountSet {
public:
    explicit CCountConditionSet(int level, CDatabase* connection = nullptr) : CCountSet(level, 1, connection) { }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_Condition = 0;
};

// Counts by a text value (NULL reads as ""), by code at levels 1 and 2.
class CCountStringSet : public CCountSet {
public:
    explicit CCountStringSet(int level, CDatabase* connection = nullptr) : CCountSet(level, 1, connection) { }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_String;
};
