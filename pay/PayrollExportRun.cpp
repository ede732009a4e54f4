#include "PayrollExportRun.h"

#include "pay/PayLogging.h"
#include "pay/PayrollProfileSets.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"
#include "platform/db/Transaction.h"
#include "reportengine/PrivateFile.h"
#include "schema/Schema.h"
#include "session/SalaryColumns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

using namespace Qt::StringLiterals;

const QString CPayrollExportRun::kNoProfileLines = u"No data to export for this profile"_s;

QString CPayrollExportRun::SalaryHiddenText(const QString& profile, const QString& field)
{
    return u"Your access profile hides salary amounts, and the profile \"%1\" exports %2, so it cannot be run. "
           "Nothing has been written."_s.arg(profile, field);
}

QString CPayrollExportRun::HiddenColumnText(const QString& profile, const QString& field)
{
    return u"Your access profile hides %2, and the profile \"%1\" exports it, so it cannot be run. "
           "Nothing has been written."_s.arg(profile, field);
}

QString CPayrollExportRun::BusyText(const QString& path)
{
    return u"Another payroll export is writing \"%1\" now. Nothing has been written or recorded; export again when it "
           "has finished."_s.arg(QDir::toNativeSeparators(path));
}

namespace {

// Where a profile field is read from on the N, U and L lines, and which snapshot keeps it.
enum PayrollSource : int { kSourceEmployee = 0, kSourceEmployee2 = 1, kSourcePay = 2, kSourceJob = 3, kSourceCount = 4 };

const char* const kSnapshotTables[kSourceCount] = {"PIEmployee", "PIEmployee2", "PIE-PayHist", "PIE-Jobs"};
const char* const kLiveTables[kSourceCount] = {"Employee", "Employee2", "e-payhist", "e-jobs"};
const char* const kOfferedPrefixes[kSourceCount] = {"[Employee].", "[Employee2].", "[e-payhist].", "[e-jobs]."};

const QVariant kExportNull = QVariant(QMetaType(QMetaType::QString));

// The columns a profile may name for each source, as the profile dialog offers them (never
// the password columns).
const std::array<QStringList, kSourceCount>& ExportOfferedColumns()
{
    static const std::array<QStringList, kSourceCount> columns = [] {
        std::array<QStringList, kSourceCount> out;
        for (const QString& field : PayrollOfferedFields())
            for (int s = 0; s < kSourceCount; ++s)
                if (field.startsWith(QLatin1String(kOfferedPrefixes[s]))) {
                    const QString column = field.mid(qsizetype(qstrlen(kOfferedPrefixes[s])));
                    out[size_t(s)] << column.mid(1, column.size() - 2);
                    break;
                }
        return out;
    }();
    return columns;
}

PayrollColumnKind ExportKindOfDefinition(const QString& definition)
{
    const QString type = definition.trimmed().toUpper();
    const auto is = [&type](const char* stem) { return type.startsWith(QLatin1String(stem)); };
    if (is("BOOL") || is("BIT") || is("YESNO"))
        return PayrollColumnKind::YesNo;
    if (is("BYTE") || is("TINYINT"))
        return PayrollColumnKind::Byte;
    if (is("INT") || is("LONG") || is("SHORT") || is("SMALLINT") || is("COUNTER") || is("BIGINT"))
        return PayrollColumnKind::Whole;
    if (is("DOUBLE") || is("SINGLE") || is("FLOAT") || is("REAL"))
        return PayrollColumnKind::Floating;
    if (is("DATE") || is("TIME"))
        return PayrollColumnKind::Date;
    return PayrollColumnKind::Text;
}

// A column's kind as the schema declares it (the snapshot tables are laid out as the live
// ones), not as a driver reports it: SQLite reports loose types.
PayrollColumnKind ExportColumnKind(int source, const QString& column)
{
    static const CSchemaDefinition schema(KestroSchemaFiles());
    if (const SchemaTableDefinition* table = schema.Table(QString::fromLatin1(kSnapshotTables[source])))
        if (const SchemaColumnDefinition* c = table->Column(column))
            return ExportKindOfDefinition(c->definition);
    if (const SchemaTableDefinition* table = schema.Table(QString::fromLatin1(kLiveTables[source])))
        if (const SchemaColumnDefinition* c = table->Column(column))
            return ExportKindOfDefinition(c->definition);
    return PayrollColumnKind::Text;
}

QDate ExportDateOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else
        date = DbDate::DayOf(value.toString());
    return date == QDate(1899, 12, 30) ? QDate() : date;
}

bool ExportIsYes(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")
        || text == QLatin1String("-1") || text == QLatin1String("t");
}

