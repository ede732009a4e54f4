#pragma once

#include <QString>
#include <exception>

// The one database failure type: carries the driver's own text so that callers
// can show it unchanged.
class CDBException : public std::exception {
public:
    // Locked: another connection held what the statement needed (a lock timeout, a deadlock,
    // a serialisation failure, a busy or locked SQLite file).
    enum class Kind { General, DuplicateKey, RowChanged, NotUpdatable, Locked };

    explicit CDBException(QString error, Kind kind = Kind::General)
        : m_strError(std::move(error)), m_kind(kind), m_utf8(m_strError.toUtf8())
    {
    }

    const char* what() const noexcept override { return m_utf8.constData(); }
    bool IsDuplicateKey() const { return m_kind == Kind::DuplicateKey; }
    bool IsLocked() const { return m_kind == Kind::Locked; }
    Kind GetKind() const { return m_kind; }

    QString m_strError;

private:
    Kind m_kind;
    QByteArray m_utf8;
};
