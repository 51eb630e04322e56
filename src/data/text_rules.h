#pragma once
#include <QByteArray>
#include <QDate>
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

// A date as a person types it: "2023-03-15", "2023/3/15", "2023.3.15", "2023年3月15日"
// (日 may be left out), "20230315"; full-width digits and spaces are taken too. Years
// 1900 … 2099 only. Nothing for anything else: a date is never guessed.
std::optional<QDate> ReadTypedDate(const QString& text);
// The refusal of a text that is not such a date.
QString UnreadableDateText(const QString& typed);
