// Times the global pay change over a large database on every backend (SQLite, the same file
// through ODBC, and PostgreSQL when KESTRO_TEST_PG names a server): the whole change (planning
// which employees, what new pay, what refusal, then writing it in one transaction) against bare
// SQL doing the same reads and the same writes through the backend's client API on the same
// connection, and the planning alone against the reads alone. Interleaved rounds, each side
// starting from the same rows (what a change wrote is put back outside the clock); prints the
// medians, the ratio and the cost of each employee, and the statements one change starts.
// Given several sizes (--sizes), each backend's growth from each size to the next beside the
// bare side's and the employees' (kGrowthGoal).

#include "BenchBackends.h"
#include "GenerateDatabase.h"

#include "pay/PayChangeRun.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMap>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

// The planning's reads, as the planning runs them for every employee.
QStringList PlanReads(CDatabase& db)
{
    return {
        QStringLiteral("SELECT [Employee].[empid], [Employee].[Surname], [Employee].[Firstname], [Employee].[left] "
                       "FROM [Employee] ORDER BY [Employee].[empid]"),
        QStringLiteral("SELECT [e-jobs].[empid], [e-jobs].[position], [e-jobs].[SalaryBand] FROM [e-jobs] "
                       "ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"),
        QStringLiteral("SELECT [e-payhist].%1, [e-payhist].[empid], [e-payhist].[datefrom], [e-payhist].[dateto], "
                       "[e-payhist].[pay], [e-payhist].[GradeCode], [e-payhist].[period] FROM [e-payhist] "
                       "ORDER BY [e-payhist].[empid], [e-payhist].[datefrom]")
            .arg(db.Dialect().RowIdColumn()),
        QStringLiteral("SELECT [v-salaryband].[salaryband], [v-salaryband].[lowersalarylimit], "
                       "[v-salaryband].[uppersalarylimit] FROM [v-salaryband] ORDER BY [v-salaryband].[salaryband]"),
    };
}

// What the change writes, as bare statements: each changed employee's pay row closed the day
// before the change, and the new pay from the change on. With `checks`, the checks the change
// makes as it writes: the row closed only while its end is still the one planned, and no later
// pay row of the employee.
std::vector<BareStatement> BareWrites(CDatabase& db, const CPayChangePlan& plan, const QString& effective, bool checks)
{
    const QString rowId = db.Dialect().RowIdCondition();
    const QString close = QStringLiteral("UPDATE [e-payhist] SET [dateto] = ? WHERE ") + rowId;
    const QString closeOpen = close + QStringLiteral(" AND ([dateto] IS NULL OR [dateto] = #1899-12-30#)");
    const QString closeEnding = close + QStringLiteral(" AND [dateto] = ?");
    const QString others = QStringLiteral("SELECT [datefrom] FROM [e-payhist] WHERE [empid] = ? AND [datefrom] > ? AND NOT (")
        + rowId + QStringLiteral(") ORDER BY [datefrom] DESC");
    const QString add = QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay], [period], [GradeCode], "
                                       "[changereason], [notes]) VALUES (?, ?, NULL, ?, ?, NULL, ?, NULL)");
    const QString closeDate = DayBefore(effective);
    const QVariant noText(QMetaType(QMetaType::QString));
    std::vector<BareStatement> out;
    for (const CPayChangeLine& line : plan.lines) {
        if (!line.IsValid())
            continue;
        if (!checks)
            out.push_back({close, {closeDate, line.payRowId}});
        else if (line.plannedDateTo.isEmpty())
            out.push_back({closeOpen, {closeDate, line.payRowId}});
        else
            out.push_back({closeEnding, {closeDate, line.payRowId, line.plannedDateTo}});
        if (checks)
            out.push_back({others, {qlonglong(line.empId), line.plannedDateFrom, line.payRowId}});
        out.push_back({add,
                       {qlonglong(line.empId), effective, line.newPay, line.period.isEmpty() ? noText : QVariant(line.period),
                        kGlobalPayChangeReason}});
    }
    return out;
}

// Puts back what a change wrote: its new pay rows gone, the rows it closed open again (the
// ones that held the empty date as they were).
class PayChangeUndo {
public:
    PayChangeUndo(CDatabase& db, const QString& effective) : m_db(db), m_effective(effective), m_closeDate(DayBefore(effective))
    {
        Undo();
        const QString rowId = db.Dialect().RowIdColumn();
        QSqlQuery q =
            db.Prepare(QStringLiteral("SELECT %1 FROM [e-payhist] WHERE [dateto] = #1899-12-30# ORDER BY %1").arg(rowId));
        db.Exec(q);
        while (q.next()) {
            if (m_emptyDated.empty() || m_emptyDated.back().size() == 500)
                m_emptyDated.emplace_back();
            m_emptyDated.back() << q.value(0);
        }
    }

