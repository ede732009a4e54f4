/*
 * Moves the installation's settings between the [SystemParameters] row and the program's shared
 * object. CSystemParametersSet is the row as the database exchanges it, while CSystemParameters is
 * the copy kept in memory; CopyFrom and CopyTo are the bridge that Load and Save use.
 * WriteAbsencesUpdated bypasses both and touches one column only. A new setting needs a member in
 * both classes and a line in DoFieldExchange, CopyFrom and CopyTo.
 */
#include "SystemParameters.h"

#include "lookups/LookupsLogging.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"

#include <QDate>
#include <QSqlQuery>

CSystemParametersSet::CSystemParametersSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CSystemParametersSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Bool(pFX, "[PayrollInUse]", m_PayrollInUse);
    RFX_Bool(pFX, "[JXAnalysisCode1Mandatory]", m_JXAnalysisCode1Mandatory);
    RFX_Bool(pFX, "[JXAnalysisCode2Mandatory]", m_JXAnalysisCode2Mandatory);
    RFX_Bool(pFX, "[VXAnalysisCode1Mandatory]", m_VXAnalysisCode1Mandatory);
    RFX_Bool(pFX, "[VXAnalysisCode2Mandatory]", m_VXAnalysisCode2Mandatory);
    RFX_TextNullDate(pFX, "[AbsencesUpdated]", m_AbsencesUpdated);
    RFX_Int(pFX, "[AbsenceHolidayWarning]", m_AbsenceHolidayWarning);
    RFX_Int(pFX, "[AbsenceCourseWarning]", m_AbsenceCourseWarning);
    RFX_Bool(pFX, "[Diary_QX_Appraisal]", m_Diary_QX_Appraisal);
    RFX_Bool(pFX, "[Diary_QX_Grievance]", m_Diary_QX_Grievance);
    RFX_Bool(pFX, "[Diary_QX_Disciplinary]", m_Diary_QX_Disciplinary);
    RFX_Bool(pFX, "[Diary_QX_Car_Return]", m_Diary_QX_Car_Return);
    RFX_Bool(pFX, "[Diary_QX_Benefit_End]", m_Diary_QX_Benefit_End);
    RFX_Bool(pFX, "[Diary_QX_Notes]", m_Diary_QX_Notes);
}

// Both ends are allowed: 0 and 366 pass, -1 and 367 do not.
bool IsValidWarningDays(int days)
{
    return days >= kMinWarningDays && days <= kMaxWarningDays;
}

void CSystemParameters::CopyFrom(const CSystemParametersSet& set)
{
    m_PayrollInUse = set.m_PayrollInUse;
    m_JXAnalysisCode1Mandatory = set.m_JXAnalysisCode1Mandatory;
    m_JXAnalysisCode2Mandatory = set.m_JXAnalysisCode2Mandatory;
    m_VXAnalysisCode1Mandatory = set.m_VXAnalysisCode1Mandatory;
    m_VXAnalysisCode2Mandatory = set.m_VXAnalysisCode2Mandatory;
    m_AbsenceHolidayWarning = set.m_AbsenceHolidayWarning;
    m_AbsenceCourseWarning = set.m_AbsenceCourseWarning;
    // The set holds dates with their time; the object keeps the day alone.
    m_AbsencesUpdated = DbDate::ToStored(set.m_AbsencesUpdated);
    m_Diary_QX_Appraisal = set.m_Diary_QX_Appraisal;
    m_Diary_QX_Grievance = set.m_Diary_QX_Grievance;
    m_Diary_QX_Disciplinary = set.m_Diary_QX_Disciplinary;
    m_Diary_QX_Car_Return = set.m_Diary_QX_Car_Return;
    m_Diary_QX_Benefit_End = set.m_Diary_QX_Benefit_End;
    m_Diary_QX_Notes = set.m_Diary_QX_Notes;
}

