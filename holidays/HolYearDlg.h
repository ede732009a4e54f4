#pragma once

#include "employee/HistoryRecordDlg.h"
#include "holidays/HolidayRules.h"

#include <QDate>

#include <utility>

class CUpDownCtrl;
class QComboBox;

// "Enter Details" of one holiday year of the active employee ([e-holyear]): its profile,
// name, dates for a special profile, entitlement, days brought forward and notes. Here too
// one year is closed, its days left carried into the next year of the profile, or reopened,
// and adding a year of another profile changes the employee's profile. The shared frame
// gives it the user-defined fields of the Screen Designer, the read-only mode of the holiday
// right and the Designer copy.
class CHolYearDlg : public CHistoryRecordDlg {
public:
    enum : int {
        IDD = 347,
        IDC_PROFILE = 1513,
        IDC_YEAR_EDIT = 1146,
        IDC_YEAR_LIST = 1520,
        IDC_START = 1087,
        IDC_START_PICK = 1213,
        IDC_END = 1088,
        IDC_END_PICK = 1214,
        IDC_ENTITLEMENT = 1058,
        IDC_ENTITLEMENT_SPIN = 1066,
        IDC_PREV = 1059,
        IDC_PREV_SPIN = 1068,
        IDC_CLOSED = 1519,
        IDC_CARRY_GROUP = 1526,
        IDC_ALL_DAYS = 1524,
        IDC_MAXIMUM_OF = 1525,
        IDC_MAXIMUM = 1062,
        IDC_MAXIMUM_SPIN = 1069,
        IDC_NOTES = 1148,
    };
    explicit CHolYearDlg(QWidget* parent = nullptr);

    static bool AddEntry(CRecordset* set);
    static bool UpdateEntry(CRecordset* set);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void InitControls() override;

    void OnSelchangeProfile();
    void OnSelchangeYear();
    void OnClosed();
    void OnAllDays();
    void OnMaximumOf();
    double GetCarryForwardDays() const;

    void EnableEntitlement(bool enable);
    void EnableCarryForward(bool enable);
    void EnableDateEntry(bool enable);
    void ShowYearEdit(bool show);

    QString m_strProfile;
    QString m_strYear;
    QString m_strStartDate;
    QString m_strEndDate;
    double m_dEntitlement = 0.0;
    double m_dPrevYear = 0.0;
    int m_bClosed = 0;
    QString m_strNotes;
    int m_nCarryMode = 0; // 0 All Days, 1 Maximum of
    double m_dMaximum = 0.0;
    bool m_bOpenStateChanged = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    // The save's checks and questions (the next year's name among them) are answered before
    // its transaction begins; the save then writes the year and what the answers ask for.
    void OnOK() override;
    // Inside the save's transaction on `db`: what the answers of its questions write beside
    // the year, the employee's new profile and the days carried into the next year. A
    // database error, or a next year another user added or removed meanwhile, is thrown.
    void WriteAnswers(CDatabase& db);
    // Last in the save's transaction: the profile's years the saved row and the carry-over
    // name, held until it commits.
    QString HoldNamedRows(CDatabase& db) override;

private:
    bool IsAdd() const { return m_mode == ERecordMode::Add; }
    QString SelectedProfile() const;
    // Sets the year's start and, for a special profile, its end and name from it.
    void TakeProfileYearDates(const QString& year);
    // A special profile's year, proposed from `year` (its dates left empty when invalid).
    void SetSpecialYear(const std::pair<QDate, QDate>& year, const QString& profile);
    // Refuses a change of profile that later years of the employee stand in the way of.
    void CheckProfileChange(CDataExchange* pDX);
    // Inside the save: the old profile's current year ends and the employee takes the new one.
    void ChangeEmployeeProfile(CDatabase& db);
    void CheckNoOverlap(CDataExchange* pDX);
    HolidayYearClose CloseOfThisYear() const;

    CUpDownCtrl* m_pEntitlementSpin = nullptr;
    CUpDownCtrl* m_pPrevSpin = nullptr;
    CUpDownCtrl* m_pMaximumSpin = nullptr;
    bool m_bFilling = false;
    // The answers of the last save's questions, written by WriteAnswers.
    QString m_strOldProfile; // the profile given up (empty: none)
    CarryOverChoice m_carry;
    // The save being made has asked its questions: its exchange inside the transaction
    // takes the answers as given.
    bool m_bAsked = false;
};

// Adds the codes of the ordinary holiday profiles to a list.
void AddHolidayProfileCodes(QComboBox* list);
// A special profile's year name: "2024" for a year from 1 January, else "2024/25".
QString SpecialYearName(const QDate& start, const QDate& end);

inline const QString kBirthdayBlankMessage =
    QStringLiteral("This Profile cannot be used by this employee as their date of birth is blank.");
inline const QString kChangeProfileQuestion = QStringLiteral("Do you wish to change the current holiday profile?");
inline const QString kProfileLaterYearsMessage =
    QStringLiteral("The profile cannot be changed as later holiday years have been defined for this employee.");
inline const QString kYearRangeExistsMessage =
    QStringLiteral("Holiday year within this date range already exists for this employee.");
inline const QString kLaterYearClosedMessage =
    QStringLiteral("A Holiday Year cannot be added or updated if a later one is closed.");
inline const QString kCloseYearQuestion = QStringLiteral("Do you wish to close this Holiday Year?");
inline const QString kReopenYearQuestion = QStringLiteral("Do you wish to reopen this Holiday Year?");
inline const QString kEarlierYearOpenMessage =
    QStringLiteral("This Holiday Year cannot be closed as an ealier one is still open.");
inline const QString kLaterYearStillClosedMessage =
    QStringLiteral("This Holiday Year cannot be reopened as a later one is still closed.");
