#pragma once

#include "framework/BaseSet.h"
#include "platform/db/Result.h"

#include <QDate>
#include <QString>

// The words a course or a delegate place holds in [Status], and a course in [Type].
inline const QString kCourseScheduled = QStringLiteral("Scheduled");
inline const QString kCourseCompleted = QStringLiteral("Completed");
inline const QString kCourseCancelled = QStringLiteral("Cancelled");
inline const QString kCourseTypeStandard = QStringLiteral("Standard");
inline const QString kCourseTypeAdHoc = QStringLiteral("Ad Hoc");
inline const QString kCourseTypeConference = QStringLiteral("Conference");

// The date of a standard action `days` working days from `start`: whole days in the
// direction of the sign, Saturdays and Sundays skipped; 0 gives `start` itself, even on a
// weekend. No other holidays count.
QDate StandardActionDate(const QDate& start, long days);
// The same as the action-date column holds it ("yyyy-mm-dd 00:00:00"); empty when `start`
// is no date.
QString StandardActionDateText(const QString& start, long days);

// A course's code and description, as the pairs of code and description lists read them
// (from the diaried courses or the standard ones, by the statement the list gives).
class CCourseCodeSet : public CBaseSet {
public:
    using CBaseSet::CBaseSet;
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_CourseCode;
    QString m_Description;
};

// One scheduled run of a course, [DiariedCourse]. A new course's id is the highest plus one,
// taken inside the writing transaction.
class CDiariedCourseSet : public CBaseSet {
public:
    explicit CDiariedCourseSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[DiariedCourse]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Writes the new course held in add mode, then one open course action for each standard
    // course-level action of its code, dated from its start by StandardActionDate. The
    // course's id is the one the caller gave it: the actions go to that course, whatever
    // order the table returns rows in. True when all was written; false after a database
    // failure, with `courseNotWritten` telling whether the course row itself failed. The
    // caller owns the transaction and shows the message; `failure`, when given, gets the
    // database's failure (its text and kind).
    bool CreateStandardActions(bool& courseNotWritten, CResult* failure = nullptr);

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
    QString m_Status;
    QString m_Notes;
    QString m_Type;
};

// The course-level diary actions of diaried courses, [DiariedCourse_CourseAction]. With the
// join flag the set also binds the course's [CourseCode] and [Description]; its caller then
// opens it with a statement that joins [DiariedCourse].
class CDiariedCourseActionSet : public CBaseSet {
public:
    explicit CDiariedCourseActionSet(CDatabase* connection = nullptr, bool join = false);
    QString GetDefaultSQL() override { return QStringLiteral("DiariedCourse_CourseAction"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The key for a new action: the highest plus one, 0 for the first action ever. Read on
    // `connection` (the first shared one when null), inside the writer's transaction.
    static long GetNextActionId(CDatabase* connection = nullptr);

    long m_DiariedCourseActionID = 0;
    long m_DiariedCourseID = 0;
    bool m_Closed = false;
    QString m_ActionDate;
    QString m_DateClosed;
    QString m_CourseAction;
    QString m_Notes;
    QString m_CourseCode;
    QString m_Description;

private:
    bool m_bJoin;
};
