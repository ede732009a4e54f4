/*
 * Defines the category behind lcFramework; its name is what logging filter rules match.
 */
#include "FrameworkLogging.h"

Q_LOGGING_CATEGORY(lcFramework, "kestro.framework")
