/*
 * Defines the kestro.attendance logging category that the attendance windows report failures to.
 */
#include "AttendanceLogging.h"

Q_LOGGING_CATEGORY(lcAttendance, "kestro.attendance")
