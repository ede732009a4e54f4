#pragma once

#include "framework/BaseSet.h"

// Readers of aggregate statements that their callers write whole. Their columns are bound
// by position, in the order of the members below, so a caller's select list gives them in
// that order, under any names. Opened without a statement of the caller's, a set fails:
// its default SQL is "Invalid".

// One count (COUNT(*) or the largest key of a table), with an average before it when
// asked, and a department (level 1) or location (level 2) code last.
class CCountAverageSet : public CBaseSet {
public:
    CCountAverageSet(bool average, int level, CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Invalid"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    double m_Average = 0;
    long m_Count = 0;
    QString m_Code;
    int m_nLevel = 0;
    bool m_bAverage = false;
};

// Counts by a yes/no condition (0 false, anything else true), by code at levels 1 and 2.
class CCountConditionSet : public CBaseSet {
public:
    explicit CCountConditionSet(int level, CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Invalid"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_Condition = 0;
    long m_Count = 0;
    QString m_Code;
    int m_nLevel = 0;
};

// Counts by a text value (NULL reads as ""), by code at levels 1 and 2.
class CCountStringSet : public CBaseSet {
public:
    explicit CCountStringSet(int level, CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Invalid"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_String;
    long m_Count = 0;
    QString m_Code;
    int m_nLevel = 0;
};
