#include "ColumnCaption.h"

#include "framework/ListCtrlEX.h"

QString ColumnHeader(const QList<CColumnCaption>& captions)
{
    QString header;
    for (const CColumnCaption& c : captions) {
        if (c.right)
            header += QStringLiteral("#R#");
        header += c.caption.leftJustified(c.width, u' ') + u',';
    }
    return header;
}

QStringList CaptionProblems(const QList<CColumnCaption>& captions)
{
    QStringList problems;
    if (captions.isEmpty())
        return {QStringLiteral("no columns are declared")};
    // The header gives back a caption only when it holds no comma (which ends it) and does
    // not start with "#" (a tag) or end with a blank (taken as its width).
    for (const CColumnCaption& c : captions) {
        const QString name = u'"' + c.caption + u'"';
        if (c.caption.trimmed().isEmpty())
            problems << QStringLiteral("a column has no caption");
        else if (c.caption.contains(u','))
            problems << QStringLiteral("the caption %1 holds a comma, which would end it").arg(name);
        else if (c.caption.startsWith(u'#') || c.caption.endsWith(u' '))
            problems << QStringLiteral("the caption %1 would not read back as written").arg(name);
    }
    if (problems.isEmpty() && ParseListHeader(ColumnHeader(captions)).size() != size_t(captions.size()))
        problems << QStringLiteral("the header does not give back every column");
    return problems;
}
