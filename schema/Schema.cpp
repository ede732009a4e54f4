#include "schema/Schema.h"

bool EnsureKestroSchema(CDatabase& db)
{
    if (db.TableExists(QStringLiteral("[version]")))
        return false;
    CSchemaRunner::Apply(db, KestroSchemaFiles());
    return true;
}
