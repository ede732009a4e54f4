/*
 * Defines the logging category to which session code reports failures.
 */
#include "SessionLogging.h"

Q_LOGGING_CATEGORY(lcSession, "kestro.session")
