#include "PayrollImportRun.h"

#include "framework/IdKeys.h"
#include "framework/OwnerHolds.h"
#include "pay/PayLogging.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/ServerSentence.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "schema/Schema.h"
#include "schema/SchemaDefinition.h"
#include "session/HiddenColumnRule.h"
#include "session/ProfileSet.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QSqlQuery>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

const std::vector<PayrollImportColumn>& PayrollImportColumns()
{
    using T = PayrollImportTable;
    static const std::vector<PayrollImportColumn> columns = [] {
        std::vector<PayrollImportColumn> c{
            {1, T::Employee, "Surname"},     {2, T::Employee, "Firstname"},    {3, T::Employee, "Middle Names"},
            {4, T::Employee, "title"},       {5, T::Employee, "dob"},          {6, T::Employee, "NIno"},
            {7, T::Employee, "homeadd1"},    {8, T::Employee, "homeadd2"},     {9, T::Employee, "homeadd3"},
            {10, T::Employee, "homeadd4"},   {11, T::Employee, "homeadd5"},    {12, T::Employee, "homepost"},
            {13, T::Employee, "dateemploy"}, {14, T::Employee, "left"},        {15, T::Employee, "dateleft"},
            {16, T::Employee, "bankname"},   {17, T::Employee, "bankadd1"},    {18, T::Employee, "bankadd2"},
            {19, T::Employee, "bankadd3"},   {20, T::Employee, "bankadd4"},    {21, T::Employee, "bankpost"},
            {22, T::Employee, "bankacc"},    {23, T::Employee, "banksort"},    {24, T::Employee, "BankAccountName"},
            {55, T::PayHistory, "datefrom"}, {56, T::PayHistory, "dateto"},    {57, T::PayHistory, "pay"},
            {58, T::PayHistory, "period"},   {59, T::PayHistory, "GradeCode"}, {60, T::Job, "datefrom"},
            {61, T::Job, "dateto"},          {62, T::Job, "position"},         {63, T::Job, "SalaryBand"},
        };
        static const char* const chars[] = {"UserDefChar1",  "UserDefChar2",  "UserDefChar3",  "UserDefChar4",  "UserDefChar5",
                                            "UserDefChar6",  "UserDefChar7",  "UserDefChar8",  "UserDefChar9",  "UserDefChar10",
                                            "UserDefChar11", "UserDefChar12", "UserDefChar13", "UserDefChar14", "UserDefChar15",
                                            "UserDefChar16", "UserDefChar17", "UserDefChar18", "UserDefChar19", "UserDefChar20"};
        static const char* const numbers[] = {"UserDefNumber1", "UserDefNumber2", "UserDefNumber3", "UserDefNumber4",
                                              "UserDefNumber5", "UserDefNumber6", "UserDefNumber7", "UserDefNumber8",
                                              "UserDefNumber9", "UserDefNumber10"};
        for (int i = 0; i < 20; ++i)
            c.push_back({25 + i, i < 10 ? T::Employee : T::Employee2, chars[i]});
        for (int i = 0; i < 10; ++i)
            c.push_back({45 + i, i < 5 ? T::Employee : T::Employee2, numbers[i]});
        std::sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.field < b.field; });
        return c;
    }();
    return columns;
}

int PayrollImportTextWidth(int field)
{
    static const std::vector<int> widths = [] {
        std::vector<int> w(kPayrollImportFieldCount + 1, 0);
        for (const PayrollImportColumn& c : PayrollImportColumns()) {
            const SchemaTableDefinition* table = KestroSchemaDefinition().Table(PayrollImportTableName(c.table));
            const SchemaColumnDefinition* column = table ? table->Column(QString::fromLatin1(c.column)) : nullptr;
            if (column && c.field > 0 && c.field <= kPayrollImportFieldCount)
                w[size_t(c.field)] = column->TextLength();
        }
        return w;
    }();
    return field > 0 && field < int(widths.size()) ? widths[size_t(field)] : 0;
}

QString PayrollImportTableName(PayrollImportTable table)
{
    switch (table) {
    case PayrollImportTable::Employee:
        return u"Employee"_s;
    case PayrollImportTable::Employee2:
        return u"Employee2"_s;
    case PayrollImportTable::PayHistory:
        return u"e-payhist"_s;
    case PayrollImportTable::Job:
        return u"e-jobs"_s;
    }
    return {};
}

