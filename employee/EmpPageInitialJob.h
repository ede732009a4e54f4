#pragma once

#include "framework/BaseWindows.h"

#include <QPointer>

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"

// The "Initial Job" page of the new-employee wizard: the employee's first post, pay and
// period, salary grade and band, shift, weekly hours and notes. Its checks keep the post
// within its head count and the pay within the band; saving the new employee writes the
// first job-history and pay-history rows. Its fields are declared over the values it writes
// (InitialJobFields, EmpPageInitialJob.cpp): its controls and their exchange come from there.
// A user whose profile hides salary amounts may make no amendment to the salary history:
// the page then neither shows nor takes the pay, its period, the grade or the band, checks
// nothing against them, and the new employee gets no pay row and no band.
class CEmpPageInitialJob : public CBasePage {
public:
    enum : int {
        IDD = 286,
        IDC_DETAILS_GROUP = 1272,
        IDC_POST = 1117,
        IDC_PAY = 1106,
        IDC_PERIOD = 1105,
        IDC_GRADE = 1493,
        IDC_BAND = 1583,
        IDC_SHIFT = 1425,
        IDC_HOURS = 1480,
        IDC_NOTES_GROUP = 1221,
        IDC_NOTES = 1084,
    };

    explicit CEmpPageInitialJob(QWidget* parent = nullptr);

    bool m_bGoingBack = false;
    // The first job's and pay's values as entered (the page's fields); the employee, the
    // start and the end come from the employee's other pages when the rows are written.
    InitialJobRows m_job;

    // The document the page writes for: the one it was given, else the active employee window's.
    CEmpDoc* GetEmpDoc() const;
    void SetEmpDoc(CEmpDoc* document) { m_pEmpDoc = document; }

    bool OnSetActive() override;
    bool OnWizardBack() override;
    void SaveToRecord() override;
    void CopyFromApplicant(const CVXApplicant* applicant, const CVXVacancy* vacancy) override;

    void OnSelchangeGrade();
    void OnSelchangeBand();
    // Whether the pay typed lies within the chosen band's limits; the refusal's text when not.
    bool CheckBandLimits(QString& message);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    QString SelectedText(int id) const;
    void ReselectCode(int id, const QString& code);

    const bool m_bSalaryHidden;
    mutable QPointer<CEmpDoc> m_pEmpDoc;
    // Set while the page loads its controls: a selection the program makes is not the user's.
    bool m_bLoadingControls = false;
};

inline const QString kInvalidSalaryMessage = QStringLiteral("Invalid salary amount.");
inline const QString kPostFullMessage = QStringLiteral("No more employees are permitted for this post.");
inline const QString kGradeOutsideBandMessage = QStringLiteral("The Salary Grade does not fall within the Salary Band.");
