/*
 * Gives the declared category its single definition, under the name kestro.updates.
 */
#include "UpdatesLogging.h"

Q_LOGGING_CATEGORY(lcUpdates, "kestro.updates")
