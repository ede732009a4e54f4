#include "PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

#include <atomic>
#include <future>
#include <mutex>
#include <utility>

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

namespace {

// The stand-in hash, made once at the cost of new hashes (made again when that cost changes).
std::mutex g_standInMutex;
std::shared_future<QString> g_standIn;

std::shared_future<QString> StandInHash()
{
    std::lock_guard lock(g_standInMutex);
    if (!g_standIn.valid())
        g_standIn = std::async(std::launch::async, [] { return HashPassword(QStringLiteral("NO SUCH USER")); }).share();
    return g_standIn;
}

} // namespace

void PrepareStandInPasswordHash()
{
    (void)StandInHash();
}

bool WaitForStandInPasswordHash(int milliseconds)
{
    std::shared_future<QString> standIn;
    {
        std::lock_guard lock(g_standInMutex);
        standIn = g_standIn;
    }
    return standIn.valid() && standIn.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::ready;
}

void VerifyAgainstNothing(const QString& password)
{
    (void)VerifyPassword(StandInHash().get(), password);
}

void UseMinimalPasswordHashCost(bool minimal)
{
    if (g_minimalCost.exchange(minimal) == minimal)
        return;
    // A stand-in of the other cost would take another time to check than the stored hashes.
    std::shared_future<QString> previous;
    std::lock_guard lock(g_standInMutex);
    previous = std::exchange(g_standIn, {});
}
