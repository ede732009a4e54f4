/*
 * Reports training budgets against actual costs, period by period, for one budget year up to a
 * chosen period. The form's lists depend on each other: the year refills periods, holders and
 * types, while holder and type each narrow the other. DoDataExchange copies the choices into
 * members, and WriteReport works from those alone. It gathers budgets and costs in memory first,
 * matched by holder and type without regard to case, and then prints them in one pass with running
 * totals. While a list is being filled, m_bFilling keeps its selection changes from starting
 * further refills.
 */
#include "TrainingBudgetReport.h"

#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "reportengine/ReportCriteria.h"
#include "reportengine/ReportFormat.h"

#include <QComboBox>
#include <QDate>
#include <QHash>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string when the combo is absent or has no selection; WriteReport takes an empty
// year to mean that there is nothing to report.
QString BudgetReportComboText(const CReportView& view, int id)
{
    const auto* combo = view.Item<QComboBox>(id);
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

// Holders and types compare as the database compares them: ignoring case.
bool BudgetReportSameCode(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString BudgetReportCostKey(const QString& holder, const QString& type)
{
    // The null character between the parts keeps different pairs apart: "AB" with "C" and "A" with
    // "BC" would otherwise both become "abc". Case folding lets costs find their budget even if
    // the two tables spell a code differently.
    return holder.toCaseFolded() + QChar(0) + type.toCaseFolded();
}

// One budget of the report: its holder and type and its amount for each period, found by
// the period's number (a period without a row has no amount).
struct CBudgetReportBudget {
    QString holder;
    QString type;
    QHash<long, double> amounts;
};

} // namespace

CRepTrainingBudget::CRepTrainingBudget(QWidget* parent)
    : CReportView({.formId = IDD, .title = u"Training Budget Report"_s, .closeCaption = u"&Close"_s}, parent)
{
    AddForm({{GroupControl(u"Selection Criteria:"_s),
              {-1, ControlKind::Static, u"Budget &Year:"_s},
              {IDC_BUDGET_YEAR, ControlKind::ComboList},
              {-1, ControlKind::Static, u"Up To Per&iod:"_s},
              {IDC_UP_TO_PERIOD, ControlKind::ComboList},
              {-1, ControlKind::Static, u"&Budget Holder:"_s},
              {IDC_BUDGET_HOLDER, ControlKind::ComboList},
              {-1, ControlKind::Static, u"Budget &Type:"_s},
              {IDC_BUDGET_TYPE, ControlKind::ComboList}},
             {GroupControl(u"Insert Page Breaks"_s),
              {IDC_BREAK_HOLDER, ControlKind::Check, u"After each budget h&older"_s},
              {IDC_BREAK_TYPE, ControlKind::Check, u"&After each budget type"_s}}});
}

void CRepTrainingBudget::InitialiseForm()
{
    CWaitCursor wait;
    FillBudgetYears();
    QString year;
    long period = 0;
    auto* years = Item<QComboBox>(IDC_BUDGET_YEAR);
    int index = -1;
    // The current year is missing from the list when it holds no budget; index then stays -1 and
    // the first year is chosen below.
    if (years && FindCurrentPeriod(year, period))
        index = years->findText(year, Qt::MatchFixedString);
    if (years && years->count() > 0) {
        // The flag holds back the change handler here, and the explicit call below runs it exactly
        // once, even when the index was already right and no change is signalled.
        m_bFilling = true;
        years->setCurrentIndex(index >= 0 ? index : 0);
        m_bFilling = false;
    }
    OnSelChangeBudgetYear();
    // This must follow the year handler, which refills the periods and selects the last one.
    // Period 4 is at index 3. When the current year is not listed, the last period stays selected.
    if (index >= 0)
        if (auto* periods = Item<QComboBox>(IDC_UP_TO_PERIOD); periods && period >= 1 && period <= periods->count())
            periods->setCurrentIndex(int(period - 1));
}

void CRepTrainingBudget::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        m_strBudgetYear = BudgetReportComboText(*this, IDC_BUDGET_YEAR);
        const auto* periods = Item<QComboBox>(IDC_UP_TO_PERIOD);
        // The list holds 1, 2, 3 and so on, so index 3 is period 4. With no selection the index is
        // -1 and the result 0, which WriteReport treats as no periods at all.
        m_nUpToPeriod = periods ? periods->currentIndex() + 1 : 0;
        m_strBudgetHolder = BudgetReportComboText(*this, IDC_BUDGET_HOLDER);
        m_strBudgetType = BudgetReportComboText(*this, IDC_BUDGET_TYPE);
    }
    DDX_Check(pDX, IDC_BREAK_HOLDER, m_bBreakHolder);
    DDX_Check(pDX, IDC_BREAK_TYPE, m_bBreakType);
}

