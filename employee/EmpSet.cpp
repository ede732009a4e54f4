/*
 * Sets up two recordsets over employee data and builds the SELECT statements for the user field
 * columns of [Employee] and [Employee2]. Each recordset takes its field count and its bindings
 * from the shared employee field helpers, and the two have to agree. The statements come from
 * separate column lists, which are put together on first use and then handed out by reference for
 * the rest of the run.
 */
#include "EmpSet.h"

#include "employee/EmployeeFields.h"

#include <QStringList>

// The count has to be in place before the set is opened. As with an MFC recordset, it must equal
// the number of fields DoFieldExchange binds, or the columns and members no longer line up.
CEmpSet::CEmpSet(CDatabase* connection) : CBaseSet(connection)
{
    m_nFields = BoundColumns();
}

int CEmpSet::BoundColumns()
{
    // False asks for the field count of CEmpSet, true for that of CEmpSet2; swapping them would
    // break the match with the bindings.
    return EmployeeFieldCount(false);
}

void CEmpSet::DoFieldExchange(CFieldExchange* pFX)
{
    // The type of *this tells the helper which set's fields to bind, which is why CEmpSet2 makes
    // the same call with a different result. A field added to the bindings must also show up in
    // EmployeeFieldCount.
    BindEmployeeFields(pFX, *this);
}

CEmpSet2::CEmpSet2(CDatabase* connection) : CBaseSet(connection)
{
    // Same rule as in CEmpSet: the count belongs to this set's own bindings.
    m_nFields = BoundColumns();
}

int CEmpSet2::BoundColumns()
{
    return EmployeeFieldCount(true);
}

void CEmpSet2::DoFieldExchange(CFieldExchange* pFX)
{
    BindEmployeeFields(pFX, *this);
}

namespace {

// Both ends are included: "UserDefNumber", 6, 10 gives five names, [UserDefNumber6] to
// [UserDefNumber10]. A start above the end gives an empty list. The stem is filled in before the
// number, so it must not contain a place marker such as %1 itself.
QStringList Numbered(const char* stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("[%1%2]").arg(QLatin1StringView(stem)).arg(i);
    return out;
}

// Columns "[a]" and "[b]" with table "[T]" give "SELECT [a], [b] FROM [T]". The names go in as
// they are, so they must bring their own brackets; [Middle Names] and [left] would not parse
// without them. At least one column is needed for a valid statement.
QString SelectList(const QStringList& columns, const char* table)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + QLatin1StringView(table);
}

} // namespace

