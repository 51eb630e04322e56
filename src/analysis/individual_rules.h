#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "analysis/group_file_rules.h"
#include "analysis/group_report_rules.h"

// One child's analysis: whose it is, over how many days, its saved file and its report.

inline constexpr int kFewestAnalysisDays = 1;
inline constexpr int kMostAnalysisDays = 31;

// The child as the analysis shows it: number, name, sex ("男" or "女") and age.
struct ChildData {
  QString number;
  QString name;
  QString sex;
  int age = 0;
};

// Age in whole years as the calendar-year difference: a child born on 31 December is
// 1 on the next 1 January.
int CalendarYearAge(const QDate& birth, const QDate& today);

// The saved individual analysis: the child, the days and the food list, one value a
// line, as the group's file writes them.
inline const QString kSingleFileBroken = QStringLiteral("选择的个体食谱有错");
inline const QString kSingleFileFilter = QStringLiteral("纯文本文件 (*.txt)");

struct SingleFileContent {
  // False for any other file (a group file, a bare food list): only its food rows count.
  bool hasChild = true;
  ChildData child;
  int days = 1;
  std::vector<GroupFileFoodRow> foods;
};

QStringList SingleFileLines(const ChildData& child, int days, const std::vector<GroupFileFoodRow>& foods);
QByteArray SingleFileBytes(const ChildData& child, int days, const std::vector<GroupFileFoodRow>& foods);
// Reads an individual file whole; a file without a header line gives the rows from its
// third line on. Nothing (reason in *detail) for a group file (*detail is then
// kGroupFileInSingleAnalysis), when a part does not read, the days are not 1 to 31 or
// the sex is neither "男" nor "女".
std::optional<SingleFileContent> ParseSingleFile(const QByteArray& bytes, QString* detail = nullptr);

// "<name>的个人食谱资料.txt", the name made safe as a file name.
QString ProposedSingleFileName(const QString& childName);

// The report "食谱121": the child's data (w3 first, the object every loading checks),
// then the group report's objects that one child's report has too — nutrient rows,
// sources, energy sources, advice and Memo38 (cost per day). input.W holds the days.
std::vector<ReportObjectText> IndividualReportObjects(const ChildData& child, const GroupReportInput& input);