bool CRepTrainingBudget::OnCommand(int id, int code)
{
    // Changing the period needs no handling here, since no other list depends on it.
    if (code == CBN_SELCHANGE && !m_bFilling) {
        if (id == IDC_BUDGET_YEAR) {
            OnSelChangeBudgetYear();
            return true;
        }
        if (id == IDC_BUDGET_HOLDER) {
            OnSelChangeBudgetHolder();
            return true;
        }
        if (id == IDC_BUDGET_TYPE) {
            OnSelChangeBudgetType();
            return true;
        }
    }
    return CReportView::OnCommand(id, code);
}

// ---- the lists ------------------------------------------------------------------------------

void CRepTrainingBudget::FillBudgetYears()
{
    auto* combo = Item<QComboBox>(IDC_BUDGET_YEAR);
    if (!combo)
        return;
    // The join limits the list to years that also have a ValidBudgetYear row, which supplies the
    // start date for sorting. That date is in the SELECT because a DISTINCT query can sort only by
    // columns it returns.
    m_bFilling = true;
    combo->clear();
    // Only years that hold a budget, earliest first.
    RunQuery(u"SELECT DISTINCT [Period_TrainingBudget].[BudgetYear], [ValidBudgetYear].[StartDate] FROM [Period_TrainingBudget], "
             "[ValidBudgetYear] WHERE [Period_TrainingBudget].[BudgetYear] = [ValidBudgetYear].[BudgetYear] "
             "ORDER BY [ValidBudgetYear].[StartDate], [Period_TrainingBudget].[BudgetYear]"_s,
             {}, [combo](const CReportRow& q) {
                 if (!q.IsEmpty(0))
                     combo->addItem(q.Text(0));
             });
    m_bFilling = false;
}

bool CRepTrainingBudget::FindCurrentPeriod(QString& year, long& period)
{
    bool found = false;
    // The earliest period that has not yet ended counts as current. With periods ending on days 31
    // and 59 and today being day 40, the first row is the second period. On a day before the first
    // period, or in a gap, the next period to end is taken.
    RunQuery(u"SELECT [BudgetYear], [Period] FROM [ValidBudgetYearPeriod] WHERE [EndDate] >= ? "
             "ORDER BY [EndDate], [BudgetYear], [Period]"_s,
             {DbDate::OfDay(Today())}, [&](const CReportRow& q) {
                 // The callback runs for each row, so the rows after the first are skipped here.
                 if (found)
                     return;
                 year = q.Text(0);
                 period = long(q.Int(1));
                 found = true;
             });
    return found;
}

void CRepTrainingBudget::GetBudgetYearInfo(const QString& year, long& periods, QString& startDate)
{
    // Both results are reset first, so an empty or unknown year gives 0 periods and no start date.
    periods = 0;
    startDate.clear();
    if (year.isEmpty())
        return;
    RunQuery(u"SELECT [Periods], [StartDate] FROM [ValidBudgetYear] WHERE [BudgetYear] = ?"_s, {year}, [&](const CReportRow& q) {
        periods = long(q.Int(0));
        startDate = q.Text(1);
    });
}

void CRepTrainingBudget::FillPeriods(long periods)
{
    auto* combo = Item<QComboBox>(IDC_UP_TO_PERIOD);
    if (!combo)
        return;
    m_bFilling = true;
    combo->clear();
    for (long k = 1; k <= periods; ++k)
        combo->addItem(QString::number(k));
    // Preselects the last period, so the report covers the whole year unless the user narrows it.
    combo->setCurrentIndex(combo->count() - 1);
    m_bFilling = false;
}

