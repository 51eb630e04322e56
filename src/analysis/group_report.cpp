/*
 * Links the group analysis to its printed reports, its saved file and its set-up document.
 * FormGroupStandard weighs the head-count grid into per-age weights, W and a combined standard.
 * GroupIntakeAnalysis uses that standard and W as divisor to evaluate a food list.
 * GroupReportInputOf and GroupReportBand turn the result into the texts and data rows that
 * FillGroupReport and FillStatisticsReport put into a loaded template. FileSetupOf, FileRowsOf,
 * SetupFromFile and IntakeRowsOf convert between the set-up page and the saved file, which
 * WriteGroupFile and ReadGroupFile write and read whole. Every failure leaves through FailWith.
 */
#include "analysis/group_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <limits>

#include "analysis/advice_rules.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_store.h"
#include "data/file_modes.h"
#include "data/messages.h"
#include "data/paths.h"

GroupReportInput GroupReportInputOf(const IntakeAnalysis& analysis, const GroupSetup& setup,
                                    const QString& operatorName) {
  GroupReportInput in;
  const long double W = analysis.divisor();
  in.heading = GroupHeadingText(W);
  in.W = W;
  in.totalCost = analysis.totalCost();
  const IntakeEvaluation& ev = analysis.evaluation();
  for (int n = 0; n < kNutrientCount; ++n) {
    in.ratio[n] = ev.ratio[n];
    in.defined[n] = ev.defined[n];
    in.shownRatio[n] = ev.shownRatio[n];
    in.standard[n] = ev.standard[n];
    // Without a head count there is no intake per person either.
    in.intake[n] = W == 0 ? std::numeric_limits<long double>::quiet_NaN() : ev.intake(n);
    // Advice is chosen from the shown ratio, the same value copied into in.shownRatio, not from
    // the raw ratio.
    in.advice[n] = AdviceFor(n, ev.shownRatio[n]);
  }
  // Retinol and carotene follow the same rule as the per-nutrient intake: NaN when W is zero.
  in.retinolIntake = W == 0 ? std::numeric_limits<long double>::quiet_NaN() : ev.retinol;
  in.caroteneIntake = W == 0 ? std::numeric_limits<long double>::quiet_NaN() : ev.carotene;
  in.tallies = analysis.reportTallies();
  in.operatorName = operatorName;
  in.periodStart = setup.start;
  in.periodEnd = setup.end();
  in.youngestAge = setup.youngest;
  in.oldestAge = setup.oldest;
  return in;
}

// One header is shared by every row, and its index maps each lowercased name to its position
// ("zprice" → 4). Values follow the names in order: price is the text field, sheru the grams,
// Zprice the cost, and zongshu repeats the same W on every row.
Rows GroupReportBand(const std::vector<IntakeRow>& rows, long double W) {
  auto header = std::make_shared<Row::Header>();
  header->names = {"foodid", "foodname", "price", "sheru", "Zprice", "id", "zongshu"};
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i].toLower(), i);
  Rows out;
  out.reserve(rows.size());
  for (const IntakeRow& r : rows) {
    // grams, cost and W are narrowed to double for the QVariant.
    out.emplace_back(header, QVector<QVariant>{r.foodid, r.foodname, r.price, static_cast<double>(r.grams),
                                                static_cast<double>(r.cost), r.id, static_cast<double>(W)});
  }
  return out;
}

// The unopened-list check comes first, so a list that was never opened gets the first sentence
// even when it holds rows.
void CheckReportList(bool listOpen, size_t rowCount) {
  if (!listOpen) FailWith(QStringLiteral("请先增加食谱"));
  if (rowCount == 0) FailWith(QStringLiteral("请先增加食谱！"));
}

void FillGroupReport(ReportTemplate& report, const GroupReportInput& input, Rows band,
                     const std::vector<DietNormRow>& dietNorms) {
  const std::vector<ReportObjectText> objects = GroupReportObjects(input);
  // The first object is the one LoadReportOrFail needs to accept the template, so
  // GroupReportObjects must return at least one; front() on an empty vector is undefined. The
  // remaining objects, then the diet norms, then the band are set only after the load.
  LoadReportOrFail(report, QStringLiteral("食谱11"), objects.front().name, objects.front().text);
  for (size_t i = 1; i < objects.size(); ++i) report.setText(objects[i].name, objects[i].text);
  for (const ReportObjectText& o : DietNormReportObjects(dietNorms)) report.setText(o.name, o.text);
  report.setRows(std::move(band));
}

void FillStatisticsReport(ReportTemplate& report, const QString& heading, const QString& operatorName, Rows band) {
  const std::vector<ReportObjectText> objects = StatisticsReportObjects(heading, operatorName);
  LoadReportOrFail(report, QStringLiteral("统计"), objects.front().name, objects.front().text);
  for (size_t i = 1; i < objects.size(); ++i) report.setText(objects[i].name, objects[i].text);
  report.setRows(std::move(band));
}

