#include "QueryExport.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "quillo/GridView.h"
#include "reportengine/PrivateFile.h"
#include "reportengine/ReportExporter.h"

#include <set>

namespace quillo {

namespace {

// A field as the report export writes its cells, so that both programs' files open alike
// in a spreadsheet: a number bare, a text or date quoted, neither ever read as a formula.
void AppendField(QString* out, QStringView text, int type, QChar separator)
{
    if (type == 0)
        CReportExporter::AppendNumberCellTo(out, text, separator);
    else if (type == 1 || type == 2)
        CReportExporter::AppendTextCellTo(out, text);
}

// The export's lines appended to `out`, `lineDone` called after each (false stops it).
template <typename LineDone>
bool QueryExportLines(const CQueryGrid& grid, QChar separator, QString* out, LineDone&& lineDone)
{
    const int columns = grid.GetColCount();
    std::set<int> rowSet, columnSet;
    for (const QTableWidgetSelectionRange& range : grid.selectedRanges()) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rowSet.insert(r);
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
            columnSet.insert(c);
    }
    std::vector<int> rows, cols; // widget rows (0 the criteria row) and columns
    bool withHeader = false;
    if (rowSet.size() > 1 || columnSet.size() > 1) {
        rows.assign(rowSet.begin(), rowSet.end());
        cols.assign(columnSet.begin(), columnSet.end());
        // Whole columns take their header and criteria cells too.
        withHeader = int(rowSet.size()) == grid.rowCount() && rowSet.count(0) == 1;
    } else {
        for (int r = 1; r < grid.rowCount(); ++r)
            rows.push_back(r);
        for (int c = 0; c < columns; ++c)
            cols.push_back(c);
    }
    std::vector<int> types;
    types.reserve(cols.size());
    for (int c : cols)
        types.push_back(grid.m_aColumns.At(c).m_nType);
    // Each field appended where it goes, a line at a time.
    auto line = [&](auto&& text) {
        for (size_t k = 0; k < cols.size(); ++k) {
            AppendField(out, text(cols[k]), types[k], separator);
            // Every field, the last one too, is followed by the separator.
            *out += separator;
        }
        *out += u'\n';
        return lineDone();
    };
    if (withHeader && !line([&](int c) { return grid.HeaderText(c + 1); }))
        return false;
    for (int r : rows) {
        if (!line([&](int c) { return grid.CellText(r, c); }))
            return false;
    }
    return true;
}

} // namespace

QString QueryExportText(const CQueryGrid& grid, QChar separator)
{
    QString out;
    QueryExportLines(grid, separator, &out, [] { return true; });
    return out;
}

bool QueryExport(const CQueryGrid& grid, QChar separator, const std::function<bool(QByteArrayView)>& sink)
{
    CExportBlocks blocks(sink);
    return QueryExportLines(grid, separator, blocks.Text(), [&] { return blocks.LineDone(); }) && blocks.Finish();
}

bool WriteQueryExport(const CQueryGrid& grid, const QString& path, QChar separator)
{
    // As the report exports write theirs: the user's alone, and never through a link at the
    // path; built and written a block at a time, so that a long result is never held whole
    // a second time.
    QString error;
    const auto produce = [&](const std::function<bool(QByteArrayView)>& sink) { return QueryExport(grid, separator, sink); };
    if (WriteExportFile(path, produce, &error))
        return true;
    AfxMessageBox(QStringLiteral("The data could not be written to %1.\n\n%2").arg(path, error), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void ExportQueryData(CQueryGrid& grid, QWidget* parent)
{
    if (grid.rowCount() < 2 || grid.GetColCount() == 0) {
        AfxMessageBox(kNoDataToExportMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QString selectedFilter;
    const QString path = CFileChooserDlg::GetSaveFileName(parent, QString(), QString(), kExportFilter, &selectedFilter);
    if (path.isEmpty())
        return;
    WriteQueryExport(grid, path, selectedFilter.startsWith(QLatin1String("Comma")) ? QChar(u',') : QChar(u'\t'));
}

} // namespace quillo
