#pragma once

#include "framework/BaseWindows.h"

class CSystemParametersSet;

// Dialog 367: the payroll switch and the record kinds the personnel action diary shows.
class CSystemParametersPersonnelPage : public CMaintPage {
public:
    enum : int {
        IDD = 367,
        IDC_PAYROLL_IN_USE = 1556,
        IDC_DIARY_APPRAISAL = 1048,
        IDC_DIARY_DISCIPLINARY = 1049,
        IDC_DIARY_GRIEVANCE = 1050,
        IDC_DIARY_CAR = 1051,
        IDC_DIARY_BENEFIT = 1052,
        IDC_DIARY_NOTES = 1084,
    };
    explicit CSystemParametersPersonnelPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;
    // A user whose access profile hides the personnel action diary may not choose what
    // it shows.
    void LockKeyFields() override;

    // Set by the opener from the signed-on user's access profile.
    bool m_bDiaryViewDisabled = false;

    bool m_bPayrollInUse = true;
    bool m_bAppraisal = true;
    bool m_bGrievance = true;
    bool m_bDisciplinary = true;
    bool m_bCarReturn = true;
    bool m_bBenefitEnd = true;
    bool m_bNotes = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 508: the days of warning before an open-ended absence overlaps a holiday or a course.
class CSystemParametersAbsencesPage : public CMaintPage {
public:
    enum : int { IDD = 508, IDC_HOLIDAY_WARNING = 1057, IDC_COURSE_WARNING = 1590 };
    explicit CSystemParametersAbsencesPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;

    int m_nHolidayWarning = 10;
    int m_nCourseWarning = 10;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialogs 419 and 420: whether a training, or a recruitment, cost must carry analysis codes.
class CSystemParametersAnalysisPage : public CMaintPage {
public:
    enum : int { IDC_ANALYSIS_CODE1 = 1489, IDC_ANALYSIS_CODE2 = 1203 };

    bool m_bCode1Mandatory = true;
    bool m_bCode2Mandatory = true;

protected:
    CSystemParametersAnalysisPage(const QString& caption, const QString& text, QWidget* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    // The set's two flags this page edits.
    virtual std::pair<bool*, bool*> Flags(CSystemParametersSet* set) const = 0;

public:
    bool TransferRecord(bool bSave, CRecordset* set) override;
};

class CSystemParametersTrainingPage : public CSystemParametersAnalysisPage {
public:
    enum : int { IDD = 419 };
    explicit CSystemParametersTrainingPage(QWidget* parent = nullptr);

protected:
    std::pair<bool*, bool*> Flags(CSystemParametersSet* set) const override;
};

class CSystemParametersRecruitmentPage : public CSystemParametersAnalysisPage {
public:
    enum : int { IDD = 420 };
    explicit CSystemParametersRecruitmentPage(QWidget* parent = nullptr);

protected:
    std::pair<bool*, bool*> Flags(CSystemParametersSet* set) const override;
};

// String 225: "System Parameters Maintenance", with its four pages, always all present.
class CSystemParametersMaintSheet : public CMaintSheet {
public:
    enum : unsigned { IDS_CAPTION = 225 };
    explicit CSystemParametersMaintSheet(QWidget* parent = nullptr);

    CSystemParametersPersonnelPage m_PersonnelPage;
    CSystemParametersAbsencesPage m_AbsencesPage;
    CSystemParametersTrainingPage m_TrainingPage;
    CSystemParametersRecruitmentPage m_RecruitmentPage;
};

// The Tables menu's System Parameters: edits the [SystemParameters] row in the sheet
// (Add while the table is empty, Update otherwise) and, when the sheet saved,
// reloads GetSystemParameters. `diaryViewDisabled`: the signed-on user's profile
// disables the personnel action diary. True when the sheet saved.
bool RunSystemParametersMaintenance(bool diaryViewDisabled, QWidget* parent = nullptr);
