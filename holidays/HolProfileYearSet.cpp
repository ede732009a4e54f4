/*
 * Reads a holiday profile's years, picks the current one and works out a joiner's first-year
 * holiday from a year's two dates. GetFirstYearEntitlement looks up today's year with
 * FindProfileYearAtDate, GetFirstYearEntitlementInYear takes the dates from its caller, and both
 * leave the arithmetic to FirstYearEntitlementRule. HoldProfileYear serves a save in progress, on
 * the caller's own connection, and answers with a text that is empty when there is no objection.
 */
#include "HolProfileYearSet.h"

#include "framework/CodeHolds.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

#include <QComboBox>
#include <cmath>

CHolProfileYearSet::CHolProfileYearSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CHolProfileYearSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Profile]", m_Profile);
    RFX_Text(pFX, "[YearNo]", m_YearNo);
    RFX_TextNullDate(pFX, "[StartDate]", m_StartDate);
    RFX_TextNullDate(pFX, "[EndDate]", m_EndDate);
}

bool CHolProfileYearSet::FindProfileYearAtDate(const QString& profile)
{
    // Both ends count here, so a year's last day still finds that year, unlike in
    // FillProfileYearCombo. The parameters follow the question marks: start test, end test,
    // profile.
    const QString today = DbDate::OfDay(QDate::currentDate());
    m_params = {today, today, profile};
    if (!OpenSet(QStringLiteral(
                     "[v-holyear] where [v-holyear].startdate <= ? and [v-holyear].enddate >= ? and [v-holyear].Profile = ?"),
                 this, CRecordset::snapshot, CRecordset::readOnly)
        || IsEOF())
        return false;
    m_start = HolidayDate(m_StartDate);
    m_end = HolidayDate(m_EndDate);
    return m_start.isValid() && m_end.isValid();
}

QDate HolidayDate(const QString& text)
{
    return DbDate::DayOf(text);
}

void FillProfileYearCombo(QComboBox* list, const QString& profile)
{
    list->clear();
    CHolProfileYearSet set;
    set.m_params = {profile};
    QString current;
    bool found = false;
    if (CBaseSet::OpenSet(QStringLiteral("[v-holyear] where [v-holyear].Profile = ? order by [v-holyear].YearNo desc"), &set,
                          CRecordset::snapshot, CRecordset::readOnly)) {
        // The dates are midnight and "now" is later in the day, so a year's last day no
        // longer makes it current: start <= today < end.
        const QDate today = QDate::currentDate();
        for (; !set.IsEOF(); set.MoveNext()) {
            list->addItem(set.m_YearNo);
            if (found)
                continue;
            const QDate start = HolidayDate(set.m_StartDate);
            const QDate end = HolidayDate(set.m_EndDate);
            if (start.isValid() && end.isValid() && start <= today && end > today) {
                current = set.m_YearNo;
                found = true;
            }
        }
    }
    if (list->count() == 0) {
        list->setCurrentIndex(-1);
        return;
    }
    const int at = found ? list->findText(current, Qt::MatchFixedString) : -1;
    // With 2025, 2024 and 2023 listed and none of them current, the last index, 2, selects 2023.
    list->setCurrentIndex(at >= 0 ? at : list->count() - 1);
}

double FirstYearEntitlementRule(const QDate& join, double annualDays, const QDate& start, const QDate& end)
{
    if (start >= join || end < join)
        return annualDays;
    int s = join.month() - 1;
    if (join.day() > 7)
        ++s; // a month counts only when joined by its 7th
    int e = end.month();
    // In a year from April to March, joining on 5 June gives s = 5 and e = 3, which becomes 15, so
    // m = 10.
    if (e < s)
        e += 12;
    int m = e - s;
    // In a year ending 31 March 2025, joining on 5 April 2024 and on 20 March 2025 both give s = e
    // = 3. The first has the whole year ahead, the second no month, and only the calendar years
    // tell them apart.
    if (m == 0 && join.year() < end.year())
        m = 12;
    double p = m * annualDays * 0.08333333333333333;
    if (p > annualDays)
        p = annualDays;
    // 25 days over 9 months is 18.75, so 2p + 0.999 is 38.499 and 38 halves give 19. Adding 0.999
    // rather than 1 leaves an exact half where it is. The cap is needed again below: 20.3 days
    // over 12 months round up to 20.5.
    const double n = std::trunc(2 * p + 0.999);
    double r = n * 0.5;
    if (r > annualDays)
        r = annualDays;
    return r;
}

bool GetFirstYearEntitlement(const QDate& join, double& entitlement, double annualDays, const QString& profile)
{
    CHolProfileYearSet set;
    if (!set.FindProfileYearAtDate(profile))
        return false;
    entitlement = FirstYearEntitlementRule(join, annualDays, set.m_start, set.m_end);
    return true;
}

bool GetFirstYearEntitlementInYear(const QDate& join, double& entitlement, double annualDays, const QString& profile,
                                   const QDate& start, const QDate& end)
{
    Q_UNUSED(profile);
    if (!start.isValid()) {
        AfxMessageBox(kInvalidStartDateMessage, MB_OK);
        return false;
    }
    if (!end.isValid()) {
        AfxMessageBox(kInvalidEndDateMessage, MB_OK);
        return false;
    }
    entitlement = FirstYearEntitlementRule(join, annualDays, start, end);
    return true;
}

QString ProfileYearGoneMessage(const QString& profile, const QString& yearNo)
{
    return kCodeGoneMessage.arg(QStringLiteral("The holiday year %1 of profile %2").arg(yearNo, profile));
}

QString HoldProfileYear(CDatabase& db, const QString& profile, const QString& yearNo)
{
    if (IsSpecialHolidayProfile(profile))
        return QString();
    if (HoldListRow(db, QStringLiteral("[v-holyear]"), {QStringLiteral("[Profile]"), QStringLiteral("[YearNo]")},
                    {profile, yearNo}))
        return QString();
    return ProfileYearGoneMessage(profile, yearNo);
}
