#pragma once

#include <QLoggingCategory>

// The log of the Screen Designer and its user-defined fields: failures are reported here
// besides what the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcDesigner)
