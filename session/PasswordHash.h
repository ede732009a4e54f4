#pragma once

#include <QString>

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
// takes as long to refuse as a wrong password.
void VerifyAgainstNothing(const QString& password);
// Starts making the hash VerifyAgainstNothing checks against, on a thread of its own, once
// per run. The programs call it as they start: made at the first unknown user ID instead,
// it would make that refusal take twice as long as a known user's, telling that the user ID
// does not exist.
void PrepareStandInPasswordHash();
// Whether that hash has been made, waiting for it up to `milliseconds`; false when it was
// never started.
bool WaitForStandInPasswordHash(int milliseconds);

// The test programs hash with the smallest cost libsodium allows, so that they run fast;
// the program itself never calls this. Checking always uses the cost stored in the hash. A
// change of cost lets the stand-in hash go, to be made again at the new cost.
void UseMinimalPasswordHashCost(bool minimal = true);
