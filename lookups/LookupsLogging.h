#pragma once

#include <QLoggingCategory>

// The log of the lookup tables and company settings: failures are reported here besides what
// the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcLookups)
