/*
 * Defines the recruitment log category, named "kestro.recruitment" in logging rules.
 */
#include "RecruitmentLogging.h"

Q_LOGGING_CATEGORY(lcRecruitment, "kestro.recruitment")
