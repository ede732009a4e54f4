#include "PasswordHash.h"

#include <sodium.h>

#include <QByteArray>
#include <atomic>

namespace {

std::atomic<bool> g_minimalCost{false};

bool EnsureSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray Utf8(const QString& password)
{
    return NormalisePassword(password).toUtf8();
}

} // namespace

QString NormalisePassword(const QString& typed)
{
    return typed.toUpper();
}

QString HashPassword(const QString& password)
{
    if (!EnsureSodium())
        return QString();
    const QByteArray bytes = Utf8(password);
    const bool minimal = g_minimalCost.load();
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                              minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1StringView("$argon2id$")) && stored.size() < crypto_pwhash_STRBYTES;
}

bool VerifyPassword(const QString& storedHash, const QString& password)
{
    if (!IsPasswordHash(storedHash) || !EnsureSodium())
        return false;
    const QByteArray hash = storedHash.toLatin1();
    const QByteArray bytes = Utf8(password);
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}

void VerifyAgainstNothing(const QString& password)
{
    static const QString dummy = HashPassword(QStringLiteral("NO SUCH USER"));
    (void)VerifyPassword(dummy, password);
}

void UseMinimalPasswordHashCost(bool minimal)
{
    g_minimalCost = minimal;
}
