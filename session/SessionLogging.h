#pragma once

#include <QLoggingCategory>

// The log of the signed-on user and their access: failures are reported here besides what the
// user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcSession)
