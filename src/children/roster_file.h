#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A roster as read from a file: every row's cells as text, the title row first.
struct RosterTable {
  QList<QStringList> rows;
};

// Reads a roster: ".xlsx" (its first sheet; shared strings, inline strings, numbers as
// written, so a date cell gives its serial number) or any other name as CSV (UTF-8 or
// GB18030). nullopt, with a sentence for the user in *problem, when the file cannot be
// read or is beyond the limits.
std::optional<RosterTable> ReadRosterFile(const QString& path, QString* problem);
std::optional<RosterTable> ReadXlsxFirstSheet(const QString& path, QString* problem);
// CSV text: commas, double quotes around cells with "" for a quote, CR LF or LF.
RosterTable ParseCsv(const QString& text);

inline constexpr int kMaxRosterRows = 20000;
// Cells of a sheet, empty ones included (20,000 rows of 50 columns), and characters of
// its text: a small .xlsx can unpack to far more.
inline constexpr int kMaxRosterCells = 1000000;
inline constexpr qint64 kMaxRosterTextCharacters = 20 * 1000 * 1000;
inline constexpr qint64 kMaxRosterFileBytes = 20 * 1024 * 1024;
