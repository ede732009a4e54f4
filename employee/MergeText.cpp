/*
 * Turns single values into text, with no state kept between calls.
 */
#include "MergeText.h"

QString IntToText(int value)
{
    return QString::number(value);
}

QString ChooseText(bool flag, const QString& a, const QString& b)
{
    return flag ? a : b;
}

QString AmountToText(double value)
{
    return QString::asprintf("%0.2f", value);
}

QString DisplayDate(const QString& stored)
{
    const QString s = stored.trimmed();
    if (s.isEmpty())
        return QString();
    // Cut by position after the trim: "2024-03-05 10:30" gives "05/03/2024".
    return s.mid(8, 2) + u'/' + s.mid(5, 2) + u'/' + s.left(4);
}
