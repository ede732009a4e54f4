#include "PayrollImportRun.h"

#include "pay/PayLogging.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

const std::vector<PayrollImportColumn>& PayrollImportColumns()
{
    using T = PayrollImportTable;
    static const std::vector<PayrollImportColumn> columns = [] {
        std::vector<PayrollImportColumn> c{
            {1, T::Employee, "Surname"},       {2, T::Employee, "Firstname"},   {3, T::Employee, "Middle Names"},
            {4, T::Employee, "title"},         {5, T::Employee, "dob"},         {6, T::Employee, "NIno"},
            {7, T::Employee, "homeadd1"},      {8, T::Employee, "homeadd2"},    {9, T::Employee, "homeadd3"},
            {10, T::Employee, "homeadd4"},     {11, T::Employee, "homeadd5"},   {12, T::Employee, "homepost"},
            {13, T::Employee, "dateemploy"},   {14, T::Employee, "left"},       {15, T::Employee, "dateleft"},
            {16, T::Employee, "bankname"},     {17, T::Employee, "bankadd1"},   {18, T::Employee, "bankadd2"},
            {19, T::Employee, "bankadd3"},     {20, T::Employee, "bankadd4"},   {21, T::Employee, "bankpost"},
            {22, T::Employee, "bankacc"},      {23, T::Employee, "banksort"},   {24, T::Employee, "BankAccountName"},
            {55, T::PayHistory, "datefrom"},   {56, T::PayHistory, "dateto"},   {57, T::PayHistory, "pay"},
            {58, T::PayHistory, "period"},     {59, T::PayHistory, "GradeCode"}, {60, T::Job, "datefrom"},
            {61, T::Job, "dateto"},            {62, T::Job, "position"},        {63, T::Job, "SalaryBand"},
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

namespace {

const QVariant kNullText = QVariant(QMetaType(QMetaType::QString));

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
    return u"INSERT INTO [%1] (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s));
}

long MaxEmpId(CDatabase& db, const QString& sql)
{
    QSqlQuery q = db.Prepare(sql);
    db.Exec(q);
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

int CPayrollImportRun::ImportedCount() const
{
    return int(std::count(m_results.begin(), m_results.end(), 0));
}

PayrollImportLine CPayrollImportRun::ReadLine(const QString& line, const QString& qualifier)
{
    PayrollImportLine head = ParsePayrollImportLine(line, qualifier);
    if (head.code != kImportApplied)
        Record(head.code);
    return head;
}

void CPayrollImportRun::ImportNewEmployee(const QString& rest, const QString& payrollNumber, const QString& qualifier)
{
    CTransaction transaction(m_db);
    try {
        transaction.Started().ThrowIfFailed();
        {
            QSqlQuery existing = m_db.Prepare(u"SELECT [empid] FROM [Employee] WHERE [Employee].[PayrollID] = ?"_s);
            m_db.Exec(existing, {payrollNumber});
            if (existing.next()) {
                transaction.Rollback();
                Record(kImportPayrollNumberExists);
                return;
            }
        }
        PayrollImportRecord record;
        if (!ReadPayrollImportFields(rest, qualifier, m_db, record)) {
            transaction.Rollback();
            Record(kImportInvalidFormat);
            return;
        }
        // A deleted employee's id stays taken until the export has sent his D line.
        const long empId = std::max(MaxEmpId(m_db, u"SELECT MAX([empid]) FROM [Employee]"_s),
                                    MaxEmpId(m_db, u"SELECT MAX([empid]) FROM [PIEmployee]"_s))
                           + 1;
        struct Row {
            PayrollImportTable table;
            QString name;
            QStringList columns;
            QVariantList values;
        };
        std::vector<Row> rows{{PayrollImportTable::Employee2, u"Employee2"_s, {u"empid"_s}, {qlonglong(empId)}},
                              {PayrollImportTable::Employee, u"Employee"_s,
                               {u"empid"_s, u"PayrollID"_s, u"IncludeInPayroll"_s}, {qlonglong(empId), payrollNumber, true}},
                              {PayrollImportTable::PayHistory, u"e-payhist"_s, {u"empid"_s}, {qlonglong(empId)}},
                              {PayrollImportTable::Job, u"e-jobs"_s, {u"empid"_s}, {qlonglong(empId)}}};
        for (const PayrollImportColumn& c : PayrollImportColumns())
            for (Row& row : rows)
                if (row.table == c.table) {
                    row.columns << QString::fromLatin1(c.column);
                    row.values << StoredValue(record, c.field);
                }
        for (const Row& row : rows)
            m_db.ExecuteSQL(InsertSQL(row.name, row.columns), row.values);
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        m_lastError = e.m_strError;
        qCWarning(lcPay).noquote() << "A payroll import line was not applied:" << e.m_strError;
        // The line wrote nothing; its write was refused.
        Record(kImportInvalidFormat);
        return;
    }
    Record(kImportApplied);
    ++m_new;
}
