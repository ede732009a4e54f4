#pragma once

#include <QLoggingCategory>

// The log of courses, delegate places and the training catalogue: failures are reported here
// besides what the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcTraining)
