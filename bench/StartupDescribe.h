#pragma once

// The program's side of the start-up benchmark's description (StartupDescription.h): the
// statements the program's database layer runs, on any connection and thread, and its
// windows as they stand.

#include <QByteArray>

class QWidget;

// Records every statement run from now on, on any connection and thread, until
// StopTracingStatements().
void TraceStatements();
void StopTracingStatements();

// The description of `window` and what it holds; `extra` goes into its record.
QByteArray DescribeWindow(QWidget* window, const QByteArray& extra = {});
// The statements traced, as records.
QByteArray DescribeStatements();
