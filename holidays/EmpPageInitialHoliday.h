#pragma once

#include "framework/BaseWindows.h"

#include <QDate>

// "Initial Holiday Details" of the new-employee wizard: the employee's holiday profile and
// first holiday year, its dates and days worked out from the profile, the commencement date
// or date of birth and the yearly holiday days. Saving the new employee writes that year and
// the profile.
class CEmpPageInitialHoliday : public CBasePage {
public:
    enum : int {
        IDD = 348,
        IDC_GROUP = 1271,
        IDC_PROFILE = 1513,
        IDC_YEAR = 1146,
        IDC_START = 1087,
        IDC_START_PICK = 1213,
        IDC_END = 1088,
        IDC_END_PICK = 1214,
        IDC_DAYS = 1057,
        IDC_NOTES_GROUP = 1224,
        IDC_NOTES = 1084,
    };

    explicit CEmpPageInitialHoliday(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void SaveToRecord() override;

    bool IsYearOutOfDate() const;
    void OnSelchangeProfile();
    QString GetYearName(const QString& profile) const;
    void CalcFirstYearEntitlement();

    QString m_strProfile;
    QString m_strYear;
    QString m_strStartDate;
    QString m_strEndDate;
    double m_dDays = 0.0;
    QString m_strNotes;

    // Public so that the wizard, and a test, can prepare the page before it is first shown.
    bool OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    QString SelectedProfile() const;
    void EnableFields(const QString& profile);

    // Whether the page has been shown: a new employee saved before it gets no holiday year.
    bool m_bShown = false;
    bool m_bFilling = false;
};

inline const QString kBirthdayProfileBlankMessage =
    QStringLiteral("The Birthday Profile cannot be used by this employee as their date of birth is blank.");
inline const QString kHolidayYearNameRequiredMessage = QStringLiteral("A Holiday Year name must be entered.");