void CRepTrainingBudget::FillBudgetCodes(int id, const QString& column, const QString& filterColumn, const QString& year,
                                         const QString& reselect, const QString& filter)
{
    auto* combo = Item<QComboBox>(id);
    if (!combo)
        return;
    // The column names are joined into the statement as text, so callers must pass fixed names;
    // the year and the filter value travel as parameters.
    CReportSql sql;
    sql.And(u"[BudgetYear] = ?"_s, {year});
    // An empty filter and the "all" choice both mean that the other list does not narrow this one.
    if (!filter.isEmpty() && filter != kAllChoice)
        sql.And(filterColumn + u" = ?"_s, {filter});
    m_bFilling = true;
    combo->clear();
    combo->addItem(kAllChoice);
    RunQuery(u"SELECT DISTINCT "_s + column + u" FROM [Period_TrainingBudget]"_s + sql.Where() + u" ORDER BY "_s + column,
             sql.Values(), [combo](const CReportRow& q) {
                 if (!q.IsEmpty(0))
                     combo->addItem(q.Text(0));
             });
    // The previous choice survives if the narrowed list still has it; otherwise the selection
    // falls back to the "all" entry at index 0. If type B was chosen and the new holder has only A
    // and C, the type returns to "all".
    const int index = combo->findText(reselect, Qt::MatchFixedString);
    combo->setCurrentIndex(index >= 0 ? index : 0);
    m_bFilling = false;
}

void CRepTrainingBudget::FillBudgetHolders(const QString& year, const QString& reselect, const QString& filter)
{
    FillBudgetCodes(IDC_BUDGET_HOLDER, u"[BudgetHolder]"_s, u"[BudgetType]"_s, year, reselect, filter);
}

void CRepTrainingBudget::FillBudgetTypes(const QString& year, const QString& reselect, const QString& filter)
{
    FillBudgetCodes(IDC_BUDGET_TYPE, u"[BudgetType]"_s, u"[BudgetHolder]"_s, year, reselect, filter);
}

void CRepTrainingBudget::OnSelChangeBudgetYear()
{
    CWaitCursor wait;
    const QString year = BudgetReportComboText(*this, IDC_BUDGET_YEAR);
    long periods = 0;
    QString start;
    GetBudgetYearInfo(year, periods, start);
    if (periods >= 1)
        FillPeriods(periods);
    // Holder and type go back to "all" and unfiltered, because the previous year's codes may have
    // no budget in the new one.
    FillBudgetHolders(year, kAllChoice, kAllChoice);
    FillBudgetTypes(year, kAllChoice, kAllChoice);
}

void CRepTrainingBudget::OnSelChangeBudgetHolder()
{
    CWaitCursor wait;
    // Only the type list is refilled; the holder just chosen stays as it is. The type handler does
    // the same the other way round.
    FillBudgetTypes(BudgetReportComboText(*this, IDC_BUDGET_YEAR), BudgetReportComboText(*this, IDC_BUDGET_TYPE),
                    BudgetReportComboText(*this, IDC_BUDGET_HOLDER));
}

void CRepTrainingBudget::OnSelChangeBudgetType()
{
    CWaitCursor wait;
    FillBudgetHolders(BudgetReportComboText(*this, IDC_BUDGET_YEAR), BudgetReportComboText(*this, IDC_BUDGET_HOLDER),
                      BudgetReportComboText(*this, IDC_BUDGET_TYPE));
}

// ---- the periods ----------------------------------------------------------------------------

QString CRepTrainingBudget::DayAfter(const QString& date)
{
    const QDate day = DbDate::DayOf(date);
    // An empty or unreadable date gives an empty string, which GetPeriodDates passes on as an
    // unknown start.
    return day.isValid() ? DbDate::OfDay(day.addDays(1)) : QString();
}

