#include "schema/Passwords.h"
#include <sodium.h>
#include <stdexcept>

namespace orven::schemat {

namespace {
PasswordCost g_cost = PasswordCost::Interactive;

void initSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium initialisation failed");
}
} // namespace

void setPasswordCost(PasswordCost c) { g_cost = c; }

QString hashPassword(const QString& password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool minimal = g_cost == PasswordCost::Minimal;
    const unsigned long long ops = minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), size_t(pw.size()), ops, mem) != 0)
        throw std::runtime_error("crypto_pwhash_str: out of memory");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool checkPassword(const QString& stored, const QString& typed, bool* needsRehash)
{
    if (needsRehash)
        *needsRehash = false;
    if (isPasswordHash(stored)) {
        initSodium();
        const QByteArray h = stored.toLatin1();
        const QByteArray pw = typed.toUtf8();
        return crypto_pwhash_str_verify(h.constData(), pw.constData(), size_t(pw.size())) == 0;
    }
    if (stored != typed)
        return false;
    if (needsRehash)
        *needsRehash = true;
    return true;
}

} // namespace orven::schemat
