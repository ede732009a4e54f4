#pragma once

#include <QLoggingCategory>

// The log of the pay lists and the global pay changes: failures are reported here besides what
// the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcPay)
