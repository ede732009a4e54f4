#include "schema/Schema.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// The one row of [SchemaLevel] holds the level of the database's layout. It is apart from
// [version], whose text the sign-on compares with the program's own.
const QString kLevelTable = QStringLiteral("[SchemaLevel]");

// The tables of the schema new tables go to (SQLite: the file; PostgreSQL: the first schema
// of the search path).
int TableCount(CDatabase& db)
{
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        return db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()")).toInt();
    return db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")).toInt();
}

// Where the refusal says the database is: its file, or the server database's name.
QString DatabaseName(CDatabase& db)
{
    const QString file = db.GetDatabaseFile();
    if (!file.isEmpty())
        return file;
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        return db.ScalarQuery(QStringLiteral("SELECT current_database() || '.' || current_schema()")).toString();
    return db.GetDataSourceName();
}

void Run(CDatabase& db, const QString& area, const QString& statement)
{
    QSqlQuery q(db.Handle());
    if (!q.exec(CSchemaRunner::Translate(db.Dialect(), statement)))
        throw CDBException(QStringLiteral("%1: %2").arg(area, CDatabase::ErrorText(q.lastError())));
}

void WriteLevel(CDatabase& db, int level)
{
    if (!db.TableExists(kLevelTable)) {
        Run(db, QStringLiteral("schema"), CSchemaRunner::WithRowId(db.Dialect(), QStringLiteral("CREATE TABLE [SchemaLevel] ([Level] LONG NOT NULL)")));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [SchemaLevel] ([Level]) VALUES (?)"), {level});
        return;
    }
    db.ExecuteSQL(QStringLiteral("UPDATE [SchemaLevel] SET [Level] = ?"), {level});
}

// What a statement of a schema file makes: a table, an index on a table, or rows of a table.
struct StatementTarget {
    enum class Kind { Other, Table, Index, Rows } kind = Kind::Other;
    QString table;
};

StatementTarget TargetOf(const QString& statement)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(CREATE\\s+TABLE|CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+\\[[^\\]]+\\]\\s+ON|INSERT\\s+INTO)\\s+(\\[[^\\]]+\\])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(statement);
    if (!m.hasMatch())
        return {};
    const QString verb = m.captured(1).toUpper();
    const auto kind = verb.startsWith(QLatin1StringView("INSERT")) ? StatementTarget::Kind::Rows
        : verb.contains(QLatin1StringView("INDEX"))                 ? StatementTarget::Kind::Index
                                                                    : StatementTarget::Kind::Table;
    return {kind, m.captured(2)};
}

// The columns a CREATE TABLE declares that the stored table lacks, added without NOT NULL
// (the rows already there have no value for them).
void AddMissingColumns(CDatabase& db, const QString& area, const QString& table, const QString& create)
{
    QSqlQuery probe = db.Prepare(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), false);
    db.Exec(probe);
    const QSqlRecord stored = probe.record();
    QSet<QString> have;
    for (int i = 0; i < stored.count(); ++i)
        have.insert(stored.fieldName(i).toLower());
    probe.finish();
    static const QRegularExpression column(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s+([^,\\n]+?)\\s*,?\\s*$"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression notNull(QStringLiteral("\\s+NOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    auto it = column.globalMatch(create.mid(create.indexOf(u'(') + 1));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (have.contains(m.captured(1).toLower()))
            continue;
        QString type = m.captured(2);
        type.remove(notNull);
        Run(db, area, QStringLiteral("ALTER TABLE %1 ADD COLUMN [%2] %3").arg(table, m.captured(1), type.trimmed()));
    }
}

// Level 1: a database made before levels were recorded gets what the builds since then
// added: the tables it lacks (with their indexes and first rows), the columns its tables
// lack, and the indexes of the schema files. Rows of the tables it had are left alone.
void AddMissingTablesAndColumns(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    QSet<QString> created;
    for (const SchemaFile& file : KestroSchemaFiles()) {
        for (const QString& statement : CSchemaRunner::Statements(file.sql)) {
            const StatementTarget target = TargetOf(statement);
            const QString key = target.table.toLower();
            switch (target.kind) {
            case StatementTarget::Kind::Table:
                if (db.TableExists(target.table)) {
                    AddMissingColumns(db, file.area, target.table, statement);
                } else {
                    Run(db, file.area, CSchemaRunner::WithRowId(db.Dialect(), statement));
                    created.insert(key);
                }
                break;
            case StatementTarget::Kind::Index: {
                QString indexed = statement;
                indexed.replace(QRegularExpression(QStringLiteral("^(\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX)"),
                                                   QRegularExpression::CaseInsensitiveOption),
                                QStringLiteral("\\1 IF NOT EXISTS"));
                Run(db, file.area, indexed);
                break;
            }
            case StatementTarget::Kind::Rows:
                if (created.contains(key))
                    Run(db, file.area, statement);
                break;
            case StatementTarget::Kind::Other:
                break;
            }
        }
    }
}

