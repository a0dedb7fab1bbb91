#pragma once
// Passwords of the program's users: salted hashes (libsodium crypto_pwhash_str).
#include <QString>

namespace orven::schemat {

// The hashing cost; tests lower it to keep fast (never lower it in the program).
enum class PasswordCost { Interactive, Minimal };
void setPasswordCost(PasswordCost c);

// A new salted hash of `password`; throws std::runtime_error when out of memory.
QString hashPassword(const QString& password);

// True when `stored` is a hash made by hashPassword (not a clear value).
bool isPasswordHash(const QString& stored);

// Compares a typed password with a stored value: a hash is verified, a clear value
// (from a database of an older program) compared exactly. `needsRehash` is set
// when a match was found on a clear value, which must be replaced by its hash.
bool checkPassword(const QString& stored, const QString& typed, bool* needsRehash = nullptr);

} // namespace orven::schemat
