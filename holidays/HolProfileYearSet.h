#pragma once

#include "framework/BaseSet.h"
#include "framework/HolidayProfiles.h"

#include <QDate>

class QComboBox;

// The holiday years of the ordinary holiday profiles, [v-holyear]. The same four columns
// stand in [e-holyear], so the set also reads an employee's own years when handed SQL that
// names that table.
class CHolProfileYearSet : public CBaseSet {
public:
    explicit CHolProfileYearSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-holyear]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens the set read-only on the profile's year that contains today; true when there is
    // one with valid dates, which are then parsed into m_start and m_end. The set stays open
    // either way.
    bool FindProfileYearAtDate(const QString& profile);

    QString m_Profile;
    QString m_YearNo;
    QString m_StartDate;
    QString m_EndDate;

    // The parsed dates of the year FindProfileYearAtDate found (invalid when none).
    QDate m_start;
    QDate m_end;
};

// Fills `list` with the profile's years, highest YearNo first, and selects the current one
// (the last entry when no year is current).
void FillProfileYearCombo(QComboBox* list, const QString& profile);

// The pro-rata holiday of a first holiday year running from `start` to `end` for someone
// joining on `join` with `annualDays` a year: whole months from the join month to the end
// month, rounded up to half days, never more than the annual days.
double FirstYearEntitlementRule(const QDate& join, double annualDays, const QDate& start, const QDate& end);

// The first-year rule over the profile's year that contains today; false (and `entitlement`
// untouched) when the profile has none.
bool GetFirstYearEntitlement(const QDate& join, double& entitlement, double annualDays, const QString& profile);
// The first-year rule over the given year; false after a message when a year date is invalid.
bool GetFirstYearEntitlementInYear(const QDate& join, double& entitlement, double annualDays, const QString& profile,
                                   const QDate& start, const QDate& end);

inline const QString kInvalidStartDateMessage = QStringLiteral("Invalid Start date.");
inline const QString kInvalidEndDateMessage = QStringLiteral("Invalid End date.");

// Inside the writing transaction on `db`, after the employee's year rows naming it are
// written: the profile's year `yearNo` is held until the transaction ends (HoldListRow), so its
// delete waits for the save and then finds the rows, or went first and the save is refused.
// The refusal when the year is gone (ProfileYearGoneMessage), empty when it is there or when
// the profile is a special one, whose years are the employee's own. Throws CDBException.
QString HoldProfileYear(CDatabase& db, const QString& profile, const QString& yearNo);
// Said when a save names a profile's year that another user deleted meanwhile.
QString ProfileYearGoneMessage(const QString& profile, const QString& yearNo);

// A date text of a record set ("yyyy-mm-dd" with or without a time) as a date.
QDate HolidayDate(const QString& text);
