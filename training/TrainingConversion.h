#pragma once

#include "platform/db/Result.h"

#include <QDate>
#include <QString>

class CDatabase;
class CStatusProgress;
class QWidget;

// Turns the employees' simple training history ([e-training]) into diaried "Ad Hoc" courses
// with the employee as the one delegate, their cost and expenses into course and place costs
// under one budget that spans the whole history. Meant for a database with training history
// and no training administration data yet.

inline const QString kConversionBudgetHolder = QStringLiteral("Budget Holder 1");
inline const QString kConversionBudgetType = QStringLiteral("Budget Type 1");
inline const QString kConversionCostType = QStringLiteral("Cost Type 1");
inline const QString kConversionBudgetYear = QStringLiteral("Budget Year 1");
inline const QString kConversionCourseCostDescription = QStringLiteral("Diaried Course Cost Description");
inline const QString kConversionPlaceCostDescription = QStringLiteral("Delegate Place Cost Description");
inline const QString kConversionNoDescription = QStringLiteral("No Description");
inline const QString kConversionProgressCaption = QStringLiteral("Converting data");
inline const QString kConversionQuestion = QStringLiteral(
    "Do you wish to convert your Kestro Personnel employee training data for use with Kestro Training (recommended)?");
inline const QString kConversionDoneMessage = QStringLiteral("Training data conversion complete.");
inline const QString kConversionFailedMessage = QStringLiteral("Failed to convert all of the training data.");
// Said after the done message for history rows whose employee is not stored (kept by an
// upgrade from a time when deleting an employee could leave them): they stay as they are.
inline const QString kConversionKeptMessage = QStringLiteral(
    "The training history of employee id %1 was not converted, as no such employee is stored. It is kept as it was.");

// True when there is training history of a stored employee, no diaried course and no standard
// course. A table that cannot be read counts as empty.
bool NeedTrainingConversion(CDatabase& db);

// The last day of a history course: its first day, plus the duration rounded up, less one,
// for a course of more than one day. Weekends count.
QDate ConversionEndDate(const QDate& start, double durationDays);

// Converts every history row of a stored employee in one transaction: either all of them are
// converted, with the codes and the budget, or nothing is written. Rows of an employee who is
// not stored are left as they are, their ids named once in the log and in `kept` (may be null),
// in ascending order. Inside the transaction, a diaried course that exists already refuses the
// run. `progress` (may be null) shows the rows done; `today` decides which courses are
// "Completed" (ended before it) and which "Scheduled".
CResult ConvertTrainingData(CDatabase& db, CStatusProgress* progress, const QDate& today, QStringList* kept = nullptr);

// The whole offer as a user meets it: when a conversion is needed, asks; on Yes converts
// with the status bar's progress and says how it went.
void OfferTrainingConversion();
// The same once NeedTrainingConversion has answered `needed`.
void OfferTrainingConversion(bool needed);
