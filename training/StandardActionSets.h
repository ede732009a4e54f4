#pragma once

#include "framework/BaseSet.h"

#include <QString>

// The course-level actions of a standard course, [StandardCourse_CourseAction]: each is
// diaried [Days] days from the start of every run of the course (negative: before it).
class CStandardActionCourseSet : public CBaseSet {
public:
    explicit CStandardActionCourseSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[StandardCourse_CourseAction]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_StandardCourseActionID = 0;
    QString m_CourseCode;
    QString m_CourseAction;
    long m_Days = 0;
    QString m_EventType;
};

// The delegate-level actions of a standard course, [StandardCourse_DelegateAction]: each is
// diaried for every booking on a run of the course.
class CStandardActionDelegateSet : public CBaseSet {
public:
    explicit CStandardActionDelegateSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[StandardCourse_DelegateAction]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_StandardDelegateActionID = 0;
    QString m_CourseCode;
    QString m_DelegateAction;
    long m_Days = 0;
    QString m_EventType;
};
