/*
 * Hashes and checks user passwords with libsodium's argon2id string format, at a cost chosen
 * process-wide by setPasswordCost and read anew at each hash and check. A check verifies stored
 * hashes and compares older clear values exactly. It reports through needsRehash when the stored
 * value should be replaced.
 */
#include "schema/Passwords.h"
#include <sodium.h>
#include <stdexcept>

namespace orven::schemat {

namespace {
PasswordCost g_cost = PasswordCost::Program;

struct Limits {
    unsigned long long ops;
    size_t mem;
};

Limits limits()
{
    if (g_cost == PasswordCost::Minimal)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    // 7 << 20 bytes is 7 MiB, that is 7340032 bytes.
    return {5, size_t(7) << 20}; // OWASP: m=7168 KiB, t=5, p=1
}

void initSodium()
{
    // sodium_init runs once; a failure is kept and thrown again on every later call.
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
    const Limits l = limits();
    if (crypto_pwhash_str_alg(out, pw.constData(), size_t(pw.size()), l.ops, l.mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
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
        if (crypto_pwhash_str_verify(h.constData(), pw.constData(), size_t(pw.size())) != 0)
            return false;
        if (needsRehash) {
            const Limits l = limits();
            *needsRehash = crypto_pwhash_str_needs_rehash(h.constData(), l.ops, l.mem) != 0;
        }
        return true;
    }
    if (stored != typed)
        return false;
    if (needsRehash)
        *needsRehash = true;
    return true;
}

} // namespace orven::schemat
