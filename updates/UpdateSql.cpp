/*
 * Turns long id lists into slices, placeholders and bound values for "IN (...)" conditions, and
 * runs statements that hand their rows one by one to the caller's function. Placeholders and
 * IdValues must be given the same slice, so that marks and values match in number.
 */
#include "UpdateSql.h"

#include "platform/db/Database.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementReader.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

QList<QList<long>> IdSlices(const QList<long>& ids)
{
    QList<QList<long>> slices;
    // 1200 ids give slices of 500, 500 and 200; an empty list gives none, so no statement with an
    // empty "IN ()" is run.
    for (qsizetype i = 0; i < ids.size(); i += kIdSliceSize)
        slices.append(ids.mid(i, kIdSliceSize));
    return slices;
}

QString Placeholders(int count)
{
    QString marks;
    marks.reserve(count * 3);
    for (int i = 0; i < count; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return marks;
}

QVariantList IdValues(const QList<long>& ids)
{
    QVariantList values;
    values.reserve(ids.size());
    for (long id : ids)
        values.append(qlonglong(id));
    return values;
}

QString StoredDate(const QVariant& value)
{
    if (value.isNull())
        return QString();
    QString text;
    // A time of day is dropped in each form: the text "2024-03-05 00:00:00" is cut to
    // "2024-03-05".
    if (value.typeId() == QMetaType::QDate)
        text = DbDate::OfDay(value.toDate());
    else if (value.typeId() == QMetaType::QDateTime)
        text = DbDate::OfDay(value.toDateTime().date());
    else
        text = value.toString().trimmed().left(10);
    if (text.isEmpty() || DbDate::IsZeroDate(text))
        return QString();
    return text;
}

void ForEachRow(CDatabase& db, const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& row,
                int* statements)
{
    QSqlQuery query = db.Prepare(sql);
    db.Exec(query, values);
    // A refused statement throws before this line and is not counted.
    if (statements)
        ++*statements;
    while (query.next())
        row(query);
}

void ForEachRead(CDatabase& db, const QString& sql, const QVariantList& values, const std::function<void(const CRowReader&)>& row,
                 int* statements)
{
    CStatementReader reader(db, sql, values);
    if (statements)
        ++*statements;
    while (reader->Next())
        row(*reader);
}
