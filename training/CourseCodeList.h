#pragma once

#include "framework/RecordList.h"
#include "lookups/CompanyLists.h"
#include "lookups/TabSets.h"

// The course codes of the training history, [v-courses]: a code and its description. A
// code that a training record names stays; a description may be empty.

inline const QString kCourseCodeTitle = QStringLiteral("Course Maintenance");
inline const QString kCourseCodeInUseMessage = QStringLiteral("This course is in use. Cannot delete.");

const RecordListSpec<CTabSet2>& CourseCodeListSpec();

// Dialog 245 "Course Maintenance": a course code and its description.
class CCourseCodeDlg : public TCodeDescDlg<CTabSet2> {
public:
    enum : int { IDD = 245, IDC_COURSE_CODE = 1199, IDC_COURSE_DESCRIPTION = CCodeDescDlg::IDC_DESCRIPTION };
    explicit CCourseCodeDlg(QWidget* parent = nullptr);
};

// "Course Maintenance", Tables > Work > Courses.
class CTrainList : public TRecordList<CTabSet2> {
public:
    explicit CTrainList(QWidget* parent = nullptr) : TRecordList(CourseCodeListSpec(), parent) { }
};
