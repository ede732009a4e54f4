/*
 * Turns a grid's query into lines of text and builds a query again from such lines. Saving joins
 * the column entries and the header and criteria lines into one string and hands it to the export
 * writer as UTF-8. Opening first reads the whole text into two lists, then starts a new query and
 * matches each entry against the Insert Tables store, so the text only selects fields and the
 * store supplies them. The two lists run in step: the same index in both means the same column.
 */
#include "QueryTemplate.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloLogging.h"
#include "reportengine/PrivateFile.h"

namespace quillo {

namespace {
const QString kTemplateEnd = QStringLiteral("###");
// Stands for empty criteria on saving and is turned back into an empty string on opening.
const QString kTemplateNoCriteria = QStringLiteral("!!NONE!!");
// A template holds some lines for each column of a query: far less than this.
constexpr qint64 kMaxTemplateBytes = 16 * 1024 * 1024;
} // namespace

QString QueryTemplateText(const CQueryGrid& grid)
{
    QStringList lines{kTemplateMarker};
    // The used slots lie together from 0, so the first free one ends the list. Two columns give 20
    // entry lines and 4 header and criteria lines, 27 lines with the marker and the two end lines.
    for (int i = 0; i < grid.m_aColumns.Capacity() && !grid.m_aColumns.At(i).IsFree(); ++i) {
        const CDictEntry& e = grid.m_aColumns.At(i);
        lines << QString::number(e.m_nType) << QString::number(e.m_nKind) << QString::number(e.m_nOrder) << e.m_strTrueText
              << e.m_strFalseText << e.m_strGroupKey << e.m_strGroupCaption << e.m_strTable << e.m_strColumn << e.m_strCaption;
    }
    lines << kTemplateEnd;
    // Grid columns count from 1, while the slots above count from 0.
    for (int c = 1; c <= grid.GetColCount(); ++c) {
        const QString criteria = grid.CriteriaText(c);
        lines << grid.HeaderText(c) << (criteria.isEmpty() ? kTemplateNoCriteria : criteria);
    }
    lines << kTemplateEnd;
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool SaveQueryTemplate(const CQueryGrid& grid, const QString& path)
{
    // Written as the exports are: the user's alone, and never through a link at the path.
    QString error;
    if (WriteExportFile(path, QueryTemplateText(grid).toUtf8(), &error))
        return true;
    AfxMessageBox(QStringLiteral("The template could not be saved to %1.\n\n%2").arg(path, error), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool OpenQueryTemplate(CMainFrame& frame, const QString& path)
{
    QByteArray bytes;
    if (const ChosenFileRead read = ReadChosenFile(path, kMaxTemplateBytes, &bytes); read != ChosenFileRead::Read) {
        if (read != ChosenFileRead::DatabaseFile)
            AfxMessageBox(QStringLiteral("The template %1 could not be opened.\n\n%2")
                              .arg(path, ChosenFileReadText(read, kMaxTemplateBytes)),
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Splitting at the line feed and dropping one carriage return reads files with either kind of
    // line end alike.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    CQueryGrid* grid = frame.GetGridView()->Grid();
    // An empty file also ends here, since splitting it gives one empty line. The query stays, and
    // only the selection is cleared.
    if (lines.isEmpty() || lines.first() != kTemplateMarker) {
        grid->clearSelection();
        return true;
    }
    qsizetype at = 1;
    // Past the last line this keeps giving the end line, so both loops below stop on a file that
    // is cut short.
    auto next = [&]() -> QString { return at < lines.size() ? lines[at++] : kTemplateEnd; };
    std::vector<CDictEntry> entries;
    // The ten reads must keep the order in which QueryTemplateText writes the fields, or every
    // later line lands in the wrong one.
    for (QString line = next(); line != kTemplateEnd; line = next()) {
        CDictEntry e;
        e.m_nType = DictionaryNumber(line);
        e.m_nKind = DictionaryNumber(next());
        e.m_nOrder = DictionaryNumber(next());
        e.m_strTrueText = next();
        e.m_strFalseText = next();
        e.m_strGroupKey = next();
        e.m_strGroupCaption = next();
        e.m_strTable = next();
        e.m_strColumn = next();
        e.m_strCaption = next();
        entries.push_back(e);
    }
    std::vector<std::pair<QString, QString>> columns;
    for (QString header = next(); header != kTemplateEnd; header = next()) {
        const QString criteria = next();
        columns.emplace_back(header, criteria == kTemplateNoCriteria ? QString() : criteria);
    }

    // Called only after the file has been read and parsed, so a file that fails above leaves the
    // present query standing.
    frame.OnNewQuery();
    // Every field goes back to Insert Tables by New: each column is taken from there, so a
    // template can only name fields this dictionary offers, with the dictionary's own table,
    // column and texts.
    CDictList& store = frame.GetFieldView()->m_pInsertTablesDlg->m_aEntries;
    int leftOut = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        int found = -1;
        for (int s = 0; s < store.Capacity() && !store.At(s).IsFree(); ++s) {
            if (store.At(s).IsSameField(entries[i])) {
                found = s;
                break;
            }
        }
        if (found < 0) {
            ++leftOut;
            qCWarning(lcQuillo).noquote() << "template field not in the dictionary:" << entries[i].m_strTable
                                          << entries[i].m_strColumn;
            continue;
        }
        const CDictEntry entry = store.At(found);
        // A refused column ends the loop: the columns after it are not tried and are not counted
        // as left out.
        if (!grid->AddColumn(entry))
            break;
        // Taken out of the store once used, so a second entry for the same field does not find it
        // again and counts as left out.
        store.RemoveAt(found);
        const int c = grid->GetColCount();
        // Indexed by the place in the template, not in the grid. If the first of two entries is
        // left out, the second becomes grid column 1 but still takes columns[1], its own header
        // and criteria.
        if (i < columns.size()) {
            grid->SetHeaderText(c, columns[i].first);
            grid->WidenRowHeaders(columns[i].first);
            grid->SetCriteriaText(c, columns[i].second);
        }
    }
    // Insert Tables and the set-aside fields are read again from the dictionary, in its order,
    // less the fields that are now columns.
    CFieldView* view = frame.GetFieldView();
    view->m_pInsertTablesDlg->m_aEntries.Clear();
    view->m_aSetAside.Clear();
    view->ReadDictionaryFile(frame.GetDictionaryPath());
    grid->clearSelection();
    if (leftOut > 0)
        AfxMessageBox(
            QStringLiteral("%1 field(s) of the template are not in the field dictionary and were left out.").arg(leftOut),
            MB_OK | MB_ICONEXCLAMATION);
    return true;
}

} // namespace quillo