namespace {

const QVariant kNullText = QVariant(QMetaType(QMetaType::QString));

// The payroll numbers one statement looks up at most.
constexpr qsizetype kHoldSlice = 500;

bool IsDateField(int field)
{
    return field == 5 || field == 13 || field == 15 || field == 55 || field == 56 || field == 60 || field == 61;
}

bool IsNumberField(int field)
{
    return (field >= 45 && field <= 54) || field == 57;
}

// The value a field is stored as: a date or text as read (an empty date is null), the
// leaver flag as a yes/no, a number as its leading number (0 when empty).
QVariant StoredValue(const PayrollImportRecord& record, int field)
{
    if (field == 14)
        return record.Left();
    if (IsNumberField(field))
        return record.Number(field);
    const QString& text = record.Field(field);
    if (IsDateField(field) && text.isEmpty())
        return kNullText;
    return text;
}

// "INSERT INTO [table] ([a], [b]) VALUES (?, ?)" from the fixed column names.
QString InsertSQL(const QString& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& c : columns)
        names << u'[' + c + u']';
    return u"INSERT INTO [%1] (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s),
                                                      QStringList(columns.size(), u"?"_s).join(u", "_s));
}

// A row a new employee's line adds: the statement, the same for every line, and the fields
// whose values it takes after the employee's id (and, in [Employee], his payroll number, the
// payroll flag and the new employee's security level). The rows go in this order.
struct NewEmployeeRow {
    PayrollImportTable table;
    QString sql;
    std::vector<int> fields;
    QStringList columns; // of the statement, in its order
};

// The columns a statement writes paired with the values it writes to them (values past the
// columns, such as a condition's, are not written).
std::vector<std::pair<QString, QVariant>> Written(const QStringList& columns, const QVariantList& values)
{
    std::vector<std::pair<QString, QVariant>> written;
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        written.emplace_back(columns.at(i), values.at(i));
    return written;
}
const std::vector<NewEmployeeRow>& NewEmployeeRows()
{
    static const std::vector<NewEmployeeRow> rows = [] {
        using T = PayrollImportTable;
        const QStringList id{u"empid"_s};
        // [Employee] before [Employee2], as every writer of a new employee takes them: a typed
        // save of the same number waits for the first row, never holds the second meanwhile.
        const std::pair<T, QStringList> heads[] = {
            {T::Employee, {u"empid"_s, u"PayrollID"_s, u"IncludeInPayroll"_s, u"SecLevel"_s}},
            {T::Employee2, id},
            {T::PayHistory, id},
            {T::Job, id}};
        std::vector<NewEmployeeRow> made;
        for (const auto& [table, head] : heads) {
            QStringList columns = head;
            std::vector<int> fields;
            for (const PayrollImportColumn& c : PayrollImportColumns())
                if (c.table == table) {
                    columns << QString::fromLatin1(c.column);
                    fields.push_back(c.field);
                }
            made.push_back({table, InsertSQL(PayrollImportTableName(table), columns), std::move(fields), columns});
        }
        return made;
    }();
    return rows;
}

const QString kStarterIdStoredMeanwhile =
    u"The employee ID %1 given to this new employee was stored meanwhile by another user."_s;

const QString kSalaryHiddenDetail = u"Your access profile hides salary amounts, which this line carries."_s;

// Whether a new, updated or leaving employee's line writes a column that a hidden salary
// covers: each such line writes its pay and job fields, an empty one included.
bool LinesWriteSalary()
{
    static const bool writes = std::any_of(PayrollImportColumns().begin(), PayrollImportColumns().end(), [](const auto& c) {
        return IsSalaryColumn(PayrollImportTableName(c.table), QString::fromLatin1(c.column));
    });
    return writes;
}

} // namespace

QString PayrollImportHiddenColumn(const PayrollImportRights& rights)
{
    if (rights.columnHidden)
        for (const PayrollImportColumn& c : PayrollImportColumns()) {
            const QString table = PayrollImportTableName(c.table);
            const QString column = QString::fromLatin1(c.column);
            if (rights.columnHidden(table, column))
                return u"[%1].[%2]"_s.arg(table, column);
        }
    return QString();
}

namespace {

QString HiddenColumnDetail(const QString& column)
{
    return u"Your access profile hides %1, which this line carries."_s.arg(column);
}

} // namespace

