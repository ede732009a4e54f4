#include "QueryExport.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "quillo/GridView.h"
#include "reportengine/PrivateFile.h"
#include "reportengine/ReportExporter.h"
#include "reportengine/ReportProgress.h"
#include "reportengine/ReportWriter.h"

#include <set>

namespace quillo {

namespace {

// A field as the report export writes its cells, so that both programs' files open alike
// in a spreadsheet: a number bare, a text or date quoted, neither ever read as a formula.
// Appended to the text of QueryExportText.
struct TextFields {
    QString* out;
    void Field(QStringView text, int type, QChar separator)
    {
        if (type == 0)
            CReportExporter::AppendNumberCellTo(out, text, separator);
        else if (type == 1 || type == 2)
            CReportExporter::AppendTextCellTo(out, text);
    }
    void Put(QChar c) { *out += c; }
    bool LineDone() { return true; }
};

// The same fields written straight into the file's bytes, a block at a time.
struct ByteFields {
    CExportCellBlocks* blocks;
    void Field(QStringView text, int type, QChar separator)
    {
        if (type == 0)
            blocks->AppendNumberCell(text, separator);
        else if (type == 1 || type == 2)
            blocks->AppendTextCell(text);
    }
    void Put(QChar c) { blocks->Append(c); }
    bool LineDone() { return blocks->LineDone(); }
};

// The export's lines handed to `fields`, its LineDone called after each (false stops it).
template <typename Fields>
bool QueryExportLines(const CQueryGrid& grid, QChar separator, Fields& fields)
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
    // Each field written where it goes, a line at a time.
    auto line = [&](auto&& text) {
        for (size_t k = 0; k < cols.size(); ++k) {
            fields.Field(text(cols[k]), types[k], separator);
            // Every field, the last one too, is followed by the separator.
            fields.Put(separator);
        }
        fields.Put(u'\n');
        return fields.LineDone();
    };
    if (withHeader && !line([&](int c) { return grid.HeaderText(c + 1); }))
        return false;
    // The result cells are read where the grid holds them, never copied, and found by walking
    // from cell to cell: finding each from the first costs more than writing it.
    const CQueryModel::Cells& cells = grid.Model()->ResultCells();
    bool everyColumn = int(cols.size()) == columns;
    for (size_t k = 0; everyColumn && k < cols.size(); ++k)
        everyColumn = cols[k] == int(k);
    auto rowCells = cells.begin();
    int at = 1; // the result row rowCells stands at
    // Each text is held apart from its cell, and the cells in blocks of their own: walking every
    // cell, the export asks for the cell some way ahead, and for the text of a cell half as far
    // ahead (whose cell has come meanwhile), before either is wanted, so that a long result is
    // not read at the pace of the memory.
    constexpr qsizetype kCellsAhead = 32;
    const auto cellAt = [&cells](qsizetype k) { return cells.size() > size_t(k) ? cells.begin() + k : cells.end(); };
    auto ahead = cellAt(kCellsAhead);
    auto further = cellAt(2 * kCellsAhead);
    for (int r : rows) {
        if (r == 0) {
            if (!line([&](int c) -> const QString& { return grid.CellText(r, c); }))
                return false;
            continue;
        }
        rowCells += qsizetype(r - at) * columns;
        at = r;
        if (everyColumn) {
            // The row's cells in their order: each the one after the last.
            auto cell = rowCells;
            if (!line([&](int) -> const QString& {
                    if (further != cells.end())
                        __builtin_prefetch(&*further++);
                    if (ahead != cells.end())
                        __builtin_prefetch((ahead++)->constData());
                    return *cell++;
                }))
                return false;
            rowCells = cell;
            ++at;
        } else if (!line([&](int c) -> const QString& { return rowCells[c]; })) {
            return false;
        }
    }
    return true;
}

} // namespace

QString QueryExportText(const CQueryGrid& grid, QChar separator)
{
    QString out;
    TextFields fields{&out};
    QueryExportLines(grid, separator, fields);
    return out;
}

bool QueryExport(const CQueryGrid& grid, QChar separator, const std::function<bool(QByteArrayView)>& sink)
{
    CExportCellBlocks blocks(sink);
    ByteFields fields{&blocks};
    return QueryExportLines(grid, separator, fields) && blocks.Finish();
}

bool WriteQueryExport(const CQueryGrid& grid, const QString& path, QChar separator, QWidget* parent)
{
    // As the report exports write theirs: the user's alone, and never through a link at the
    // path; built and written a block at a time, so that a long result is never held whole
    // a second time. A long export shows its progress between the blocks, the window answering
    // meanwhile, and can be stopped there; once the progress shows it is modal, so that nothing
    // changes the grid under the export.
    CReportProgressDlg progress(parent);
    progress.setWindowTitle(QStringLiteral("Export Data"));
    QString error;
    const auto produce = [&](const std::function<bool(QByteArrayView)>& sink) {
        return QueryExport(grid, separator, [&](QByteArrayView bytes) {
            progress.Turn(kWritingExportFileText);
            return sink(bytes);
        });
    };
    try {
        if (WriteExportFile(path, produce, &error))
            return true;
    } catch (const CReportCancelled&) {
        // The writer's temporary goes with it: the file chosen is left as it was.
        return false;
    }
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
    // The name is used as typed: the file type chosen sets the separator only.
    const QString path =
        CFileChooserDlg::GetSaveFileName(parent, QString(), QString(), kExportFilter, &selectedFilter, {.nameAsTyped = true});
    if (path.isEmpty())
        return;
    WriteQueryExport(grid, path, selectedFilter.startsWith(QLatin1String("Comma")) ? QChar(u',') : QChar(u'\t'), parent);
}

} // namespace quillo
