#include "schema/Schema.h"

namespace {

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

} // namespace

bool EnsureKestroSchema(CDatabase& db)
{
    if (db.TableExists(QStringLiteral("[version]")))
        return false;
    // Two programs starting at once on one new database: the first builds the schema while
    // the second waits for the lock, then finds the schema there.
    if (!db.BeginTrans())
        throw CDBException(QStringLiteral("A transaction could not be started."));
    try {
        if (db.Dialect().Backend() == SqlBackend::PostgreSQL)
            db.ScalarQuery(QStringLiteral("SELECT pg_advisory_xact_lock(20815, hashtext(current_schema()))"));
        if (db.TableExists(QStringLiteral("[version]"))) {
            db.CommitTrans();
            return false;
        }
        // Only an empty database is ours to fill; tables of some other application are left as they are.
        if (TableCount(db) > 0) {
            throw CDBException(QStringLiteral("The database %1 is not a Kestro Personnel database: it holds tables but no "
                                              "version table. Nothing has been written to it.")
                                   .arg(DatabaseName(db)));
        }
        CSchemaRunner::Apply(db, KestroSchemaFiles());
    } catch (...) {
        if (db.InTransaction())
            db.Rollback();
        throw;
    }
    if (!db.CommitTrans())
        throw CDBException(QStringLiteral("The new database could not be written."));
    return true;
}