PayrollImportRights PayrollImportRights::OfSignedOnUser()
{
    return {Session().AccessFilter(), Session().May("NewEmployee"), Session().May("DeleteEmployee"), SalaryHidden(),
            SignedOnHidesColumn};
}

CPayrollImportRun::CPayrollImportRun(CDatabase& db, const PayrollImportRights& rights)
    : m_db(db), m_rights(rights), m_holds(db), m_hiddenColumn(PayrollImportHiddenColumn(rights))
{
}

CPayrollImportRun::~CPayrollImportRun()
{
    // Statements go before the transaction that they ran in ends, and the ids handed out
    // after it (a run never committed is undone first).
    m_statements.clear();
    m_transaction.reset();
    ReleaseHandedOut();
}

void CPayrollImportRun::ReleaseHandedOut()
{
    for (const HandedOutBlock& block : m_handedOut)
        IdKey::Employee().ReleaseHandedOut(*block.db, block.first, block.count);
    m_handedOut.clear();
}

CResult CPayrollImportRun::Begin()
{
    // A run that another user's lock has ended waits for it no more: it was waited for once,
    // the program's whole wait (the starters' ids begin the run before the window does).
    if (Ended())
        return CResult::Failure(m_ended, CResult::Kind::Locked);
    if (m_transaction)
        return {};
    m_transaction = std::make_unique<CTransaction>(m_db);
    if (!m_transaction->IsActive()) {
        const CResult started = m_transaction->Started();
        m_transaction.reset();
        if (started.IsLocked())
            EndRun(started.Text());
        return started;
    }
    if (m_db.Dialect().Backend() != SqlBackend::PostgreSQL) {
        // SQLite behind ODBC begins a transaction without the write lock: a write that
        // changes no row takes it before the run reads anything, so that two runs at once
        // wait for each other instead of each reading ids the other is about to take.
        try {
            m_db.ExecuteSQL(u"UPDATE [Employee] SET [empid] = [empid] WHERE 1 = 0"_s);
        } catch (const CDBException& e) {
            m_transaction->Rollback();
            m_transaction.reset();
            if (e.IsLocked())
                EndRun(e.m_strError);
            return CResult::From(e);
        }
    }
    return {};
}

CResult CPayrollImportRun::Commit()
{
    if (Ended())
        return CResult::Failure(m_ended);
    if (!m_transaction)
        return CResult::Failure(u"The payroll import has no open transaction."_s);
    m_statements.clear();
    const CResult committed = m_transaction->Commit();
    m_transaction.reset();
    ReleaseHandedOut();
    return committed;
}

void CPayrollImportRun::Cancel()
{
    m_statements.clear();
    if (m_transaction)
        m_transaction->Rollback();
    m_transaction.reset();
    ReleaseHandedOut();
}

bool CPayrollImportRun::EnsureBegun()
{
    if (const CResult begun = Begin(); !begun) {
        WriteFailed(begun);
        return false;
    }
    return true;
}

void CPayrollImportRun::Record(int code, const QString& detail)
{
    if (Ended())
        return;
    m_results.push_back(code);
    m_lineNumbers.push_back(m_lineNumber > 0 ? m_lineNumber : int(m_results.size()));
    // A qualified field left open takes in the lines after it: the audit names them all.
    const QString span = code != kImportApplied && m_lastLineNumber > m_lineNumber
        ? u"lines %1 to %2 were read as one"_s.arg(m_lineNumber).arg(m_lastLineNumber)
        : QString();
    m_details << (span.isEmpty() || detail.isEmpty() ? detail + span : detail + u"; "_s + span);
}

void CPayrollImportRun::EndRun(const QString& reason)
{
    m_lastError = reason;
    qCWarning(lcPay).noquote() << "The payroll import ended as a whole for another user's lock:" << reason;
    m_ended = reason;
    Cancel();
}

void CPayrollImportRun::WriteFailed(const CResult& failure)
{
    const QString& error = failure.Text();
    if (failure.IsLocked())
        return EndRun(error);
    m_lastError = error;
    qCWarning(lcPay).noquote() << "A payroll import line was not applied:" << error;
    // The line wrote nothing; the audit gives the database's own reason, not a fault of the file.
    Record(kImportWriteRefused, error);
}

QSqlQuery& CPayrollImportRun::Statement(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.insert(sql, m_db.Prepare(sql));
    return *found;
}

