// Stored form of user passwords: a salted PBKDF2-SHA256 digest with its own
// parameters, "pbkdf2-sha256$<iterations>$<salt, Base64>$<digest, Base64>".
// Databases of earlier installations hold the unsalted MD5 digest (32
// hexadecimal characters); it is still accepted, and callers replace it with
// the new form at the user's next successful check.
#pragma once

#include <QString>

namespace PasswordHash {
// A fresh stored form for password (new random salt each call).
QString hash(const QString &password);
// Whether password matches stored (either form); an empty or unknown stored
// value matches nothing. The comparison takes the same time wherever the
// digests differ.
bool verify(const QString &password, const QString &stored);
// Whether stored is in an older form (or with fewer rounds than are set
// now) and should be replaced after a successful check.
bool needsRehash(const QString &stored);
// Rounds used for new digests: setting "passwords/pbkdf2_iterations" of
// gestao.ini, never fewer than 1000.
int iterations();
}
