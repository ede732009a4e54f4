#pragma once

#include "employee/HistoryRecordDlg.h"

class CQualificationSet;

// "Enter Details" for one qualification of the employee of the active employee window:
// which qualification in which subject (the row's identity, fixed once stored), when it
// was passed, the grade, the establishment and notes.
class CQualDlg : public CHistoryRecordDlg {
    Q_OBJECT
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

    static bool AddEntry(CQualificationSet* pSet);
    static bool UpdateEntry(CQualificationSet* pSet);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;

    QString m_strQualification;
    QString m_strSubject;
    QString m_strDatePassed;
    QString m_strGrade;
    QString m_strEstablishment;
    QString m_strNotes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void FillLists() override;

private:
    // The codes that identify a stored row, as loaded.
    QString m_strStoredQualification;
    QString m_strStoredSubject;
};

inline const QString kQualificationRequiredMessage =
    QStringLiteral("A Qualification must be defined using the Table Maintenance.");
inline const QString kSubjectRequiredMessage = QStringLiteral("A Subject must be defined using the Table Maintenance.");
inline const QString kPassBeforeBirthMessage = QStringLiteral("The Pass date must be after the employee date of birth");
