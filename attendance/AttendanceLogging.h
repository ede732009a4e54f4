#pragma once

#include <QLoggingCategory>

// The log of the open-ended absence update and the attendance record: failures are
// reported here besides what the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcAttendance)
