#pragma once

#include "reportengine/ReportView.h"

class CListCtrlEX;

// The qualification reports: the qualifications passed in a range, of the open employee or
// of the employees of a department and location; and the employees who hold a set of
// qualifications the user lists on the form, all of them or at least one.
//
//   command  view class           form  title
//   32904    CRepQualifications   343   "Qualifications Report"  (also for the open employee)
//   32905    CRepSkillsMatching   344   "Skills Matching Report"

class CRepQualifications : public CReportView {
    KESTRO_REPORT_VIEW(CRepQualifications, 343)
    enum : int {
        IDC_QUAL_CURRENT = 1251,
        IDC_QUAL_NAME = 1253,
        IDC_QUAL_BY = 1252,
        IDC_QUAL_LEAVERS = 1391,
        IDC_QUAL_CODE = 1494,
        IDC_QUAL_SUBJECT = 1495,
    };

    void OnSelectCurrentEmployee();
    void OnSelectBy();
    // The employee the view was opened for (0: none).
    long CurrentEmployee() const { return m_nCurrentEmployee; }

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;

private:
    long m_nCurrentEmployee = 0;
};

class CRepSkillsMatching : public CReportView {
    KESTRO_REPORT_VIEW(CRepSkillsMatching, 344)
    enum : int {
        IDC_SKILLS_AND_OR = 1499,
        IDC_SKILLS_QUAL = 1494,
        IDC_SKILLS_SUBJECT = 1495,
        IDC_SKILLS_GRADE = 1493,
        IDC_SKILLS_LIST = 1170,
        IDC_SKILLS_ADD = 1001,
        IDC_SKILLS_REMOVE = 4,
    };

    // The chosen qualification, subject and grade as a new first requirement.
    void OnAdd();
    // The selected requirement out of the list, once the user agrees.
    void OnRemove();
    CListCtrlEX* Requirements() const;

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;
};
