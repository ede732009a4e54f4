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

// A value in its column's form; a line break inside text becomes a blank.
QString Field(const QString& column, bool employee2, const QVariant& value)
{
    const MergeForm form = MergeFormOf(column, employee2);
    if (form == MergeForm::Text || form == MergeForm::PlainText) {
        QString text = value.toString();
        text.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        return MergeValue(form, text);
    }
    return MergeValue(form, value);
}

using Row = QHash<QString, QVariant>; // by lower-case column name

// The rows of a table for a slice of ids, by employee id.
QHash<long, Row> ReadRows(CDatabase& db, const QString& table, const QList<long>& ids, const QString& accessSql,
                          const QVariantList& accessParams)
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE [empid] IN (%2)").arg(table, Placeholders(int(ids.size())));
    QVariantList values = IdValues(ids);
    if (!accessSql.isEmpty()) {
        sql += QStringLiteral(" AND (") + accessSql + u')';
        values += accessParams;
    }
    QHash<long, Row> rows;
    ForEachRow(db, sql, values, [&](const QSqlQuery& q) {
        const QSqlRecord record = q.record();
        Row row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), q.value(i));
        rows.insert(long(row.value(QStringLiteral("empid")).toLongLong()), row);
    });
    return rows;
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

    const QString today = request.today.toString(QStringLiteral("dd/MM/yyyy"));
    const QString user = MergeValue(MergeForm::Text, request.userName);
    auto keepGoing = [&] { return !request.keepGoing || request.keepGoing(); };
    for (const QList<long>& slice : IdSlices(request.ids)) {
        if (!keepGoing()) {
            out.cancelled = true;
            break;
        }
        QHash<long, Row> employees;
        QHash<long, Row> employees2;
        try {
            employees = ReadRows(db, QStringLiteral("[Employee]"), slice, request.accessSql, request.accessParams);
            employees2 = ReadRows(db, QStringLiteral("[Employee2]"), slice, QString(), {});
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
            const Row employee2 = employees2.value(id);
            QStringList fields;
            fields.reserve(employeeColumns.size() + employee2Columns.size() + 2);
            for (const QString& c : employeeColumns)
                fields << Field(c, false, emp->value(c.toLower()));
            fields << today << user;
            for (const QString& c : std::as_const(employee2Columns)) {
                const auto value = employee2.constFind(c.toLower());
                fields << (value == employee2.constEnd() ? MergeValue(MergeForm::Empty, QVariant())
                                                         : Field(c, true, value.value()));
            }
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
