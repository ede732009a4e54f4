/*
 * Turns the filter's fields into the condition text, the bound values and the ordering text of an
 * applicant action query. GetWhere and GetWhereValues test the same fields in the same order,
 * because values meet their "?" marks by position; a bound condition added to one needs its twin
 * in the other. Ordering goes through SortColumn's fixed table, so callers supply numbers and not
 * column names.
 */
#include "ApplicantActionFilter.h"

#include "platform/db/TypedLike.h"

#include <QStringList>

// This is the constructor's whole work, so plain members such as Closed and Ascending get their
// first values here; a new field has to be added to the list.
void CVXApplicantActionFilter::Reset()
{
    ApplicantID = -1;
    VacancyRef.clear();
    Action.clear();
    Closed = 2;
    ActionDateTo.clear();
    ActionOwner.clear();
    SortColumns.clear();
    Ascending = true;
    LetterFilter = false;
    LetterState = 2;
    DocTemplate.clear();
    DocTemplateTyped = false;
}

QString CVXApplicantActionFilter::GetWhere() const
{
    QStringList pieces;
    if (ApplicantID != -1)
        pieces << QStringLiteral("[Applicant_Action].[ApplicantID] = ?");
    if (!VacancyRef.isEmpty())
        pieces << QStringLiteral("[Applicant_Action].[VacancyRef] = ?");
    if (!Action.isEmpty())
        pieces << QStringLiteral("[Action] = ?");
    // Closed and the letter states are written as literals without a "?", which is why
    // GetWhereValues has no entry for them.
    if (Closed == 0)
        pieces << QStringLiteral("[Closed] = FALSE");
    else if (Closed == 1)
        pieces << QStringLiteral("[Closed] = TRUE");
    if (!ActionDateTo.isEmpty())
        pieces << QStringLiteral("[ActionDate] <= ?");
    if (!ActionOwner.isEmpty())
        pieces << QStringLiteral("[ActionOwner] = ?");
    if (LetterFilter) {
        if (LetterState == 0)
            pieces << QStringLiteral("[TemplateAttached] = TRUE AND [NeedToGenerate] = TRUE");
        else if (LetterState == 1)
            pieces << QStringLiteral("[TemplateAttached] = TRUE AND [NeedToGenerate] = FALSE");
        else if (LetterState == 2)
            pieces << QStringLiteral("[TemplateAttached] = TRUE");
    }
    if (!DocTemplate.isEmpty())
        pieces << (DocTemplateTyped ? TypedLike(QStringLiteral("[DocTemplate]")) : QStringLiteral("[DocTemplate] = ?"));
    // The parentheses keep a piece that itself contains AND whole. ApplicantID 12 with Closed 0
    // gives "([Applicant_Action].[ApplicantID] = ?) AND ([Closed] = FALSE)" and the single value
    // 12.
    for (QString& piece : pieces)
        piece = QLatin1Char('(') + piece + QLatin1Char(')');
    return pieces.join(QStringLiteral(" AND "));
}

QVariantList CVXApplicantActionFilter::GetWhereValues() const
{
    QVariantList values;
    if (ApplicantID != -1)
        values << qlonglong(ApplicantID);
    if (!VacancyRef.isEmpty())
        values << VacancyRef;
    if (!Action.isEmpty())
        values << Action;
    if (!ActionDateTo.isEmpty())
        values << ActionDateTo;
    if (!ActionOwner.isEmpty())
        values << ActionOwner;
    if (!DocTemplate.isEmpty())
        values << (DocTemplateTyped ? QVariant(TypedLikePattern(DocTemplate)) : QVariant(DocTemplate));
    return values;
}

QString CVXApplicantActionFilter::SortColumn(int code)
{
    // The position is the code, and the pages pass these codes as plain numbers, so an entry
    // inserted in the middle would shift their sorting.
    static const char* const columns[] = {
        "[Applicant_Action].[ID]",
        "[Action]",
        "[Applicant_Action].[ApplicantID]",
        "[Applicant_Action].[VacancyRef]",
        "[CreationDate]",
        "[DocTemplate]",
        "[NeedToGenerate]",
        "[DateProduced]",
        "[ActionDate]",
        "[ActionOwner]",
        "[Response]",
        "[Closed]",
        "[ClosedDate]",
        "[Surname]",
        "[Forename]",
        "[OtherNames]",
    };
    // Codes count from 1: 9 gives [ActionDate], while 0 and 17 lie outside the 16 entries and give
    // an empty text.
    if (code < 1 || code > int(std::size(columns)))
        return QString();
    return QString::fromLatin1(columns[code - 1]);
}

QString CVXApplicantActionFilter::GetOrderBy() const
{
    QStringList items;
    for (int code : SortColumns) {
        const QString column = SortColumn(code);
        if (!column.isEmpty())
            items << column + (Ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return items.join(QStringLiteral(", "));
}
