#include "TrainingConversion.h"

#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CodeHolds.h"
#include "framework/IdKeys.h"
#include "framework/StatusProgress.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The history rows the conversion takes: those of a stored employee. Each row looks up its own
// employee by key: "IN (SELECT ...)" had SQLite gather every employee first, which at sign-on
// read the whole employee table of a large company that has no history at all.
const QString kConvertedHistory =
    u"[e-training] WHERE EXISTS (SELECT 1 FROM [Employee] WHERE [Employee].[empid] = [e-training].[empid])"_s;

// Whether `rows` (a table, or a table and its condition) holds any row: the first row answers,
// where a count would read them all.
bool ConversionHasRow(CDatabase& db, const QString& rows)
{
    try {
        return db.HasRow(u"SELECT 1 FROM "_s + rows);
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading" << rows << "failed:" << e.m_strError;
        return false;
    }
}

// The next key of a table: the highest plus one, 1 for an empty table. Read inside the
// conversion's transaction.
long ConversionNextKey(CDatabase& db, const CNextNumber& key)
{
    return std::max(key.Next(db), 1L);
}

bool ConversionExists(CDatabase& db, const QString& sql, const QVariantList& values)
{
    return !db.ScalarQuery(sql, values).isNull();
}

// Adds a code with In Use clear unless it is there.
void ConversionEnsureCode(CDatabase& db, const QString& table, const QString& column, const QString& code)
{
    if (!ConversionExists(db, u"SELECT %2 FROM %1 WHERE %2 = ?"_s.arg(table, column), {code}))
        db.ExecuteSQL(u"INSERT INTO %1 (%2, [InUse]) VALUES (?, FALSE)"_s.arg(table, column), {code});
}

QDate ConversionDay(const QVariant& stored)
{
    return DbDate::DayOf(stored.toString());
}

QString ConversionDayText(const QDate& day)
{
    return DbDate::OfDay(day);
}

// The budget year of one period over the whole history and the budget of the history's cost.
void ConversionEnsureBudget(CDatabase& db)
{
    const double total =
        db.ScalarQuery(u"SELECT SUM(COALESCE([Cost], 0) + COALESCE([Expenses], 0)) FROM "_s + kConvertedHistory).toDouble();
    QString first = db.ScalarQuery(u"SELECT MIN([CourseDate]) FROM "_s + kConvertedHistory).toString().left(10);
    QString last = db.ScalarQuery(u"SELECT MAX([CourseDate]) FROM "_s + kConvertedHistory).toString().left(10);
    if (first.isEmpty() || last.isEmpty()) {
        first = u"1900-01-01"_s;
        last = u"2999-12-31"_s;
    }
    if (!ConversionExists(db, u"SELECT [BudgetYear] FROM [ValidBudgetYear] WHERE [BudgetYear] = ?"_s, {kConversionBudgetYear}))
        db.ExecuteSQL(u"INSERT INTO [ValidBudgetYear] ([BudgetYear], [Periods], [StartDate], [EndDate]) VALUES (?, 1, ?, ?)"_s,
                      {kConversionBudgetYear, first, last});
    if (!ConversionExists(db, u"SELECT [BudgetYear] FROM [ValidBudgetYearPeriod] WHERE [BudgetYear] = ? AND [Period] = 1"_s,
                          {kConversionBudgetYear}))
        db.ExecuteSQL(u"INSERT INTO [ValidBudgetYearPeriod] ([BudgetYear], [Period], [EndDate]) VALUES (?, 1, ?)"_s,
                      {kConversionBudgetYear, last});
    const QVariantList budget{kConversionBudgetHolder, kConversionBudgetType, kConversionBudgetYear};
    if (!ConversionExists(db,
                          u"SELECT [Period] FROM [Period_TrainingBudget] WHERE [BudgetHolder] = ? AND [BudgetType] = ? AND "
                          "[BudgetYear] = ? AND [Period] = 1"_s,
                          budget))
        db.ExecuteSQL(u"INSERT INTO [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [Period], [Amount]) "
                      "VALUES (?, ?, ?, 1, ?)"_s,
                      budget + QVariantList{total});
    if (!ConversionExists(db,
                          u"SELECT [BudgetYear] FROM [TrainingBudget] WHERE [BudgetHolder] = ? AND [BudgetType] = ? AND "
                          "[BudgetYear] = ?"_s,
                          budget))
        db.ExecuteSQL(u"INSERT INTO [TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [TrainingBudget]) "
                      "VALUES (?, ?, ?, ?)"_s,
                      budget + QVariantList{total});
}

