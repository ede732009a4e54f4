/*
 * Binds course, diaried course and course action records to their table columns, and writes a
 * diaried course together with the actions its standard course prescribes. CreateStandardActions
 * drives this: it stores the current course record, reads the standard actions for its code, and
 * appends one diaried action per row. Each action's date is counted in working days from the
 * course's start date by the two date functions at the top.
 */
#include "CourseSets.h"

#include "StandardActionSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/IdKeys.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"

// Moves one day at a time and steps over weekends in the direction of travel, so a negative count
// goes backwards. A Friday with 1 gives Monday, a Monday with -1 gives Friday, and a Thursday with
// 3 gives Tuesday. With 0 the loop never runs, so a start on a weekend stays there. Only Saturdays
// and Sundays are skipped, not public holidays.
QDate StandardActionDate(const QDate& start, long days)
{
    if (!start.isValid())
        return start;
    const int step = days >= 0 ? 1 : -1;
    QDate date = start;
    for (long i = 0; i < (days >= 0 ? days : -days); ++i) {
        date = date.addDays(step);
        while (date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday)
            date = date.addDays(step);
    }
    return date;
}

// Text form of StandardActionDate; a start that holds no valid day gives an empty string.
QString StandardActionDateText(const QString& start, long days)
{
    const QDate date = StandardActionDate(DbDate::DayOf(start), days);
    return date.isValid() ? DbDate::ToMember(DbDate::OfDay(date)) : QString();
}

void CCourseCodeSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[CourseCode]", m_CourseCode);
    RFX_Text(pFX, "[Description]", m_Description);
}

CDiariedCourseSet::CDiariedCourseSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CDiariedCourseSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[DiariedCourseID]", m_DiariedCourseID);
    RFX_Text(pFX, "[CourseCode]", m_CourseCode);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
    RFX_Double(pFX, "[Duration]", m_Duration);
    RFX_Bool(pFX, "[Internal]", m_Internal);
    RFX_Text(pFX, "[Provider]", m_Provider);
    RFX_Text(pFX, "[TrainerName]", m_TrainerName);
    RFX_Int(pFX, "[MaximumPlaces]", m_MaximumPlaces);
    RFX_Int(pFX, "[MinimumPlaces]", m_MinimumPlaces);
    RFX_LongText(pFX, "[Location]", m_Location);
    RFX_Text(pFX, "[Status]", m_Status);
    RFX_LongText(pFX, "[Notes]", m_Notes);
    RFX_Text(pFX, "[Type]", m_Type);
}

// The caller must have begun the add or edit and filled the fields, the id included, because
// Update is called here. The flag matters when the result is false: true means the course itself
// failed to save, false means it was saved and a later step failed. Whenever the result is true,
// the flag is true as well.
bool CDiariedCourseSet::CreateStandardActions(bool& courseNotWritten, CResult* failure)
{
    try {
        // The course just written is the one with the id the caller gave it; "the last row" of
        // the set need not be it.
        const long courseId = m_DiariedCourseID;
        // Code and start date are copied along with the id before Update, so the actions rest on
        // the values the caller set.
        const QString courseCode = m_CourseCode;
        const QString startDate = m_StartDate;
        courseNotWritten = true;
        Update();
        courseNotWritten = false;
        CDatabase* db = m_pDatabase ? m_pDatabase : CAppDatabase::Get(false);

        CStandardActionCourseSet standard(db);
        standard.m_params = {courseCode};
        // A catalogue that cannot be read has shown its error; the course keeps no actions.
        if (!CBaseSet::OpenSet(QStringLiteral("[StandardCourse_CourseAction] WHERE [CourseCode] = ? ORDER BY [Days], "
                                              "[StandardCourseActionID]"),
                               &standard, CRecordset::snapshot, CRecordset::readOnly)) {
            courseNotWritten = true;
            return true;
        }
        CDiariedCourseActionSet actions(db);
        // Opened for appending only, as existing actions are neither read nor changed here.
        actions.Open(CRecordset::dynaset, QString(), CRecordset::appendOnly);
        for (; !standard.IsEOF(); standard.MoveNext()) {
            actions.AddNew();
            // A fresh id is drawn for every row, since each action is a record of its own.
            actions.m_DiariedCourseActionID = CDiariedCourseActionSet::GetNextActionId(db);
            actions.m_DiariedCourseID = courseId;
            actions.m_CourseAction = standard.m_CourseAction;
            actions.m_ActionDate = StandardActionDateText(startDate, standard.m_Days);
            actions.m_Closed = false;
            actions.m_DateClosed.clear();
            actions.m_Notes.clear();
            // The action as the standard course stores it: held while its list has it, and
            // written as stored when another route has deleted it since, so that the course is
            // still diaried.
            actions.NameCodes({.asStored = {{QStringLiteral("[CourseAction]"), standard.m_CourseAction}}});
            actions.Update();
        }
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Writing a course and its standard actions failed:" << e.m_strError;
        // The caller may pass null when it does not need the error's details.
        if (failure)
            *failure = CResult::From(e);
        return false;
    }
    courseNotWritten = true;
    return true;
}

CDiariedCourseActionSet::CDiariedCourseActionSet(CDatabase* connection, bool join) : CBaseSet(connection), m_bJoin(join)
{
}

void CDiariedCourseActionSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[DiariedCourseActionID]", m_DiariedCourseActionID);
    RFX_Long(pFX, "[DiariedCourseID]", m_DiariedCourseID);
    RFX_Bool(pFX, "[Closed]", m_Closed);
    RFX_TextNullDate(pFX, "[ActionDate]", m_ActionDate);
    RFX_TextNullDate(pFX, "[DateClosed]", m_DateClosed);
    RFX_Text(pFX, "[CourseAction]", m_CourseAction);
    RFX_LongText(pFX, "[Notes]", m_Notes);
    // These two columns are exchanged only when the set was constructed with join, so its source
    // must then supply them as well.
    if (m_bJoin) {
        RFX_Text(pFX, "[CourseCode]", m_CourseCode);
        RFX_Text(pFX, "[Description]", m_Description);
    }
}

// Without a connection the id is drawn through the application's database, the same fallback
// CreateStandardActions uses.
long CDiariedCourseActionSet::GetNextActionId(CDatabase* connection)
{
    CDatabase* db = connection ? connection : CAppDatabase::Get(false);
    return IdKey::CourseAction().Next(*db);
}
