#pragma once

#include "framework/BaseSet.h"

// The record sets of an employee's casework histories: benefits, company cars,
// disciplinary cases, grievances and appraisals. Each DeleteForEmployee removes the
// employee's rows inside the caller's transaction (the employee delete cascade), so a
// failure undoes the whole delete rather than leaving half an employee behind.

// [e-benefit]: one row for each benefit period.
class CBenefitSet : public CBaseSet {
public:
    explicit CBenefitSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-benefit]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_empid = 0;
    QString m_BenCode;
    QString m_StartDate;
    QString m_EndDate;
    QString m_notes;
    int m_Number = 0;
    double m_AnnualValue = 0;
};

// [e-carhistory]: one row for each car issued.
class CCarHisSet : public CBaseSet {
public:
    explicit CCarHisSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-carhistory]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_empid = 0;
    QString m_DateIssued;
    QString m_Make;
    QString m_Model;
    QString m_RegNo;
    QString m_Details;
    QString m_DateReturned;
    QString m_ReturnNotes;
    bool m_Closed = false;
};

// [e-discipline]: one row for each disciplinary case. With `names` the set also binds the
// employee's [FirstName] and [Surname], and is opened on the caller's own join.
class CDiscipSet : public CBaseSet {
public:
    explicit CDiscipSet(CDatabase* connection = nullptr, bool names = false);
    QString GetDefaultSQL() override { return QStringLiteral("[e-discipline]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_empid = 0;
    QString m_ActDate;
    QString m_ProblemDesc;
    QString m_ActType;
    QString m_ActionTaken;
    QString m_AppealDate;
    QString m_AppealNotes;
    QString m_followupnotes;
    bool m_closed = false;
    QString m_FirstName;
    QString m_Surname;

private:
    bool m_bNames;
};

// [e-griev]: one row for each grievance; `names` as for CDiscipSet.
class CGrievanceSet : public CBaseSet {
public:
    explicit CGrievanceSet(CDatabase* connection = nullptr, bool names = false);
    QString GetDefaultSQL() override { return QStringLiteral("[e-griev]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_empid = 0;
    QString m_grdate;
    QString m_details;
    QString m_ToBeActionedBy;
    QString m_ActionByDate;
    QString m_ActionDescription;
    QString m_followupnotes;
    bool m_closed = false;
    QString m_FirstName;
    QString m_Surname;

private:
    bool m_bNames;
};

// [e-appraisal]: one row for each review.
class CAppraisalSet : public CBaseSet {
public:
    explicit CAppraisalSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[e-appraisal]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_empid = 0;
    QString m_rdate;
    QString m_doneby;
    QString m_notes;
    QString m_nextrdate;
    QString m_actionplan;
    bool m_closed = false;
};

// Installs the five deletes in the employee delete cascade.
void RegisterCaseworkDeletes();
