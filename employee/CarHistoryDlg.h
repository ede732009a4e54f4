#pragma once

#include "employee/CaseRecordDlg.h"
#include "employee/CaseworkSets.h"

// "Enter Details" for one company car issued to the employee of the active employee
// window: the car, the day it was issued (the key date) and the day it came back (the
// diary action's date).
class CCarHistoryDlg : public CCaseRecordDlg, public TRecordEntry<CCarHistoryDlg, CCarHisSet> {
public:
    enum : int {
        IDD = 171,
        IDC_DETAILS = 1089,
        IDC_CLOSED = 1092,
        IDC_MODEL = 1096,
        IDC_REG = 1097,
        IDC_ISSUED = 1107,
        IDC_MAKE = 1108,
        IDC_RETURNED = 1109,
        IDC_RETURN_NOTES = 1110,
        IDC_ISSUED_BUTTON = 1213,
        IDC_RETURNED_BUTTON = 1214,
    };

    explicit CCarHistoryDlg(QWidget* parent = nullptr);

private:
    TRecordFields<CCarHisSet> m_fields;
};

// The fields of a car issued: the columns of [e-carhistory] (less the employee's) and the
// dialog's controls, in the dialog's order.
const RecordFields<CCarHisSet>& CarHistoryFields();

inline const QString kMakeRequiredMessage = QStringLiteral("Make must be entered.");
