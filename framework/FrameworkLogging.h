#pragma once

#include <QLoggingCategory>

// The log of the shared record sets and windows: failures are reported here besides what the
// user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcFramework)