int CPayrollImportRun::Run(const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = Statement(sql);
    m_db.Exec(q, values);
    return q.numRowsAffected();
}

void CPayrollImportRun::Insert(const QString& sql, const QVariantList& values)
{
    if (m_db.Dialect().Backend() != SqlBackend::PostgreSQL) {
        Run(sql, values);
        return;
    }
    // On PostgreSQL through the client library, the statement kept by the server and the values
    // sent apart from it: the generic driver writes every value into the text of each run,
    // which the server then reads again, most of what a starter's rows cost. The values are
    // those that driver would store: a null text is a null.
    QVariantList sent = values;
    for (QVariant& value : sent)
        if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
            value = QVariant();
    m_db.ExecuteKept(sql, sent);
}

bool CPayrollImportRun::CodeExists(const QString& sql, const QString& value)
{
    // The code tables do not change during a run: each code is looked up once.
    const QString key = sql + QChar(0) + value;
    if (const auto known = m_codes.constFind(key); known != m_codes.cend())
        return *known;
    QSqlQuery& q = Statement(sql);
    m_db.Exec(q, {value});
    const bool found = q.next();
    q.finish();
    m_codes.insert(key, found);
    return found;
}

bool CPayrollImportRun::FindEmployee(const QString& payrollNumber, long& empId, bool& included, QString& name)
{
    // Only employees the user may see: another is not found, and his name never shown.
    QString sql =
        u"SELECT [empid], [IncludeInPayroll], [Firstname], [Surname] FROM [Employee] WHERE [Employee].[PayrollID] = ?"_s;
    QVariantList values{payrollNumber};
    if (!m_rights.access.sql.isEmpty()) {
        sql += u" AND ("_s + m_rights.access.sql + u')';
        values += m_rights.access.params;
    }
    // Two employees sharing a payroll number: the line acts on the lowest id.
    QSqlQuery& q = Statement(sql + u" ORDER BY [empid]"_s);
    m_db.Exec(q, values);
    if (!q.next()) {
        q.finish();
        return false;
    }
    empId = long(q.value(0).toLongLong());
    included = q.value(1).toBool();
    name = u"%1|%2 %3|"_s.arg(empId).arg(q.value(2).toString(), q.value(3).toString());
    q.finish();
    return true;
}

bool CPayrollImportRun::HoldEmployee(const QString& payrollNumber, long& empId, bool& included, QString& name)
{
    // SQLite: the run's transaction holds the whole file from its start.
    if (m_db.Dialect().Backend() != SqlBackend::PostgreSQL)
        return FindEmployee(payrollNumber, empId, included, name);
    // Found, held, and read again once held: another user may have changed him meanwhile (his
    // payroll number, whether he is paid through the payroll); one no longer found so is looked
    // for again.
    QString sql = u"SELECT [empid], [IncludeInPayroll], [Firstname], [Surname] FROM [Employee] WHERE [empid] = ? AND "
                  "[Employee].[PayrollID] = ?"_s;
    if (!m_rights.access.sql.isEmpty())
        sql += u" AND ("_s + m_rights.access.sql + u')';
    QSqlQuery& held = Statement(sql + u" FOR UPDATE"_s);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!FindEmployee(payrollNumber, empId, included, name))
            return false;
        m_db.Exec(held, QVariantList{qlonglong(empId), payrollNumber} + m_rights.access.params);
        if (held.next()) {
            included = held.value(1).toBool();
            name = u"%1|%2 %3|"_s.arg(empId).arg(held.value(2).toString(), held.value(3).toString());
            held.finish();
            return true;
        }
        held.finish();
    }
    return false;
}

void CPayrollImportRun::HoldEmployees(const QStringList& payrollNumbers)
{
    if (payrollNumbers.isEmpty() || Ended() || m_db.Dialect().Backend() != SqlBackend::PostgreSQL || !EnsureBegun())
        return;
    CSavepoint holding(m_db);
    try {
        holding.Started().ThrowIfFailed();
        QList<qlonglong> ids;
        for (qsizetype at = 0; at < payrollNumbers.size(); at += kHoldSlice) {
            const QStringList slice = payrollNumbers.mid(at, kHoldSlice);
            QSqlQuery& found = Statement(u"SELECT [empid] FROM [Employee] WHERE [Employee].[PayrollID] IN (%1)"_s.arg(
                QStringList(slice.size(), u"?"_s).join(u", "_s)));
            m_db.Exec(found, QVariantList(slice.cbegin(), slice.cend()));
            while (found.next())
                ids << found.value(0).toLongLong();
            found.finish();
        }
        HoldOwnersInKeyOrder(m_db, u"[Employee]"_s, u"[empid]"_s, ids);
        holding.Release().ThrowIfFailed();
    } catch (const CDBException& e) {
        holding.Rollback();
        // Each line holds its own employee all the same.
        if (e.IsLocked())
            return EndRun(e.m_strError);
        qCWarning(lcPay).noquote() << "The payroll import holds its employees line by line:" << e.m_strError;
    }
}

