#pragma once

#include "recruitment/RecruitmentReportPages.h"

#include "reportengine/ReportView.h"

// The recruitment equal-opportunities reports: for each vacancy chosen by reference,
// applicant source, department, location, status and creation date, how many applicants
// it has and how they divide by disability, ethnic origin or sex.
//
//   command  view class               form  title
//   32975    CVXReportDisabilityRep   488   "Recruitment Disabled Representation Report"
//   32979    CVXReportEthnicRep       491   "Recruitment Ethnic Representation Report"
//   32971    CVXReportGenderMix       488   "Recruitment Gender Mix Report"

class QListWidget;

// One variant of the form: its captions ("&" marks the mnemonic) and controls of its own.
struct CVXEOFormSpec {
    unsigned formId = 0;
    unsigned helpId = 0;
    QString title;
    // Empty: the form has no source list.
    QString sourceCaption = QStringLiteral("&Applicant Source :");
    QString refCaption = QStringLiteral("Vacanc&y Ref : ");
    QString deptCaption = QStringLiteral("Departme&nt :");
    QString locCaption = QStringLiteral("Locat&ion :");
    QString openCaption = QStringLiteral("Op&en");
    QString suspendedCaption = QStringLiteral("&Suspended");
    QString closedCaption = QStringLiteral("Closed");
    QString fromCaption = QStringLiteral("Fro&m :");
    QString toCaption = QStringLiteral("T&o :");
    // Controls after the four lists, and after the dates.
    std::vector<CControlSpec> afterLists;
    std::vector<CControlSpec> afterDates;
    // The echo labels of the reference, source, department and location.
    QStringList echoLabels{QStringLiteral("#E#Vacancy Ref : "), QStringLiteral("#E#Applicant Source : "),
                           QStringLiteral("#E#Department : "), QStringLiteral("#E#Location : ")};
};

// The criteria form the equal-opportunities and vacancy reports share.
class CVXEOReportView : public CReportView {
public:
    enum : int {
        IDC_EO_VACANCY_REF = 1655,
        IDC_EO_SOURCE = 1656,
        IDC_EO_OPEN = 1660,
        IDC_EO_SUSPENDED = 1661,
        IDC_EO_CLOSED = 1662,
        IDC_EO_DATE_RANGE = 1659,
    };

    CVXEOReportView(const CVXEOFormSpec& spec, QWidget* parent = nullptr);

    void OnDateRange();

    // The typed or chosen reference in upper case ("<<ALL>>": every vacancy).
    QString VacancyRef() const;
    bool HasDateRange() const { return IsChecked(IDC_EO_DATE_RANGE); }

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

    // The head: the titles, the criteria echo, an empty line and the caption (the empty
    // line left out when `blankAfterEcho` is false). Gives the head's height.
    int WriteHead(CVXReportPages& page, const QString& caption, int captionHeight, bool blankAfterEcho = true);
    // The vacancies' criteria on [Vacancy] and, unless `sourceSelectsVacancies`, the
    // applicant source on [Applicant]; with it, a vacancy is chosen when one of its
    // applicants came from the source.
    void AndCriteria(CReportSql& sql, bool sourceSelectsVacancies) const;

    QString m_strVacancyRef;
    QStringList m_echoLabels;
};

class CVXReportDisabilityRep : public CVXEOReportView {
    KESTRO_REPORT_VIEW(CVXReportDisabilityRep, 488)
};

class CVXReportGenderMix : public CVXEOReportView {
    KESTRO_REPORT_VIEW(CVXReportGenderMix, 488)
};

class CVXReportEthnicRep : public CVXEOReportView {
    KESTRO_REPORT_VIEW(CVXReportEthnicRep, 491)

public:
    enum : int { IDC_ETHNIC_LIST = 1374 };
    QListWidget* EthnicList() const;

protected:
    void InitialiseForm() override;
};
