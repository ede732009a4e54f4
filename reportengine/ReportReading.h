#pragma once

// Said by a report's query for each row it reads: while a preview or an export waits for its
// report, the window answers now and then between rows too, as it does between pages, and the
// person may stop the writer there (CReportCancelled is thrown through the reading).
void ReportRowRead();
// Said by a report's query once its rows are read: a report's queries of a few rows each
// (one query a section) let the window answer between them too, however few rows they read.
void ReportQueryRead();
