#pragma once

#include <QLoggingCategory>

// The log of the report engine: failures are reported here besides what the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcReports)