    void Undo() { PutBack(m_db, Statements()); }

    // The same, through the bare side's own connection.
    void UndoBare() { PutBackBare(m_db, Statements()); }

private:
    std::vector<BareStatement> Statements() const
    {
        std::vector<BareStatement> undo = {
            {QStringLiteral("DELETE FROM [e-payhist] WHERE [datefrom] = ? AND [changereason] = ?"),
             {m_effective, kGlobalPayChangeReason}},
            {QStringLiteral("UPDATE [e-payhist] SET [dateto] = NULL WHERE [dateto] = ?"), {m_closeDate}}};
        const QString rowId = m_db.Dialect().RowIdColumn();
        for (const QVariantList& ids : m_emptyDated)
            undo.push_back({QStringLiteral("UPDATE [e-payhist] SET [dateto] = #1899-12-30# WHERE [dateto] IS NULL AND %1 IN (%2)")
                                .arg(rowId, QStringList(ids.size(), QStringLiteral("?")).join(u',')),
                            ids});
        return undo;
    }

    CDatabase& m_db;
    QString m_effective;
    QString m_closeDate;
    std::vector<QVariantList> m_emptyDated;
};

// The medians of one backend at one size: the whole change against the bare reads and writes,
// and the planning against the bare reads.
struct SizeTimes {
    int employees = 0;
    TurnTimes whole;
    TurnTimes planning;
};

