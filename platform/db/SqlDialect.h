#pragma once

#include <QString>

class QDate;

enum class SqlBackend { SQLite, PostgreSQL };

// Stored dates are text: "yyyy-mm-dd" at midnight, "yyyy-mm-dd hh:mm:ss" otherwise,
// so that text comparison orders them as dates.
namespace DbDate {
// The canonical stored text of a date or date-time text; text that is no date is returned as given.
QString ToStored(const QString& text);
// The stored text of a day: "yyyy-mm-dd" (empty for an invalid date). Every day a query
// writes or compares goes through it, so the stored form is written in one place.
QString OfDay(const QDate& day);
// The day of a stored date text in any of its forms ("yyyy-mm-dd", with a time or without):
// its first ten characters read as year, month and day; an invalid date when they are none.
QDate DayOf(QStringView stored);
// The form record sets hold: "yyyy-mm-dd hh:mm:ss"; the zero date "1899-12-30" and NULL read as empty.
QString ToMember(const QString& stored);
bool IsZeroDate(const QString& text);
} // namespace DbDate

// Rewrites the program's SQL (bracketed names, #date# literals, TRUE/FALSE) into what
// the connected backend accepts. Text inside quotes is never touched.
class SqlDialect {
public:
    explicit SqlDialect(SqlBackend backend = SqlBackend::SQLite) : m_backend(backend) { }

    SqlBackend Backend() const { return m_backend; }
    QString Translate(const QString& sql) const;

    // A schema type of the program's schema files mapped to the backend's column type.
    QString ColumnType(const QString& schemaType) const;

    // The hidden column that identifies one stored row, and the condition that selects it.
    QString RowIdColumn() const;
    QString RowIdCondition() const;
    // The column definition a new table needs for it (empty where the backend has one built in):
    // unique, so that finding a row by it is an index lookup, not a scan of the table.
    QString RowIdDefinition() const;

    // The clause that ends a SELECT which wants at most `rows` rows, so that the database
    // stops there instead of sending every match.
    QString RowLimit(int rows) const;

    // The statement that starts a transaction which will write, where the backend needs one of
    // its own (empty: the driver's own begin). SQLite takes the write lock at once, so that a
    // transaction that reads before it writes waits for another writer (the busy timeout)
    // instead of failing when it comes to write.
    QString BeginWriteTransaction() const;

private:
    SqlBackend m_backend;
};
