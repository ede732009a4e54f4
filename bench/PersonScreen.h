#pragma once

// A bench's windows on a screen of a person's size. Qt's offscreen platform stands for an
// 800x600 screen unless told otherwise, and windows that size themselves by the screen (the
// employee window's row of tabs takes at most three quarters of its width) then open smaller
// than a person's do. Called before the application object exists; a platform already named
// (a real display, or offscreen with a screen of its own) is left as it is, plain offscreen
// given the screen.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

inline void UseScreenOfPersonSize(QSize screen = QSize(1280, 800))
{
    if (const QByteArray named = qgetenv("QT_QPA_PLATFORM"); !named.isEmpty() && named != "offscreen")
        return;
    // A file of the process's own, which a session the bench runs again finds under the same
    // name while the bench lives; the platform reads it once, at the application's start.
    const QString path = QDir::temp().filePath(QStringLiteral("kestro-bench-screen-%1.json").arg(::getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    file.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, "height": %2, )"
                              R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    file.close();
    // Gone with the process that wrote it.
    static const struct Removed {
        QString path;
        ~Removed() { QFile::remove(path); }
    } removed{path};
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
}
