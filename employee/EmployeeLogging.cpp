/*
 * Defines the logging category that other employee code reports through.
 */
#include "EmployeeLogging.h"

Q_LOGGING_CATEGORY(lcEmployee, "kestro.employee")
