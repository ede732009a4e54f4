#pragma once

#include <QString>

#include <functional>

// User passwords are kept only as salted Argon2id hashes (libsodium's password hashing
// string, which carries its own salt and cost) and are checked here, in the program,
// never by comparing texts in SQL. Passwords are upper case throughout the program (the
// password edits capitalise what is typed), and the same rule is applied here so that a
// password always hashes and verifies in one form.

// The form a typed password is hashed and checked in.
QString NormalisePassword(const QString& typed);

// A new salted hash of the password; empty when hashing failed (out of memory).
QString HashPassword(const QString& password);

// Whether `password` is the one `storedHash` was made from. Anything that is not a
// password hash (empty, NULL, clear text) matches nothing.
bool VerifyPassword(const QString& storedHash, const QString& password);

// Whether a stored text is a password hash this program can check.
bool IsPasswordHash(const QString& stored);

// Spends the time of one verification without a stored hash, so that an unknown user ID
// takes as long to refuse as a wrong password: the password is checked against
// StandInPasswordHash().
void VerifyAgainstNothing(const QString& password);
// A text in the stored form at the cost new hashes are made at (see UseMinimalPasswordHashCost),
// with a random salt and digest: no password matches it, and a check against it takes as long as
// against a stored hash of that cost. Made at once, without hashing; empty when libsodium
// cannot start.
QString StandInPasswordHash();

// The test programs hash with the smallest cost libsodium allows, so that they run fast;
// the program itself never calls this. Checking always uses the cost stored in the hash; the
// stand-in hash takes the cost set here.
void UseMinimalPasswordHashCost(bool minimal = true);

// The test programs may hold each check of a password, to act while one runs: `hold` (when
// given) runs on the checking thread before every verification. The program itself never calls this.
void HoldPasswordChecks(std::function<void()> hold);