// Ages outside youngest…oldest or with a zero weight get no standard row. W is the sum of the
// weights. Callers check weights.ok themselves, because this function returns a result even when
// the counts do not read.
GroupStandardResult FormGroupStandard(Database& db, const GroupSetup& setup) {
  GroupStandardResult out;
  out.weights = WeightsOfAges(setup.cells, setup.youngest, setup.oldest, setup.perDay);
  std::array<NutrientStandard, kAges> ageStandards{};
  for (int age = 0; age < kAges; ++age)
    if (out.weights.weight[age]) ageStandards[age] = StandardForBoys(ReadStandardRow(db, age));
  out.W = out.weights.total();
  out.standard = GroupStandard(out.weights, ageStandards);
  return out;
}

IntakeAnalysis GroupIntakeAnalysis(Database& db, const GroupStandardResult& standard, std::vector<IntakeRow> rows) {
  IntakeAnalysis analysis;
  analysis.setStandard(standard.standard);
  analysis.setDivisor(standard.W);
  LoadIntakeRows(db, analysis, std::move(rows));
  return analysis;
}

// The start date is set at midnight, so the file writes the date alone. An unticked meal is saved
// as 0 whatever its share: an unticked breakfast at 20 is written as 0, which is how SetupFromFile
// unticks it again. The grid is turned from cells[row][column] into grid[column][row].
GroupFileSetup FileSetupOf(const GroupSetup& s) {
  GroupFileSetup f;
  f.startDate = QDateTime(s.start, QTime(0, 0));
  f.youngestAge = s.youngest;
  f.oldestAge = s.oldest;
  for (int m = 0; m < kMealCount; ++m) f.mealPercent[m] = s.meals.ticked[m] ? s.meals.percent[m] : 0;
  f.remainder = s.remainderText;
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) f.grid[c][r] = s.cells[r][c];
  return f;
}

// The set-up is built on a copy of the current one, and each change goes through the same rule
// function the page would run. Writing the start date first rewrites the label columns 0 and 1.
// Those columns are left alone later, because only columns from kGroupFirstSavedColumn are copied.
GroupSetup SetupFromFile(const GroupSetup& current, const GroupFileSetup& file) {
  GroupSetup s = current;
  s.start = file.startDate.date();
  WriteGridLabels(s.cells, s.start);

  // A saved age outside 0…kAges-1 is clamped before comparison. An age equal to the current one
  // returns early and leaves perDay as it was, so a file with the same ages does not switch the
  // entry mode.
  auto setAge = [&](int value, AgeBound bound) {
    value = std::clamp(value, 0, kAges - 1);  // the spin edits hold 0 to 6
    int& target = bound == AgeBound::Youngest ? s.youngest : s.oldest;
    if (target == value) return;
    target = value;
    s.perDay = true;
    ApplyAgeRange(s.youngest, s.oldest, bound);
  };
  setAge(file.youngestAge, AgeBound::Youngest);
  setAge(file.oldestAge, AgeBound::Oldest);

  // A share of 0 or less unticks the meal and leaves its old percent untouched. A positive share
  // ticks it and is capped at 100, so a saved 120 becomes 100. Each rule runs only when its value
  // actually changes.
  for (const int m : MealOpeningOrder(s.meals, file.mealPercent)) {
    const int p = file.mealPercent[m];
    const bool tick = p > 0;
    if (s.meals.ticked[m] != tick) {
      s.meals.ticked[m] = tick;
      s.perMeal = true;
      ApplyMealTicks(s.meals);
    }
    if (tick) {
      const int value = std::min(p, 100);
      if (s.meals.percent[m] != value) {
        s.meals.percent[m] = value;
        ApplyRemainderRule(s.meals, m);
      }
    }
  }
  // The remainder text is taken as read, not recomputed from the shares, and the saved grid
  // columns overwrite whatever the rules left.
  s.remainderText = file.remainder;
  for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) s.cells[r][c] = file.grid[c][r];
  return s;
}

// This is a stable two-pass partition. goesUp compares the file's share, clamped to 0…100, with
// the current effective share, which is 0 for an unticked meal. A meal ticked at 30 whose file
// share is 20 goes first. An unticked meal whose file share is 10 goes second. An equal share
// counts as not going up.
std::array<int, kMealCount> MealOpeningOrder(const MealShares& current, const std::array<int, kMealCount>& filePercent) {
  std::array<int, kMealCount> order{};
  int next = 0;
  auto goesUp = [&](int m) { return std::clamp(filePercent[m], 0, 100) > (current.ticked[m] ? current.percent[m] : 0); };
  for (int m = 0; m < kMealCount; ++m)
    if (!goesUp(m)) order[next++] = m;
  for (int m = 0; m < kMealCount; ++m)
    if (goesUp(m)) order[next++] = m;
  return order;
}