struct ConversionRow {
    long empId = 0;
    QDate courseDate;
    QString courseCode;
    double duration = 0;
    bool internal = false;
    double cost = 0;
    double expenses = 0;
    QString notes;
};

} // namespace

bool NeedTrainingConversion(CDatabase& db)
{
    // The course tables first: a database that has courses needs no conversion, whatever its history.
    return !ConversionHasRow(db, u"[DiariedCourse]"_s) && !ConversionHasRow(db, u"[ValidStandardCourse]"_s)
        && ConversionHasRow(db, kConvertedHistory);
}

QDate ConversionEndDate(const QDate& start, double durationDays)
{
    if (!start.isValid() || durationDays <= 1)
        return start;
    return start.addDays(qint64(std::ceil(durationDays)) - 1);
}

CResult ConvertTrainingData(CDatabase& db, CStatusProgress* progress, const QDate& today, QStringList* kept)
{
    CTransaction transaction(db);
    if (!transaction.IsActive())
        return transaction.Started();
    struct ProgressScope {
        CStatusProgress* bar;
        ~ProgressScope()
        {
            if (bar)
                bar->EndProgress();
        }
    } scope{nullptr};
    QStringList orphans; // the employees whose history is left
    try {
        // Planned when there was no course: another user may have diaried one since.
        if (ConversionExists(db, u"SELECT [DiariedCourseID] FROM [DiariedCourse]"_s, {}))
            return CResult::Failure(u"Training courses have been diaried since the conversion was offered."_s);
        ConversionEnsureCode(db, u"[ValidBudgetHolder]"_s, u"[BudgetHolder]"_s, kConversionBudgetHolder);
        ConversionEnsureCode(db, u"[ValidBudgetType]"_s, u"[BudgetType]"_s, kConversionBudgetType);
        ConversionEnsureCode(db, u"[ValidCostType]"_s, u"[CostType]"_s, kConversionCostType);
        ConversionEnsureBudget(db);
        // Every code a new row names is held once the rows are written, except a course's: the
        // history's course codes are of the old list, and the standard courses are empty
        // until the conversion has run.
        CCodeHolds holds(db);
        for (const QString& budget : {u"[TrainingBudget]"_s, u"[Period_TrainingBudget]"_s})
            holds.Named(budget, {{u"[BudgetHolder]"_s, kConversionBudgetHolder}, {u"[BudgetType]"_s, kConversionBudgetType}});

        std::vector<ConversionRow> rows;
        {
            QSqlQuery q = db.Prepare(u"SELECT [empid], [CourseDate], [CourseCode], [DurationDays], [Type], [Cost], [Expenses], "
                                     "[Notes] FROM "_s
                                     + kConvertedHistory + u" ORDER BY [CourseDate], [empid], [CourseCode]"_s);
            db.Exec(q);
            while (q.next())
                rows.push_back({long(q.value(0).toLongLong()), ConversionDay(q.value(1)), q.value(2).toString(),
                                q.value(3).toDouble(), q.value(4).toBool(), q.value(5).toDouble(), q.value(6).toDouble(),
                                q.value(7).toString()});
        }
        {
            QSqlQuery q = db.Prepare(u"SELECT DISTINCT [empid] FROM [e-training] WHERE [empid] IS NOT NULL AND [empid] NOT IN "
                                     "(SELECT [empid] FROM [Employee]) ORDER BY [empid]"_s);
            db.Exec(q);
            while (q.next())
                orphans << QString::number(q.value(0).toLongLong());
        }
        if (progress && progress->BeginProgress(0, int(rows.size()), kConversionProgressCaption))
            scope.bar = progress;

        int done = 0;
        for (const ConversionRow& row : rows) {
            // Each number through its key, which keeps it as given.
            const long courseId = ConversionNextKey(db, IdKey::DiariedCourse());
            QString description =
                db.ScalarQuery(u"SELECT [description] FROM [v-courses] WHERE [keyfield] = ?"_s, {row.courseCode}).toString();
            if (description.trimmed().isEmpty())
                description = kConversionNoDescription;
            const QDate end = ConversionEndDate(row.courseDate, row.duration);
            const QString status = end.isValid() && end < today ? kCourseCompleted : kCourseScheduled;
            const QVariant start =
                row.courseDate.isValid() ? QVariant(ConversionDayText(row.courseDate)) : QVariant(QMetaType(QMetaType::QString));
            const QVariant endText = end.isValid() ? QVariant(ConversionDayText(end)) : QVariant(QMetaType(QMetaType::QString));
            db.ExecuteSQL(u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], "
                          "[Duration], [Internal], [Type], [Status], [MaximumPlaces], [MinimumPlaces], [Provider], "
                          "[TrainerName], [Location], [Notes]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '', '', '', '')"_s,
                          {qlonglong(courseId), row.courseCode, description, start, endText, row.duration, row.internal,
                           kCourseTypeAdHoc, status});
            db.ExecuteSQL(
                u"INSERT INTO [DelegatePlace] ([DiariedCourseID], [EmployeeID], [Status], [Notes]) VALUES (?, ?, ?, ?)"_s,
                {qlonglong(courseId), qlonglong(row.empId), status, row.notes});
            if (row.cost > 0)
                db.ExecuteSQL(u"INSERT INTO [DiariedCourse_Cost] ([CourseCostID], [DiariedCourseID], [CostType], [Description], "
                              "[Date], [Cost], [BudgetHolder], [BudgetType], [AnalysisCode1], [AnalysisCode2], [Notes]) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', '')"_s,
                              {qlonglong(ConversionNextKey(db, IdKey::CourseCost())), qlonglong(courseId), kConversionCostType,
                               kConversionCourseCostDescription, start, row.cost, kConversionBudgetHolder,
                               kConversionBudgetType});
            if (row.cost > 0)
                holds.Named(u"[DiariedCourse_Cost]"_s,
                            {{u"[CostType]"_s, kConversionCostType},
                             {u"[BudgetHolder]"_s, kConversionBudgetHolder},
                             {u"[BudgetType]"_s, kConversionBudgetType}});
            if (row.expenses > 0)
                db.ExecuteSQL(u"INSERT INTO [DelegatePlace_Cost] ([DelegateCostID], [DiariedCourseID], [EmployeeID], [CostType], "
                              "[Description], [Date], [Cost], [BudgetHolder], [BudgetType], [AnalysisCode1], "
                              "[AnalysisCode2], [Notes]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '')"_s,
                              {qlonglong(ConversionNextKey(db, IdKey::DelegateCost())), qlonglong(courseId), qlonglong(row.empId),
                               kConversionCostType, kConversionPlaceCostDescription, start, row.expenses, kConversionBudgetHolder,
                               kConversionBudgetType});
            if (row.expenses > 0)
                holds.Named(u"[DelegatePlace_Cost]"_s,
                            {{u"[CostType]"_s, kConversionCostType},
                             {u"[BudgetHolder]"_s, kConversionBudgetHolder},
                             {u"[BudgetType]"_s, kConversionBudgetType}});
            if (scope.bar)
                scope.bar->SetPos(++done);
        }
        // The codes the new rows name, after them all: a code another user deleted since it
        // was read refuses the conversion, and one not yet deleted stays until it commits.
        holds.HoldOrThrow();
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Converting the training history failed:" << e.m_strError;
        return CResult::From(e);
    }
    const CResult committed = transaction.Commit();
    if (committed && !orphans.isEmpty())
        qCWarning(lcTraining).noquote() << "The training history of employee id" << orphans.join(u", "_s)
                                        << "is not converted: no such employee is stored.";
    if (committed && kept)
        *kept = orphans;
    return committed;
}

void OfferTrainingConversion()
{
    OfferTrainingConversion(NeedTrainingConversion(*CAppDatabase::Get(false)));
}

void OfferTrainingConversion(bool needed)
{
    if (!needed)
        return;
    CDatabase& db = *CAppDatabase::Get(false);
    if (AfxMessageBox(kConversionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QStringList kept;
    const CResult converted = ConvertTrainingData(db, CStatusProgress::Get(), QDate::currentDate(), &kept);
    // Nothing of a failed run is kept; the driver's text says why.
    QString said = converted ? kConversionDoneMessage : kConversionFailedMessage + u"\n\n"_s + converted.Text();
    if (converted && !kept.isEmpty())
        said += u"\n\n"_s + kConversionKeptMessage.arg(kept.join(u", "_s));
    AfxMessageBox(said, MB_OK);
}