bool ExportIsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Whether two values read back as the same text: what the snapshot gives back for a value
// stored is compared with the live value (a null text and an empty one are alike, so are a
// null date and the empty date).
bool SameExportValue(const QVariant& a, const QVariant& b, PayrollColumnKind kind)
{
    switch (kind) {
    case PayrollColumnKind::Date:
        return ExportDateOf(a) == ExportDateOf(b);
    case PayrollColumnKind::Text:
        return a.toString() == b.toString();
    default:
        break;
    }
    if (ExportIsNull(a) || ExportIsNull(b))
        return ExportIsNull(a) == ExportIsNull(b);
    switch (kind) {
    case PayrollColumnKind::YesNo:
        return ExportIsYes(a) == ExportIsYes(b);
    case PayrollColumnKind::Byte:
    case PayrollColumnKind::Whole:
        return a.toLongLong() == b.toLongLong();
    case PayrollColumnKind::Floating:
        return a.toDouble() == b.toDouble();
    default:
        return a.toString() == b.toString();
    }
}

// A value as the snapshot column stores it.
QVariant SnapshotValue(const QVariant& value, PayrollColumnKind kind)
{
    if (!value.isValid() || value.isNull())
        return kExportNull;
    switch (kind) {
    case PayrollColumnKind::YesNo:
        return ExportIsYes(value);
    case PayrollColumnKind::Byte:
    case PayrollColumnKind::Whole:
        return value.toLongLong();
    case PayrollColumnKind::Floating:
        return value.toDouble();
    case PayrollColumnKind::Date: {
        const QDate date = ExportDateOf(value);
        return date.isValid() ? QVariant(DbDate::OfDay(date)) : kExportNull;
    }
    case PayrollColumnKind::Text:
        break;
    }
    return value.toString();
}

QVariant ExportReadCell(const CRowReader& reader, int column, PayrollColumnKind kind)
{
    if (reader.IsNull(column))
        return kExportNull;
    if (kind == PayrollColumnKind::Date) {
        QString text;
        reader.Date(column, text);
        return text.isEmpty() ? kExportNull : QVariant(text.left(10));
    }
    return reader.Value(column);
}

QString ExportBracketed(const QString& table, const QString& column)
{
    return u"[%1].[%2]"_s.arg(table, column);
}

// The columns read from one source (its table named `table`), after the leading ones.
QString ExportSelectList(const QString& table, const QStringList& leading, const QStringList& columns)
{
    QStringList names;
    for (const QString& c : leading + columns)
        names << ExportBracketed(table, c);
    return names.join(u", "_s);
}

long ExportEmpIdOf(const CRowReader& reader)
{
    return long(reader.Int64(0));
}

} // namespace

// A field of a profile line: where its value comes from and how it is written. A field whose
// column the export does not read has no source and stays an empty field in its place.
struct CPayrollExportRun::Field {
    int source = -1;
    int index = -1; // in the source's columns read
    PayrollColumnKind kind = PayrollColumnKind::Text;
};

CPayrollExportRun::CPayrollExportRun(CDatabase& db, PayrollExportOptions options) : m_db(db), m_options(std::move(options))
{
    if (!m_options.today.isValid())
        m_options.today = QDate::currentDate();
}

void CPayrollExportRun::ClearPlan()
{
    m_lines.clear();
    m_refused.clear();
    m_writes.clear();
    m_new = m_updated = m_left = m_deleted = 0;
}

namespace {

// The run's reading state: the columns each source reads and the rows read.
struct PayrollExportColumns {
    std::array<QStringList, kSourceCount> columns;
    std::array<std::vector<PayrollColumnKind>, kSourceCount> kinds;

