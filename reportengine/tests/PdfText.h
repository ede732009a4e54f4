#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Reads back the texts drawn on each page of a PDF that Qt wrote: one string for each
// text object, in the order drawn, through the fonts' ToUnicode maps.
QList<QStringList> PdfPageTexts(const QByteArray& pdf);
