#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordFields.h"
#include "framework/RecordList.h"

// The catalogue of standard courses, [ValidStandardCourse]; the code is the key.
class CStandardCourseSet : public CBaseSet {
public:
    explicit CStandardCourseSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[ValidStandardCourse]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_CourseCode;
    QString m_Description;
    bool m_Internal = false;
    QString m_Provider;
    QString m_TrainerName;
    double m_Duration = 0;
    bool m_InUse = true;
};

// "Main": one standard course. A new course's code and description are checked against the
// catalogue and against the ad hoc courses and conferences already diaried; a changed
// description is carried to every diaried course of the code.
class CStandardCourseMaintPage : public CMaintPage {
public:
    enum : int {
        IDD = 340,
        IDC_COURSE_CODE = 1428,
        IDC_DESCRIPTION = 1497,
        IDC_EXTERNAL = 1120,
        IDC_INTERNAL = 1119,
        IDC_PROVIDER = 1012,
        IDC_TRAINER = 1089,
        IDC_DURATION = 1123,
        IDC_IN_USE = 1202
    };
    explicit CStandardCourseMaintPage(QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void SelectProvider(const QString& provider);
    bool CheckNewCourse(CDataExchange* pDX);
    bool CheckChangedCourse(CDataExchange* pDX);
    TRecordFields<CStandardCourseSet> m_fields;
    QString m_storedDescription;
};

class CStandardCourseMaintSheet : public CMaintSheet {
public:
    explicit CStandardCourseMaintSheet(QWidget* parent = nullptr);
    static bool Run(CRecordset* set, ERecordMode mode);

    CStandardCourseMaintPage m_MainPage;
};

inline const QString kStandardCourseTitle = QStringLiteral("Standard Course Maintenance");
inline const QString kStandardCourseInUseMessage = QStringLiteral("This Standard Course is in use. Cannot delete.");
inline const QString kStandardCourseActionsQuestion = QStringLiteral(
    "There are standard actions associated with this course.  Continuing will delete all associated standard actions.");

const RecordFields<CStandardCourseSet>& StandardCourseFields();
const RecordListSpec<CStandardCourseSet>& StandardCourseListSpec();

// Deletes a standard course with its course-level and delegate-level standard actions, all or
// nothing; a failure is shown with the driver's text and keeps the course.
bool DeleteStandardCourse(const QString& courseCode);

// "Standard Course Maintenance": a course in use stays; its standard actions go with it.
class CStandardCourseList : public TRecordList<CStandardCourseSet> {
public:
    explicit CStandardCourseList(QWidget* parent = nullptr) : TRecordList(StandardCourseListSpec(), parent) { }

protected:
    bool MayDelete(CStandardCourseSet& set, const QString& code) override;
    bool DeleteRow(CStandardCourseSet& set, const QString& code) override;
};