long CPayrollImportRun::TakeEmployeeIds(long count)
{
    // On SQLite the run's transaction holds the write lock from its start (Begin), which is all
    // the key's lock would take: nobody else can add an employee meanwhile, and the highest id
    // is read on the run's own connection.
    if (m_db.Dialect().Backend() != SqlBackend::PostgreSQL)
        return IdKey::Employee().NextLocked(m_db, count);
    // On PostgreSQL the ids are taken and kept as given in a short transaction of its own, on a
    // connection of the run's: the new employee ids' lock is held for that moment only, not
    // until the run commits, so a user saving a new employee meanwhile does not wait for the
    // whole import, and gets a number above every one the run took. An id the run takes and
    // then undoes is never given again, as no id is.
    if (!m_idConnection) {
        auto connection = std::make_unique<CDatabase>();
        connection->Open(m_db.GetDataSourceName());
        m_idConnection = std::move(connection);
    }
    CTransaction taking(*m_idConnection);
    taking.Started().ThrowIfFailed();
    const long first = IdKey::Employee().NextHandedOut(*m_idConnection, count);
    m_handedOut.push_back({m_idConnection.get(), first, count});
    taking.Commit().ThrowIfFailed();
    return first;
}

void CPayrollImportRun::TakeStarterIds(int starters)
{
    if (starters < 1 || m_blockNext < m_blockEnd || Ended() || !m_rights.mayCreate
        || (m_rights.salaryHidden && LinesWriteSalary()) || !m_hiddenColumn.isEmpty())
        return;
    // All at once: on PostgreSQL the mark's row is written once for the run, not once for each
    // starter while the run's transaction is open, each time leaving a version of the row that
    // the server cannot clear away until the run ends and every later look at it steps over.
    // A failure here leaves each starter to take its id alone, and to be refused as it would be.
    try {
        if (m_db.Dialect().Backend() == SqlBackend::PostgreSQL && !m_transaction) {
            // Before the run's transaction opens, in a short one of its own on the run's own
            // connection: the new ids' lock is held for that moment only, and no connection is
            // opened for it (which cost a small import many times its writing).
            CTransaction taking(m_db);
            taking.Started().ThrowIfFailed();
            const long first = IdKey::Employee().NextHandedOut(m_db, starters);
            m_handedOut.push_back({&m_db, first, starters});
            taking.Commit().ThrowIfFailed();
            m_blockNext = first;
        } else {
            if (!Begin())
                return;
            m_blockNext = TakeEmployeeIds(starters);
        }
        m_blockEnd = m_blockNext + starters;
    } catch (const CDBException& e) {
        qCWarning(lcPay).noquote() << "The payroll import's starters take their ids one at a time:" << e.m_strError;
    }
}

long CPayrollImportRun::TakeNewEmployeeId()
{
    if (m_blockNext < m_blockEnd)
        return m_blockNext++;
    return TakeEmployeeIds(1);
}

int CPayrollImportRun::ImportedCount() const
{
    return int(std::count(m_results.begin(), m_results.end(), 0));
}

PayrollImportLine CPayrollImportRun::ReadLine(const QString& line, const QString& qualifier)
{
    if (Ended())
        return {};
    PayrollImportLine head = ParsePayrollImportLine(line, qualifier);
    if (head.code != kImportApplied)
        Record(head.code);
    return head;
}

