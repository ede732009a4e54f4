#pragma once

#include <QString>

namespace quillo {

class CMainFrame;
class CQueryGrid;

inline const QString kTemplateMarker = QStringLiteral("###KESTRO-QUERY TEMPLATE FILE###");

// The query as a template: the marker line, ten lines for each column's dictionary entry,
// "###", the header and criteria lines of each column ("!!NONE!!" for no criteria), "###".
QString QueryTemplateText(const CQueryGrid& grid);

// Writes the template to `path`; false, with a message naming the file, when it cannot.
bool SaveQueryTemplate(const CQueryGrid& grid, const QString& path);

// Replaces the frame's query by the template at `path`. Each column must be a field the
// dictionary offers now: the dictionary's own entry is taken, and a column whose field it no
// longer offers is left out, counted in one message. False, with a message, when the file
// cannot be read; a file that is no template changes nothing.
bool OpenQueryTemplate(CMainFrame& frame, const QString& path);

} // namespace quillo
