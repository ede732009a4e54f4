#pragma once

#include <QLoggingCategory>

// The log of vacancies, applicants and their actions: failures are reported here besides
// what the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcRecruitment)
