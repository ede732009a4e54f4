#pragma once

#include "DbException.h"

#include <QString>

// The outcome of an operation that can fail: ok, or the driver's text and its kind. It takes
// the place of a bool with an optional error text, so a failure cannot lose its reason on
// the way to the message the user sees.
class [[nodiscard]] CResult {
public:
    using Kind = CDBException::Kind;

    // Ok.
    CResult() = default;
    static CResult Failure(QString text, Kind kind = Kind::General) { return CResult(std::move(text), kind); }
    static CResult From(const CDBException& e) { return CResult(e.m_strError, e.GetKind()); }

    bool IsOk() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // The driver's text of a failure (empty when ok).
    const QString& Text() const { return m_text; }
    Kind GetKind() const { return m_kind; }
    bool IsDuplicateKey() const { return m_kind == Kind::DuplicateKey; }
    bool IsLocked() const { return m_kind == Kind::Locked; }

    // Leaves a block whose transaction is then rolled back: throws the failure as CDBException.
    void ThrowIfFailed() const
    {
        if (!m_ok)
            throw CDBException(m_text, m_kind);
    }

private:
    CResult(QString text, Kind kind) : m_ok(false), m_text(std::move(text)), m_kind(kind) { }

    bool m_ok = true;
    QString m_text;
    Kind m_kind = Kind::General;
};
