#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A column's caption as a header shows it: padded with blanks to `width` characters (the
// header text gives 9 pixels a character), right-aligned when `right`.
struct CColumnCaption {
    QString caption;
    int width = 0; // characters; 0 or less: the caption's own length
    bool right = false;
};

// The header text of captions in the list's form ("Reason      ,#R#Days  ,"): each caption
// padded to its width, right-aligned ones tagged, each ended by ",". Report headings use
// the same text without tags.
QString ColumnHeader(const QList<CColumnCaption>& captions);

// What is wrong with captions that the header text would not give back as declared (a
// comma splits a caption, a leading "#" reads as a tag); empty when nothing is.
QStringList CaptionProblems(const QList<CColumnCaption>& captions);
