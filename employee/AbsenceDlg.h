#pragma once

#include "employee/HistoryRecordDlg.h"
#include "framework/CommonTexts.h"

class CAbsenceSet;

// "Enter Details" for one absence of the employee of the active employee window. An
// absence whose To date is left empty is open-ended: running, counted up to today.
class CAbsenceDlg : public CHistoryRecordDlg {
public:
    enum : int {
        IDD = 170,
        IDC_REASON = 1101,
        IDC_FROM = 1102,
        IDC_TO = 1103,
        IDC_DAYS = 1104,
        IDC_COMMENTS = 1105,
        IDC_FROM_BUTTON = 1213,
        IDC_TO_BUTTON = 1214,
    };

    explicit CAbsenceDlg(QWidget* parent = nullptr);

    static bool AddEntry(CAbsenceSet* pSet);
    static bool UpdateEntry(CAbsenceSet* pSet);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    // Counts the days from From to To (today when To is empty) into the days edit.
    void RecalcDays();

    QString m_strReason;
    QString m_strFrom;
    QString m_strTo;
    double m_dDays = 0;
    QString m_strComments;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FillLists() override;
    // At most one open-ended absence, none later than it, and no absence overlapping
    // another, as stored when the absence is written.
    CRecordGuard SaveGuard() const override;

private:
    void CheckOpenEnded(CDataExchange* pDX);
    void CheckEnded(CDataExchange* pDX);
    CAbsenceSet* AbsenceSet() const;
};

// The messages the absence dialog refuses with.
inline const QString kAbsenceInvalidDays = QStringLiteral("Invalid number of days.");
inline const QString kSecondOpenEndedMessage = QStringLiteral("This employee already has an open ended absence.");
inline const QString kLaterThanOpenEndedMessage =
    QStringLiteral("The employee has an absence later than the open ended absence start date.");
inline const QString kAfterOpenEndedStartMessage =
    QStringLiteral("You cannot add an absence after the start date of an open ended absence.");
QString HolidayNoticeMessage(int days);
QString CourseNoticeMessage(int days);
