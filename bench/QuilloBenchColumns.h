#pragma once
// The query the Kestro Answers benches put in the grid: what a user asking for a staff list
// would pick, every employee's number, names, date of birth and department, and the sex by its
// dictionary texts.

#include "quillo/DictEntry.h"
#include "quillo/GridView.h"
#include "quillo/QueryBuilder.h"
#include "quillo/QueryRights.h"
#include "session/Session.h"

#include <QString>

struct QuilloBenchColumn {
    const char* column;
    int type; // 0 a number (a yes/no by its texts), 1 a text, 2 a date
    const char* trueText;
    const char* falseText;
};

constexpr QuilloBenchColumn kQuilloBenchColumns[] = {
    {"[empid]", 0, "-", "-"}, {"[Surname]", 1, "-", "-"},  {"[Firstname]", 1, "-", "-"},
    {"[dob]", 2, "-", "-"},   {"[DeptCode]", 1, "-", "-"}, {"[sex]", 0, "Male", "Female"},
};
constexpr int kQuilloBenchYesNo = 5;
constexpr int kQuilloBenchDate = 3;

// The column's entry as the field list gives it.
inline CDictEntry QuilloBenchEntry(const QuilloBenchColumn& c)
{
    CDictEntry e;
    e.m_nType = c.type;
    e.m_nOrder = 1;
    e.m_strGroupKey = QStringLiteral("[KeyFields]");
    e.m_strGroupCaption = QStringLiteral("Key Fields");
    e.m_strTable = QStringLiteral("[Employee]");
    e.m_strColumn = QString::fromLatin1(c.column);
    e.m_strCaption = e.m_strColumn.mid(1, e.m_strColumn.size() - 2);
    e.m_strTrueText = QString::fromLatin1(c.trueText);
    e.m_strFalseText = QString::fromLatin1(c.falseText);
    return e;
}

// The bench's columns put in `grid`, and the statement the grid runs for them as the signed-on
// user (with the access filter of that user's profile).
inline quillo::CQueryStatement AddQuilloBenchQuery(quillo::CQueryGrid& grid)
{
    for (const QuilloBenchColumn& c : kQuilloBenchColumns)
        grid.AddColumn(QuilloBenchEntry(c));
    const CAccessFilter access = Session().AccessFilter();
    return quillo::BuildQueryStatement(grid.QueryColumns(), access.sql, access.params, quillo::CQueryRights::ForSignedOnUser());
}
