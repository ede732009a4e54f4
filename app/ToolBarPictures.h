#pragma once

#include <QIcon>
#include <QStyle>

#include <span>

// The picture of one button of the Standard toolbar: the desktop theme's icon of that name,
// else the style's standard icon.
struct CToolBarPicture {
    int id;
    const char* themeName;
    QStyle::StandardPixmap fallback;
    // The stem of the style's own picture files of the fallback ("file" for file-16.png and
    // file-32.png), or null where the style draws it; and the largest of them up to 32
    // pixels (16 where the style has only that one).
    const char* styleFiles;
    int styleFilesUpTo;
};

// Every button's picture, by command id.
std::span<const CToolBarPicture> ToolBarPictures();

// The button's picture as the theme or the style gives it, for the sizes the toolbar and the
// menus show (24 by 22 and 16 by 16, and what is scaled from those). The style's icon holds
// pictures of up to 128 pixels, each decoded as it is made: where the style's own files are
// known, only the two the buttons are drawn from (16 and 32 pixels) are read.
QIcon ToolBarPicture(const CToolBarPicture& picture, QStyle* style);
