/*
 * Declares six list pages that differ only in the record set they pass to THistoryPage, together
 * with the question each asks before deleting a row. No page adds members or overrides; the
 * columns, queries and dialogs are chosen where the constructors are defined.
 */
#pragma once

#include "employee/CaseworkSets.h"
#include "employee/HistoryListPage.h"
#include "employee/QualificationSet.h"

// The casework and qualification tabs of the employee window: each lists the employee's
// rows of one table, latest first, and adds, changes and deletes them through the table's
// record dialog.

class CBenefitHistoryPage : public THistoryPage<CBenefitSet> {
public:
    // Explicit, so a widget pointer is never turned into a page by accident; a parent given here
    // takes ownership in the usual Qt way.
    explicit CBenefitHistoryPage(QWidget* parent = nullptr);
};

class CAppraisalPage : public THistoryPage<CAppraisalSet> {
public:
    explicit CAppraisalPage(QWidget* parent = nullptr);
};

class CCarHistoryPage : public THistoryPage<CCarHisSet> {
public:
    explicit CCarHistoryPage(QWidget* parent = nullptr);
};

class CDisciplinaryPage : public THistoryPage<CDiscipSet> {
public:
    explicit CDisciplinaryPage(QWidget* parent = nullptr);
};

class CGrievancesPage : public THistoryPage<CGrievanceSet> {
public:
    explicit CGrievancesPage(QWidget* parent = nullptr);
};

class CQualificationsPage : public THistoryPage<CQualificationSet> {
public:
    explicit CQualificationsPage(QWidget* parent = nullptr);
};

// Being inline, these strings are one shared object each, however many sources include the header.
// Each is used by the matching specification in CasePages.cpp.
inline const QString kDeleteBenefitQuestion = QStringLiteral("Do you want to permanently delete this benefit?");
inline const QString kDeleteAppraisalQuestion = QStringLiteral("Do you want to permanently delete this appraisal?");
inline const QString kDeleteCarQuestion = QStringLiteral("Do you want to permanently delete this car history record?");
inline const QString kDeleteDisciplinaryQuestion = QStringLiteral("Do you want to permanently delete this disciplinary record?");
inline const QString kDeleteGrievanceQuestion = QStringLiteral("Do you want to permanently delete this grievance record?");
inline const QString kDeleteQualificationQuestion =
    QStringLiteral("Do you want to permanently delete this qualification record ?");