// Level 2: diary access between users, and the diary's index on due dates.
void AddDiaryAccess(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    const QString area = QStringLiteral("diary");
    if (!db.TableExists(QStringLiteral("[Action_Diary_Access]")))
        Run(db, area,
            CSchemaRunner::WithRowId(db.Dialect(), QStringLiteral("CREATE TABLE [Action_Diary_Access] ([UserID] TEXT(255), [Diary] TEXT(255))")));
    Run(db, area, QStringLiteral("CREATE INDEX IF NOT EXISTS [ix_Action_Diary_Access_UserID] ON [Action_Diary_Access] ([UserID])"));
    Run(db, area,
        QStringLiteral("CREATE INDEX IF NOT EXISTS [ix_Action_Diary_Personnel_ActionDate] ON [Action_Diary_Personnel] ([ActionDate])"));
}

// Level 3: each user's attendance-record properties.
void AddAttendanceProperties(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    if (db.TableExists(QStringLiteral("[EARProperties]")))
        return;
    Run(db, QStringLiteral("attendance"),
        CSchemaRunner::WithRowId(db.Dialect(),
                                 QStringLiteral("CREATE TABLE [EARProperties] ([UserID] TEXT(255) NOT NULL, [StartOfWeek] INT, [StartMonth] INT, "
                                                "[Orientation] INT, [DividerStyle] INT, [Font3D] INT, [CaptionAlignment] INT, "
                                                "[StartYearAlignment] INT, [EndYearAlignment] INT, [DateStarted] BOOL, [DateLeft] BOOL, "
                                                "[Century] BOOL, [SelectedDate] BOOL, [TodaysDate] BOOL, [ColourHolidays] LONG, "
                                                "[ColourAbsences] LONG, [ColourCourses] LONG, [ColourStartLeft] LONG, PRIMARY KEY ([UserID]))")));
}

// Level 4: the training-needs profiles an employee's profile is picked from.
void AddTrainingNeedsProfiles(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    if (!db.TableExists(QStringLiteral("[ValidTNAProfile]")))
        Run(db, QStringLiteral("training"),
            CSchemaRunner::WithRowId(db.Dialect(), QStringLiteral("CREATE TABLE [ValidTNAProfile] ([TNAProfile] TEXT(255) NOT NULL, "
                                                                  "[InUse] BOOL, PRIMARY KEY ([TNAProfile]))")));
}

