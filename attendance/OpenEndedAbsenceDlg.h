#pragma once

#include "platform/ui/Dialog.h"

// "Open Ended Absence Conflicts": the criteria of the conflicts window (department,
// location, which clashes). Its choices live in AbsenceConflictCriteria(), so they are
// kept from one use to the next while the program runs.
class COpenEndedAbsenceDlg : public CDialog {
public:
    enum : int {
        IDD = 513,
        IDC_LOCATION = 1203,
        IDC_DEPARTMENT = 1199,
        IDC_HOLIDAYS = 1057,
        IDC_COURSES = 1468,
    };
    explicit COpenEndedAbsenceDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

// Command 32983, "Open Absence Conflicts": the criteria, then a run of the update that
// opens the conflicts window when it ends.
void OnOpenAbsenceConflicts(QWidget* parent);
