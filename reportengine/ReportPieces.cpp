#include "ReportPieces.h"

#include "ReportCriteria.h"
#include "ReportTable.h"

#include <QLocale>

void AndDateRange(CReportSql& sql, const QString& column, const QString& startDate, const QString& endDate)
{
    sql.And(column + QStringLiteral(" >= ?"), {ReportStartBound(startDate)});
    sql.And(column + QStringLiteral(" <= ?"), {ReportEndBound(endDate)});
}

void AndLeftInRange(CReportSql& sql, const QString& startDate, const QString& endDate)
{
    AndDateRange(sql, QStringLiteral("[Employee].[dateleft]"), startDate, endDate);
    sql.And(QStringLiteral("[Employee].[left] = TRUE"));
}

void LeaverHeading(CReportTable& table, QList<CColumnCaption> captions, bool leavers)
{
    if (leavers)
        captions.append(kLeaverCaption);
    table.Heading(ColumnHeader(captions));
    table.Begin();
}

QString ReportMoney(double value, EMoneySign sign)
{
    const QLocale locale;
    if (sign == EMoneySign::Without)
        return locale.toString(value, 'f', 2);
    return locale.toCurrencyString(value, locale.currencySymbol(), 2);
}
