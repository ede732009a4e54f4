/*
 * Defines lcReports once for all includers; logging rules match its string name.
 */
#include "ReportsLogging.h"

Q_LOGGING_CATEGORY(lcReports, "kestro.reports")