CRepTrainingBudget::PeriodDates CRepTrainingBudget::GetPeriodDates(const QString& year, const QString& yearStart, long upTo)
{
    PeriodDates dates;
    // Both lists are empty in this case, so a caller must check that upTo is at least 1 before
    // indexing them.
    if (upTo < 1)
        return dates;
    QHash<long, QString> ends;
    RunQuery(
        u"SELECT [Period], [EndDate] FROM [ValidBudgetYearPeriod] WHERE [BudgetYear] = ? AND [Period] >= 1 AND [Period] <= ? "
        "ORDER BY [Period]"_s,
        {year, qlonglong(upTo)}, [&ends](const CReportRow& q) { ends.insert(long(q.Int(0)), q.Text(1).left(10)); });
    // One element more than there are periods, so that the index is the period number; element 0
    // is unused.
    dates.starts.fill(QString(), upTo + 1);
    dates.ends.fill(QString(), upTo + 1);
    dates.starts[1] = yearStart.left(10);
    for (long k = 1; k <= upTo; ++k) {
        dates.ends[k] = ends.value(k);
        // Only end dates are stored, so each start is the day after the previous end: if period 1
        // ends on day 31, period 2 starts on day 32. A period without a row has an empty end,
        // which leaves the next start empty too. The test keeps the last round from writing past
        // the list.
        if (k < upTo)
            dates.starts[k + 1] = DayAfter(dates.ends[k]);
    }
    return dates;
}

// ---- the writer -----------------------------------------------------------------------------

