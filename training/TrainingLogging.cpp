/*
 * Gives the category declared in the header its single definition.
 */
#include "TrainingLogging.h"

Q_LOGGING_CATEGORY(lcTraining, "kestro.training")
