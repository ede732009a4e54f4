#include "EmpMergeFile.h"

#include "employee/EmpSet.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeLogging.h"
#include "employee/MergeText.h"
#include "framework/AppDatabase.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/PrivateFile.h"
#include "reportengine/ReportHost.h"
#include "schema/Schema.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <array>
#include <type_traits>
#include <variant>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString Bare(const QString& bracketed)
{
    QString s = bracketed;
    if (s.startsWith(u'[') && s.endsWith(u']'))
        s = s.mid(1, s.size() - 2);
    return s;
}

// The type of value a member of one of the rows holds (an array's element).
template <class M>
struct HeldValue;
template <class T, class Row>
struct HeldValue<T Row::*> {
    using type = std::remove_all_extents_t<T>;
};

// The columns the employee's rows declare (EmployeeFields), by lower-case name, of
// [Employee] or, with `employee2`, of [Employee2]. A column of the table that no row
// declares (the password columns among them) is merged empty.
const EmployeeField* DeclaredField(const QString& lowerName, bool employee2)
{
    static const std::array<QHash<QString, const EmployeeField*>, 2> declared = [] {
        std::array<QHash<QString, const EmployeeField*>, 2> fields;
        for (const EmployeeField& f : EmployeeFields())
            fields[f.InSecondRow() ? 1 : 0].insert(Bare(f.column).toLower(), &f);
        return fields;
    }();
    return declared[employee2 ? 1 : 0].value(lowerName);
}

// Every column the program knows, by lower-case name, in its own spelling: the table's
// columns as its schema file writes them.
const QHash<QString, QString>& KnownColumns(bool employee2)
{
    static const std::array<QHash<QString, QString>, 2> known = [] {
        std::array<QHash<QString, QString>, 2> names;
        const char* tables[] = {"Employee", "Employee2"};
        for (int i = 0; i < 2; ++i)
            if (const SchemaTableDefinition* table = KestroSchemaDefinition().Table(QLatin1StringView(tables[i])))
                for (const SchemaColumnDefinition& c : table->columns)
                    names[size_t(i)].insert(c.name.toLower(), c.name);
        return names;
    }();
    return known[employee2 ? 1 : 0];
}

// A text value inside quotes: its quotes doubled and its line breaks kept as CR LF.
QString Quoted(const QString& text)
{
    // Most values hold nothing to double or keep: they are only wrapped.
    if (!text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return u'"' + text + u'"';
    QString s = text;
    s.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    s.replace(u'\r', u'\n');
    s.replace(u'"', QLatin1StringView("\"\""));
    s.replace(u'\n', kLineEnd);
    return u'"' + s + u'"';
}

// The values of the set's current row by lower-case column name (none at the end).
QHash<QString, QVariant> RowValues(const CRecordset& set)
{
    QHash<QString, QVariant> values;
    if (set.IsEOF())
        return values;
    const std::vector<CColumnInfo>& columns = set.GetColumnInfo();
    const int n = qMin(set.GetBoundFieldCount(), int(columns.size()));
    for (int i = 0; i < n; ++i)
        values.insert(columns[size_t(i)].m_strName.toLower(), set.GetBoundValue(i));
    return values;
}

QString ValueOf(const QString& column, bool employee2, const QHash<QString, QVariant>& row, const QSet<QString>& hidden)
{
    const auto it = row.constFind(column.toLower());
    // What the user's profile hides is written empty: the field stays, its value does not.
    if (it == row.constEnd() || hidden.contains(column.toLower()))
        return MergeValue(MergeForm::Empty, QVariant());
    return MergeValue(MergeFormOf(column, employee2), it.value());
}

// Removes what the last writing left, so that nobody merges it after this one failed.
void RemoveStaleFile()
{
    // Only inside the user's own directory: never through a link put in its place.
    if (EnsurePrivateDirectory(CEmpMergeFile::Directory()))
        QFile::remove(CEmpMergeFile::Path());
}

} // namespace

QStringList MergeTableColumns(CDatabase& db, const QString& table)
{
    QSqlQuery q = db.Prepare(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    db.Exec(q);
    const QSqlRecord record = q.record();
    const QString rowId = db.Dialect().RowIdColumn();
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(rowId, Qt::CaseInsensitive) != 0)
            names << record.fieldName(i);
    }
    return names;
}

QString MergeValue(MergeForm form, const QVariant& value)
{
    switch (form) {
    case MergeForm::Text:
        return Quoted(value.toString());
    case MergeForm::Number:
        return IntToText(value.toInt());
    case MergeForm::Amount:
        return AmountToText(value.toDouble());
    case MergeForm::Date:
        return DisplayDate(value.toString());
    case MergeForm::YesNo:
        return ChooseText(value.toBool(), QStringLiteral("Yes"), QStringLiteral("No"));
    case MergeForm::Sex:
        return ChooseText(value.toBool(), QStringLiteral("Male"), QStringLiteral("Female"));
    case MergeForm::PlainText: {
        const QString s = value.toString();
        const bool special = s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r');
        return special ? Quoted(s) : s;
    }
    case MergeForm::Empty:
        break;
    }
    return QStringLiteral("\"\"");
}

