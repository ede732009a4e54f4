#pragma once

#include "reportengine/ReportView.h"

// The representation reports: the employees in post on the report date split into two
// groups by a yes/no condition, for the company or for each department or location, with
// each group's share of the row and of the company. They count by the same rules as the
// representation charts (reports/ChartRules.h), so a report and its chart agree.
//
//   command  view class      form  title
//   32870    CRepGenderMix   288   "Gender Mix Report"
//   32861    CRepDisabled    289   "Disabled Representation Report"
//   32860    CRepEthnic      292   "Ethnic Representation Report"

class CCheckListBox;

class CRepGenderMix : public CReportView {
    KESTRO_REPORT_VIEW(CRepGenderMix, 288)

protected:
    QString WhyRefused() const override;
};

class CRepDisabled : public CReportView {
    KESTRO_REPORT_VIEW(CRepDisabled, 289)

protected:
    QString WhyRefused() const override;
};

class CRepEthnic : public CReportView {
    KESTRO_REPORT_VIEW(CRepEthnic, 292)

public:
    enum : int { IDC_ETHNIC_LIST = 1374 };
    CCheckListBox* EthnicList() const;

protected:
    void InitialiseForm() override;
    QString WhyRefused() const override;
};
