#pragma once

#include <QLoggingCategory>

// The log of holiday years and holidays: failures are reported here besides what the user is
// shown.
Q_DECLARE_LOGGING_CATEGORY(lcHolidays)
