/*
 * Turns schema scripts into the tables of a database, whichever backend it runs on. Each script is
 * cut into single statements, and each statement passes through WithRowId and then Translate
 * before it runs. All scripts share one transaction, so a statement that fails throws before the
 * commit is reached.
 */
#include "SchemaRunner.h"

#include "StatementCount.h"
#include "Transaction.h"

#include <QRegularExpression>

QStringList CSchemaRunner::Statements(const QString& sql)
{
    QStringList out;
    QString current;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // The newline that ends the comment is left for the next pass, so the words on either side
        // of it stay apart.
        if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            while (i < sql.size() && sql[i] != u'\n')
                ++i;
            continue;
        }
        // Quoted text and bracketed names are copied whole, so a semicolon or "--" inside them
        // neither splits nor cuts the statement. A doubled quote works too: 'it''s' is taken as
        // 'it' and then 's', with nothing lost. Without a closing mark, the rest of the text is
        // taken.
        if (c == u'\'' || c == u'[') {
            const QChar close = c == u'[' ? u']' : u'\'';
            qsizetype j = i + 1;
            while (j < sql.size() && sql[j] != close)
                ++j;
            current += QStringView(sql).mid(i, qMin(j + 1, sql.size()) - i);
            i = j + 1;
            continue;
        }
        if (c == u';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString CSchemaRunner::Translate(const SqlDialect& dialect, const QString& statement)
{
    // A type word stands right after a bracketed column name; TEXT may carry its length.
    static const QRegularExpression type(
        QStringLiteral("(\\]\\s+)(TEXT\\s*\\(\\s*\\d+\\s*\\)|(?:TEXT|MEMO|DATE|LONG|INT|DOUBLE|MONEY|BOOL|BINARY)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    QString mapped;
    qsizetype last = 0;
    auto it = type.globalMatch(statement);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        mapped += QStringView(statement).mid(last, m.capturedStart(2) - last);
        QString word = m.captured(2);
        // The length is dropped before the lookup: "TEXT (50)" asks the dialect for "TEXT".
        word = word.left(word.indexOf(u'(') < 0 ? word.size() : word.indexOf(u'(')).trimmed();
        mapped += dialect.ColumnType(word);
        last = m.capturedEnd(2);
    }
    mapped += QStringView(statement).mid(last);
    return dialect.Translate(mapped);
}

QString CSchemaRunner::WithRowId(const SqlDialect& dialect, const QString& statement)
{
    const QString rowId = dialect.RowIdDefinition();
    if (rowId.isEmpty() || !statement.startsWith(QLatin1StringView("CREATE TABLE"), Qt::CaseInsensitive))
        return statement;
    // The last parenthesis is taken as the end of the column list, so a CREATE TABLE must have
    // none after it.
    const qsizetype close = statement.lastIndexOf(u')');
    if (close < 0)
        return statement;
    return statement.left(close).trimmed() + QStringLiteral(",\n    ") + rowId + u'\n' + statement.mid(close);
}

void CSchemaRunner::Apply(CDatabase& db, const QList<SchemaFile>& files)
{
    if (db.Dialect().Backend() == SqlBackend::PostgreSQL
        && !db.ScalarQuery(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'")).isValid()) {
        // Text compares without regard to case, as on the other backends.
        db.ExecuteSQL(QStringLiteral("CREATE EXTENSION citext"));
    }
    CTransaction transaction(db);
    transaction.Started().ThrowIfFailed();
    for (const SchemaFile& file : files) {
        for (const QString& statement : Statements(file.sql)) {
            QSqlQuery q(db.Handle());
            // The row id goes in first, so its definition is translated along with the rest.
            const QString text = Translate(db.Dialect(), WithRowId(db.Dialect(), statement));
            StatementCount::Add(text);
            if (!q.exec(text))
                throw CDBException(QStringLiteral("%1: %2").arg(file.area, CDatabase::ErrorText(q.lastError())));
        }
    }
    if (!transaction.Commit())
        throw CDBException(QStringLiteral("The new database could not be written."));
}
