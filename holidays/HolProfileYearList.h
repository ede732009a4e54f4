#pragma once

#include "framework/BaseWindows.h"
#include "holidays/HolProfileYearSet.h"

#include <memory>

class QGridLayout;

class CListCtrlEX;
class CLookupCombo;
class CMaskEdit;

// Moves a date's "..." button from the button row to the right of its date edit, so that
// each button plainly belongs to one date.
void PlacePickerBesideEdit(CDialog* dialog, int buttonId, int editId);
// Runs the date picker on a date edit (opening on its date when it holds one); true when a
// date was picked.
bool PickHolidayDate(QWidget* parent, CMaskEdit* edit);
// A date edit typed day first, "##/##/####", as every holiday window has.
CControlSpec::Factory HolidayDateEditFactory();
// The grid of a form (a form has one for each group) that lays out `widget`.
QGridLayout* GridHolding(QWidget* form, QWidget* widget);
// An option button with the field it names and the field's arrows on the option's row
// ("Maximum of [  5 ]").
void PlaceOptionField(QWidget* form, QWidget* option, QWidget* edit, QWidget* arrows);
// The same for any form laid out on a grid.
void PlaceBesideEdit(QWidget* form, QWidget* button, QWidget* edit);
// A "..." button as narrow as its caption, the picker of a report form's date.
CControlSpec::Factory HolidayPickerButtonFactory();
// Puts a control right of its edit, in the edit's own cell of the form's grid.
void AttachToEdit(QWidget* form, QWidget* edit, QWidget* control);

// ---- Rules of the holiday years of the ordinary profiles ---------------------------------

// Whether the profile has a year of that name.
bool ProfileYearNameExists(const QString& profile, const QString& yearNo);
// Whether a year of the profile starts inside start..end or contains start.
bool ProfileYearRangeTaken(const QString& profile, const QString& start, const QString& end);
// The dates proposed for a new year of the profile: its latest year moved on a year, or
// from `today` to the day before the same date a year later.
std::pair<QDate, QDate> ProposedProfileYearDates(const QString& profile, const QDate& today);
// Whether any employee holds the year, or any holiday is booked against it: the rows would be
// left naming a year that is gone.
bool IsProfileYearInUse(const QString& profile, const QString& yearNo);
// What the year's delete checks again in its own transaction: every employee's row of the year
// locked as a holiday save locks his own, then the year itself, which a save in progress that
// gives an employee the year holds (HoldProfileYear), so that either save is waited for; then
// no employee's row of the year and no holiday booked against it (kHolidayYearInUseMessage).
CRecordGuard ProfileYearDeleteGuard(const QString& profile, const QString& yearNo);
// The list position of a new row among rows sorted by profile, then by YearNo descending.
int ProfileYearInsertRow(const QStringList& profiles, const QStringList& years, const QString& profile, const QString& yearNo);

inline const QString kHolidayYearsTitle = QStringLiteral("Holiday Years Maintenance");
inline const QString kNoHolidayProfileMessage =
    QStringLiteral("A holiday year profile must be defined using the Holiday Year Profiles maintenance.");
inline const QString kHolidayYearRequiredMessage = QStringLiteral("Holiday year must be entered.");
inline const QString kHolidayYearNameTakenMessage =
    QStringLiteral("A holiday year with this name already exists for this profile.");
inline const QString kHolidayYearRangeTakenMessage =
    QStringLiteral("Holiday year within this date range already exists for this profile.");
inline const QString kHolidayYearInUseMessage = QStringLiteral("Records exist which use this holiday year. Unable to delete.");
inline const QString kDeleteHolidayYearQuestion = QStringLiteral("Do you want to permanently delete this holiday year?");

// "Enter Details" of a new holiday year: it writes the row itself and ends with IDOK only
// when the row was written.
class CHolYearDetailsDlg : public CDialog {
public:
    enum : int {
        IDC_PROFILE = 1205,
        IDC_YEAR = 1146,
        IDC_START = 1087,
        IDC_START_PICK = 1213,
        IDC_END = 1088,
        IDC_END_PICK = 1214
    };
    explicit CHolYearDetailsDlg(QWidget* parent = nullptr);

    QString m_strProfile;
    QString m_strYear;
    QString m_strStartDate; // as the date exchange holds them
    QString m_strEndDate;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void ProposeDates();
    CLookupCombo* m_pProfile = nullptr;
};

// The list of every holiday year of every ordinary profile: add and delete, no update.
class CHolProfileYearList : public CBaseList {
public:
    enum : int { IDC_YEAR_LIST = 1170 };
    explicit CHolProfileYearList(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    int FillList() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    CHolProfileYearSet* OnGetRecordset();

    void OnAdd() override;
    void OnDelete() override;

    CListCtrlEX* GetList() const { return m_pList; }

private:
    CListCtrlEX* m_pList = nullptr;
    std::unique_ptr<CHolProfileYearSet> m_pSet;
};
