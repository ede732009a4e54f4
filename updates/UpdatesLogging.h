#pragma once

#include <QLoggingCategory>

// The update wizard's failures: refused queries and failed writes, with the driver's text.
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
