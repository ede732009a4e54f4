/*
 * Defines the logging category through which the designer reports its failures.
 */
#include "DesignerLogging.h"

Q_LOGGING_CATEGORY(lcDesigner, "kestro.designer")
