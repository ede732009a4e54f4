#include "app/ToolBarPictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <memory>

namespace {

// The pictures the buttons are drawn from: the toolbar's and the menus' sizes.
const QSize kShownSizes[] = {QSize(24, 22), QSize(16, 16)};

// Every button's picture, made from the style's small files where they are known, is the one
// the style's whole icon gives at each size shown: pixel for pixel. The test's style is the
// one the shortcut knows (Fusion, no icon theme), alone and behind a proxy as the program has
// it, so a shortcut that drew another picture, or was never taken, fails here.
TEST(ToolBarPicturesTest, EveryButtonShowsTheStylesPictureAndReadsOnlyTheSmallFiles)
{
    ASSERT_TRUE(QIcon::themeName().isEmpty());
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_NE(fusion, nullptr);
    QProxyStyle proxy(QStringLiteral("fusion"));
    for (QStyle* style : {fusion.get(), static_cast<QStyle*>(&proxy)}) {
        for (const CToolBarPicture& p : ToolBarPictures()) {
            const QIcon whole = QIcon::fromTheme(QString::fromLatin1(p.themeName), style->standardIcon(p.fallback));
            const QIcon icon = ToolBarPicture(p, style);
            for (const QSize& size : kShownSizes) {
                const QImage expected = whole.pixmap(size).toImage();
                ASSERT_FALSE(expected.isNull()) << p.id;
                EXPECT_EQ(icon.pixmap(size).toImage(), expected) << p.id << " at " << size.width() << "x" << size.height();
            }
            if (p.styleFiles) {
                for (const QSize& available : icon.availableSizes())
                    EXPECT_LE(available.width(), 32) << p.id << ": the style's larger pictures were read";
            }
        }
    }
}

// A style whose icons are not known files gets the style's own icon.
TEST(ToolBarPicturesTest, AnotherStyleGivesItsOwnIcon)
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    ASSERT_NE(windows, nullptr);
    for (const CToolBarPicture& p : ToolBarPictures()) {
        const QIcon icon = ToolBarPicture(p, windows.get());
        EXPECT_EQ(icon.availableSizes(), windows->standardIcon(p.fallback).availableSizes()) << p.id;
    }
}

// The picture `name` of the list, by its theme name.
const CToolBarPicture& PictureNamed(const char* name)
{
    for (const CToolBarPicture& p : ToolBarPictures()) {
        if (qstrcmp(p.themeName, name) == 0)
            return p;
    }
    ADD_FAILURE() << name << " is no button's picture";
    return ToolBarPictures().front();
}

// A desktop icon theme's picture is shown instead of the style's; the fallback theme alone, as
// Qt names it on X without a desktop theme, is no desktop theme: the style's small files are
// read, as with no theme at all.
TEST(ToolBarPicturesTest, ADesktopThemeIsHonouredAndTheFallbackThemeAloneIsNone)
{
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    struct Restore {
        QStringList paths;
        ~Restore()
        {
            QIcon::setThemeName(QString());
            QIcon::setThemeSearchPaths(paths);
        }
    } restore{searchPaths};
    ASSERT_TRUE(themeName.isEmpty());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString theme = folder.path() + QStringLiteral("/kestro-desktop");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Kestro desktop\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const CToolBarPicture& picture = PictureNamed("document-new");
    ASSERT_TRUE(red.save(theme + QStringLiteral("/16x16/actions/%1.png").arg(QLatin1String(picture.themeName))));
    QIcon::setThemeSearchPaths({folder.path()});

    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_NE(fusion, nullptr);
    QIcon::setThemeName(QStringLiteral("kestro-desktop"));
    EXPECT_EQ(ToolBarPicture(picture, fusion.get()).pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32), red);

    QIcon::setThemeName(QStringLiteral("hicolor"));
    for (const CToolBarPicture& p : ToolBarPictures()) {
        const QIcon icon = ToolBarPicture(p, fusion.get());
        EXPECT_FALSE(icon.isNull()) << p.id;
        if (p.styleFiles) {
            for (const QSize& available : icon.availableSizes())
                EXPECT_LE(available.width(), 32) << p.id << ": the style's whole icon was made";
        }
    }
}

} // namespace
