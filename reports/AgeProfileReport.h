#pragma once

#include "reportengine/ReportView.h"

// The age profile: the employees in post on the report date counted by age band (ages on
// today's date), for the company or for each department or location, with each band's
// average age and share, and the average age of each group and of the company.
//
//   command  view class  form  title
//   32862    CRepAge     293   "Age Profile Report"

class QListWidget;

class CRepAge : public CReportView {
    KESTRO_REPORT_VIEW(CRepAge, 293)

public:
    enum : int { IDC_AGE_LIST = 1375, IDC_ADD_AGE = 1395, IDC_REMOVE_AGE = 4, IDC_AGE = 1096 };
    // "<<": the typed age into the list, in ascending order.
    void OnAddAge();
    // ">>": the selected ages out of the list.
    void OnRemoveAge();
    QListWidget* AgeList() const;
    // The cut-off ages as the list holds them, ascending.
    QList<int> CutOffs() const;

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QString WhyRefused() const override;
    bool OnCommand(int id, int code) override;
};
