#pragma once

#include "CourseMaintenance.h"

#include "platform/ui/Dialog.h"

// "Completed Courses": the scheduled courses whose end date has passed, all ticked; OK
// marks the ticked ones, their scheduled places and their delegates' needs completed.
class CCompletedCoursesDlg : public CDialog {
public:
    enum : int { IDD = 390, IDC_LIST = 1468 };
    explicit CCompletedCoursesDlg(QList<CFinishedCourse> courses, QWidget* parent = nullptr);

    // The start-up's check: shows the dialog when a scheduled course ended before today.
    static void CheckCompletedCourses();
    // The same with the courses already found (FindFinishedCourses).
    static void OfferCompletedCourses(QList<CFinishedCourse> courses);

    // The courses whose lines are ticked, in list order.
    QList<long> TickedCourses() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QList<CFinishedCourse> m_courses;
};
