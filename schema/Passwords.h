#pragma once
// Passwords of the program's users: salted hashes (libsodium crypto_pwhash_str).
#include <QString>

namespace orven::schemat {

// The hashing cost. Program: argon2id with 7 MiB and five passes, one of the settings
// OWASP recommends as equally strong for logins (with less memory to fault in, the check
// slows the start beside it least; libsodium's interactive limits, 64 MiB, took longer
// than the rest of the start together). Minimal: tests only, to keep them fast.
enum class PasswordCost { Program, Minimal };
void setPasswordCost(PasswordCost c);

// A new salted hash of `password`; throws std::runtime_error when out of memory.
QString hashPassword(const QString& password);

// True when `stored` is a hash made by hashPassword (not a clear value).
bool isPasswordHash(const QString& stored);

// Compares a typed password with a stored value: a hash is verified, a clear value
// (from a database of an older program) compared exactly. `needsRehash` is set
// when a match was found on a clear value or on a hash made at another cost: the
// stored value must be replaced by a new hash (replaceStoredPassword).
bool checkPassword(const QString& stored, const QString& typed, bool* needsRehash = nullptr);

} // namespace orven::schemat
