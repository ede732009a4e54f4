#pragma once

#include "framework/BaseWindows.h"
#include "platform/db/Result.h"

#include <QString>
#include <QStringList>

class CDatabase;

// An employee's training needs and the training-needs profiles given to the employee. A need
// is told apart by the employee and its name; its status is "Outstanding" or "Completed".

inline const QString kNeedOutstanding = QStringLiteral("Outstanding");
inline const QString kNeedCompleted = QStringLiteral("Completed");

inline const QString kProfileAlreadyListedMessage = QStringLiteral("This profile is already in the list.");
inline const QString kProfileNeedsAlreadyGivenQuestion = QStringLiteral(
    "The employee has already been assigned some of the training needs under this profile.  If the profile is added, "
    "these needs and their status will not be changed.  If the profile is later deleted, however, there will be no "
    "record that those needs existed before the profile.  Do you wish to continue?");
inline const QString kProfileDissociateQuestion =
    QStringLiteral("Do you want to permanently dissociate this training profile from the employee?");
inline const QString kTrainingNeedDeleteQuestion =
    QStringLiteral("Do you want to permanently delete this training need record ?");

// Employee_TrainingNeed, bound in its column order.
class CEmployeeTrainingNeedSet : public CBaseSet {
public:
    explicit CEmployeeTrainingNeedSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("Employee_TrainingNeed"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_EmployeeID = 0;
    QString m_TrainingNeed;
    QString m_CourseCode;
    QString m_TargetDate;
    QString m_Status = kNeedOutstanding;
    QString m_Narrative;
};

// Whether the employee holds a Completed place on a diaried course of that code. Throws
// CDBException.
bool HasCompletedPlaceOnCourse(CDatabase& db, long empId, const QString& courseCode);

// How many needs a profile has and how many of them the employee has completed.
struct CProfileNeedCounts {
    int needs = 0;
    int completed = 0;
    // A profile without needs counts as wholly completed.
    double Percent() const { return needs == 0 ? 100.0 : 100.0 * completed / needs; }
};
// Throws CDBException.
CProfileNeedCounts CountProfileNeeds(CDatabase& db, long empId, const QString& profile);

// Whether the employee has any need of the profile already. Throws CDBException.
bool HasAnyProfileNeed(CDatabase& db, long empId, const QString& profile);

// Gives the employee the profile and those of its needs the employee does not have yet, in
// one transaction. Each new need is "Completed" when the employee holds a Completed place on
// a course of the need's course code, else "Outstanding"; needs the employee already has keep
// their status. Inside the transaction a profile given meanwhile is refused with
// kProfileAlreadyListedMessage and nothing is written.
CResult GiveTNAProfile(CDatabase& db, long empId, const QString& profile);

// The employee's outstanding needs that belong to the profile, by name. Throws CDBException.
QStringList OutstandingProfileNeeds(CDatabase& db, long empId, const QString& profile);

// Takes the profile from the employee and deletes the named needs, in one transaction. A
// named need is deleted only while it is still outstanding and still one of the profile's.
CResult RemoveTNAProfile(CDatabase& db, long empId, const QString& profile, const QStringList& needsToDelete);
