#pragma once

#include "employee/HistoryRecordDlg.h"
#include "employee/QualificationSet.h"

// "Enter Details" for one qualification of the employee of the active employee window:
// which qualification in which subject (the row's identity, fixed once stored), when it
// was passed, the grade, the establishment and notes.
class CQualDlg : public CHistoryRecordDlg, public TRecordEntry<CQualDlg, CQualificationSet> {
public:
    enum : int {
        IDD = 340,
        IDC_NOTES = 1084,
        IDC_DATE_BUTTON = 1095,
        IDC_GRADE = 1493,
        IDC_QUALIFICATION = 1494,
        IDC_SUBJECT = 1495,
        IDC_DATE_PASSED = 1496,
        IDC_ESTABLISHMENT = 1497,
    };

    explicit CQualDlg(QWidget* parent = nullptr);

    // The values the dialog shows.
    const CQualificationSet& Values() const { return m_fields.Values(); }

protected:
    void FillLists() override;
    void NewRowValues() override;
    void CheckFields(CDataExchange* pDX) override;

private:
    TRecordFields<CQualificationSet> m_fields;
};

// The fields of a qualification, in the dialog's order. The set, shared by other areas,
// binds its columns itself.
const RecordFields<CQualificationSet>& QualificationFields();

inline const QString kQualificationRequiredMessage =
    QStringLiteral("A Qualification must be defined using the Table Maintenance.");
inline const QString kSubjectRequiredMessage = QStringLiteral("A Subject must be defined using the Table Maintenance.");
inline const QString kPassBeforeBirthMessage = QStringLiteral("The Pass date must be after the employee date of birth");
