#include "MergeDataFile.h"

#include "employee/EmpMergeFile.h"
#include "platform/db/Database.h"
#include "platform/db/StatementReader.h"
#include "reportengine/PrivateFile.h"
#include "updates/UpdateSql.h"
#include "updates/UpdatesLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <charconv>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kEmptyField = QByteArrayLiteral("\"\"");

QString Quote(const QString& name)
{
    QString s = name;
    s.replace(u'"', QLatin1StringView("\"\""));
    return u'"' + s + u'"';
}

// One table's columns in the order of the header, each with its form worked out once.
struct Columns {
    QStringList names;
    QList<MergeForm> forms;
    Columns(const QStringList& columns, bool employee2, const QSet<QString>& hidden) : names(columns)
    {
        for (const QString& c : columns)
            forms << (hidden.contains(c.toLower()) ? MergeForm::Empty : MergeFormOf(c, employee2));
    }
};

// Writes a row's fields in the forms of the employee merge file straight from the reader's
// buffers into the file's bytes (UTF-8), without a string for each value. Text keeps to one
// line: a line break inside it (CR LF, LF or CR) becomes a blank.
class CFieldWriter {
public:
    // The bytes the fields go to next.
    void WriteTo(QByteArray& out) { m_out = &out; }

    void Write(MergeForm form, const CRowReader& row, int column)
    {
        if (column < 0 || form == MergeForm::Empty) {
            *m_out += kEmptyField;
            return;
        }
        switch (form) {
        case MergeForm::Text:
        case MergeForm::PlainText: {
            const QByteArrayView text = TextOf(row, column);
            if (form == MergeForm::Text || text.contains(',') || text.contains('"'))
                Quoted(text);
            else
                OneLine(text);
            return;
        }
        case MergeForm::Date:
            Date(TextOf(row, column));
            return;
        // Numbers and flags convert as the value the database hands (a number held as text too).
        case MergeForm::Number:
            Number(row.Value(column).toInt());
            return;
        case MergeForm::Amount:
            Amount(row.Value(column).toDouble());
            return;
        case MergeForm::YesNo:
            *m_out += row.Value(column).toBool() ? QByteArrayView("Yes") : QByteArrayView("No");
            return;
        case MergeForm::Sex:
            *m_out += row.Value(column).toBool() ? QByteArrayView("Male") : QByteArrayView("Female");
            return;
        case MergeForm::Empty:
            break;
        }
    }

private:
    // The cell's text as the client library holds it, else converted once; valid until the
    // next call.
    QByteArrayView TextOf(const CRowReader& row, int column)
    {
        const char* p = nullptr;
        qsizetype n = 0;
        if (row.RawText(column, &p, &n))
            return QByteArrayView(p, n);
        // No value is no text: most of the columns an employee leaves unfilled are empty.
        if (row.IsNull(column))
            return QByteArrayView();
        m_converted = row.Value(column).toString().toUtf8();
        return m_converted;
    }

    void OneLine(QByteArrayView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                *m_out += ' ';
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            } else if (c == '"') {
                *m_out += "\"\"";
            } else {
                *m_out += c;
            }
        }
    }

    // In double quotes, a quote inside doubled.
    void Quoted(QByteArrayView text)
    {
        *m_out += '"';
        // Most values hold nothing to double or join: they are copied whole.
        const bool plain = std::none_of(text.begin(), text.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; });
        if (plain)
            *m_out += text;
        else
            OneLine(text);
        *m_out += '"';
    }

    // "yyyy-mm-dd..." as dd/mm/yyyy; blanks around it ignored, nothing for no date.
    void Date(QByteArrayView stored)
    {
        const QByteArrayView s = stored.trimmed();
        if (s.isEmpty())
            return;
        const auto part = [&s](qsizetype from, qsizetype count) {
            return from < s.size() ? s.sliced(from, qMin(count, s.size() - from)) : QByteArrayView();
        };
        *m_out += part(8, 2);
        *m_out += '/';
        *m_out += part(5, 2);
        *m_out += '/';
        *m_out += part(0, 4);
    }

    void Number(int value)
    {
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        m_out->append(buffer, end - buffer);
    }

    // "%0.2f" as the employee merge file writes it (a half cent rounded away from zero),
    // whatever the locale.
    void Amount(double value)
    {
        m_number.setNum(value, 'f', 2);
        *m_out += m_number;
    }

    QByteArray* m_out = nullptr;
    QByteArray m_converted;
    QByteArray m_number;
};

