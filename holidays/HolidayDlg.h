#pragma once

#include "employee/HistoryRecordDlg.h"
#include "framework/CommonTexts.h"

// "Enter Details" of one holiday of the active employee, booked against the profile and
// year the Holidays page shows. The shared frame gives it the user-defined fields of the
// Screen Designer, the read-only mode of the holiday right and the Designer copy.
class CHolidayDlg : public CHistoryRecordDlg {
public:
    enum : int {
        IDD = 220,
        IDC_START = 1087,
        IDC_START_PICK = 1213,
        IDC_END = 1088,
        IDC_END_PICK = 1214,
        IDC_DAYS = 1127,
        IDC_NARRATIVE = 1148,
        IDC_NARRATIVE_GROUP = 1224
    };
    explicit CHolidayDlg(QWidget* parent = nullptr);

    // The page's current profile and year, set before each Add or Update.
    static QString s_strProfile;
    static QString s_strYear;

    static bool AddEntry(CRecordset* set);
    static bool UpdateEntry(CRecordset* set);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void InitControls() override;
    // Fills the days from the employee's weekday weights when the days edit is empty or "0".
    void RecalcDays();

    QString m_strStartDate;
    QString m_strEndDate;
    QString m_strNarrative;
    double m_dDays = 0.0;
    QString m_strProfile;
    QString m_strYear;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    // A holiday belongs to its employee's holiday year, which must still be open, and may not
    // overlap another holiday as stored when it is written.
    CRecordGuard SaveGuard() const override;
};

inline const QString kHolidayYearClosedMessage =
    QStringLiteral("This Holiday Year has been closed by another user since it was opened.  Your changes have not been saved.");
inline const QString kHolidayOverlapMessage = QStringLiteral("Holiday overlaps with an existing holiday record.");
// The notice of a holiday booked near an open-ended absence.
QString OpenEndedClashMessage(int days);
