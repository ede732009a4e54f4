#pragma once

#include "framework/BaseSet.h"

// The record sets of an employee's casework histories: benefits, company cars,
// disciplinary cases, grievances and appraisals.

// What every casework set shares: one table named by the set, the employee's id as its
// first column and, with `names`, the employee's [FirstName] and [Surname] from the
// caller's own join. The set binds its own columns in ExchangeFields, from the field
// declaration of its record dialog (CarHistoryFields(), BenefitFields() ...).
class CCaseworkSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CFieldExchange* pFX) final;

    long m_empid = 0;
    // Bound only by a set opened with `names`.
    QString m_FirstName;
    QString m_Surname;

protected:
    CCaseworkSet(CDatabase* connection, QString table, bool names = false);
    virtual void ExchangeFields(CFieldExchange* pFX) = 0;

private:
    QString m_table;
    bool m_bNames;
};

// [e-benefit]: one row for each benefit period.
class CBenefitSet : public CCaseworkSet {
public:
    static inline const QString kTable = QStringLiteral("[e-benefit]");
    explicit CBenefitSet(CDatabase* connection = nullptr) : CCaseworkSet(connection, kTable) { }

    QString m_BenCode;
    QString m_StartDate;
    QString m_EndDate;
    QString m_notes;
    int m_Number = 0;
    double m_AnnualValue = 0;

protected:
    void ExchangeFields(CFieldExchange* pFX) override;
};

// [e-carhistory]: one row for each car issued.
class CCarHisSet : public CCaseworkSet {
public:
    static inline const QString kTable = QStringLiteral("[e-carhistory]");
    explicit CCarHisSet(CDatabase* connection = nullptr) : CCaseworkSet(connection, kTable) { }

    QString m_DateIssued;
    QString m_Make;
    QString m_Model;
    QString m_RegNo;
    QString m_Details;
    QString m_DateReturned;
    QString m_ReturnNotes;
    bool m_Closed = false;

protected:
    void ExchangeFields(CFieldExchange* pFX) override;
};

// [e-discipline]: one row for each disciplinary case.
class CDiscipSet : public CCaseworkSet {
public:
    static inline const QString kTable = QStringLiteral("[e-discipline]");
    explicit CDiscipSet(CDatabase* connection = nullptr, bool names = false) : CCaseworkSet(connection, kTable, names) { }

    QString m_ActDate;
    QString m_ProblemDesc;
    QString m_ActType;
    QString m_ActionTaken;
    QString m_AppealDate;
    QString m_AppealNotes;
    QString m_followupnotes;
    bool m_closed = false;

protected:
    void ExchangeFields(CFieldExchange* pFX) override;
};

// [e-griev]: one row for each grievance.
class CGrievanceSet : public CCaseworkSet {
public:
    static inline const QString kTable = QStringLiteral("[e-griev]");
    explicit CGrievanceSet(CDatabase* connection = nullptr, bool names = false) : CCaseworkSet(connection, kTable, names) { }

    QString m_grdate;
    QString m_details;
    QString m_ToBeActionedBy;
    QString m_ActionByDate;
    QString m_ActionDescription;
    QString m_followupnotes;
    bool m_closed = false;

protected:
    void ExchangeFields(CFieldExchange* pFX) override;
};

// [e-appraisal]: one row for each review.
class CAppraisalSet : public CCaseworkSet {
public:
    static inline const QString kTable = QStringLiteral("[e-appraisal]");
    explicit CAppraisalSet(CDatabase* connection = nullptr) : CCaseworkSet(connection, kTable) { }

    QString m_rdate;
    QString m_doneby;
    QString m_notes;
    QString m_nextrdate;
    QString m_actionplan;
    bool m_closed = false;

protected:
    void ExchangeFields(CFieldExchange* pFX) override;
};

// Installs the delete of each casework table in the employee delete cascade: the employee's
// rows go inside the cascade's transaction, so a failure undoes the whole delete rather
// than leaving half an employee behind.
void RegisterCaseworkDeletes();
