#pragma once

#include "framework/BaseSet.h"
#include "platform/db/Result.h"

#include <QString>

class CTransaction;

// The delegate places, [DelegatePlace]: one employee's booking on one diaried course. The
// notes flag binds [Notes]; the employee flag the employee's [FirstName] and [Surname]; the
// course flag the course's [StartDate], [CourseCode], [Duration] and [Internal].
class CDelegatePlaceSet : public CBaseSet {
public:
    CDelegatePlaceSet(CDatabase* connection = nullptr, bool notes = false, bool employee = false, bool course = false);
    QString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Writes the new place held in add mode, then one open delegate action for each standard
    // delegate-level action of its course's code, dated from the course's start. The place
    // is the one whose ids the caller gave. True when all was written; false after a
    // database failure, with `placeNotWritten` telling whether the place row itself failed.
    // The caller owns the transaction and shows the message; `failure`, when given, gets
    // the database's failure (its text and kind).
    bool CreateStandardActions(bool& placeNotWritten, CResult* failure = nullptr);

    // Whether the employee holds a place, of any status, on a course that has a day from
    // dateFrom to dateTo (both ends count); the course starting on excludeStart, when given,
    // is left out.
    static bool FindCourseOverlap(long empId, const QString& dateFrom, const QString& dateTo, const QString& excludeStart);

    // Deletes the employee's places inside the employee delete's transaction.
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_DiariedCourseID = 0;
    long m_EmployeeID = 0;
    QString m_Status;
    QString m_Notes;
    QString m_FirstName;
    QString m_Surname;
    QString m_StartDate;
    QString m_CourseCode;
    double m_Duration = 0;
    bool m_Internal = false;

private:
    bool m_bNotes;
    bool m_bEmployee;
    bool m_bCourse;
};

// The delegate-level diary actions of places, [DelegatePlace_DelegateAction]. The employee
// flag binds [Surname] and [Firstname], the course flag [CourseCode] and [Description];
// a caller that sets a flag opens the set with a statement joining those tables.
class CDelegateActionSet : public CBaseSet {
public:
    CDelegateActionSet(CDatabase* connection = nullptr, bool employee = false, bool course = false);
    QString GetDefaultSQL() override { return QStringLiteral("DelegatePlace_DelegateAction"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The key for a new action: the highest plus one, 0 for the first action ever. Read on
    // `connection` (the first shared one when null), inside the writer's transaction.
    static long GetNextActionId(CDatabase* connection = nullptr);
    // Deletes the employee's delegate actions inside the employee delete's transaction.
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);

    long m_DelegateActionID = 0;
    long m_DiariedCourseID = 0;
    long m_EmployeeID = 0;
    bool m_Closed = false;
    QString m_ActionDate;
    QString m_DateClosed;
    QString m_DelegateAction;
    QString m_Notes;
    QString m_Surname;
    QString m_Firstname;
    QString m_CourseCode;
    QString m_Description;

private:
    bool m_bEmployee;
    bool m_bCourse;
};

// A delegate's places with all their course's columns; the caller's statement joins
// [DelegatePlace] and [DiariedCourse].
class CDelegateCourseSet : public CBaseSet {
public:
    explicit CDelegateCourseSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[DelegatePlace],[DiariedCourse]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_PlaceDiariedCourseID = 0;
    long m_EmployeeID = 0;
    QString m_PlaceNotes;
    QString m_PlaceStatus;
    long m_DiariedCourseID = 0;
    QString m_CourseCode;
    QString m_Description;
    QString m_StartDate;
    QString m_EndDate;
    double m_Duration = 0;
    bool m_Internal = false;
    QString m_Provider;
    QString m_TrainerName;
    int m_MaximumPlaces = 0;
    int m_MinimumPlaces = 0;
    QString m_Location;
    QString m_CourseStatus;
    QString m_CourseNotes;
    QString m_Type;
};

// Puts the place rules where the rest of the program reaches them: the employee delete's
// steps for places and their actions, and the course finder of the overlap check.
void RegisterDelegatePlaceRules();