// A date as the program shows it, d/m/yy or d/m/yyyy (a two-digit year 00-38 is 20xx,
// 39-99 19xx), in the stored form yyyy-mm-dd; empty when the text is no such date.
QString StoredFromShown(const QString& text)
{
    static const QRegularExpression shown(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = shown.match(text);
    if (!m.hasMatch())
        return QString();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year <= 38 ? 2000 : 1900;
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    return year >= 1000 && date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Level 5: a diary action raised from a record dialog kept the record's date as the dialog
// showed it (dd/mm/yyyy), so the record never found it again; it gets the stored form. A
// text that is no date is left as it is.
void StoreDiaryLookupDates(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    QSqlQuery q =
        db.Prepare(QStringLiteral("SELECT DISTINCT [LookupDate] FROM [Action_Diary_Personnel] WHERE [LookupDate] LIKE '%/%'"));
    db.Exec(q);
    QStringList shown;
    while (q.next())
        shown << q.value(0).toString();
    q.finish();
    for (const QString& text : shown) {
        const QString stored = StoredFromShown(text);
        if (!stored.isEmpty())
            db.ExecuteSQL(QStringLiteral("UPDATE [Action_Diary_Personnel] SET [LookupDate] = ? WHERE [LookupDate] = ?"),
                          {stored, text});
    }
}

// Level 6: PostgreSQL's row ids get the unique index new tables are made with, so that an
// update or delete of one row finds it by the index instead of reading the whole table. The
// other backends find a row by their own rowid, which is the table's key already.
void IndexRowIds(CTransaction& transaction)
{
    CDatabase& db = transaction.Db();
    if (db.Dialect().Backend() != SqlBackend::PostgreSQL)
        return;
    // The tables of the schema whose row-id column no single-column unique index covers.
    QSqlQuery tables = db.Prepare(QStringLiteral(
        "SELECT c.relname FROM pg_catalog.pg_class c "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attname = ? AND NOT a.attisdropped "
        "WHERE c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid AND i.indisunique "
        "AND i.indnatts = 1 AND a.attnum = ANY (i.indkey)) ORDER BY c.relname"), false);
    db.Exec(tables, {db.Dialect().RowIdColumn()});
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    tables.finish();
    for (const QString& name : names)
        Run(db, QStringLiteral("schema"), QStringLiteral("ALTER TABLE [%1] ADD UNIQUE (%2)").arg(name, db.Dialect().RowIdColumn()));
}

} // namespace

const std::vector<SchemaUpgradeStep>& KestroSchemaUpgradeSteps()
{
    // New steps go at the end with the next level; a step never changes once released.
    static const std::vector<SchemaUpgradeStep> steps = {
        {1, QStringLiteral("the tables and columns added before schema levels were recorded"), AddMissingTablesAndColumns},
        {2, QStringLiteral("diary access between users"), AddDiaryAccess},
        {3, QStringLiteral("attendance-record properties"), AddAttendanceProperties},
        {4, QStringLiteral("training-needs profiles"), AddTrainingNeedsProfiles},
        {5, QStringLiteral("diary actions' record dates in the stored form"), StoreDiaryLookupDates},
        {6, QStringLiteral("unique row ids"), IndexRowIds},
    };
    return steps;
}

int KestroSchemaLevel()
{
    return KestroSchemaUpgradeSteps().back().level;
}

int StoredSchemaLevel(CDatabase& db)
{
    if (!db.TableExists(kLevelTable))
        return 0;
    return db.ScalarQuery(QStringLiteral("SELECT MAX([Level]) FROM [SchemaLevel]")).toInt();
}

int UpgradeKestroSchema(CDatabase& db, const std::vector<SchemaUpgradeStep>& steps)
{
    const int known = steps.empty() ? 0 : steps.back().level;
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    const int stored = StoredSchemaLevel(db);
    if (stored > known) {
        throw CDBException(QStringLiteral("The database %1 was made by a newer version of Kestro Personnel (schema level %2; "
                                          "this program knows levels up to %3). Nothing has been written to it.")
                               .arg(DatabaseName(db))
                               .arg(stored)
                               .arg(known));
    }
    int run = 0;
    for (const SchemaUpgradeStep& step : steps) {
        if (step.level <= stored)
            continue;
        try {
            step.apply(transaction);
            WriteLevel(db, step.level);
        } catch (const CDBException& e) {
            throw CDBException(QStringLiteral("The database could not be brought up to schema level %1 (%2): %3")
                                   .arg(step.level)
                                   .arg(step.what, e.m_strError),
                               e.GetKind());
        }
        ++run;
    }
    transaction.Commit().ThrowIfFailed();
    return run;
}

namespace {

// Two programs starting at once on one older database: the first brings it forward while the
// second waits for the lock, then finds it at the current level.
void UpgradeWithLock(CDatabase& db)
{
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        db.ScalarQuery(QStringLiteral("SELECT pg_advisory_xact_lock(20815, hashtext(current_schema()))"));
    UpgradeKestroSchema(db);
    transaction.Commit().ThrowIfFailed();
}

} // namespace

bool EnsureKestroSchema(CDatabase& db)
{
    if (db.TableExists(QStringLiteral("[version]"))) {
        if (StoredSchemaLevel(db) != KestroSchemaLevel())
            UpgradeWithLock(db);
        return false;
    }
    // Two programs starting at once on one new database: the first builds the schema while
    // the second waits for the lock, then finds the schema there.
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
        db.ScalarQuery(QStringLiteral("SELECT pg_advisory_xact_lock(20815, hashtext(current_schema()))"));
    if (db.TableExists(QStringLiteral("[version]"))) {
        UpgradeKestroSchema(db);
        (void)transaction.Commit();
        return false;
    }
    // Only an empty database is ours to fill; tables of some other application are left as they are.
    if (TableCount(db) > 0) {
        throw CDBException(QStringLiteral("The database %1 is not a Kestro Personnel database: it holds tables but no "
                                          "version table. Nothing has been written to it.")
                               .arg(DatabaseName(db)));
    }
    CSchemaRunner::Apply(db, KestroSchemaFiles());
    WriteLevel(db, KestroSchemaLevel());
    if (!transaction.Commit())
        throw CDBException(QStringLiteral("The new database could not be written."));
    return true;
}
