#pragma once

#include "recruitment/RecruitmentReportPages.h"

#include "reportengine/ReportView.h"

#include <vector>

// The recruitment cost reports and the applicants' age profile: one criteria form (vacancy
// reference, post, cost type, department and location choices, the vacancy status boxes,
// an optional date range) of which each report shows a part, and writers that group the
// costs of vacancies and of their applicants.
//
//   command  view class                          form  title
//   32981    CVXRepAgeProfile                    492   "Recruitment Age Profile Report"
//   32947    CRepRecruitmentCostAnalysisSummary  485   "Recruitment Analysis Code Summary Report"
//   32967    CVXRepByVacancySummary              480   "Recruitment Cost Type Analysis by Vacancy Summary"
//   32966    CVXRepCostTypeAnalysis              484   "Recruitment Cost Type Analysis Report"
//   32968    CVXRepCostTypeAnalysisByVacancy     483   "Recruitment Cost Type Analysis by Vacancy Report"
//   32949    CVXRepCostTypeSummary               482   "Recruitment Cost Type Analysis Summary Report"
//   32948    CVXRepVacancyCost                   481   "Recruitment Vacancy Cost Details Report"

class QListWidget;

// What these reports say when their report file cannot be written: the administrator
// looks after the folder it goes in.
inline const QString kVXCouldNotOpenReportFile =
    QStringLiteral("Could not open report file - Please consult the System Administrator.");

// The criteria a recruitment cost form may hold, in the order the form shows them.
enum class EVXCriterion { VacancyRef, Post, CostType, Dept, Loc };

struct CVXCostFormSpec {
    unsigned formId = 0;
    QString title;
    bool landscape = false;
    // The choices in tab order, each with its caption.
    std::vector<std::pair<EVXCriterion, QString>> choices;
    // The status boxes' captions (Open, Suspended, Closed); none: no status boxes.
    QStringList statusCaptions;
    QString startCaption = QStringLiteral("St&art Date:");
    QString endCaption = QStringLiteral("E&nd Date:");
    QString printCaption = QStringLiteral("&Print");
    QString exportCaption = QStringLiteral("E&xport");
    // Controls of the report's own after the dates.
    std::vector<CControlSpec> extra;
};

// The form shared by the age profile and the cost reports.
class CVXCostReportView : public CReportView {
public:
    enum : int {
        IDC_VACANCY_REF = 1065,
        IDC_POST = 1548,
        IDC_COST_TYPE = 1477,
        IDC_VX_DEPT = 1665,
        IDC_VX_LOC = 1085,
        IDC_OPEN = 1659,
        IDC_SUSPENDED = 1660,
        IDC_CLOSED = 1092,
        IDC_DATE_RANGE = 1658,
    };

    CVXCostReportView(const CVXCostFormSpec& spec, QWidget* parent = nullptr);

    // "Date Range": the dates and their "..." buttons enabled with it.
    void OnDateRange();

    // ---- the criteria as the writers read them ----------------------------------------
    // The typed or chosen vacancy reference, single quotes removed ("<< ALL >>": none).
    QString VacancyRef() const;
    bool HasVacancyRef() const { return VacancyRef() != kVXAll; }
    // The reference as the typed search's LIKE pattern.
    QString VacancyRefPattern() const;
    QString ChoiceOf(int id) const;
    // The words of the checked status boxes, in the order Open, Suspended, Closed.
    QStringList CheckedStatuses(bool upperCase = false) const;
    // One or two boxes checked: a condition (none or all three select every vacancy).
    bool LimitsStatus() const;
    bool HasDateRange() const { return IsChecked(IDC_DATE_RANGE); }

    // "[Status] IN (?, ?)" with the checked words, on the column given.
    void AndStatus(CReportSql& sql, const QString& column, bool upperCase = false) const;
    // The costs limited to the vacancies of the chosen post and statuses (`withStatus`):
    // "[VacancyRef] IN (SELECT [VacancyRef] FROM [Vacancy] WHERE ...)"; nothing when neither
    // limits them.
    void AndSelectedVacancies(CReportSql& sql, bool withStatus) const;
    // The date range on a column, when Date Range is checked and a date given.
    void AndDates(CReportSql& sql, const QString& column) const;
    // The echo lines of the dates: dd/mm/yyyy, or "<< ALL >>" for an empty date or when
    // Date Range is not checked.
    QString DateEcho(const QString& date) const;
    QString StatusEcho(bool upperCase = false) const;

    // The no-condition entry of these forms' choices.
    static inline const QString kVXAll = QStringLiteral("<< ALL >>");

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void FillVXChoice(int id, const QString& sql);

    CVXCostFormSpec m_vx;
    QString m_strVacancyRef;
};

// The applicants of each selected vacancy counted by age band.
class CVXRepAgeProfile : public CVXCostReportView {
    KESTRO_REPORT_VIEW(CVXRepAgeProfile, 492)

public:
    enum : int { IDC_AGE_RANGE = 1576, IDC_AGE_LIST = 1375, IDC_NEW_AGE = 1579, IDC_ADD_AGE = 1001, IDC_REMOVE_AGE = 4 };
    void OnAgeRange();
    void OnAddAge();
    void OnRemoveAge();
    QListWidget* AgeList() const;
    QStringList CutOffs() const;

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

// The recruitment costs of a date range totalled by analysis code.
class CRepRecruitmentCostAnalysisSummary : public CReportView {
    KESTRO_REPORT_VIEW(CRepRecruitmentCostAnalysisSummary, 485)

public:
    enum : int { IDC_BY_CODE1 = 1611, IDC_BY_CODE2 = 1612, IDC_BREAKDOWN = 1610 };
    // The radios: the breakdown box is for code 1 only; its check is kept either way.
    void OnGroupByAnalysisCode1();
    void OnGroupByAnalysisCode2();

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;
};

// For each vacancy, its costs summed by cost type.
class CVXRepByVacancySummary : public CVXCostReportView {
    KESTRO_REPORT_VIEW(CVXRepByVacancySummary, 480)
};

// Every cost, by cost type and vacancy.
class CVXRepCostTypeAnalysis : public CVXCostReportView {
    KESTRO_REPORT_VIEW(CVXRepCostTypeAnalysis, 484)
};

// Every cost, by vacancy and cost type.
class CVXRepCostTypeAnalysisByVacancy : public CVXCostReportView {
    KESTRO_REPORT_VIEW(CVXRepCostTypeAnalysisByVacancy, 483)
};

// For each cost type, the vacancies' costs summed.
class CVXRepCostTypeSummary : public CVXCostReportView {
    KESTRO_REPORT_VIEW(CVXRepCostTypeSummary, 482)
};

// For each selected vacancy, its applicants' costs and its own.
class CVXRepVacancyCost : public CVXCostReportView {
    KESTRO_REPORT_VIEW(CVXRepVacancyCost, 481)
};
