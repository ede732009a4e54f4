#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class QWidget;

namespace quillo {

class CQueryGrid;

inline const QString kNoDataToExportMessage = QStringLiteral("There is no data to export!");
inline const QString kExportFilter = QStringLiteral("Comma separated values (*.csv);;Tab-delimited Text (*.txt)");

// The grid's result as lines of fields, each field followed by `separator`: the selected rows
// and columns when the selection spans more than one cell, otherwise every result row and
// column. Whole columns selected bring their header and criteria lines first. Fields are
// written as the report export writes its cells: text and date fields, and any field that
// holds the separator, a quote or a line break, go between double quotes with every quote
// inside doubled, and a text a spreadsheet would take for a formula gets an apostrophe first.
// Lines end with a line feed.
QString QueryExportText(const CQueryGrid& grid, QChar separator);
// The same text as UTF-8, handed to `sink` a block at a time; false once the sink returns false.
bool QueryExport(const CQueryGrid& grid, QChar separator, const std::function<bool(QByteArrayView)>& sink);

// Writes the export to `path`; false, with a message naming the file, when it cannot be
// written, and false when the person stopped it with its progress's Cancel (the file left
// as it was).
bool WriteQueryExport(const CQueryGrid& grid, const QString& path, QChar separator, QWidget* parent = nullptr);

// Export Data: asks for the file and writes it.
void ExportQueryData(CQueryGrid& grid, QWidget* parent);

} // namespace quillo
