/*
 * Defines the log category that the holiday code writes to.
 */
#include "HolidaysLogging.h"

Q_LOGGING_CATEGORY(lcHolidays, "kestro.holidays")
