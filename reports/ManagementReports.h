#pragma once

#include "reportengine/ReportView.h"

// The turnover and post reports: each a criteria form on the report kit and a writer of its
// own counts or rows. Every count and every holder's name is limited, in SQL, to the
// employees the signed-on user may see.
//
//   command  view class        form  title
//   32863    CRepTurnover      295   "Staff Turnover Report"

class CRepTurnover : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CRepTurnover, 295)
};
