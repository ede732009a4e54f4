#pragma once

#include "employee/AbsenceSet.h"
#include "employee/HistoryListPage.h"

// The Absence tab of the employee window: the employee's absences, latest first, with Add,
// Update and Delete through the absence dialog.
class CAbsencePage : public THistoryPage<CAbsenceSet> {
public:
    explicit CAbsencePage(QWidget* parent = nullptr);
};

inline const QString kDeleteAbsenceQuestion = QStringLiteral("Do you want to permanently delete this absence record ?");
inline const QString& kAbsenceRowGone = kHistoryRowGoneMessage;
