#pragma once
#include <QString>
#include <vector>

#include "analysis/diet_norm_rules.h"
#include "analysis/intake_analysis.h"
#include "analysis/group_file_rules.h"
#include "analysis/group_report_rules.h"
#include "analysis/group_setup_rules.h"
#include "data/database.h"
#include "export/report_template.h"

// The report's input: the analysis (its divisor is W), the set-up it covers (period
// and ages, printed under the title) and the operator who fills it in.
GroupReportInput GroupReportInputOf(const IntakeAnalysis& analysis, const GroupSetup& setup,
                                    const QString& operatorName);

// The report's data band: the food list with the calculated field zongshu = W.
Rows GroupReportBand(const std::vector<IntakeRow>& rows, long double W);

// The checks of both report buttons: "请先增加食谱" when the list was never opened
// ("下一步" not yet run), "请先增加食谱！" when it is empty (FailWith).
void CheckReportList(bool listOpen, size_t rowCount);

// "食谱11": loads the template, sets STime ("未加载打印模板" through FailWith when the
// file or STime is missing), then every other object in order, and the band.
// Objects the template lacks are skipped. The diet norm rows fill the section DN1a … .
void FillGroupReport(ReportTemplate& report, const GroupReportInput& input, Rows band,
                     const std::vector<DietNormRow>& dietNorms = {});
// "统计": memo2 with the heading ("未加载打印模板" without it), Memo6 with the operator.
void FillStatisticsReport(ReportTemplate& report, const QString& heading, const QString& operatorName, Rows band);

// "下一步" without the window: W and the group standard of a set-up, from the YYbz rows
// of the ages that take part. DbError when a row cannot be read.
struct GroupStandardResult {
  AgeWeights weights;
  long double W = 0;
  NutrientStandard standard{};
};
GroupStandardResult FormGroupStandard(Database& db, const GroupSetup& setup);

// The group's analysis of a list against a formed standard: divisor W, retinol and
// carotene summed, the compositions read from FoodNutrition. DbError on a failure.
IntakeAnalysis GroupIntakeAnalysis(Database& db, const GroupStandardResult& standard, std::vector<IntakeRow> rows);

// Conversions between the set-up page and the saved file.
GroupFileSetup FileSetupOf(const GroupSetup& setup);

// "word打印": the placeholders of the set-up document with their texts, in the order
// they are replaced ("#date1#" … "#剩余#").
QList<QPair<QString, QString>> SetUpDocumentReplacements(const GroupSetup& setup);
// Every cell of the head-count grid, column by column (9 columns of 42 rows, hidden
// ones included), as the document's second table takes them.
QList<QStringList> SetUpDocumentColumns(const GroupSetup& setup);
// The set-up after opening a file over the current one, applied as the page applies
// it: start date (dates rewritten), youngest and oldest age (age range rule, per-day
// entry switched on by a change), the six meals in order (0 or less unticks, more
// ticks and sets the share, meal and remainder rules), the remainder text as read, and
// grid columns 2 to 8 as read, without any recomputation.
GroupSetup SetupFromFile(const GroupSetup& current, const GroupFileSetup& file);
// The order in which an opened file sets the six meals: first those whose share goes
// down (or that are unticked), then those whose share goes up, each group in meal
// order. Set strictly in meal order, the shares could pass 100 % on the way (20, 11,
// 30, 10, 29 over the defaults reaches 101 at the morning snack), and the remainder
// rule would take the step back and lose a saved share.
std::array<int, kMealCount> MealOpeningOrder(const MealShares& current, const std::array<int, kMealCount>& filePercent);

std::vector<GroupFileFoodRow> FileRowsOf(const std::vector<IntakeRow>& rows);
std::vector<IntakeRow> IntakeRowsOf(const std::vector<GroupFileFoodRow>& rows);

// Replaces the working list `food` by the rows of an opened file in one transaction:
// either every row is there afterwards, or the list is as it was. DbError on failure.
void ReplaceIntakeRows(Database& db, const std::vector<IntakeRow>& rows);

// The saved-analysis folder (~/ysfx/food), made when missing. On failure the message
// of the action: saving "建立目录错误!"; opening "你输入的路径有误!" for ~/ysfx and
// "建立目录错误!" for its food folder (FailWith).
enum class GroupFileAction { Save, Open };
QString EnsureSavedAnalysisDir(GroupFileAction action);

// Writes a saved file as a whole (never half a file): FailWith naming the file when it
// cannot be written.
void WriteGroupFile(const QString& path, const GroupSetup& setup, const std::vector<IntakeRow>& rows);
// Reads and parses a saved file; FailWith "选择的群体食谱有错" when it cannot be read or
// is malformed.
GroupFileContent ReadGroupFile(const QString& path);
