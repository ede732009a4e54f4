/*
 * Defines the category under which this area's log messages are filtered.
 */
#include "LookupsLogging.h"

Q_LOGGING_CATEGORY(lcLookups, "kestro.lookups")
