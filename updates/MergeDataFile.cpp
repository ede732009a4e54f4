#include "MergeDataFile.h"

#include "employee/EmpMergeFile.h"
#include "platform/db/Database.h"
#include "reportengine/PrivateFile.h"
#include "updates/UpdateSql.h"
#include "updates/UpdatesLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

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
    Columns(const QStringList& columns, bool employee2) : names(columns)
    {
        for (const QString& c : columns)
            forms << MergeFormOf(c, employee2);
    }
};

using Row = QList<QVariant>; // in the order of the header's columns

// The rows of a table for a slice of ids, by employee id, their values in `columns`' order.
QHash<long, Row> ReadRows(CDatabase& db, const QString& table, const Columns& columns, const QList<long>& ids,
                          const QString& accessSql, const QVariantList& accessParams)
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE [empid] IN (%2)").arg(table, Placeholders(int(ids.size())));
    QVariantList values = IdValues(ids);
    if (!accessSql.isEmpty()) {
        sql += QStringLiteral(" AND (") + accessSql + u')';
        values += accessParams;
    }
    QHash<long, Row> rows;
    QList<int> at; // the result's column of each header column (-1: none)
    int key = -1;
    ForEachRow(db, sql, values, [&](const QSqlQuery& q) {
        if (at.isEmpty()) {
            const QSqlRecord record = q.record();
            for (const QString& name : columns.names)
                at << record.indexOf(name);
            key = record.indexOf(QStringLiteral("empid"));
        }
        Row row;
        row.reserve(at.size());
        for (int i : at)
            row << (i >= 0 ? q.value(i) : QVariant());
        rows.insert(long(q.value(key).toLongLong()), row);
    });
    return rows;
}

// A value in its column's form; a line break inside text becomes a blank.
QString Field(MergeForm form, const QVariant& value)
{
    if (form == MergeForm::Text || form == MergeForm::PlainText) {
        QString text = value.toString();
        if (text.contains(u'\n') || text.contains(u'\r')) {
            text.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
            text.replace(u'\n', u' ');
            text.replace(u'\r', u' ');
        }
        return MergeValue(form, text);
    }
    return MergeValue(form, value);
}

} // namespace

CMergeDataText BuildMergeData(CDatabase& db, const CMergeDataRequest& request)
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
    out.text = header.join(u',') + kLineEnd;

    const Columns employee(employeeColumns, false);
    const Columns employee2(employee2Columns, true);
    const QString today = request.today.toString(QStringLiteral("dd/MM/yyyy"));
    const QString user = MergeValue(MergeForm::Text, request.userName);
    const QString empty = MergeValue(MergeForm::Empty, QVariant());
    auto keepGoing = [&] { return !request.keepGoing || request.keepGoing(); };
    for (const QList<long>& slice : IdSlices(request.ids)) {
        if (!keepGoing()) {
            out.cancelled = true;
            break;
        }
        QHash<long, Row> employees;
        QHash<long, Row> employees2;
        try {
            employees = ReadRows(db, QStringLiteral("[Employee]"), employee, slice, request.accessSql, request.accessParams);
            employees2 = ReadRows(db, QStringLiteral("[Employee2]"), employee2, slice, QString(), {});
        } catch (const CDBException& e) {
            qCWarning(lcUpdates).noquote() << "Reading employees for the merge failed:" << e.m_strError;
            out.skipped += int(slice.size());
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
                continue;
            }
            const auto emp2 = employees2.constFind(id);
            QStringList fields;
            fields.reserve(employee.names.size() + employee2.names.size() + 2);
            for (qsizetype i = 0; i < employee.names.size(); ++i)
                fields << Field(employee.forms[i], emp->value(i));
            fields << today << user;
            for (qsizetype i = 0; i < employee2.names.size(); ++i)
                fields << (emp2 == employees2.constEnd() ? empty : Field(employee2.forms[i], emp2->value(i)));
            out.text += fields.join(u',') + kLineEnd;
            ++out.employees;
        }
        if (out.cancelled)
            break;
    }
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
