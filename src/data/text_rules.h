#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Text rules shared by every subsystem: literal text in LIKE patterns and the
// encodings of saved text files.

// LIKE patterns are matched with ESCAPE '\'. Typed text that must be literal goes
// through EscapeLike, so "%", "_" and "\" in a name match only themselves.
inline constexpr char kLikeEscape = '\\';
QString EscapeLike(const QString& text);

// Saved text files are read as UTF-8 when they are valid UTF-8 (a byte-order mark is
// dropped), else as GB18030 (which also reads GB2312 and GBK). Empty when the bytes
// are neither, or hold a NUL byte (not a text file).
std::optional<QString> DecodeSavedText(const QByteArray& bytes);
QByteArray EncodeGb18030(const QString& text);
