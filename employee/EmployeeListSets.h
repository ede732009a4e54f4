#pragma once

#include "framework/BaseSet.h"

// Employee names for lists: id, names and the leaver flag. Callers add their own
// filter (m_strFilter, with values in m_params) and sort (m_strSort).
class CEmpNameSet : public CBaseSet {
public:
    explicit CEmpNameSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_empid = 0;
    QString m_Surname;
    QString m_Firstname;
    QString m_Middle_Names;
    QString m_title;
    bool m_left = false;
};

// An employment type and a count, in that order: always opened on a caller's
// grouping statement.
class CEmpSummarySet : public CBaseSet {
public:
    explicit CEmpSummarySet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Employee]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_employtype;
    long m_EmpNumber = 0;
};

// A job joined with its employee, bound by position: opened on a full statement
// (FilterAtDate, or a caller's own), since [e-jobs] alone lacks the employee columns.
class CEmployeeJobSet : public CBaseSet {
public:
    explicit CEmployeeJobSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-jobs]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens `set` read-only on the current holders of the post: jobs that started on or
    // before today and have not ended before today, of employees who have not left,
    // ordered by employee. False when the set cannot be opened (the failure is shown).
    static bool FilterAtDate(const QString& position, CEmployeeJobSet* set);
    // As above for a given day, so that the rule can be checked for any date.
    static bool FilterAtDate(const QString& position, CEmployeeJobSet* set, const QDate& day);

    long m_EmpID = 0;
    QString m_DateFrom;
    QString m_DateTo;
    QString m_Position;
    QString m_DOB;
    QString m_EmployType;
    QString m_Surname;
    QString m_FirstName;
    QString m_DateEmploy;
    bool m_Left = false;
    QString m_FixedTermEndDate; // plain text, as stored
};

// A pay history row joined with its employee, bound by position: opened on a caller's
// statement joining [e-payhist] and [Employee].
class CEmployeePaySet : public CBaseSet {
public:
    explicit CEmployeePaySet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-payhist]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_EmpID = 0;
    QString m_DateFrom;
    QString m_DateTo;
    double m_Pay = 0;
    QString m_Period;
    QString m_DOB;
    QString m_EmployType;
    QString m_Surname;
    QString m_FirstName;
    QString m_DateEmploy;
    bool m_Left = false;
};
