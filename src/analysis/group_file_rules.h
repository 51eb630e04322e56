#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "analysis/group_setup_rules.h"

// The saved group analysis: a plain text file, one value per line, CR LF after every
// line, written as GB18030. It carries the set-up page (period, ages, meal shares, the
// head-count grid) and the food list.

// Grid columns 2 to 8 are saved (columns 0 and 1 follow from the start date).
inline constexpr int kGroupFirstSavedColumn = kFirstMealColumn;
inline constexpr int kGroupSavedGridLines = (kGridColumns - kGroupFirstSavedColumn) * kGridRows;  // 294

// Limits of a saved file, far above any kindergarten's week (a week of a few hundred
// food rows with names of a few dozen characters is some 50 KB): longer fields or
// files are no saved analysis and are refused before any work on them.
inline constexpr qsizetype kGroupFileMaxBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kGroupFileMaxLineChars = 200;
inline constexpr qsizetype kGroupFileMaxFoodRows = 20000;

inline const QString kGroupFileHeader = QStringLiteral("[GROUPFOODMAP]");
inline const QString kSingleFileHeader = QStringLiteral("[SINGLEFOODMAP]");
inline const QString kGroupFileBroken = QStringLiteral("选择的群体食谱有错");
// Each analysis opens its own kind of file, told by the first line, not by the name.
inline const QString kSingleFileInGroupAnalysis = QStringLiteral("这是个人分析文件，请在个体营养分析中打开。");
inline const QString kGroupFileInSingleAnalysis = QStringLiteral("这是群体分析文件，请在群体营养分析中打开。");

// What the entry box lets a row hold: an amount of at most 100,000 of the largest unit
// (公斤) and a unit price of at most 100,000, neither negative; a saved row beyond them
// was not typed and is refused.
inline constexpr double kSavedMostGrams = 100000.0 * 1000.0;
inline constexpr double kSavedMostUnitPrice = 100000.0;
inline constexpr double kSavedMostTotalPrice = 100000.0 * 100000.0;
inline const QString kGroupFileOpenFilter = QStringLiteral("以前保存的食谱资料 (*.txt);;所有文件 (*)");
inline const QString kGroupFileSaveFilter = QStringLiteral("纯文本文件 (*.txt)");

struct GroupFileSetup {
  QDateTime startDate;         // first day of the period; time of day kept when not midnight
  int youngestAge = 2;
  int oldestAge = 6;
  std::array<int, kMealCount> mealPercent{};  // 早餐 … 晚点; 0 = meal not ticked
  QString remainder;           // the remainder field's text, as shown
  // grid[column][row], as the cells hold them; columns 0 and 1 are not saved.
  std::array<std::array<QString, kGridRows>, kGridColumns> grid;
};

struct GroupFileFoodRow {
  QString foodid;
  QString foodname;
  double grams = 0;
  QString price;
  double cost = 0;
  QString id;
};

struct GroupFileContent {
  // False for a file without the header line: only food rows, read from its third line.
  bool hasSetup = true;
  GroupFileSetup setup;
  std::vector<GroupFileFoodRow> foods;
};

// Start date as the file writes it: "2024-03-05", with " 8:30:00" when not midnight.
QString GroupFileDateText(const QDateTime& value);
// Accepts the forms a Chinese system writes: "2024-3-5", "2024/3/5", "2024-03-05",
// each optionally followed by a time "8:30" or "08:30:00".
std::optional<QDateTime> ParseGroupFileDate(const QString& text);

// All lines of the file, without line ends.
QStringList GroupFileLines(const GroupFileSetup& setup, const std::vector<GroupFileFoodRow>& foods);
// The whole file: GB18030 with CR LF after every line.
QByteArray GroupFileBytes(const GroupFileSetup& setup, const std::vector<GroupFileFoodRow>& foods);


// The pieces every saved analysis file shares (the group's and one child's).
// The file's lines, decoded and within the size and line limits above; nothing, with
// the reason in *detail, otherwise.
std::optional<QStringList> SavedFileLines(const QByteArray& bytes, QString* detail = nullptr);
// Food rows from a 0-based line index, six lines each, until an empty line or the end;
// false (reason in *detail) for a row cut short, a number that does not read, an amount
// or price outside the entry box's limits, or too many rows.
bool ReadSavedFoodRows(const QStringList& lines, qsizetype first, std::vector<GroupFileFoodRow>& rows,
                       QString* detail = nullptr);
// The six lines of each row, numbers in the shortest general format.
QStringList SavedFoodLines(const std::vector<GroupFileFoodRow>& foods);
// A value kept on its one line (line breaks become blanks).
QString SavedLine(const QString& value);
// The whole file: GB18030 with CR LF after every line.
QByteArray SavedFileBytes(const QStringList& lines);

// Reads a saved file as a whole. Nothing is returned unless every part is sound:
// an empty file, a truncated set-up, a row cut short, a date or number that does not
// read, a file, line or list past the limits above all give nothing, with the reason in *detail (for diagnostics; the user sees
// kGroupFileBroken).
std::optional<GroupFileContent> ParseGroupFile(const QByteArray& bytes, QString* detail = nullptr);

// "2024-03-05的群体食谱资料.txt"
QString ProposedGroupFileName(const QDate& today);