// This is a plain field copy, with grams and cost narrowed to double as the file stores them.
std::vector<GroupFileFoodRow> FileRowsOf(const std::vector<IntakeRow>& rows) {
  std::vector<GroupFileFoodRow> out;
  out.reserve(rows.size());
  for (const IntakeRow& r : rows)
    out.push_back({r.foodid, r.foodname, static_cast<double>(r.grams), r.price, static_cast<double>(r.cost), r.id});
  return out;
}

std::vector<IntakeRow> IntakeRowsOf(const std::vector<GroupFileFoodRow>& rows) {
  std::vector<IntakeRow> out;
  out.reserve(rows.size());
  for (const GroupFileFoodRow& r : rows) {
    IntakeRow i;
    i.foodid = r.foodid;
    i.foodname = r.foodname;
    i.price = r.price;
    i.grams = r.grams;
    i.cost = r.cost;
    i.id = r.id;
    out.push_back(i);
  }
  return out;
}

// The commit is reached only after the clear and every insert have returned, so a DbError thrown
// part-way leaves the transaction uncommitted.
void ReplaceIntakeRows(Database& db, const std::vector<IntakeRow>& rows) {
  Transaction tx(db);
  ClearIntakeRows(db);
  for (const IntakeRow& r : rows) InsertIntakeRow(db, r);
  tx.commit();
}

// The parent folder, found by cleaning "food/..", is made before the food folder. Only its failure
// depends on the action.
QString EnsureSavedAnalysisDir(GroupFileAction action) {
  const QString food = SavedAnalysisDir();
  const QString top = QDir::cleanPath(food + QStringLiteral("/.."));
  if (!MakeOwnerOnlyFolder(top))
    FailWith(action == GroupFileAction::Open ? QStringLiteral("你输入的路径有误!") : QStringLiteral("建立目录错误!"));
  if (!MakeOwnerOnlyFolder(food)) FailWith(QStringLiteral("建立目录错误!"));
  return food;
}

// The bytes are built completely before the file is opened. QSaveFile writes to a temporary file
// and replaces the target only on commit. The first failing step, whether open, permissions, a
// short write or commit, skips the rest, and all of them give the same message with the path in
// native separators.
void WriteGroupFile(const QString& path, const GroupSetup& setup, const std::vector<IntakeRow>& rows) {
  const QByteArray bytes = GroupFileBytes(FileSetupOf(setup), FileRowsOf(rows));
  QSaveFile out(path);
  // A saved analysis is the kindergarten's data: for the owner only.
  if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnlyFile) || out.write(bytes) != bytes.size() ||
      !out.commit()) {
    FailWith(QStringLiteral("无法保存文件“%1”，请检查文件夹是否存在并且可以写入").arg(QDir::toNativeSeparators(path)));
  }
}

GroupFileContent ReadGroupFile(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) FailWith(kGroupFileBroken);
  // An oversized file is refused before it is read into memory.
  if (in.size() > kGroupFileMaxBytes) FailWith(kGroupFileBroken);
  QString detail;
  // At most one byte past the limit is read, so a file that grew after the size check still
  // arrives over the limit and ParseGroupFile refuses it.
  const std::optional<GroupFileContent> content = ParseGroupFile(in.read(kGroupFileMaxBytes + 1), &detail);
  // Only the "individual file" sentence reaches the user as it is; every other parse reason
  // becomes kGroupFileBroken.
  if (!content) FailWith(detail == kSingleFileInGroupAnalysis ? detail : kGroupFileBroken);
  return *content;
}

// Each meal's placeholder "#name#" becomes the name followed by its percent, ticked or not: a meal
// named X with share 20 gives "X20".
QList<QPair<QString, QString>> SetUpDocumentReplacements(const GroupSetup& setup) {
  QList<QPair<QString, QString>> out;
  out.append({QStringLiteral("#date1#"), setup.start.toString(QStringLiteral("yyyy-MM-dd"))});
  out.append({QStringLiteral("#date2#"), setup.end().toString(QStringLiteral("yyyy-MM-dd"))});
  out.append({QStringLiteral("#nl1#"), QString::number(setup.youngest)});
  out.append({QStringLiteral("#nl2#"), QString::number(setup.oldest)});
  for (int m = 0; m < kMealCount; ++m) {
    const QString meal = MealName(m);
    out.append({QStringLiteral("#%1#").arg(meal), meal + QString::number(setup.meals.percent[static_cast<size_t>(m)])});
  }
  out.append({QStringLiteral("#剩余#"), QStringLiteral("剩余") + setup.remainderText});
  return out;
}

// The columns are listed in column-major order, including the label columns 0 and 1.
QList<QStringList> SetUpDocumentColumns(const GroupSetup& setup) {
  QList<QStringList> columns;
  for (int c = 0; c < kGridColumns; ++c) {
    QStringList column;
    for (int r = 0; r < kGridRows; ++r) column << setup.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
    columns << column;
  }
  return columns;
}
