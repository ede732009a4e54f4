#pragma once

#include "employee/CaseworkSets.h"
#include "employee/HistoryListPage.h"
#include "employee/QualificationSet.h"

// The casework and qualification tabs of the employee window: each lists the employee's
// rows of one table, latest first, and adds, changes and deletes them through the table's
// record dialog.

class CEmpPage6 : public THistoryPage<CBenefitSet> {
public:
    explicit CEmpPage6(QWidget* parent = nullptr);
};

class CEmpPage7 : public THistoryPage<CAppraisalSet> {
public:
    explicit CEmpPage7(QWidget* parent = nullptr);
};

class CEmpPage9 : public THistoryPage<CCarHisSet> {
public:
    explicit CEmpPage9(QWidget* parent = nullptr);
};

class CEmpPage10 : public THistoryPage<CDiscipSet> {
public:
    explicit CEmpPage10(QWidget* parent = nullptr);
};

class CEmpPage11 : public THistoryPage<CGrievanceSet> {
public:
    explicit CEmpPage11(QWidget* parent = nullptr);
};

class CEmpPage23 : public THistoryPage<CQualificationSet> {
public:
    explicit CEmpPage23(QWidget* parent = nullptr);
};

inline const QString kDeleteBenefitQuestion = QStringLiteral("Do you want to permanently delete this benefit?");
inline const QString kDeleteAppraisalQuestion = QStringLiteral("Do you want to permanently delete this appraisal?");
inline const QString kDeleteCarQuestion = QStringLiteral("Do you want to permanently delete this car history record?");
inline const QString kDeleteDisciplinaryQuestion = QStringLiteral("Do you want to permanently delete this disciplinary record?");
inline const QString kDeleteGrievanceQuestion = QStringLiteral("Do you want to permanently delete this grievance record?");
inline const QString kDeleteQualificationQuestion =
    QStringLiteral("Do you want to permanently delete this qualification record ?");