void CPayrollImportRun::ImportNewEmployee(const QString& rest, const QString& payrollNumber, const QString& qualifier)
{
    if (Ended())
        return;
    if (!m_rights.mayCreate)
        return Record(kImportNotAllowed, u"Your access profile does not allow creating employees."_s);
    if (m_rights.salaryHidden && LinesWriteSalary())
        return Record(kImportNotAllowed, kSalaryHiddenDetail);
    if (!m_hiddenColumn.isEmpty())
        return Record(kImportNotAllowed, HiddenColumnDetail(m_hiddenColumn));
    if (!EnsureBegun())
        return;
    m_holds.Undone(); // what a refused line held went with it
    CSavepoint line(m_db);
    long empId = 0;
    try {
        line.Started().ThrowIfFailed();
        // Read through the connection's own client library, its statement kept prepared.
        if (m_db.HasRow(u"SELECT [empid] FROM [Employee] WHERE [Employee].[PayrollID] = ?"_s, {payrollNumber})) {
            line.Rollback();
            return Record(kImportPayrollNumberExists);
        }
        PayrollImportRecord record;
        QString why;
        if (!ReadPayrollImportFields(
                rest, qualifier, [this](const QString& sql, const QString& value) { return CodeExists(sql, value); }, record,
                &why)) {
            line.Rollback();
            return Record(kImportInvalidFormat, why);
        }
        // The one rule of every new employee's id (a deleted employee's stays taken until the
        // export has sent his D line, and no id is given twice).
        empId = TakeNewEmployeeId();
        for (const NewEmployeeRow& row : NewEmployeeRows()) {
            QVariantList values;
            values.reserve(4 + qsizetype(row.fields.size()));
            values << qlonglong(empId);
            if (row.table == PayrollImportTable::Employee)
                values << payrollNumber << true << kNewEmployeeSecLevel;
            for (const int field : row.fields)
                values << StoredValue(record, field);
            Insert(row.sql, values);
            m_holds.Named(PayrollImportTableName(row.table), Written(row.columns, values));
        }
        // The codes the rows name, after them; a code deleted since the file was checked
        // refuses the line.
        m_holds.HoldOrThrow();
        line.Release().ThrowIfFailed();
        m_holds.Keep();
    } catch (const CDBException& e) {
        line.Rollback();
        // Another program stored the starter's number meanwhile (the program's own saves are
        // refused it): said so, not in the constraint's name.
        bool idStored = false;
        try {
            idStored = e.IsDuplicateKey() && empId != 0
                && m_db.HasRow(u"SELECT [empid] FROM [Employee] WHERE [empid] = ?"_s, {qlonglong(empId)});
        } catch (const CDBException&) {
            // Told in the database's words below.
        }
        if (idStored) {
            m_lastError = kStarterIdStoredMeanwhile.arg(empId);
            return Record(kImportWriteRefused, m_lastError);
        }
        return WriteFailed(CResult::From(e));
    }
    Record(kImportApplied);
    ++m_new;
}

namespace {

// The values of the record for one table, column names in `columns`.
QVariantList TableValues(const PayrollImportRecord& record, PayrollImportTable table, QStringList& columns)
{
    QVariantList values;
    for (const PayrollImportColumn& c : PayrollImportColumns())
        if (c.table == table) {
            columns << QString::fromLatin1(c.column);
            values << StoredValue(record, c.field);
        }
    return values;
}

QString UpdateSQL(const QString& table, const QStringList& columns, const QString& where)
{
    QStringList sets;
    for (const QString& c : columns)
        sets << u'[' + c + u"] = ?"_s;
    return u"UPDATE [%1] SET %2 WHERE %3"_s.arg(table, sets.join(u", "_s), where);
}

bool EmptyDate(const QVariant& value)
{
    const QString text = value.toString().left(10);
    return value.isNull() || text.isEmpty() || text == QLatin1String("1899-12-30");
}

enum class HistoryChange { None, Edit, Add };

// The latest history row as the plan read it: the row itself and its dates as stored.
struct LatestHistoryRow {
    QVariant rowId;
    QVariant from;
    QVariant to;
};

// What a line's from date does to the latest history row: its own start date edits it;
// a date after its end adds a row; anything else cannot be applied.
HistoryChange PlanHistory(CDatabase& db, QSqlQuery& q, long empId, const QString& from, LatestHistoryRow* latest)
{
    db.Exec(q, {qlonglong(empId)});
    if (!q.next()) {
        q.finish();
        return HistoryChange::None;
    }
    latest->from = q.value(0);
    latest->to = q.value(1);
    latest->rowId = q.value(2);
    q.finish();
    if (latest->from.toString().left(10) == from)
        return HistoryChange::Edit;
    if (!EmptyDate(latest->to) && latest->to.toString().left(10) < from)
        return HistoryChange::Add;
    return HistoryChange::None;
}

QString HistorySelect(CDatabase& db, const QString& table)
{
    return u"SELECT [datefrom], [dateto], %2 FROM [%1] WHERE [empid] = ? ORDER BY [datefrom] DESC"_s.arg(
        table, db.Dialect().RowIdColumn());
}

// The latest row edited: that very row, and only while it still starts and ends as the plan
// read it (an employee's rows may share a start date, and a row changed since is not written).
QString HistoryEditCondition(CDatabase& db, const LatestHistoryRow& latest)
{
    return u"[empid] = ? AND "_s + db.Dialect().RowIdCondition()
        + (EmptyDate(latest.to) ? u" AND [datefrom] = ? AND ([dateto] IS NULL OR [dateto] = #1899-12-30#)"_s
                                : u" AND [datefrom] = ? AND [dateto] = ?"_s);
}

} // namespace

