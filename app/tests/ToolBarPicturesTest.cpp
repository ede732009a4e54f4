#include "app/ToolBarPictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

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

} // namespace
