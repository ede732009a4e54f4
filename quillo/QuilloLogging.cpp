/*
 * Defines the logging category that the query tool's warnings go to.
 */
#include "QuilloLogging.h"

Q_LOGGING_CATEGORY(lcQuillo, "kestro.quillo")