const QStringList& EmployeeUserFieldColumns()
{
    // Filled by the lambda on the first call; C++ makes that initialisation happen once even if
    // two threads arrive together. The reference returned stays valid until the program ends.
    static const QStringList columns = [] {
        QStringList c = {
            QStringLiteral("[empid]"),
            QStringLiteral("[Surname]"),
            QStringLiteral("[Firstname]"),
            QStringLiteral("[Middle Names]"),
            QStringLiteral("[title]"),
            QStringLiteral("[dob]"),
            QStringLiteral("[status]"),
            QStringLiteral("[sex]"),
            QStringLiteral("[NIno]"),
            QStringLiteral("[Nochild]"),
            QStringLiteral("[disabled]"),
            QStringLiteral("[regdisno]"),
            QStringLiteral("[nationality]"),
            QStringLiteral("[ethnic]"),
            QStringLiteral("[religion]"),
            QStringLiteral("[drivlic]"),
            QStringLiteral("[licno]"),
            QStringLiteral("[carown]"),
            QStringLiteral("[Carregno]"),
            QStringLiteral("[homeadd1]"),
            QStringLiteral("[homeadd2]"),
            QStringLiteral("[homeadd3]"),
            QStringLiteral("[homeadd4]"),
            QStringLiteral("[homeadd5]"),
            QStringLiteral("[homepost]"),
            QStringLiteral("[homephone]"),
            QStringLiteral("[homeemail]"),
            QStringLiteral("[hometype]"),
            QStringLiteral("[dateemploy]"),
            QStringLiteral("[left]"),
            QStringLiteral("[dateleft]"),
            QStringLiteral("[leavereas]"),
            QStringLiteral("[reemploy]"),
            QStringLiteral("[employtype]"),
            QStringLiteral("[holdays]"),
            QStringLiteral("[howrecruit]"),
            QStringLiteral("[recruit cost]"),
            QStringLiteral("[intextno]"),
            QStringLiteral("[coemail]"),
            QStringLiteral("[pensche]"),
            QStringLiteral("[pendateelig]"),
            QStringLiteral("[pendatejoin]"),
            QStringLiteral("[phi]"),
            QStringLiteral("[phidetails]"),
            QStringLiteral("[cocar]"),
            QStringLiteral("[cocarreg]"),
            QStringLiteral("[cocarmake]"),
            QStringLiteral("[perspetrol]"),
            QStringLiteral("[paidbonus]"),
            QStringLiteral("[prp]"),
            QStringLiteral("[portphone]"),
            QStringLiteral("[portno]"),
            QStringLiteral("[commissiondets]"),
            QStringLiteral("[otherbens]"),
            QStringLiteral("[bankname]"),
            QStringLiteral("[bankadd1]"),
            QStringLiteral("[bankadd2]"),
            QStringLiteral("[bankadd3]"),
            QStringLiteral("[bankadd4]"),
            QStringLiteral("[bankpost]"),
            QStringLiteral("[banksort]"),
            QStringLiteral("[bankacc]"),
            QStringLiteral("[nok1name]"),
            QStringLiteral("[nok1rel]"),
            QStringLiteral("[nok1address1]"),
            QStringLiteral("[nok1address2]"),
            QStringLiteral("[nok1address3]"),
            QStringLiteral("[nok1address4]"),
            QStringLiteral("[nok1post]"),
            QStringLiteral("[nok1homeph]"),
            QStringLiteral("[nok1workph]"),
            QStringLiteral("[nok2name]"),
            QStringLiteral("[nok2rel]"),
            QStringLiteral("[nok2address1]"),
            QStringLiteral("[nok2address2]"),
            QStringLiteral("[nok2address3]"),
            QStringLiteral("[nok2address4]"),
            QStringLiteral("[nok2post]"),
            QStringLiteral("[nok2homeph]"),
            QStringLiteral("[nok2workph]"),
            QStringLiteral("[picFileName]"),
            QStringLiteral("[LocCode]"),
            QStringLiteral("[DeptCode]"),
            QStringLiteral("[SecLevel]"),
            QStringLiteral("[ReportsTo]"),
            QStringLiteral("[FixedTermEndDate]"),
            QStringLiteral("[PayrollNo]"),
            QStringLiteral("[PayrollSystem]"),
            QStringLiteral("[WDSunday]"),
            QStringLiteral("[WDMonday]"),
            QStringLiteral("[WDTuesday]"),
            QStringLiteral("[WDWednesday]"),
            QStringLiteral("[WDThursday]"),
            QStringLiteral("[WDFriday]"),
            QStringLiteral("[WDSaturday]"),
            QStringLiteral("[KnownAs]"),
            QStringLiteral("[Password]"),
            QStringLiteral("[PasswordExpiryDate]"),
            QStringLiteral("[PasswordExpiryAttempts]"),
            QStringLiteral("[BankAccountName]"),
            QStringLiteral("[DoctorsName]"),
            QStringLiteral("[SurgeryAddress1]"),
            QStringLiteral("[SurgeryAddress2]"),
            QStringLiteral("[SurgeryTelephone]"),
            QStringLiteral("[Initials]"),
        };
        // The 105 names above, these 15 numbered ones and the last four make 124 columns. The
        // numbering goes on in Employee2UserFieldColumns, from 11 and from 6, so a range changed
        // here has to be matched there. The order of the list is the order of the result's
        // columns, which matters to code reading them by position.
        c << Numbered("UserDefChar", 1, 10) << Numbered("UserDefNumber", 1, 5);
        c << QStringLiteral("[SurgeryTelephone2]") << QStringLiteral("[PayrollID]") << QStringLiteral("[IncludeInPayroll]")
          << QStringLiteral("[HolProfile]");
        return c;
    }();
    return columns;
}

// Two address columns, ten texts and five numbers, 17 in all. [empid] is not among them, so a row
// read through this list does not say whose it is.
const QStringList& Employee2UserFieldColumns()
{
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("[SurgeryAddress3]"), QStringLiteral("[SurgeryPostcode]")};
        c << Numbered("UserDefChar", 11, 20) << Numbered("UserDefNumber", 6, 10);
        return c;
    }();
    return columns;
}

const QString& EmployeeUserFieldSelect()
{
    // Made once: every designable page of every employee window is given it.
    static const QString select = SelectList(EmployeeUserFieldColumns(), "[Employee]");
    // The text ends with the table name and has no WHERE: run as it stands, it reads every
    // employee. A condition added to it needs a leading space, and belongs in a copy, as the
    // shared string is const.
    return select;
}

const QString& Employee2UserFieldSelect()
{
    // Kept apart from the [Employee] statement because the columns live in another table; a page
    // that needs fields of both has to use both statements. This one too comes without a WHERE.
    static const QString select = SelectList(Employee2UserFieldColumns(), "[Employee2]");
    return select;
}
