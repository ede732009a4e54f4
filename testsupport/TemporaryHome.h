#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A home folder of the test's own, with an empty Documents folder in it, for as long as the
// object lives; the home before it comes back after.
class TemporaryHome {
public:
    TemporaryHome() : m_previous(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        m_ready = m_dir.isValid() && QDir(m_dir.path()).mkdir(QStringLiteral("Documents"));
    }
    ~TemporaryHome() { qputenv("HOME", m_previous); }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    bool IsReady() const { return m_ready; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_ready = false;
};
