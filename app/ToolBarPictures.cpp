#include "ToolBarPictures.h"

#include "framework/CommandTable.h"

#include <QFile>
#include <QGuiApplication>
#include <QProxyStyle>

namespace {

const CToolBarPicture kPictures[] = {
    {ID_NEW_EMPLOYEE, "document-new", QStyle::SP_FileIcon, "file", 32},
    {ID_EMPLOYEE_MAINTENANCE, "document-open", QStyle::SP_DirOpenIcon, "diropen", 16},
    {ID_SAVE, "document-save", QStyle::SP_DialogSaveButton, "standardbutton-save", 32},
    {ID_CANCEL, "edit-undo", QStyle::SP_DialogCancelButton, "standardbutton-cancel", 32},
    {ID_DELETE_EMPLOYEE, "edit-delete", QStyle::SP_TrashIcon, "trash", 32},
    {ID_HOLIDAY_CARD_EMPLOYEE, "x-office-calendar", QStyle::SP_FileDialogDetailedView, "viewdetailed", 32},
    {ID_EMPLOYEE_ATTENDANCE_RECORD, "appointment-new", QStyle::SP_FileDialogInfoView, "fileinfo", 32},
    {ID_PERSONNEL_ACTION_DIARY, "x-office-address-book", QStyle::SP_FileDialogContentsView, "filecontents", 32},
    {ID_FILE_PRINT_PREVIEW, "document-print-preview", QStyle::SP_FileDialogListView, "viewlist", 32},
    {ID_FILE_PRINT, "document-print", QStyle::SP_DriveHDIcon, "harddrive", 16},
    {ID_PREVIOUS_EMPLOYEE, "go-previous", QStyle::SP_ArrowBack, "left", 32},
    {ID_NEXT_EMPLOYEE, "go-next", QStyle::SP_ArrowForward, "right", 32},
    {ID_APP_ABOUT, "help-about", QStyle::SP_MessageBoxInformation, nullptr, 0},
    {ID_CONTEXT_HELP, "help-contextual", QStyle::SP_TitleBarContextHelpButton, "titlebar-contexthelp", 32},
};

// Whether the desktop names an icon theme of its own. Without one, Qt on X names only the
// fallback theme (hicolor), which holds programs' own icons rather than the stock pictures a
// desktop theme draws: the buttons were looked up there one by one, and then made from the
// style's whole icons (each file read to learn its format) instead of its small files, some
// 20 ms of every start on X, to show the style's pictures all the same.
bool DesktopIconTheme()
{
    // hicolor by name as well: it is every theme's fallback, even where Qt names no fallback.
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != QIcon::fallbackThemeName() && theme != QLatin1StringView("hicolor");
}

// Whether the buttons are drawn from the style's picture files of 16 and 32 pixels: Qt's
// Fusion style (also behind a proxy such as the program's icon cache) with no desktop icon
// theme (the fallback theme alone is none), which would otherwise be asked first, on screens
// of one device pixel per pixel (a denser screen draws them from the larger files).
bool StandardIconsAreStyleFiles(const QStyle* style)
{
    if (!style || DesktopIconTheme() || qGuiApp->devicePixelRatio() > 1.0)
        return false;
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

// The style's icon made of its files of 16 and 32 pixels only: the ones a 24 by 22 and a 16
// by 16 picture are drawn from, as they would be from the whole icon. Null when a file is
// not there (another version of the style, whose icon is then made whole).
QIcon SmallStyleIcon(const CToolBarPicture& picture)
{
    QIcon icon;
    for (const int pixels : {16, 32}) {
        if (pixels > picture.styleFilesUpTo)
            break;
        const QString file = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(QLatin1String(picture.styleFiles))
                                 .arg(pixels);
        if (!QFile::exists(file))
            return QIcon();
        icon.addFile(file, QSize(pixels, pixels));
    }
    return icon;
}

} // namespace

std::span<const CToolBarPicture> ToolBarPictures()
{
    return kPictures;
}

QIcon ToolBarPicture(const CToolBarPicture& picture, QStyle* style)
{
    // The desktop theme's icon when it has one; the fallback is made only when it is needed.
    if (DesktopIconTheme()) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(picture.themeName));
        if (!themed.isNull() && !themed.availableSizes().isEmpty())
            return themed;
    }
    if (picture.styleFiles && StandardIconsAreStyleFiles(style)) {
        const QIcon small = SmallStyleIcon(picture);
        if (!small.isNull())
            return small;
    }
    return style->standardIcon(picture.fallback);
}
