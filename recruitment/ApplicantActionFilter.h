#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// What a list of applicant actions shows and in what order: turned into a WHERE text with
// "?" marks and the values they take (GetWhere, GetWhereValues), and an ORDER BY text.
// Neither text carries its keyword. Callers set the fields directly.
class CVXApplicantActionFilter {
public:
    CVXApplicantActionFilter() { Reset(); }
    virtual ~CVXApplicantActionFilter() = default;

    // Every field back to "no condition", no sort codes.
    void Reset();

    // The conditions, each in parentheses, joined by " AND "; empty when none applies.
    QString GetWhere() const;
    // The values of GetWhere's "?" marks, in order.
    QVariantList GetWhereValues() const;
    // The sort codes' columns, each with the one direction; an unknown code is skipped.
    QString GetOrderBy() const;

    // The column a sort code orders by; empty for a code that names none.
    static QString SortColumn(int code);

    long ApplicantID;       // -1: any
    QString VacancyRef;     // empty: any
    QString Action;         // empty: any
    int Closed;             // 0 open only, 1 closed only, else both
    QString ActionDateTo;   // yyyy-mm-dd; empty: no limit
    QString ActionOwner;    // empty: any
    QList<int> SortColumns; // first code sorts first
    bool Ascending;
    bool LetterFilter;   // whether LetterState applies
    int LetterState;     // 0 to produce, 1 produced, 2 every letter, else no condition
    QString DocTemplate; // empty: any
    // Whether DocTemplate was typed as a criterion ("*" and "?" its only wildcards); a name
    // picked from a list matches exactly.
    bool DocTemplateTyped;
};
