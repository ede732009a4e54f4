#pragma once

#include <QLoggingCategory>

// The log of the main frame, the sign-on and the users: failures are reported here besides
// what the user is shown.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