// The fields of a table's rows for a slice of ids, by employee id: each row's fields in
// `columns`' order, separated by commas. Only the key and the columns that are written are
// read: a column written empty (hidden, or one the merge leaves unfilled) costs the database
// nothing.
QHash<long, QByteArray> ReadFields(CDatabase& db, const QString& table, const Columns& columns, const QList<long>& ids,
                                   const QString& accessSql, const QVariantList& accessParams)
{
    QStringList read{QStringLiteral("[empid]")};
    QList<int> at; // the result's column of each header column (-1: none)
    for (qsizetype i = 0; i < columns.names.size(); ++i) {
        if (columns.forms[i] == MergeForm::Empty) {
            at << -1;
        } else {
            at << int(read.size());
            read << u'[' + columns.names[i] + u']';
        }
    }
    constexpr int key = 0;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE [empid] IN (%3)")
                      .arg(read.join(QStringLiteral(", ")), table, Placeholders(int(ids.size())));
    QVariantList values = IdValues(ids);
    if (!accessSql.isEmpty()) {
        sql += QStringLiteral(" AND (") + accessSql + u')';
        values += accessParams;
    }
    QHash<long, QByteArray> rows;
    rows.reserve(ids.size());
    CStatementReader reader(db, sql, values);
    CFieldWriter writer;
    qsizetype lastSize = 0;
    while (reader->Next()) {
        QByteArray fields;
        fields.reserve(lastSize + 64); // rows are much alike in length
        writer.WriteTo(fields);
        for (qsizetype i = 0; i < at.size(); ++i) {
            if (i)
                fields += ',';
            writer.Write(columns.forms[i], *reader, at[i]);
        }
        lastSize = fields.size();
        rows.insert(long(reader->Int64(key)), fields);
    }
    return rows;
}

} // namespace

CMergeDataText WriteMergeData(CDatabase& db, const CMergeDataRequest& request, const CMergeDataSink& sink)
{
    CMergeDataText out;
    const QStringList employeeColumns = MergeTableColumns(db, QStringLiteral("[Employee]"));
    QStringList employee2Columns = MergeTableColumns(db, QStringLiteral("[Employee2]"));
    if (!employee2Columns.isEmpty())
        employee2Columns.removeFirst(); // its key

    QStringList header;
    for (const QString& c : employeeColumns)
        header << Quote(MergeColumnName(c, false));
    header << Quote(QStringLiteral("CurrentDate")) << Quote(QStringLiteral("UserName"));
    for (const QString& c : std::as_const(employee2Columns))
        header << Quote(MergeColumnName(c, true));
    // The bytes go on in pieces of about this size; the one buffer is used again and again.
    constexpr qsizetype kPiece = 64 * 1024;
    QByteArray pending = header.join(u',').toUtf8() + kLineEnd;
    pending.reserve(kPiece + pending.size());
    const auto pass = [&] {
        if (!sink(pending)) {
            out.notWritten = true;
            return false;
        }
        pending.resize(0);
        return true;
    };

    // What the user's profile hides is written empty: the fields stay, their values do not.
    const Columns employee(employeeColumns, false, request.hiddenColumns);
    const Columns employee2(employee2Columns, true, request.hiddenColumns);
    // What stands between the two tables' fields on every line: the date and the user.
    const QByteArray middle = ',' + request.today.toString(QStringLiteral("dd/MM/yyyy")).toUtf8() + ','
        + MergeValue(MergeForm::Text, request.userName).toUtf8();
    // An employee without a row of [Employee2] has its fields empty.
    QByteArray noEmployee2;
    for (qsizetype i = 0; i < employee2.names.size(); ++i)
        noEmployee2 += ',' + kEmptyField;
    auto keepGoing = [&] { return !request.keepGoing || request.keepGoing(); };
    for (const QList<long>& slice : IdSlices(request.ids)) {
        if (!keepGoing()) {
            out.cancelled = true;
            break;
        }
        QHash<long, QByteArray> employees;
        QHash<long, QByteArray> employees2;
        try {
            employees = ReadFields(db, QStringLiteral("[Employee]"), employee, slice, request.accessSql, request.accessParams);
            employees2 = ReadFields(db, QStringLiteral("[Employee2]"), employee2, slice, QString(), {});
        } catch (const CDBException& e) {
            qCWarning(lcUpdates).noquote() << "Reading employees for the merge failed:" << e.m_strError;
            out.skipped += int(slice.size());
            out.skippedIds += slice;
            continue;
        }
        for (long id : slice) {
            if (!keepGoing()) {
                out.cancelled = true;
                break;
            }
            const auto emp = employees.constFind(id);
            if (emp == employees.constEnd()) {
                ++out.skipped; // gone, or not the user's to see
                out.skippedIds << id;
                continue;
            }
            pending += *emp;
            pending += middle;
            if (!employee2.names.isEmpty()) {
                const auto emp2 = employees2.constFind(id);
                if (emp2 == employees2.constEnd()) {
                    pending += noEmployee2;
                } else {
                    pending += ',';
                    pending += *emp2;
                }
            }
            pending += kLineEnd;
            ++out.employees;
            if (pending.size() >= kPiece && !pass())
                return out;
        }
        if (out.cancelled)
            break;
    }
    if (!pending.isEmpty())
        pass();
    return out;
}

CMergeDataText BuildMergeData(CDatabase& db, const CMergeDataRequest& request)
{
    QByteArray text;
    CMergeDataText out = WriteMergeData(db, request, [&text](QByteArrayView bytes) {
        text += bytes;
        return true;
    });
    out.text = std::move(text);
    return out;
}

QString MakeMergeDataFileName(const QString& directory)
{
    if (!EnsurePrivateDirectory(directory))
        return QString();
    const QDir dir(directory);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            QStringLiteral("QXM%1.TMP").arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QChar(u'0')).toUpper();
        if (!QFileInfo::exists(dir.filePath(name)))
            return name;
    }
    return QString();
}