// The date goes back as the object holds it, day only, so a Save does not keep a time of day that
// the row had.
void CSystemParameters::CopyTo(CSystemParametersSet& set) const
{
    set.m_PayrollInUse = m_PayrollInUse;
    set.m_JXAnalysisCode1Mandatory = m_JXAnalysisCode1Mandatory;
    set.m_JXAnalysisCode2Mandatory = m_JXAnalysisCode2Mandatory;
    set.m_VXAnalysisCode1Mandatory = m_VXAnalysisCode1Mandatory;
    set.m_VXAnalysisCode2Mandatory = m_VXAnalysisCode2Mandatory;
    set.m_AbsenceHolidayWarning = m_AbsenceHolidayWarning;
    set.m_AbsenceCourseWarning = m_AbsenceCourseWarning;
    set.m_AbsencesUpdated = m_AbsencesUpdated;
    set.m_Diary_QX_Appraisal = m_Diary_QX_Appraisal;
    set.m_Diary_QX_Grievance = m_Diary_QX_Grievance;
    set.m_Diary_QX_Disciplinary = m_Diary_QX_Disciplinary;
    set.m_Diary_QX_Car_Return = m_Diary_QX_Car_Return;
    set.m_Diary_QX_Benefit_End = m_Diary_QX_Benefit_End;
    set.m_Diary_QX_Notes = m_Diary_QX_Notes;
}

// The object changes only at the final CopyFrom, so a failed Load leaves the earlier values in
// place.
bool CSystemParameters::Load()
{
    CSystemParametersSet set;
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none))
        return false;
    if (set.IsEOF()) {
        try {
            // Only [PayrollInUse] is given, so the other columns take the database's
            // defaults; two programs starting on an empty table still make one row.
            set.m_pDatabase->ExecuteSQL(QStringLiteral("INSERT INTO [SystemParameters] ([PayrollInUse]) SELECT TRUE "
                                                       "WHERE NOT EXISTS (SELECT * FROM [SystemParameters])"));
            // The set was opened before the insert and still stands at its end; only a new query
            // brings in the row.
            set.Requery();
        } catch (const CDBException& e) {
            qCWarning(lcLookups).noquote() << "The system parameters could not be read:" << e.m_strError;
            AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
            return false;
        }
        if (set.IsEOF())
            return false;
    }
    CopyFrom(set);
    return true;
}

bool CSystemParameters::Save()
{
    CSystemParametersSet set;
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::dynaset, CRecordset::none))
        return false;
    // Update writes the record opened by AddNew or Edit, so one of them must come before CopyTo
    // changes the fields. CopyTo then sets every bound column, including [AbsencesUpdated], so the
    // object should be freshly loaded before it is changed and saved.
    if (set.IsEOF())
        set.AddNew();
    else
        set.Edit();
    CopyTo(set);
    return set.Update();
}

bool CSystemParameters::WriteAbsencesUpdated(CDatabase& db, const QString& date, QString* error)
{
    // Returns false itself, so a failing step can report its reason and leave in one statement.
    // Callers may pass no error string.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A null value that still carries the string type; left untouched for an empty date, it stores
    // NULL in the column.
    QVariant value{QMetaType(QMetaType::QString)};
    if (!date.isEmpty()) {
        // The length test turns away a date with a time after it, and DayOf turns away ten
        // characters that form no real day.
        if (date.size() != 10 || !DbDate::DayOf(date).isValid())
            return fail(QStringLiteral("\"%1\" is not a date.").arg(date));
        value = date;
    }
    try {
        // No WHERE clause is needed, as the table holds a single row.
        QSqlQuery q = db.Prepare(QStringLiteral("UPDATE [SystemParameters] SET [AbsencesUpdated] = ?"));
        db.Exec(q, {value});
        if (q.numRowsAffected() == 0)
            return fail(QStringLiteral("There is no system parameters row."));
    } catch (const CDBException& e) {
        return fail(e.m_strError);
    }
    return true;
}

// The first call creates the object with its member defaults and reads nothing from the database;
// Load must run before the values reflect the row.
CSystemParameters& GetSystemParameters()
{
    static CSystemParameters parameters;
    return parameters;
}