void CRepTrainingBudget::WriteReport(CReportTable& table)
{
    // No year (no budget exists): the report has no lines.
    if (m_strBudgetYear.isEmpty())
        return;
    CReportWriter& out = table.Writer();
    const bool exporting = table.Exporting();
    const int N = table.Normal(), T = table.TitleHeight(), E = table.SectionHeight(), C = table.HeadingHeight();
    const int O = table.TotalHeight(), reserve = 4 * table.FooterHeight();

    long periods = 0;
    QString yearStart;
    GetBudgetYearInfo(m_strBudgetYear, periods, yearStart);
    const long upTo = m_nUpToPeriod;
    const PeriodDates dates = GetPeriodDates(m_strBudgetYear, yearStart, upTo);
    // With upTo at 0 the date lists are empty and must not be indexed.
    const QString first = upTo >= 1 ? dates.starts[1] : QString();
    const QString last = upTo >= 1 ? dates.ends[upTo] : QString();

    // The title, and the two headings a new page opens with: the title alone, or inside a
    // budget the title, an empty line and the captions.
    const QString title = TitleLines() + u'\n';
    const QString captions = u"#C#"_s
        + ReportCell::Captions({{u"Period"_s, 26},
                                {u"Start Date"_s, 26},
                                {u"Total Cost"_s, 26},
                                {u"Budget"_s, 26},
                                {u"Variance"_s, 26},
                                {u"Total Variance"_s, 26}})
        + u'\n';
    // Its height is that of the title, N + 2T, plus N for the empty line and C for the captions,
    // which gives the 2N + 2T + C used below. A change to this text needs the same change there.
    const QString withCaptions = title + u'\n' + captions;
    // Every line after the opening block goes through here. The heading is set before the page
    // check, because a break at that point opens the new page with it. The height passed in must
    // match the text: a heading line followed by an empty one is E + N.
    const auto line = [&](const QString& text, int height, bool inBudget) {
        if (inBudget)
            out.SetRepeatHeader(withCaptions, 2 * N + 2 * T + C);
        else
            out.SetRepeatHeader(title, N + 2 * T);
        out.BreakPageIfFull(height, reserve);
        out.Write(text);
        out.AddHeight(height);
    };
    const auto newPage = [&] {
        // An export has no pages: its rows follow on.
        if (exporting)
            return;
        // The next budget prints its own captions, so a forced page opens with the title alone;
        // otherwise the captions would appear twice.
        out.SetRepeatHeader(title, N + 2 * T);
        out.NewPage();
    };
    const auto money = [exporting](double value) { return CBaseView::FormatMoney(value, exporting); };

    out.Write(title + u"#E#Budget Holder: "_s + CleanReportLine(m_strBudgetHolder) + u"\n#E#Budget Type: "_s
              + CleanReportLine(m_strBudgetType) + u"\n#E#Budget Year: "_s + CleanReportLine(m_strBudgetYear)
              + u"\n#E#Up To Period: "_s + QString::number(upTo) + u"\n#E#Start Date: "_s + ReportDateEcho(first)
              + u"\n#E#End Date: "_s + ReportDateEcho(last) + u"\n\n"_s);
    // The block just written is the title (N + 2T), six criteria lines (6E) and an empty line (N).
    out.SetY(2 * N + 2 * T + 6 * E);

    // The budgets, each with its amounts by period number.
    const bool allHolders = m_strBudgetHolder == kAllChoice;
    const bool allTypes = m_strBudgetType == kAllChoice;
    CReportSql where;
    where.And(u"[BudgetYear] = ?"_s, {m_strBudgetYear});
    where.And(u"[Period] >= 1 AND [Period] <= ?"_s, {qlonglong(upTo)});
    if (!allHolders)
        where.And(u"[BudgetHolder] = ?"_s, {m_strBudgetHolder});
    if (!allTypes)
        where.And(u"[BudgetType] = ?"_s, {m_strBudgetType});
    std::vector<CBudgetReportBudget> budgets;
    RunQuery(u"SELECT [BudgetHolder], [BudgetType], [Period], [Amount] FROM [Period_TrainingBudget]"_s + where.Where()
                 + u" ORDER BY [BudgetHolder], [BudgetType], [Period]"_s,
             where.Values(), [&budgets](const CReportRow& q) {
                 const QString holder = q.Text(0);
                 const QString type = q.Text(1);
                 // Comparing with the last budget alone is enough because the query sorts by
                 // holder and type. Amounts are added and not assigned, so rows for the same
                 // period combine: 100 and 50 for period 1 of one budget give 150.
                 if (budgets.empty() || !BudgetReportSameCode(budgets.back().holder, holder)
                     || !BudgetReportSameCode(budgets.back().type, type))
                     budgets.push_back({holder, type, {}});
                 budgets.back().amounts[long(q.Int(2))] += q.Double(3);
             });
    // The report then ends after the criteria block. Costs whose holder and type have no budget
    // are not printed either, since the loop below runs over budgets.
    if (budgets.empty())
        return;

    // The costs of the periods, both cost tables in one query, each day's costs of a holder
    // and type summed; every day is then counted in the period that holds it.
    QString costFrom, costTo;
    // Takes the latest end date that is known, so a period without one does not cut off the cost
    // query. The dates are compared as text here and below, which needs a format whose text order
    // is date order.
    for (long k = 1; k <= upTo; ++k)
        if (!dates.ends[k].isEmpty())
            costTo = qMax(costTo, dates.ends[k]);
    costFrom = first;
    QHash<QString, std::vector<double>> costs;
    // Without a start date for the year no costs are read, and every period shows a cost of zero.
    if (!costFrom.isEmpty() && !costTo.isEmpty()) {
        CReportSql costWhere;
        costWhere.And(u"[Date] >= ? AND [Date] <= ?"_s, {costFrom, costTo});
        if (!allHolders)
            costWhere.And(u"[BudgetHolder] = ?"_s, {m_strBudgetHolder});
        if (!allTypes)
            costWhere.And(u"[BudgetType] = ?"_s, {m_strBudgetType});
        const QString columns = u"[BudgetHolder], [BudgetType], [Date], [Cost]"_s;
        // UNION ALL keeps equal rows from the two tables: a cost of 50 in each for the same
        // holder, type and day sums to 100, where a plain UNION would merge them into 50. The
        // condition stands in both halves, so its values are passed twice, in the same order.
        RunQuery(u"SELECT [u].[BudgetHolder], [u].[BudgetType], [u].[Date], SUM([u].[Cost]) FROM (SELECT "_s + columns
                     + u" FROM [DiariedCourse_Cost]"_s + costWhere.Where() + u" UNION ALL SELECT "_s + columns
                     + u" FROM [DelegatePlace_Cost]"_s + costWhere.Where()
                     + u") AS [u] GROUP BY [u].[BudgetHolder], [u].[BudgetType], [u].[Date] "
                       "ORDER BY [u].[BudgetHolder], [u].[BudgetType], [u].[Date]"_s,
                 costWhere.Values() + costWhere.Values(),
                 [&](const CReportRow& q) {
                     // Cut to the same ten characters as the period dates, so that a cost on a
                     // period's last day compares as equal to its end.
                     const QString day = q.Text(2).left(10);
                     // Both ends of a period are inclusive, and the search stops at the first
                     // match, so a day is counted once. A day that falls in no period with known
                     // dates is left out.
                     for (long k = 1; k <= upTo; ++k) {
                         const QString& start = dates.starts[k];
                         const QString& end = dates.ends[k];
                         if (start.isEmpty() || end.isEmpty() || day < start || day > end)
                             continue;
                         std::vector<double>& sums = costs[BudgetReportCostKey(q.Text(0), q.Text(1))];
                         // Sized on first use for all periods, with index 0 unused, so the
                         // printing loop can read any period up to upTo from an entry that exists.
                         if (sums.empty())
                             sums.assign(size_t(upTo) + 1, 0.0);
                         sums[size_t(k)] += q.Double(3);
                         break;
                     }
                 },
                 {{u"[DelegatePlace_Cost]", "the spend is the budget's own figure and names no one"}});
    }

    // These totals run on across the budgets of one holder, unlike the sums inside the loop, which
    // start afresh for each budget.
    double holderBudget = 0, holderCost = 0, holderVariance = 0;
    for (size_t b = 0; b < budgets.size(); ++b) {
        const CBudgetReportBudget& budget = budgets[b];
        // The heading appears for the first budget and whenever the holder changes. If a single
        // holder was chosen, the criteria block already names it.
        if (allHolders && (b == 0 || !BudgetReportSameCode(budgets[b - 1].holder, budget.holder)))
            line(u"#E#Budget Holder: "_s + CleanReportLine(budget.holder) + u"\n\n"_s, N + E, false);
        if (allTypes)
            line(u"#E#Budget Type: "_s + CleanReportLine(budget.type) + u"\n\n"_s, N + E, false);
        // Passed as outside the budget, so that a page break just before the captions does not
        // print them twice.
        line(captions, C, false);

        const auto found = costs.constFind(BudgetReportCostKey(budget.holder, budget.type));
        double sumBudget = 0, sumCost = 0, sumVariance = 0;
        for (long k = 1; k <= upTo; ++k) {
            // A period without a budget row gives 0, so its whole cost shows as a negative
            // variance.
            const double amount = budget.amounts.value(k);
            const double cost = found != costs.constEnd() ? found->at(size_t(k)) : 0.0;
            const double variance = amount - cost;
            sumBudget += amount;
            sumCost += cost;
            // Added before the line is printed, so the last column includes the current period.
            // Budgets of 100 and 100 with costs of 120 and 50 give variances of -20 and 50, and
            // total variances of -20 and 30.
            sumVariance += variance;
            holderBudget += amount;
            holderCost += cost;
            holderVariance += variance;
            line(u"#L#~"_s + QString::number(k) + u'|' + ReportDateCell(dates.starts[k]) + u"|~"_s + money(cost) + u"|~"_s
                     + money(amount) + u"|~"_s + money(variance) + u"|~"_s + money(sumVariance) + u"|\n"_s,
                 N, true);
        }
        // The cell under Total Variance stays empty, because the summed variance is already the
        // last running total.
        line(u"#O#||<"_s + money(sumCost) + u"|<"_s + money(sumBudget) + u"|<"_s + money(sumVariance) + u"||\n"_s, O, true);

        const bool more = b + 1 < budgets.size();
        // The last budget counts as a change of holder, so that the final holder's total is
        // printed as well.
        const bool holderChanges = !more || !BudgetReportSameCode(budgets[b + 1].holder, budget.holder);
        // More budgets of the same holder follow, so the holder's total waits and only the break
        // by type applies.
        if (!holderChanges) {
            if (m_bBreakType)
                newPage();
            continue;
        }
        // With one type chosen a holder has just one budget, and its total would repeat the line
        // above. The sums are then left to run on, as nothing prints them.
        if (allTypes) {
            line(u"\n#O#||>"_s + money(holderCost) + u"|>"_s + money(holderBudget) + u"|>"_s + money(holderVariance) + u"||\n"_s,
                 N + O, true);
            holderBudget = holderCost = holderVariance = 0;
        }
        // The end of a holder also ends its last type, so either option breaks the page here, and
        // both together still give one break. Nothing follows the last budget, so no empty page is
        // opened.
        if (more && (m_bBreakHolder || m_bBreakType))
            newPage();
    }
}
