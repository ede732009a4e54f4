/*
 * Declares one recordset class for each qualification table: GetDefaultSQL names the table to
 * open, and DoFieldExchange ties its description and code columns to the public strings that lists
 * and dialogs reach through member pointers.
 */
#pragma once

#include "framework/BaseSet.h"

// The qualification levels, [v-qualificationlevel].
class CQualificationLevelSet : public CBaseSet {
public:
    explicit CQualificationLevelSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-qualificationlevel]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_Description;
    QString m_QualCode;
};

// The qualification subjects, [v-qualsubjects].
class CQualificationSubjectSet : public CBaseSet {
public:
    explicit CQualificationSubjectSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-qualsubjects]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_Description;
    QString m_SubjectCode;
};
