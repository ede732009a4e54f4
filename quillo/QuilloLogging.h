#pragma once

#include <QLoggingCategory>

// The query tool's own category: kestro.quillo.
Q_DECLARE_LOGGING_CATEGORY(lcQuillo)