void CPayrollImportRun::ImportUpdatedEmployee(const QString& rest, const QString& payrollNumber, const QString& qualifier,
                                              bool leaver)
{
    if (Ended())
        return;
    if (m_rights.salaryHidden && LinesWriteSalary())
        return Record(kImportNotAllowed, kSalaryHiddenDetail);
    if (!m_hiddenColumn.isEmpty())
        return Record(kImportNotAllowed, HiddenColumnDetail(m_hiddenColumn));
    if (!EnsureBegun())
        return;
    QString reportedTo;
    m_holds.Undone(); // what a refused line held went with it
    CSavepoint line(m_db);
    const auto fail = [&](int code, const QString& detail = QString()) {
        line.Rollback();
        Record(code, detail);
    };
    try {
        line.Started().ThrowIfFailed();
        long empId = 0;
        bool included = false;
        QString name;
        // He is held before anything of his is read: what the line plans on is what is stored,
        // and a pay change or a save of one of his rows by another user waits for the run, or
        // went first and is read as it left him.
        if (!HoldEmployee(payrollNumber, empId, included, name))
            return fail(kImportNoEmployee);
        if (!included)
            return fail(kImportNotInPayroll);
        PayrollImportRecord record;
        QString why;
        if (!ReadPayrollImportFields(
                rest, qualifier, [this](const QString& sql, const QString& value) { return CodeExists(sql, value); }, record,
                &why))
            return fail(kImportInvalidFormat, why);
        if (leaver && !record.Left())
            return fail(kImportNotLeaver);
        LatestHistoryRow payRow, jobRow;
        const HistoryChange pay =
            PlanHistory(m_db, Statement(HistorySelect(m_db, u"e-payhist"_s)), empId, record.Field(55), &payRow);
        if (pay == HistoryChange::None)
            return fail(kImportNoSalary);
        const HistoryChange job =
            PlanHistory(m_db, Statement(HistorySelect(m_db, u"e-jobs"_s)), empId, record.Field(60), &jobRow);
        if (job == HistoryChange::None)
            return fail(kImportNoJob);
        if (leaver) {
            QSqlQuery& reports =
                Statement(u"SELECT COUNT(*) FROM [Employee] WHERE [Employee].[ReportsTo] = ? AND [Employee].[Left] = FALSE"_s);
            m_db.Exec(reports, {qlonglong(empId)});
            if (reports.next() && reports.value(0).toLongLong() > 0)
                reportedTo = name;
            reports.finish();
        }

        // The employee's own row first, then his rows, in the order every writer locks them
        // (his delete holds him first too): the two never each wait for the other.
        QStringList columns;
        QVariantList values = TableValues(record, PayrollImportTable::Employee, columns);
        values << qlonglong(empId);
        if (Run(UpdateSQL(u"Employee"_s, columns, u"[empid] = ?"_s), values) == 0)
            return fail(kImportNoEmployee); // deleted since it was read
        m_holds.Named(u"Employee"_s, Written(columns, values));
        QStringList columns2;
        QVariantList values2 = TableValues(record, PayrollImportTable::Employee2, columns2);
        values2 << qlonglong(empId);
        // An employee without his second row gets one.
        if (Run(UpdateSQL(u"Employee2"_s, columns2, u"[empid] = ?"_s), values2) == 0) {
            columns2.prepend(u"empid"_s);
            values2.prepend(values2.takeLast());
            Run(InsertSQL(u"Employee2"_s, columns2), values2);
        }
        m_holds.Named(u"Employee2"_s, Written(columns2, values2));
        // A row changed since it was read (by a writer that does not hold him first) refuses the line.
        const auto writeHistory = [&](const QString& table, PayrollImportTable kind, HistoryChange change,
                                      const LatestHistoryRow& latest) {
            QStringList names;
            QVariantList cells = TableValues(record, kind, names);
            if (change == HistoryChange::Edit) {
                cells << qlonglong(empId) << latest.rowId << latest.from;
                if (!EmptyDate(latest.to))
                    cells << latest.to;
                if (Run(UpdateSQL(table, names, HistoryEditCondition(m_db, latest)), cells) != 1)
                    return false;
            } else {
                names.prepend(u"empid"_s);
                cells.prepend(qlonglong(empId));
                Run(InsertSQL(table, names), cells);
            }
            m_holds.Named(table, Written(names, cells));
            return true;
        };
        if (!writeHistory(u"e-payhist"_s, PayrollImportTable::PayHistory, pay, payRow))
            return fail(kImportNoSalary, kRowChangedSentence);
        if (!writeHistory(u"e-jobs"_s, PayrollImportTable::Job, job, jobRow))
            return fail(kImportNoJob, kRowChangedSentence);
        m_holds.HoldOrThrow();
        line.Release().ThrowIfFailed();
        m_holds.Keep();
    } catch (const CDBException& e) {
        line.Rollback();
        return WriteFailed(CResult::From(e));
    }
    Record(kImportApplied);
    if (leaver) {
        ++m_left;
        if (!reportedTo.isEmpty())
            m_leaversReportedTo << reportedTo;
    } else {
        ++m_updated;
    }
}

