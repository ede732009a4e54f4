#pragma once

// Rows planted in the tables the employee window's history tabs list, as the checks that walk
// every command or every save give an employee records that a profile may hide.
#include "schema/SchemaDefinition.h"
#include "testsupport/TestDatabase.h"

#include <QString>
#include <QVariant>

#include <map>

// Whether a column names an employee: every table whose rows belong to one has it.
inline bool NamesAnEmployee(const SchemaColumnDefinition& column)
{
    using namespace Qt::StringLiterals;
    return column.name.compare(u"empid"_s, Qt::CaseInsensitive) == 0
        || column.name.compare(u"EmployeeID"_s, Qt::CaseInsensitive) == 0;
}

// A row of `table` of employee `employee`: `text` in every text, `date` in every date but
// those that end or return, which take `end` (none when empty), `number` in every number,
// every mark ticked, the course booked `course`, and the values a report selects on as a
// person stores them.
inline ColumnValues PlantedHistoryRow(const SchemaTableDefinition& table, qlonglong employee, qlonglong course,
                                      const QString& text, const QString& date, qlonglong number, const QString& end = QString())
{
    using namespace Qt::StringLiterals;
    static const std::map<QString, QVariant> kept = {
        {u"employee_trainingneed.status"_s, u"Outstanding"_s},
        {u"delegateplace_delegateaction.closed"_s, false},
    };
    ColumnValues row;
    for (const SchemaColumnDefinition& column : table.columns) {
        const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
        const QString name = column.name.toLower();
        QVariant value;
        if (const auto it = kept.find(table.name.toLower() + u'.' + name); it != kept.end())
            value = it->second;
        else if (NamesAnEmployee(column))
            value = employee;
        else if (name == u"diariedcourseid"_s)
            value = course;
        else if (type == u"TEXT"_s || type == u"MEMO"_s)
            value = text;
        else if (type == u"DATE"_s) {
            const bool ends = name.contains(u"to"_s) || name.contains(u"end"_s) || name.contains(u"return"_s);
            value = !ends ? QVariant(date) : end.isEmpty() ? QVariant() : QVariant(end);
        } else if (type == u"BOOL"_s)
            value = true;
        else if (type == u"DOUBLE"_s || type == u"INT"_s || type == u"LONG"_s || type == u"CURRENCY"_s)
            value = number;
        if (value.isValid())
            row[name] = value;
    }
    return row;
}