// The change and its bare side on every backend over a database of `sizes`; each backend's
// medians added to `times`. False when a side's rows differ from the other's.
bool BenchSize(const BenchSizes& sizes, const QString& folder, int rounds, QMap<QString, QList<SizeTimes>>& times)
{
    const QString source = folder + QStringLiteral("/kestro-pay-bench-%1.sqlite").arg(sizes.employees);
    GenerateAndDescribe(source, sizes, false);
    // The generator names bands without rows; give each one limits wide enough for any pay,
    // so that the band check passes as it does in a kept database.
    {
        CDatabase db;
        db.OpenSqliteFile(source);
        db.ExecuteSQL(QStringLiteral("INSERT INTO [v-salaryband] ([salaryband], [lowersalarylimit], [uppersalarylimit], [inuse]) "
                                     "SELECT DISTINCT [SalaryBand], 0, 10000000, TRUE FROM [e-jobs] WHERE [SalaryBand] <> '' "
                                     "AND [SalaryBand] NOT IN (SELECT [salaryband] FROM [v-salaryband])"));
    }
    // The changes are made on a copy, so that a run stopped half way leaves the generated file whole.
    const QString work = folder + QStringLiteral("/kestro-pay-bench-work.sqlite");
    if (!CopyBenchDatabase("kestro_pay_bench", source, {work}))
        return false;

    CPayChangeCriteria criteria;
    criteria.kind = EPayChangeKind::Percentage;
    criteria.percentage = 2.5;
    criteria.effectiveDate = QStringLiteral("2031-04-01");
    CPayChangeWrite write;
    write.effectiveDate = criteria.effectiveDate;

    bool ok = true;
    try {
        std::vector<BenchBackend> backends = OpenBenchBackends(folder, work, sizes,
                                                               {QStringLiteral("[Employee]"), QStringLiteral("[e-jobs]"),
                                                                QStringLiteral("[e-payhist]"), QStringLiteral("[v-salaryband]")},
                                                               QStringLiteral("pay"));
        for (BenchBackend& b : backends) {
            CDatabase& db = *b.db;
            PayChangeUndo undo(db, criteria.effectiveDate);
            const CPayChangePlan first = PlanSalaryChange(db, criteria, CEmployeeAccess());
            std::size_t changed = 0;
            QMap<QString, int> reasons;
            for (const CPayChangeLine& line : first.lines) {
                changed += line.IsValid() ? 1 : 0;
                if (!line.IsValid())
                    ++reasons[line.invalid];
            }
            const std::size_t listed = first.lines.size();
            const std::vector<BareStatement> writes = BareWrites(db, first, criteria.effectiveDate, true);
            const std::vector<BareStatement> unchecked = BareWrites(db, first, criteria.effectiveDate, false);
            if (b.name == QLatin1StringView("SQLite")) {
                for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
                    std::printf("  refused %d: %s\n", it.value(), qPrintable(it.key()));
                // The statements of one whole change.
                {
                    const SqliteStatementCounter statements(SqliteHandleOf(db.Handle()));
                    const CPayChangePlan plan = PlanSalaryChange(db, criteria, CEmployeeAccess());
                    const int reading = statements.Count();
                    const CResult written = ApplyPayChange(db, plan, write);
                    if (!written)
                        throw CDBException(written.Text());
                    std::printf("  one change: %d statements, %d of them planning\n", statements.Count(), reading);
                }
                undo.Undo();
            }
            const QStringList reads = PlanReads(db);
            qint64 bareChanged = 0;
            qint64 bareFound = 0;
            const auto readBare = [&] {
                for (const QString& sql : reads)
                    ReadBare(db, sql, {});
            };
            const TurnTimes whole = TimeInTurns(
                rounds,
                [&] {
                    const CPayChangePlan plan = PlanSalaryChange(db, criteria, CEmployeeAccess());
                    if (const CResult written = ApplyPayChange(db, plan, write); !written)
                        throw CDBException(written.Text());
                },
                [&] {
                    readBare();
                    bareFound = 0;
                    bareChanged = WriteBare(db, writes, &bareFound);
                },
                [&] { undo.Undo(); }, [&] { undo.UndoBare(); });
            // The checks' share of the bare side: the same writes with and without them, both bare.
            const TurnTimes checks = TimeInTurns(
                rounds, [&] { WriteBare(db, writes); }, [&] { WriteBare(db, unchecked); }, [&] { undo.UndoBare(); },
                [&] { undo.UndoBare(); });
            if (bareChanged != qint64(2 * changed) || bareFound != 0) {
                std::fprintf(stderr, "kestro_pay_bench: %s: the bare writes changed %lld rows, the change %zu\n",
                             qPrintable(b.name), qlonglong(bareChanged), 2 * changed);
                ok = false;
            }
            std::size_t planned = 0;
            const TurnTimes planning = TimeInTurns(
                rounds, [&] { planned = PlanSalaryChange(db, criteria, CEmployeeAccess()).lines.size(); }, readBare);
            const std::size_t items = listed;
            std::printf("%-10s %6d employees, %zu listed, %zu changed; medians of %d interleaved rounds:\n", qPrintable(b.name),
                        sizes.employees, listed, changed, rounds);
            PrintTurns(b.name, "pay change (plan and write)", "bare reads and writes", whole, items, "an employee", 2.0);
            PrintTurns(b.name, "plan alone", "bare reads", planning, items, "an employee", 2.0);
            times[b.name] << SizeTimes{sizes.employees, whole, planning};
            std::printf("  %-10s the bare side's checks: %.1f ms (%.2f us an employee) of its writes' %.1f ms\n",
                        qPrintable(b.name), (checks.program - checks.bare) * 1e3,
                        (checks.program - checks.bare) * 1e6 / double(qMax<std::size_t>(1, changed)), checks.program * 1e3);
            if (planned != listed) {
                std::fprintf(stderr, "kestro_pay_bench: %s: the plan listed %zu employees, the first plan %zu\n",
                             qPrintable(b.name), planned, listed);
                ok = false;
            }
        }
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_pay_bench: %s\n", qPrintable(e.m_strError));
        return false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizesOption(
        QStringLiteral("sizes"),
        QStringLiteral("Employees of each database, comma-separated (default: --employees); the growth from each to the next "
                       "is said."),
        QStringLiteral("list"));
    parser.addOption(sizesOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_pay_bench", 50000, 5);
    if (!run)
        return 1;
    QList<int> employees{run->sizes.employees};
    if (parser.isSet(sizesOption)) {
        employees.clear();
        for (const QString& n : parser.value(sizesOption).split(u','))
            employees << n.toInt();
    }
    bool ok = true;
    QMap<QString, QList<SizeTimes>> times;
    for (const int count : employees) {
        BenchSizes sizes = run->sizes;
        sizes.employees = count;
        sizes.absences = count;
        if (!BenchSize(sizes, run->folder, run->rounds, times))
            ok = false;
    }
    // How each grew with the database, from each size to the next.
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        const QList<SizeTimes>& sized = it.value();
        for (qsizetype k = 1; k < sized.size(); ++k) {
            PrintGrowth(it.key(), "pay change (plan and write)", sized[k - 1].employees, sized[k - 1].whole, sized[k].employees,
                        sized[k].whole);
            PrintGrowth(it.key(), "plan alone", sized[k - 1].employees, sized[k - 1].planning, sized[k].employees,
                        sized[k].planning);
        }
    }
    return ok ? 0 : 1;
}
