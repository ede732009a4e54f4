/*
 * Binds and deletes payroll export profiles and supplies the catalogue of columns that their lines
 * may name. Both record sets take their column bindings from field tables declared with the
 * dialogs, so screen and database work from the same declarations. Deleting a profile removes rows
 * from two tables on one connection inside one transaction. The catalogue is put together on first
 * use: four lists of bare column names, partly generated by number, pass through one helper that
 * adds the table name and leaves out the employee's secret columns.
 */
#include "PayrollProfileSets.h"

#include "framework/AppDatabase.h"
#include "pay/PayLogging.h"
#include "pay/PayrollProfileDlg.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

using namespace Qt::StringLiterals;

CPayrollSet::CPayrollSet(CDatabase* connection) : CBaseSet(connection)
{
}

// The field table drives the binding, so a column added to or taken from PayrollProfileFields()
// changes what this set exchanges with the database as well as what the dialog handles.
void CPayrollSet::DoFieldExchange(CFieldExchange* pFX)
{
    BindFields(pFX, PayrollProfileFields(), *this);
}

// Works on the record the set stands on: m_Name selects the lines and Delete() removes the header
// row, so the set must be positioned on the profile with m_Name as it was read. True means that
// both deletes were committed. A false return has already been reported to the user, so the caller
// needs no second message.
bool CPayrollSet::SafeDelete()
{
    // A set built without a connection may have none yet. The transaction and both deletes need
    // the same one, since a rollback reaches only the work done on its own connection.
    if (!m_pDatabase)
        m_pDatabase = CAppDatabase::Get(false);
    CTransaction transaction(*m_pDatabase);
    try {
        // A transaction that did not begin stops here, before a row is touched; otherwise the
        // deletes would run with no rollback to undo them.
        transaction.Started().ThrowIfFailed();
        // There is no filter on category, so the lines of all four categories go at once. The name
        // is a bound parameter, so an apostrophe in a profile name does not end the SQL text
        // early.
        m_pDatabase->ExecuteSQL(QStringLiteral("DELETE FROM [v-ProfileLines] WHERE [v-ProfileLines].[Name] = ?"), {m_Name});
        Delete();
        // A failed commit is thrown as well, and so ends in the same rollback, message and false
        // return as a failed delete.
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback(); // before the message, so no lock is held while it shows
        qCWarning(lcPay).noquote() << "Deleting a payroll profile failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

CPayrollLineSet::CPayrollLineSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CPayrollLineSet::DoFieldExchange(CFieldExchange* pFX)
{
    BindFields(pFX, PayrollLineFields(), *this);
}

// Expects the bare column name and compares all of it: "PASSWORD" matches, "[Password]" with its
// brackets does not. Prefixed() relies on this test, so a new secret column of [Employee] must be
// added here to stay out of the offered fields.
bool IsPayrollSecretColumn(const QString& column)
{
    return column.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("PasswordExpiryDate"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("PasswordExpiryAttempts"), Qt::CaseInsensitive) == 0;
}

namespace {

// Both ends are included: the stem "UserDefNumber" with 6 and 10 gives five names, UserDefNumber6
// to UserDefNumber10, without zero padding. A last below first gives an empty list.
QStringList Numbered(const QString& stem, int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << stem + QString::number(i);
    return out;
}

// The table text comes with its own brackets and trailing dot. Each column is bracketed too,
// because some names hold a space: "[Employee]." and "Middle Names" give "[Employee].[Middle
// Names]".
QStringList Prefixed(const QString& table, const QStringList& columns)
{
    QStringList out;
    // The secret test runs only when the table text is exactly "[Employee].", case and dot
    // included. A skipped column leaves no gap, and the others keep their order.
    for (const QString& c : columns)
        if (!(table == QLatin1String("[Employee].") && IsPayrollSecretColumn(c)))
            out << table + u'[' + c + u']';
    return out;
}

} // namespace

// The list is built once, on the first call, even if several threads arrive together, and lives
// until the program ends, so callers may keep the reference.
const QStringList& PayrollOfferedFields()
{
    static const QStringList fields = [] {
        // These names still include the three secret columns. Prefixed() takes them out below, so
        // this raw list must not be returned or joined to the result directly.
        const QStringList employee = QStringList{u"empid"_s,
                                                 u"Surname"_s,
                                                 u"Firstname"_s,
                                                 u"Middle Names"_s,
                                                 u"title"_s,
                                                 u"dob"_s,
                                                 u"status"_s,
                                                 u"sex"_s,
                                                 u"NIno"_s,
                                                 u"Nochild"_s,
                                                 u"disabled"_s,
                                                 u"regdisno"_s,
                                                 u"nationality"_s,
                                                 u"ethnic"_s,
                                                 u"religion"_s,
                                                 u"drivlic"_s,
                                                 u"licno"_s,
                                                 u"carown"_s,
                                                 u"Carregno"_s,
                                                 u"homeadd1"_s,
                                                 u"homeadd2"_s,
                                                 u"homeadd3"_s,
                                                 u"homeadd4"_s,
                                                 u"homeadd5"_s,
                                                 u"homepost"_s,
                                                 u"homephone"_s,
                                                 u"homeemail"_s,
                                                 u"hometype"_s,
                                                 u"dateemploy"_s,
                                                 u"left"_s,
                                                 u"dateleft"_s,
                                                 u"leavereas"_s,
                                                 u"reemploy"_s,
                                                 u"employtype"_s,
                                                 u"holdays"_s,
                                                 u"howrecruit"_s,
                                                 u"recruit cost"_s,
                                                 u"intextno"_s,
                                                 u"coemail"_s,
                                                 u"pensche"_s,
                                                 u"pendateelig"_s,
                                                 u"pendatejoin"_s,
                                                 u"phi"_s,
                                                 u"phidetails"_s,
                                                 u"cocar"_s,
                                                 u"cocarreg"_s,
                                                 u"cocarmake"_s,
                                                 u"perspetrol"_s,
                                                 u"paidbonus"_s,
                                                 u"prp"_s,
                                                 u"portphone"_s,
                                                 u"portno"_s,
                                                 u"commissiondets"_s,
                                                 u"otherbens"_s,
                                                 u"bankname"_s,
                                                 u"bankadd1"_s,
                                                 u"bankadd2"_s,
                                                 u"bankadd3"_s,
                                                 u"bankadd4"_s,
                                                 u"bankpost"_s,
                                                 u"banksort"_s,
                                                 u"bankacc"_s,
                                                 u"nok1name"_s,
                                                 u"nok1rel"_s,
                                                 u"nok1address1"_s,
                                                 u"nok1address2"_s,
                                                 u"nok1address3"_s,
                                                 u"nok1address4"_s,
                                                 u"nok1post"_s,
                                                 u"nok1homeph"_s,
                                                 u"nok1workph"_s,
                                                 u"nok2name"_s,
                                                 u"nok2rel"_s,
                                                 u"nok2address1"_s,
                                                 u"nok2address2"_s,
                                                 u"nok2address3"_s,
                                                 u"nok2address4"_s,
                                                 u"nok2post"_s,
                                                 u"nok2homeph"_s,
                                                 u"nok2workph"_s,
                                                 u"picFileName"_s,
                                                 u"LocCode"_s,
                                                 u"DeptCode"_s,
                                                 u"SecLevel"_s,
                                                 u"ReportsTo"_s,
                                                 u"FixedTermEndDate"_s,
                                                 u"PayrollNo"_s,
                                                 u"PayrollSystem"_s,
                                                 u"WDSunday"_s,
                                                 u"WDMonday"_s,
                                                 u"WDTuesday"_s,
                                                 u"WDWednesday"_s,
                                                 u"WDThursday"_s,
                                                 u"WDFriday"_s,
                                                 u"WDSaturday"_s,
                                                 u"KnownAs"_s,
                                                 u"Password"_s,
                                                 u"PasswordExpiryDate"_s,
                                                 u"PasswordExpiryAttempts"_s,
                                                 u"BankAccountName"_s,
                                                 u"DoctorsName"_s,
                                                 u"SurgeryAddress1"_s,
                                                 u"SurgeryAddress2"_s,
                                                 u"SurgeryTelephone"_s,
                                                 u"Initials"_s}
            + Numbered(u"UserDefChar"_s, 1, 10) + Numbered(u"UserDefNumber"_s, 1, 5)
            + QStringList{u"SurgeryTelephone2"_s, u"PayrollID"_s, u"IncludeInPayroll"_s, u"HolProfile"_s};
        // The numbering carries on from [Employee]: characters 11 to 20 after 1 to 10, and numbers
        // 6 to 10 after 1 to 5.
        const QStringList employee2 = QStringList{u"SurgeryAddress3"_s, u"SurgeryPostcode"_s} + Numbered(u"UserDefChar"_s, 11, 20)
            + Numbered(u"UserDefNumber"_s, 6, 10);
        // Both history tables have columns of these names; the table prefix keeps them apart, as
        // in "[e-payhist].[userdefchar1]" and "[e-jobs].[userdefchar1]".
        const QStringList userDefined = Numbered(u"userdefchar"_s, 1, 10) + Numbered(u"userdefnumber"_s, 1, 5);
        const QStringList pay = QStringList{u"empid"_s,  u"datefrom"_s, u"dateto"_s,       u"pay"_s,
                                            u"period"_s, u"notes"_s,    u"changereason"_s, u"gradecode"_s}
            + userDefined;
        const QStringList jobs = QStringList{u"empid"_s,        u"datefrom"_s,   u"dateto"_s, u"position"_s,    u"notes"_s,
                                             u"changereason"_s, u"salaryband"_s, u"shift"_s,  u"hoursperweek"_s}
            + userDefined;
        // The order of these joins is the order of the finished list. The "[Employee]." text has
        // to stay the same as the one Prefixed() tests for, or the password columns would be
        // offered.
        return Prefixed(u"[Employee]."_s, employee) + Prefixed(u"[Employee2]."_s, employee2) + Prefixed(u"[e-payhist]."_s, pay)
            + Prefixed(u"[e-jobs]."_s, jobs);
    }();
    return fields;
}
