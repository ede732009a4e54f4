#pragma once

#include <QLoggingCategory>

// The log of the employee window, its pages and the employee lookup: failures are reported
// here besides what the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcEmployee)
