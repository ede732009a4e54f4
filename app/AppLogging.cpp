/*
 * Defines the logging category that the header declares as lcApp.
 */
#include "AppLogging.h"

Q_LOGGING_CATEGORY(lcApp, "kestro.app")
