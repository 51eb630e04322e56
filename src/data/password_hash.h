#pragma once
#include <QString>

// Operator passwords are kept as Argon2id hashes. A stored password is the trimmed
// text, so a password typed with trailing blanks at creation matches without them.
QString HashPassword(const QString& password);
// Compares the text exactly as typed with a stored hash. A stored value that is not
// a hash (an old database with clear passwords) is compared trimmed as text.
bool VerifyPassword(const QString& typed, const QString& stored);
bool IsPasswordHash(const QString& stored);