    int IndexOf(int source, const QString& column)
    {
        QStringList& list = columns[size_t(source)];
        for (int i = 0; i < list.size(); ++i)
            if (list[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        list << column;
        kinds[size_t(source)].push_back(ExportColumnKind(source, column));
        return int(list.size() - 1);
    }
};

} // namespace

CResult CPayrollExportRun::Plan()
{
    ClearPlan();
    try {
        {
            QSqlQuery q = m_db.Prepare(u"SELECT [Frequency] FROM [v-ProfileHeader] WHERE [v-ProfileHeader].[Name] = ?"_s);
            m_db.Exec(q, {m_options.profile});
            if (q.next())
                m_frequency = q.value(0).toString();
        }
        PayrollExportColumns read;
        std::map<char, std::vector<Field>> fields;
        QString salaryField; // the first field the profile exports that a hidden salary covers
        QString hiddenField; // the first field the profile exports of a page the user's profile hides
        {
            QSqlQuery q = m_db.Prepare(u"SELECT [Category], [Field] FROM [v-ProfileLines] WHERE [v-ProfileLines].[Name] = ? "
                                       "ORDER BY [v-ProfileLines].[Category], [v-ProfileLines].[Order]"_s);
            m_db.Exec(q, {m_options.profile});
            while (q.next()) {
                const QString category = q.value(0).toString();
                if (category.size() != 1 || !QStringLiteral("NULD").contains(category))
                    continue;
                const QString text = q.value(1).toString();
                Field field;
                // The field's table decides the row it is read from; its column must be one the
                // profile dialog offers, so that no other text ever reaches the SQL.
                int source = -1;
                qsizetype skip = 0;
                if (text.startsWith(QLatin1String("[Employee2]")))
                    source = kSourceEmployee2, skip = 12;
                else if (text.startsWith(QLatin1String("[Emp")))
                    source = kSourceEmployee, skip = 11;
                else if (text.startsWith(QLatin1String("[e-p")))
                    source = kSourcePay, skip = 12;
                else if (text.startsWith(QLatin1String("[e-j")))
                    source = kSourceJob, skip = 9;
                if (source >= 0) {
                    const QString name = text.mid(skip);
                    for (const QString& offered : ExportOfferedColumns()[size_t(source)])
                        if (name.compare(u'[' + offered + u']', Qt::CaseInsensitive) == 0) {
                            field.source = source;
                            field.index = read.IndexOf(source, offered);
                            field.kind = read.kinds[size_t(source)][size_t(field.index)];
                            if (salaryField.isEmpty() && IsSalaryColumn(QString::fromLatin1(kLiveTables[source]), offered))
                                salaryField = text;
                            if (hiddenField.isEmpty() && m_options.columnHidden
                                && m_options.columnHidden(QString::fromLatin1(kLiveTables[source]), offered))
                                hiddenField = text;
                            break;
                        }
                }
                fields[category[0].toLatin1()].push_back(field);
            }
        }
        if (fields.empty())
            return CResult::Failure(kNoProfileLines);
        if (!salaryField.isEmpty() && m_options.salaryHidden)
            return CResult::Failure(SalaryHiddenText(m_options.profile, salaryField));
        if (!hiddenField.isEmpty())
            return CResult::Failure(HiddenColumnText(m_options.profile, hiddenField));
        // The snapshot keeps the employee's level, department and location current whether or
        // not a profile exports them: once he is deleted, they say who may see his D line.
        m_accessColumns.clear();
        for (const QString& column : {u"SecLevel"_s, u"DeptCode"_s, u"LocCode"_s})
            m_accessColumns.push_back(read.IndexOf(kSourceEmployee, column));
        m_columns = std::move(read.columns);
        m_kinds = std::move(read.kinds);
        if (auto d = fields.find('D'); d != fields.end())
            PlanDeleted(d->second);
        PlanEmployees(fields);
    } catch (const CDBException& e) {
        ClearPlan();
        qCWarning(lcPay).noquote() << "The payroll export could not read its data:" << e.m_strError;
        return CResult::From(e);
    }
    return {};
}

namespace {

// One row read for an employee: a snapshot row, an [Employee2] row, or a pay or job row.
struct PayrollExportRow {
    QVariant extra; // [dateemploy] of [PIEmployee], [datefrom] of a pay or job row
    QString period; // of a pay row or of the pay snapshot
    std::vector<QVariant> values;
};

// Reads `table`: [empid], the `leading` columns (into extra and period, in that order), then
// the source's columns; the rows of each employee in the order the query gives them.
std::unordered_map<long, std::vector<PayrollExportRow>> ReadExportRows(CDatabase& db, const QString& table,
                                                                       const QStringList& leading, const QStringList& columns,
                                                                       const std::vector<PayrollColumnKind>& kinds,
                                                                       const QString& where, const QVariantList& params,
                                                                       const QString& order = QString())
{
    std::unordered_map<long, std::vector<PayrollExportRow>> rows;
    const QString sql = u"SELECT "_s + ExportSelectList(table, QStringList{u"empid"_s} + leading, columns) + u" FROM ["_s + table
        + u"]"_s + where + order;
    CStatementReader reader(db, sql, params);
    const int first = 1 + int(leading.size());
    while (reader->Next()) {
        PayrollExportRow row;
        if (leading.size() > 0)
            row.extra = ExportReadCell(*reader, 1, PayrollColumnKind::Date);
        if (leading.size() > 1) {
            QString period;
            if (!reader->IsNull(2))
                reader->Text(2, period);
            row.period = period;
        }
        row.values.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row.values.push_back(ExportReadCell(*reader, first + c, kinds[size_t(c)]));
        rows[ExportEmpIdOf(*reader)].push_back(std::move(row));
    }
    return rows;
}

const PayrollExportRow* ExportFirstRow(const std::unordered_map<long, std::vector<PayrollExportRow>>& rows, long empId)
{
    const auto found = rows.find(empId);
    return found == rows.end() || found->second.empty() ? nullptr : &found->second.front();
}

} // namespace

void CPayrollExportRun::PlanDeleted(const std::vector<Field>& fields)
{
    // The snapshot keeps the employee's department, location and level, so the user's access
    // applies to a deleted employee as to a live one.
    QString where = u" WHERE NOT EXISTS (SELECT 1 FROM [Employee] WHERE [Employee].[empid] = [PIEmployee].[empid])"_s;
    QVariantList params;
    if (!m_options.access.sql.isEmpty()) {
        where += u" AND ("_s + m_options.access.sql + u')';
        params += m_options.access.params;
    }
    const QString inDeleted = u" WHERE [%1].[empid] IN (SELECT [PIEmployee].[empid] FROM [PIEmployee]"_s + where + u')';
    const auto deleted = ReadExportRows(m_db, u"PIEmployee"_s, {u"dateemploy"_s}, m_columns[kSourceEmployee],
                                        m_kinds[kSourceEmployee], where, params, u" ORDER BY [PIEmployee].[empid]"_s);
    const auto snapshot2 = ReadExportRows(m_db, u"PIEmployee2"_s, {}, m_columns[kSourceEmployee2], m_kinds[kSourceEmployee2],
                                          inDeleted.arg(u"PIEmployee2"_s), params);
    const auto pay = ReadExportRows(m_db, u"PIE-PayHist"_s, {u"datefrom"_s, u"period"_s}, m_columns[kSourcePay],
                                    m_kinds[kSourcePay], inDeleted.arg(u"PIE-PayHist"_s), params);
    const auto job = ReadExportRows(m_db, u"PIE-Jobs"_s, {u"datefrom"_s}, m_columns[kSourceJob], m_kinds[kSourceJob],
                                    inDeleted.arg(u"PIE-Jobs"_s), params);

    std::vector<long> ids;
    for (const auto& [id, rows] : deleted)
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (const long id : ids) {
        const PayrollExportRow& employee = deleted.at(id).front();
        const QDate start = ExportDateOf(employee.extra);
        if (start.isValid() && start > m_options.today && !m_options.includeFutureStarters)
            continue;
        const PayrollExportRow* payRow = ExportFirstRow(pay, id);
        // Not the profile's frequency: his snapshot stays, for a later run of another profile.
        if (!payRow || payRow->period != m_frequency)
            continue;
        const PayrollExportRow* rows[kSourceCount] = {&employee, ExportFirstRow(snapshot2, id), payRow, ExportFirstRow(job, id)};
        QString line = PayrollLineStart('D', m_options.qualifier);
        QString refusedColumn;
        for (const Field& field : fields) {
            if (field.source >= 0 && rows[field.source]) {
                const PayrollFieldText text =
                    FormatPayrollValue(rows[field.source]->values[size_t(field.index)], m_options.qualifier, field.kind);
                if (text.refused && refusedColumn.isEmpty())
                    refusedColumn = m_columns[size_t(field.source)][field.index];
                line += text.text;
            }
            line += u',';
        }
        if (!refusedColumn.isEmpty()) {
            m_refused << RefusedText(id, refusedColumn);
            continue;
        }
        line.chop(1);
        m_lines << line;
        ++m_deleted;
        for (const char* table : {"PIE-Jobs", "PIE-PayHist", "PIEmployee", "PIEmployee2"})
            m_writes.push_back({QString::fromLatin1(table), id, PayrollSnapshotWrite::Op::Delete, {}, {}});
    }
}

QString CPayrollExportRun::RefusedText(long empId, const QString& column)
{
    return u"Employee %1 was not exported: the value of %2 holds a comma, which only a text qualifier can carry."_s.arg(empId)
        .arg(column);
}

QString CPayrollExportRun::NoCurrentPayText(long empId)
{
    return u"Employee %1 was not exported: the employee has no current pay row."_s.arg(empId);
}

void CPayrollExportRun::PlanEmployees(const std::map<char, std::vector<Field>>& fields)
{
    QString condition = u"[Employee].[IncludeInPayroll] = TRUE"_s;
    QVariantList params;
    const QString today = DbDate::OfDay(m_options.today);
    if (!m_options.includeFutureStarters) {
        condition += u" AND [Employee].[dateemploy] <= ?"_s;
        params << today;
    }
    if (!m_options.access.sql.isEmpty()) {
        condition += u" AND ("_s + m_options.access.sql + u')';
        params += m_options.access.params;
    }
    const QString inSelected = u" WHERE [%1].[empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE "_s + condition + u')';

    // The employees, in [empid] order.
    struct Employee {
        long id = 0;
        QDate start;
        QVariant startValue;
        bool left = false;
        std::vector<QVariant> values;
    };
    std::vector<Employee> employees;
    {
        const QStringList& columns = m_columns[kSourceEmployee];
        CStatementReader reader(m_db,
                                u"SELECT "_s + ExportSelectList(u"Employee"_s, {u"empid"_s, u"dateemploy"_s, u"left"_s}, columns)
                                    + u" FROM [Employee] WHERE "_s + condition + u" ORDER BY [Employee].[empid]"_s,
                                params);
        while (reader->Next()) {
            Employee e;
            e.id = ExportEmpIdOf(*reader);
            e.startValue = ExportReadCell(*reader, 1, PayrollColumnKind::Date);
            e.start = ExportDateOf(e.startValue);
            e.left = ExportIsYes(reader->Value(2));
            e.values.reserve(columns.size());
            for (int c = 0; c < columns.size(); ++c)
                e.values.push_back(ExportReadCell(*reader, 3 + c, m_kinds[kSourceEmployee][size_t(c)]));
            employees.push_back(std::move(e));
        }
    }
    const auto pay =
        ReadExportRows(m_db, u"e-payhist"_s, {u"datefrom"_s, u"period"_s}, m_columns[kSourcePay], m_kinds[kSourcePay],
                       inSelected.arg(u"e-payhist"_s), params, u" ORDER BY [e-payhist].[empid], [e-payhist].[datefrom] DESC"_s);
    const auto job =
        ReadExportRows(m_db, u"e-jobs"_s, {u"datefrom"_s}, m_columns[kSourceJob], m_kinds[kSourceJob],
                       inSelected.arg(u"e-jobs"_s), params, u" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom] DESC"_s);
    const auto employee2 = ReadExportRows(m_db, u"Employee2"_s, {}, m_columns[kSourceEmployee2], m_kinds[kSourceEmployee2],
                                          inSelected.arg(u"Employee2"_s), params);
    std::unordered_map<long, std::vector<PayrollExportRow>> snapshots[kSourceCount] = {
        ReadExportRows(m_db, u"PIEmployee"_s, {}, m_columns[kSourceEmployee], m_kinds[kSourceEmployee],
                       inSelected.arg(u"PIEmployee"_s), params),
        ReadExportRows(m_db, u"PIEmployee2"_s, {}, m_columns[kSourceEmployee2], m_kinds[kSourceEmployee2],
                       inSelected.arg(u"PIEmployee2"_s), params),
        ReadExportRows(m_db, u"PIE-PayHist"_s, {}, m_columns[kSourcePay], m_kinds[kSourcePay], inSelected.arg(u"PIE-PayHist"_s),
                       params),
        ReadExportRows(m_db, u"PIE-Jobs"_s, {}, m_columns[kSourceJob], m_kinds[kSourceJob], inSelected.arg(u"PIE-Jobs"_s),
                       params),
    };

    static const std::vector<Field> kNoFields;
    const int total = int(employees.size());
    int done = 0;
    if (m_options.progress)
        m_options.progress(0, total);
    for (const Employee& e : employees) {
        if (m_options.progress && done > 0)
            m_options.progress(done, total);
        ++done;
        const auto payRows = pay.find(e.id);
        if (payRows == pay.end()) {
            m_refused << NoCurrentPayText(e.id);
            continue;
        }
        // The current rows: the latest dated on or after the start and on or before today; a
        // future starter's row dated on his start counts too (a job row also on the pay row's date).
        const bool futureStarter = m_options.includeFutureStarters && e.start.isValid() && e.start > m_options.today;
        const auto onOrAfterStart = [&e](const QDate& from) { return from.isValid() && (!e.start.isValid() || from >= e.start); };
        const PayrollExportRow* payRow = nullptr;
        QDate payFrom;
        for (const PayrollExportRow& row : payRows->second) {
            const QDate from = ExportDateOf(row.extra);
            if (onOrAfterStart(from) && (from <= m_options.today || (futureStarter && from == e.start))) {
                payRow = &row;
                payFrom = from;
                break;
            }
        }
        if (!payRow) {
            m_refused << NoCurrentPayText(e.id);
            continue;
        }
        // A pay row without a frequency belongs to no profile: said, or the run looks complete.
        if (payRow->period.trimmed().isEmpty()) {
            m_refused << u"Employee %1 was not exported: the current pay row has no Period (this profile exports %2 pay)."_s
                             .arg(e.id)
                             .arg(m_frequency);
            continue;
        }
        if (payRow->period != m_frequency)
            continue;
        const PayrollExportRow* jobRow = nullptr;
        if (const auto jobRows = job.find(e.id); jobRows != job.end())
            for (const PayrollExportRow& row : jobRows->second) {
                const QDate from = ExportDateOf(row.extra);
                if (onOrAfterStart(from)
                    && (from <= m_options.today || (futureStarter && (from == e.start || from == payFrom)))) {
                    jobRow = &row;
                    break;
                }
            }

        const PayrollExportRow* snapshot[kSourceCount];
        for (int s = 0; s < kSourceCount; ++s)
            snapshot[s] = ExportFirstRow(snapshots[s], e.id);
        const char category = e.left ? 'L' : snapshot[kSourceEmployee] ? 'U' : 'N';
        const PayrollExportRow* emp2 = ExportFirstRow(employee2, e.id);
        const std::vector<QVariant>* live[kSourceCount] = {&e.values, emp2 ? &emp2->values : nullptr, &payRow->values,
                                                           jobRow ? &jobRow->values : nullptr};

        // A snapshot row not made yet starts with the values it is made with: the ids, the
        // start date, the pay row's start and frequency, the job row's start.
        std::array<const std::vector<QVariant>*, kSourceCount> before{};
        std::array<std::vector<QVariant>, kSourceCount> fresh;
        std::array<QVariantMap, kSourceCount> firstValues;
        bool missing = false;
        for (int s = 0; s < kSourceCount; ++s) {
            before[size_t(s)] = snapshot[s] ? &snapshot[s]->values : nullptr;
            missing = missing || (!snapshot[s] && (s != kSourceJob || jobRow));
        }
        if (missing) {
            firstValues[kSourceEmployee] = {{u"empid"_s, qlonglong(e.id)},
                                            {u"dateemploy"_s, SnapshotValue(e.startValue, PayrollColumnKind::Date)}};
            firstValues[kSourceEmployee2] = {{u"empid"_s, qlonglong(e.id)}};
            firstValues[kSourcePay] = {{u"empid"_s, qlonglong(e.id)},
                                       {u"datefrom"_s, SnapshotValue(payRow->extra, PayrollColumnKind::Date)},
                                       {u"period"_s, m_frequency}};
            if (jobRow)
                firstValues[kSourceJob] = {{u"empid"_s, qlonglong(e.id)},
                                           {u"datefrom"_s, SnapshotValue(jobRow->extra, PayrollColumnKind::Date)}};
        }
        for (int s = 0; s < kSourceCount; ++s) {
            if (before[size_t(s)])
                continue;
            fresh[size_t(s)].assign(size_t(m_columns[size_t(s)].size()), kExportNull);
            for (int c = 0; c < m_columns[size_t(s)].size(); ++c)
                for (auto v = firstValues[size_t(s)].cbegin(); v != firstValues[size_t(s)].cend(); ++v)
                    if (m_columns[size_t(s)][c].compare(v.key(), Qt::CaseInsensitive) == 0)
                        fresh[size_t(s)][size_t(c)] = v.value();
            before[size_t(s)] = &fresh[size_t(s)];
        }

        const auto lineFields = fields.find(category);
        const std::vector<Field>& lineOf = lineFields == fields.end() ? kNoFields : lineFields->second;
        const bool started = !lineOf.empty();
        // A new employee is always sent: his N line is what tells the payroll of him.
        bool changed = !m_options.changesOnly || category == 'N';
        std::array<QVariantMap, kSourceCount> stored;
        QString refusedColumn;
        // A job field of an employee without a current job is empty and compared with nothing.
        const auto valueOf = [&](const Field& field) -> const QVariant* {
            if (field.source < 0 || (field.source == kSourceJob && !jobRow))
                return nullptr;
            const std::vector<QVariant>* values = live[field.source];
            return values ? &(*values)[size_t(field.index)] : &kExportNull;
        };
        for (const Field& field : lineOf) {
            const QVariant* value = valueOf(field);
            if (!value)
                continue;
            const QString& column = m_columns[size_t(field.source)][field.index];
            if (!SameExportValue(*value, (*before[size_t(field.source)])[size_t(field.index)], field.kind)) {
                changed = true;
                stored[size_t(field.source)].insert(column, SnapshotValue(*value, field.kind));
            }
            if (refusedColumn.isEmpty() && PayrollValueRefused(*value, m_options.qualifier, field.kind))
                refusedColumn = column;
        }
        // The line's text only for a line that is written: in mode Changes most are not.
        QString line;
        if (started && changed && refusedColumn.isEmpty()) {
            line = PayrollLineStart(category, m_options.qualifier);
            for (const Field& field : lineOf) {
                if (const QVariant* value = valueOf(field))
                    line += FormatPayrollValue(*value, m_options.qualifier, field.kind).text;
                line += u',';
            }
        }
        if (!refusedColumn.isEmpty()) {
            // Neither the line nor his snapshot: he is looked at again by the next run.
            m_refused << RefusedText(e.id, refusedColumn);
            continue;
        }
        for (const int index : m_accessColumns) {
            const QString& column = m_columns[kSourceEmployee][index];
            const PayrollColumnKind kind = m_kinds[kSourceEmployee][size_t(index)];
            if (!stored[kSourceEmployee].contains(column)
                && !SameExportValue(e.values[size_t(index)], (*before[kSourceEmployee])[size_t(index)], kind))
                stored[kSourceEmployee].insert(column, SnapshotValue(e.values[size_t(index)], kind));
        }

        for (int s = 0; s < kSourceCount; ++s) {
            if (s == kSourceJob && !jobRow)
                continue;
            PayrollSnapshotWrite write{QString::fromLatin1(kSnapshotTables[s]), e.id, PayrollSnapshotWrite::Op::Update, {}, {}};
            QVariantMap values = stored[size_t(s)];
            if (!snapshot[s]) {
                write.op = PayrollSnapshotWrite::Op::Insert;
                for (auto v = firstValues[size_t(s)].cbegin(); v != firstValues[size_t(s)].cend(); ++v)
                    if (!values.contains(v.key()))
                        values.insert(v.key(), v.value());
            } else if (values.isEmpty()) {
                continue;
            }
            for (auto v = values.cbegin(); v != values.cend(); ++v) {
                write.columns << v.key();
                write.values << v.value();
            }
            m_writes.push_back(std::move(write));
        }
        if (!started || !changed)
            continue;
        line.chop(1);
        m_lines << line;
        if (category == 'N')
            ++m_new;
        else if (category == 'U')
            ++m_updated;
        else
            ++m_left;
    }
    if (m_options.progress && total > 0)
        m_options.progress(total, total);
}

namespace {

const QString kExportCannotWriteFile = u"Cannot open export destination file."_s;

// The lines in a file made beside the chosen one, for its owner alone, on the disk before it
// takes the chosen name.
CResult WriteExportTemporary(QTemporaryFile& file, const QString& path, const QStringList& lines)
{
    file.setFileTemplate(ExportTemporaryTemplate(path));
    if (!file.open())
        return CResult::Failure(kExportCannotWriteFile + u' ' + file.errorString());
    HoldExportTemporary(file.handle());
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += kPayrollLineEnd;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return CResult::Failure(u"The export file could not be written: "_s + file.errorString());
    return {};
}

QString ExportErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Marks the run as pending, on the disk before the export file takes its name: a run that
// ends between that rename and its commit leaves the mark for the next run to find.
CResult MarkExportPending(const QString& target)
{
    const QString pending = CPayrollExportRun::PendingPath(target);
    // A new file of its own, never through a name someone put there.
    QFile::remove(pending);
    QFile mark(pending);
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return CResult::Failure(kExportCannotWriteFile + u' ' + mark.errorString());
    const QByteArray text = QFile::encodeName(target) + '\n';
    if (mark.write(text) != text.size() || !mark.flush() || ::fsync(mark.handle()) != 0)
        return CResult::Failure(u"The export file could not be written: "_s + mark.errorString());
    mark.close();
    // The mark's name on the disk too, before the rename it stands for.
    const int dir = ::open(QFile::encodeName(QFileInfo(pending).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace

QString CPayrollExportRun::PendingPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath() + u".pending"_s;
}

QString CPayrollExportRun::UnfinishedTextFor(const QString& path)
{
    return u"The last payroll export to \"%1\" did not finish: that file may have been sent without anybody being "
           "recorded as exported."_s.arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

CResult CPayrollExportRun::Reserve(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (m_reservation && m_reservedPath == target)
        return {};
    auto lock = std::make_shared<QLockFile>(target + u".lock"_s);
    // A running export holds the file however long it takes; a lock whose program has ended
    // (QLockFile finds its process gone) is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return CResult::Failure(BusyText(path));
        return CResult::Failure(kExportCannotWriteFile + u' ' + QDir::toNativeSeparators(target));
    }
    m_reservation = std::move(lock);
    m_reservedPath = target;
    // Looked at only while holding the file: a run still going is refused above instead.
    m_unfinished = QFileInfo::exists(PendingPath(target)) ? UnfinishedTextFor(target) : QString();
    return {};
}

CResult CPayrollExportRun::Write(const QString& path)
{
    const auto failed = [this](const CResult& result) {
        qCWarning(lcPay).noquote() << "The payroll export was not written:" << result.Text();
        ClearPlan();
        m_reservation.reset();
        return CResult::Failure(result.Text() + u"\n\nNobody has been recorded as exported, and the export file is as it was."_s);
    };
    if (const CResult reserved = Reserve(path); !reserved) {
        ClearPlan();
        return reserved;
    }
    const QString target = m_reservedPath;
    // The reservation keeps every other export of this file out: what an earlier run killed
    // part way left beside it is nobody's now.
    RemoveExportLeftovers(target);
    QTemporaryFile file;
    QString previous; // a second name of the file that was there, until the run is recorded
    bool renamed = false;
    // This run's pending mark goes with a run that is undone, unless the last run's mark was
    // there before it: that run's file may still have been sent.
    bool marked = false;
    const auto unmark = [&] {
        if (marked && m_unfinished.isEmpty())
            QFile::remove(PendingPath(target));
    };
    CTransaction transaction(m_db);
    try {
        transaction.Started().ThrowIfFailed();
        QHash<QString, QSqlQuery> statements;
        QSet<long> stillThere; // employees found in [Employee] by this transaction
        const auto run = [&](const QString& sql, const QVariantList& values) {
            auto found = statements.find(sql);
            if (found == statements.end())
                found = statements.insert(sql, m_db.Prepare(sql));
            m_db.Exec(*found, values);
            return found->numRowsAffected();
        };
        for (const PayrollSnapshotWrite& write : m_writes) {
            QVariantList values = write.values;
            switch (write.op) {
            case PayrollSnapshotWrite::Op::Insert: {
                QStringList names{u"[empid]"_s};
                QStringList marks{u"?"_s};
                values.clear();
                values << qlonglong(write.empId);
                for (int i = 0; i < write.columns.size(); ++i) {
                    if (write.columns[i].compare(QLatin1String("empid"), Qt::CaseInsensitive) == 0)
                        continue;
                    names << u'[' + write.columns[i] + u']';
                    marks << u"?"_s;
                    values << write.values[i];
                }
                // An employee deleted since the export read him is not recorded as sent, nor
                // sent: the whole run is undone, and the next one finds him gone.
                if (!stillThere.contains(write.empId)) {
                    if (m_db.ScalarQuery(u"SELECT 1 FROM [Employee] WHERE [Employee].[empid] = ?"_s, {qlonglong(write.empId)})
                            .isNull())
                        throw CDBException(u"Employee %1 has changed since the export read him."_s.arg(write.empId));
                    stillThere.insert(write.empId);
                }
                // A row another run made meanwhile (a second export of these employees at
                // once, which waits here for the first to end): the whole run is undone.
                if (run(u"INSERT INTO [%1] (%2) VALUES (%3) ON CONFLICT DO NOTHING"_s.arg(write.table, names.join(u", "_s),
                                                                                          marks.join(u", "_s)),
                        values)
                    != 1)
                    throw CDBException(
                        u"The payroll snapshot of employee %1 has changed since the export read it."_s.arg(write.empId));
                break;
            }
            case PayrollSnapshotWrite::Op::Update: {
                QStringList sets;
                for (const QString& c : write.columns)
                    sets << u'[' + c + u"] = ?"_s;
                values << qlonglong(write.empId);
                if (run(u"UPDATE [%1] SET %2 WHERE [%1].[empid] = ?"_s.arg(write.table, sets.join(u", "_s)), values) != 1)
                    throw CDBException(
                        u"The payroll snapshot of employee %1 has changed since the export read it."_s.arg(write.empId));
                break;
            }
            case PayrollSnapshotWrite::Op::Delete:
                if (write.table == QLatin1String("PIEmployee")) {
                    // Still deleted: an employee added again under his id keeps his snapshot.
                    if (run(u"DELETE FROM [PIEmployee] WHERE [PIEmployee].[empid] = ? AND NOT EXISTS "
                            "(SELECT 1 FROM [Employee] WHERE [Employee].[empid] = ?)"_s,
                            {qlonglong(write.empId), qlonglong(write.empId)})
                        != 1)
                        throw CDBException(u"Employee %1 has changed since the export read him."_s.arg(write.empId));
                } else {
                    run(u"DELETE FROM [%1] WHERE [%1].[empid] = ?"_s.arg(write.table), {qlonglong(write.empId)});
                }
                break;
            }
        }
        statements.clear();
        // The file is written only once the snapshot has taken every change.
        if (const CResult written = WriteExportTemporary(file, target, m_lines); !written)
            return failed(written);
        const QByteArray targetName = QFile::encodeName(target);
        if (QFileInfo::exists(target)) {
            previous = file.fileName() + u"-previous"_s;
            // A second name costs nothing; where the file system has none, a copy serves.
            if (::link(targetName.constData(), QFile::encodeName(previous).constData()) != 0) {
                const QString why = ExportErrnoText();
                if (!QFile::copy(target, previous)) {
                    previous.clear();
                    return failed(CResult::Failure(u"The export file could not replace \"%1\": "_s.arg(target) + why));
                }
            }
        }
        marked = true;
        if (const CResult pending = MarkExportPending(target); !pending) {
            unmark();
            if (!previous.isEmpty())
                QFile::remove(previous);
            return failed(pending);
        }
        if (std::rename(QFile::encodeName(file.fileName()).constData(), targetName.constData()) != 0) {
            const CResult result = CResult::Failure(u"The export file could not be given its name: "_s + ExportErrnoText());
            unmark();
            if (!previous.isEmpty())
                QFile::remove(previous);
            return failed(result);
        }
        file.setAutoRemove(false);
        renamed = true;
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        if (renamed) {
            // The file at the path is this run's: the one that was there comes back, or none.
            if (previous.isEmpty())
                QFile::remove(target);
            else
                std::rename(QFile::encodeName(previous).constData(), QFile::encodeName(target).constData());
        } else if (!previous.isEmpty()) {
            QFile::remove(previous);
        }
        unmark();
        return failed(CResult::From(e));
    }
    // Recorded: the run is no longer pending.
    QFile::remove(PendingPath(target));
    if (!previous.isEmpty())
        QFile::remove(previous);
    m_reservation.reset();
    return {};
}
