#include "PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::atomic<bool> g_minimalCost{false};

std::mutex g_holdMutex;
std::function<void()> g_hold;

void HoldIfAsked()
{
    // The hook is copied under the lock and run after its release, so a hook that blocks does not
    // also block HoldPasswordChecks on another thread.
    std::function<void()> hold;
    {
        const std::lock_guard lock(g_holdMutex);
        hold = g_hold;
    }
    if (hold)
        hold();
}

bool EnsureSodium()
{
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure. The
    // static keeps the first answer for the rest of the run.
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
    // The size must stay below crypto_pwhash_STRBYTES because that constant counts the terminating
    // zero.
    return stored.startsWith(QLatin1StringView("$argon2id$")) && stored.size() < crypto_pwhash_STRBYTES;
}

bool VerifyPassword(const QString& storedHash, const QString& password)
{
    // Comes before the format test, so texts refused without any hashing are held too.
    HoldIfAsked();
    if (!IsPasswordHash(storedHash) || !EnsureSodium())
        return false;
    const QByteArray hash = storedHash.toLatin1();
    const QByteArray bytes = Utf8(password);
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}

QString StandInPasswordHash()
{
    if (!EnsureSodium())
        return QString();
    // Made from the cost alone, not by hashing: a hash made at each start spent a whole hash's
    // time and memory while the sign-on checked the password, and the first window waited for it.
    const bool minimal = g_minimalCost.load();
    const unsigned long long operations = minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memory = minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // libsodium's sizes for the form it stores: a salt of its own size and a 32-byte digest.
    QByteArray salt(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    QByteArray digest(32, Qt::Uninitialized);
    randombytes_buf(salt.data(), size_t(salt.size()));
    randombytes_buf(digest.data(), size_t(digest.size()));
    const auto base64 = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
    };
    // The m field is in KiB while libsodium's limit is in bytes: 67108864 / 1024 gives m=65536.
    return QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$%3$%4")
        .arg(memory / 1024)
        .arg(operations)
        .arg(base64(salt), base64(digest));
}

void VerifyAgainstNothing(const QString& password)
{
    (void)VerifyPassword(StandInPasswordHash(), password);
}

void UseMinimalPasswordHashCost(bool minimal)
{
    g_minimalCost.store(minimal);
}

void HoldPasswordChecks(std::function<void()> hold)
{
    const std::lock_guard lock(g_holdMutex);
    g_hold = std::move(hold);
}
