/*
 * Turns an employee's seven stored working-day texts into day weights and adds up the weighted
 * days between two dates. CountEmployeeWorkingDays checks the dates, has GetEmployeeWorkingDays
 * read the row, and hands the weights to AbsenceDays. WorkingWeekWeights does the step from text
 * to number without touching the database.
 */
#include "WorkingDays.h"

#include "employee/EmpPageRules.h"
#include "framework/BaseSet.h"
#include "platform/ui/StringTable.h"

namespace {

// Filled during static initialisation; the comma operator supplies the value true.
// WorkingDayWeight compares with these same entries, so rewording one changes which stored texts
// are recognised.
const bool g_workingDayStrings = (RegisterStrings({
                                      {IDS_WORKDAY_YES, QStringLiteral("Yes")},
                                      {IDS_WORKDAY_NO, QStringLiteral("No")},
                                      {IDS_WORKDAY_THREE_QUARTERS, QStringLiteral("3/4 Day")},
                                      {IDS_WORKDAY_HALF, QStringLiteral("1/2 Day")},
                                      {IDS_WORKDAY_QUARTER, QStringLiteral("1/4 Day")},
                                  }),
                                  true);

// Only the seven working-day columns: the weights are wanted for every absence and
// holiday counted, so the rest of the row is not read.
class CWorkingDaySet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return QStringLiteral("[Employee]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        // Keep this order Sunday first: the position becomes the weekday number, and
        // WorkingDayWeight treats 0 and 6 as the weekend.
        static const char* const kColumns[7] = {"[WDSunday]",   "[WDMonday]", "[WDTuesday]", "[WDWednesday]",
                                                "[WDThursday]", "[WDFriday]", "[WDSaturday]"};
        for (int i = 0; i < 7; ++i)
            RFX_Text(pFX, kColumns[i], m_texts[i]);
    }
    QString m_texts[7];
};

} // namespace

double WorkingDayWeight(const QString& text, int weekday, double current)
{
    if (text == LoadString(IDS_WORKDAY_YES))
        return 1.0;
    if (text == LoadString(IDS_WORKDAY_NO))
        return 0.0;
    if (text == LoadString(IDS_WORKDAY_HALF))
        return 0.5;
    if (text == LoadString(IDS_WORKDAY_QUARTER))
        return 0.25;
    if (text == LoadString(IDS_WORKDAY_THREE_QUARTERS))
        return 0.75;
    if (text.isEmpty() || text == QLatin1StringView(" "))
        return weekday == 0 || weekday == 6 ? 0.0 : 1.0;
    return current;
}

bool GetEmployeeWorkingDays(long empId, double weights[7])
{
    CWorkingDaySet set;
    set.m_params = {static_cast<qlonglong>(empId)};
    const bool read = CBaseSet::OpenSet(QStringLiteral("[Employee] where [Employee].empid = ?"), &set, CRecordset::forwardOnly,
                                        CRecordset::readOnly);
    // No row (or no read) leaves the texts empty: the default week.
    QString texts[7];
    if (read && !set.IsEOF()) {
        for (int i = 0; i < 7; ++i)
            texts[i] = set.m_texts[i];
    }
    // Runs after a failed read too, so the caller's array is filled either way.
    WorkingWeekWeights(texts, weights);
    return read;
}

void WorkingWeekWeights(const QString texts[7], double weights[7])
{
    // The inner call gives the day's default, which the outer one keeps for an unknown text: 1.0
    // on Monday (1), 0.0 on Saturday (6).
    for (int i = 0; i < 7; ++i)
        weights[i] = WorkingDayWeight(texts[i], i, WorkingDayWeight(QString(), i, 0.0));
}

double CountEmployeeWorkingDays(long empId, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return 0;
    double weights[7];
    // The result is ignored: after a failed read the count goes on with the default week.
    GetEmployeeWorkingDays(empId, weights);
    return AbsenceDays(from, to, weights);
}
