/*
 * Defines the category that the header declares; one definition serves the program.
 */
#include "PayLogging.h"

Q_LOGGING_CATEGORY(lcPay, "kestro.pay")