MergeForm MergeFormOf(const QString& column, bool employee2)
{
    const QString c = column.toLower();
    const EmployeeField* field = DeclaredField(c, employee2);
    if (!field)
        return MergeForm::Empty;
    // The payroll number goes to the word processor as typed, quoted only where it must be.
    if (c == QLatin1StringView("payrollid"))
        return MergeForm::PlainText;
    return std::visit(
        [&](auto member) {
            using Value = typename HeldValue<decltype(member)>::type;
            if constexpr (std::is_same_v<Value, bool>)
                return c == QLatin1StringView("sex") ? MergeForm::Sex : MergeForm::YesNo;
            else if constexpr (std::is_integral_v<Value>)
                return MergeForm::Number;
            else if constexpr (std::is_floating_point_v<Value>)
                return MergeForm::Amount;
            else
                return field->input == FieldInput::Date ? MergeForm::Date : MergeForm::Text;
        },
        field->member);
}

QString MergeColumnName(const QString& reported, bool employee2)
{
    return KnownColumns(employee2).value(reported.toLower(), reported);
}

QString MergeHeaderLine(const QStringList& employeeColumns, const QStringList& employee2Columns)
{
    QString line;
    for (const QString& c : employeeColumns)
        line += c + u',';
    line += QStringLiteral("CurrentDate,UserName,");
    line += employee2Columns.join(u',');
    return line + kLineEnd;
}

QString MergeTemplateLine(int count)
{
    QStringList fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i)
        fields << QStringLiteral("\"Field_%1\"").arg(i);
    return fields.join(u',') + kLineEnd;
}

QString MergeDataLine(const QStringList& values)
{
    return values.join(u',') + kLineEnd;
}

QString CEmpMergeFile::Directory()
{
    return CReportHost::Get().PrivateDirectory();
}

QString CEmpMergeFile::Path()
{
    return QDir::cleanPath(Directory()) + u'/' + kMergeFileName;
}

bool CEmpMergeFile::WriteMergeFile(long empId, bool templateForm)
{
    QString text;
    try {
        CDatabase* db = CAppDatabase::Get(false);
        if (!db->IsOpen()) {
            RemoveStaleFile();
            return false; // the failure to connect has been shown
        }
        QStringList employeeColumns = MergeTableColumns(*db, QStringLiteral("[Employee]"));
        QStringList employee2Columns = MergeTableColumns(*db, QStringLiteral("[Employee2]"));
        if (!employee2Columns.isEmpty())
            employee2Columns.removeFirst(); // its key
        QStringList header1;
        for (const QString& c : std::as_const(employeeColumns))
            header1 << MergeColumnName(c, false);
        QStringList header2;
        for (const QString& c : std::as_const(employee2Columns))
            header2 << MergeColumnName(c, true);
        text = MergeHeaderLine(header1, header2);

        if (templateForm) {
            text += MergeTemplateLine(int(employeeColumns.size() + employee2Columns.size()) + 2);
        } else {
            // The values are written in the order of the header, column by column, so
            // the two lines agree whatever order the database keeps its columns in.
            CEmpSet emp(db);
            emp.m_params = {qlonglong(empId)};
            emp.Open(CRecordset::snapshot, QStringLiteral("[Employee] WHERE [Employee].[empid] = ?"), CRecordset::readOnly);
            // The file holds every personal detail: only of an employee the user may see in full.
            if (emp.IsEOF()
                || IsEmployeeRestricted(
                    SignedOnUserAccessFacts(emp.m_DeptCode, emp.m_LocCode, emp.m_SecLevel, emp.IsFieldNull(&emp.m_SecLevel)))) {
                RemoveStaleFile();
                AfxMessageBox(kNoAccessMessage, MB_ICONEXCLAMATION);
                return false;
            }
            const QHash<QString, QVariant> employee = RowValues(emp);
            emp.Close();
            CEmpSet2 emp2(db);
            emp2.m_params = {qlonglong(empId)};
            emp2.Open(CRecordset::snapshot, QStringLiteral("[Employee2] WHERE [Employee2].[empid] = ?"), CRecordset::readOnly);
            const QHash<QString, QVariant> employee2 = RowValues(emp2);
            emp2.Close();

            const QSet<QString> hidden =
                HiddenEmployeeColumns([](const QString& column) { return Session().ProfileFlag(column); });
            QStringList values;
            for (const QString& c : std::as_const(employeeColumns))
                values << ValueOf(c, false, employee, hidden);
            values << QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            values << MergeValue(MergeForm::Text, Session().UserName());
            for (const QString& c : std::as_const(employee2Columns))
                values << ValueOf(c, true, employee2, hidden);
            text += MergeDataLine(values);
        }
    } catch (const CDBException& e) {
        RemoveStaleFile();
        qCWarning(lcEmployee).noquote() << "The merge data could not be read:" << e.m_strError;
        AfxMessageBox(e.m_strError);
        return false;
    }

    CPrivateFile file;
    if (!file.Open(Directory(), kMergeFileName) || !file.Commit(text.toUtf8())) {
        file.Discard();
        RemoveStaleFile();
        AfxMessageBox(kCannotCreateMergeFile, MB_OK);
        return false;
    }
    return true;
}