namespace {

PayrollEmployeeDeleter& InstalledDeleter()
{
    static PayrollEmployeeDeleter deleter;
    return deleter;
}

} // namespace

void SetPayrollEmployeeDeleter(PayrollEmployeeDeleter deleter)
{
    InstalledDeleter() = std::move(deleter);
}

void CPayrollImportRun::ImportDeletedEmployee(const QString& payrollNumber)
{
    if (Ended())
        return;
    if (!EnsureBegun())
        return;
    long empId = 0;
    bool included = false;
    QString name;
    bool reportedTo = false;
    CSavepoint line(m_db);
    try {
        line.Started().ThrowIfFailed();
        if (!FindEmployee(payrollNumber, empId, included, name)) {
            line.Rollback();
            return Record(kImportNoEmployee);
        }
        if (!included) {
            line.Rollback();
            return Record(kImportNotInPayroll);
        }
        // Asked after the employee is found, so that a hidden one is not found rather than refused.
        if (!m_rights.mayDelete) {
            line.Rollback();
            return Record(kImportNotAllowed, u"Your access profile does not allow deleting employees."_s);
        }
        // Leavers who still name him count too.
        QSqlQuery& reports = Statement(u"SELECT COUNT(*) FROM [Employee] WHERE [Employee].[ReportsTo] = ?"_s);
        m_db.Exec(reports, {qlonglong(empId)});
        reportedTo = reports.next() && reports.value(0).toLongLong() > 0;
        reports.finish();
    } catch (const CDBException& e) {
        line.Rollback();
        if (e.IsLocked())
            return EndRun(e.m_strError);
        m_lastError = e.m_strError;
        qCWarning(lcPay).noquote() << "A payroll import line was not applied:" << e.m_strError;
        return Record(kImportNotDeleted, e.m_strError);
    }
    const PayrollEmployeeDeleter& deleter = InstalledDeleter();
    const PayrollEmployeeDeletion deletion =
        deleter ? deleter(empId) : PayrollEmployeeDeletion{false, u"No employee delete is installed."_s};
    const CResult kept = deletion.deleted ? line.Release() : CResult();
    if (!deletion.deleted || !kept) {
        line.Rollback();
        if (deletion.deleted ? kept.IsLocked() : deletion.locked)
            return EndRun(deletion.deleted ? kept.Text() : deletion.error);
        m_lastError = deletion.deleted ? kept.Text() : deletion.error;
        qCWarning(lcPay).noquote() << "A payroll import line did not delete its employee:" << m_lastError;
        return Record(kImportNotDeleted, m_lastError);
    }
    Record(kImportApplied);
    ++m_deleted;
    if (reportedTo)
        m_deletedReportedTo << name;
}
