/*
 * Tests how a group analysis is saved to and opened from the user's analysis folder, and how its
 * food list reaches the database. TempUserHome points HOME at a temporary folder so
 * EnsureSavedAnalysisDir works there, TempHome supplies the database, and RecordingSink captures
 * the messages shown to the user. The round-trip test saves with WriteGroupFile and reads back
 * with ReadGroupFile. It merges the file's setup over a different one with SetupFromFile and
 * checks that the analysis ratios come out identical. Other tests cover clamping of out-of-range
 * values, all-or-nothing replacement of intake rows, and the message each folder, file or size
 * failure gives.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "analysis/group_report.h"
#include "analysis/intake_store.h"
#include "data/paths.h"
#include "support/recording_sink.h"
#include "support/temp_home.h"

namespace {

// Points HOME (and so the saved-analysis folder) at a temporary folder.
class TempUserHome {
 public:
  // dir_ is declared before old_, so the temporary folder exists before HOME is pointed at it, and
  // the old value is kept so the destructor can put it back.
  TempUserHome() : old_(qgetenv("HOME")) { qputenv("HOME", dir_.path().toLocal8Bit()); }
  // The destructor body runs before dir_ is destroyed, so HOME is restored while the temporary
  // folder still exists.
  ~TempUserHome() { qputenv("HOME", old_); }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray old_;
};

// Builds an in-memory setup with dinner unticked, a 5% morning snack and five days of counts; here
// cells is indexed [row][column], the reverse of the file setup's grid.
GroupSetup SampleSetup() {
  GroupSetup s = DefaultGroupSetup(QDate(2024, 3, 10));
  s.youngest = 3;
  s.oldest = 4;
  // Unticking before ApplyMealTicks lets the tick rules settle the other shares, so the saved file
  // carries an unticked dinner that must reopen hidden.
  s.meals.ticked[kDinner] = false;  // saved unticked
  ApplyMealTicks(s.meals);
  s.meals.ticked[kMorningSnack] = true;
  s.meals.percent[kMorningSnack] = 5;
  // The remainder text is recomputed after the snack share changes, so it agrees with the shares
  // that are saved.
  s.remainderText = QString::number(MealRemainder(s.meals));
  for (int r = 18; r < 23; ++r) {
    s.cells[r][2] = "20";
    s.cells[r][3] = "19";
    s.cells[r][4] = "20";
    s.cells[r][5] = "18";
  }
  // A count outside rows 18 to 22 checks that cells beyond the first block also survive the round
  // trip.
  s.cells[24][2] = "12";
  // RecomputeGrid updates the grid from the meal settings, so the file holds the recomputed grid
  // and not only the typed counts.
  RecomputeGrid(s.cells, s.meals, s.perDay, s.perMeal);
  return s;
}

// Intake rows list code, name, price text, grams, cost and id, unlike the file rows' order; the
// second row has a zero price and a zero cost.
std::vector<IntakeRow> SampleRows() {
  std::vector<IntakeRow> rows(2);
  rows[0] = {"011101", QStringLiteral("稻米"), QStringLiteral("4.5元/公斤"), 12345.5, 55.55, "0001"};
  rows[1] = {"111101", QStringLiteral("鸡蛋"), QStringLiteral("0元/斤"), 3000, 0, "0007"};
  return rows;
}

}  // namespace

TEST(GroupFileOpen, SaveThenOpenRestoresTheAnalysis) {
  TempHome home;
  TempUserHome user;
  RecordingSink sink;
  const GroupSetup saved = SampleSetup();
  // Save mode creates the folder when it is missing; the paths are compared canonically so
  // symbolic links in the temporary path do not matter.
  const QString dir = EnsureSavedAnalysisDir(GroupFileAction::Save);
  EXPECT_EQ(QDir(dir).canonicalPath(), QDir(user.path() + "/ysfx/food").canonicalPath());
  // The file name comes from a date other than the setup's start, so nothing read back can depend
  // on the name.
  const QString path = dir + ProposedGroupFileName(QDate(2024, 3, 15));
  WriteGroupFile(path, saved, SampleRows());
  const QByteArray bytes = [&] {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The file opens with the group header line and ends with the last row's id followed by CR LF,
  // with nothing after it.
  EXPECT_TRUE(bytes.startsWith("[GROUPFOODMAP]\r\n"));
  EXPECT_TRUE(bytes.endsWith("0007\r\n"));

  // Opening over a different set-up.
  const GroupSetup before = DefaultGroupSetup(QDate(2025, 1, 1));
  // content.setup and content.foods are applied separately below: the setup to the window state,
  // the foods to the database.
  const GroupFileContent content = ReadGroupFile(path);
  // Starting from a default setup of another year means any field the file fails to restore would
  // keep the 2025 value and fail a check.
  const GroupSetup opened = SetupFromFile(before, content.setup);
  EXPECT_EQ(opened.start, saved.start);
  // Columns 0 and 1 are not written to the file, so the loop below skips them; the date column is
  // rebuilt from the restored start date.
  EXPECT_EQ(opened.cells[0][1], "2024-03-05");  // dates follow the start date
  EXPECT_EQ(opened.youngest, 3);
  EXPECT_EQ(opened.oldest, 4);
  EXPECT_EQ(opened.meals.ticked, saved.meals.ticked);
  EXPECT_FALSE(opened.meals.ticked[kDinner]);
  // Restoring the unticked dinner also hides its grid column.
  EXPECT_FALSE(GridColumnVisible(kFirstMealColumn + kDinner, opened.meals, opened.perMeal));
  EXPECT_EQ(opened.meals.percent, saved.meals.percent);
  EXPECT_EQ(opened.remainderText, saved.remainderText);
  // Every row from column 2 on must match, including the cells RecomputeGrid filled before saving.
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 2; c < kGridColumns; ++c) EXPECT_EQ(opened.cells[r][c], saved.cells[r][c]) << r << "," << c;

  // IntakeRowsOf turns the file's food rows into database rows, which then replace the stored
  // list.
  ReplaceIntakeRows(home.db(), IntakeRowsOf(content.foods));
  const std::vector<IntakeRow> rows = ReadIntakeRows(home.db());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].id, "0007");
  // The cast compares grams as a double; 12345.5 is exactly representable, so no tolerance is
  // needed.
  EXPECT_EQ(static_cast<double>(rows[0].grams), 12345.5);
  EXPECT_EQ(rows[0].price, QStringLiteral("4.5元/公斤"));

  // The same ratios as before saving.
  const IntakeAnalysis a = GroupIntakeAnalysis(home.db(), FormGroupStandard(home.db(), saved), SampleRows());
  // Analysis a uses the in-memory setup and rows, b the reopened setup and the rows read back from
  // the database; they must agree exactly.
  const IntakeAnalysis b = GroupIntakeAnalysis(home.db(), FormGroupStandard(home.db(), opened), rows);
  // A positive divisor makes sure the ratios compared are not those of an empty analysis.
  EXPECT_GT(static_cast<double>(a.divisor()), 0.0);
  EXPECT_EQ(a.divisor(), b.divisor());
  for (int n = 0; n < kNutrientCount; ++n) EXPECT_EQ(a.evaluation().ratio[n], b.evaluation().ratio[n]) << n;
  // No message reached the user while saving, opening or analysing.
  EXPECT_TRUE(sink.texts().isEmpty());
}

TEST(GroupFileOpen, ValuesOutsideTheControlsAreBroughtIntoRange) {
  GroupFileSetup f = [] {
    GroupSetup s = DefaultGroupSetup(QDate(2024, 3, 10));
    return FileSetupOf(s);
  }();
  // 5 lies within the control's range and is kept, while 9 is brought down to the maximum of 6.
  f.youngestAge = 5;
  f.oldestAge = 9;  // the spin edit stops at 6
  // A negative share unticks breakfast and is stored as 0; lunch's 60 is kept and ticked.
  f.mealPercent = {-3, 0, 60, 0, 0, 0};
  GroupSetup before = DefaultGroupSetup(QDate(2024, 1, 1));
  // perDay starts false so the test can see SetupFromFile switch it on when the ages change.
  before.perDay = false;
  const GroupSetup s = SetupFromFile(before, f);
  EXPECT_EQ(s.youngest, 5);
  EXPECT_EQ(s.oldest, 6);
  EXPECT_TRUE(s.perDay) << "changing an age switches per-day entry on";
  EXPECT_FALSE(s.meals.ticked[kBreakfast]);
  EXPECT_EQ(s.meals.percent[kBreakfast], 0);
  EXPECT_TRUE(s.meals.ticked[kLunch]);
  EXPECT_EQ(s.meals.percent[kLunch], 60);
}

TEST(GroupFileOpen, ReplacingTheListIsAllOrNothing) {
  TempHome home;
  // The stored list holds one row, which must still be there after the failed replacement.
  InsertIntakeRow(home.db(), {"011101", QStringLiteral("稻米"), QStringLiteral("4元/公斤"), 100, 0.4, "0001"});
  // A database failure on the second row of the opened file.
  home.db().exec(QStringLiteral(
      "create trigger refuse_bad before insert on food when new.foodid = 'BAD' begin select raise(abort, 'no'); end"));
  // The first row would insert; the trigger aborts the second, so a partial write would leave the
  // first new row in the table.
  std::vector<IntakeRow> rows(2);
  rows[0] = {"111101", QStringLiteral("鸡蛋"), "", 5, 0, "0001"};
  rows[1] = {"BAD", "x", "", 5, 0, "0002"};
  // The throw is followed by a read that finds only the original row, so the delete and both
  // inserts are undone together.
  EXPECT_THROW(ReplaceIntakeRows(home.db(), rows), DbError);
  const std::vector<IntakeRow> after = ReadIntakeRows(home.db());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].foodname, QStringLiteral("稻米"));
}

TEST(GroupFileOpen, FolderAndFileFailuresAreReported) {
  TempUserHome user;
  RecordingSink sink;
  // A file where the folder should be.
  QFile blocker(user.path() + "/ysfx");
  // A plain file named ysfx stops the folder being created; Open and Save each fail with their own
  // message.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(runUserAction([] { EnsureSavedAnalysisDir(GroupFileAction::Open); }));
  EXPECT_EQ(sink.last(), QStringLiteral("你输入的路径有误!"));
  EXPECT_FALSE(runUserAction([] { EnsureSavedAnalysisDir(GroupFileAction::Save); }));
  EXPECT_EQ(sink.last(), QStringLiteral("建立目录错误!"));
  // Once ysfx is a real folder, a file named food blocks the next level, and Open then reports the
  // folder-creation message.
  ASSERT_TRUE(QFile::remove(user.path() + "/ysfx"));
  QDir().mkpath(user.path() + "/ysfx");
  QFile foodBlocker(user.path() + "/ysfx/food");
  ASSERT_TRUE(foodBlocker.open(QIODevice::WriteOnly));
  foodBlocker.close();
  EXPECT_FALSE(runUserAction([] { EnsureSavedAnalysisDir(GroupFileAction::Open); }));
  EXPECT_EQ(sink.last(), QStringLiteral("建立目录错误!"));

  // A target that cannot be written leaves no half file and says which file.
  const QString target = user.path() + "/ysfx/food/x.txt";  // "food" is a file
  // The target's parent is a file, so writing fails; the message must name the file that could not
  // be saved.
  EXPECT_FALSE(runUserAction([&] { WriteGroupFile(target, SampleSetup(), SampleRows()); }));
  EXPECT_TRUE(sink.last().contains(QStringLiteral("无法保存文件"))) << sink.last().toStdString();

  // Unreadable and malformed files.
  EXPECT_FALSE(runUserAction([&] { ReadGroupFile(user.path() + "/none.txt"); }));
  // A missing file and undecodable bytes both give the same general message.
  EXPECT_EQ(sink.last(), QStringLiteral("选择的群体食谱有错"));
  QFile garbage(user.path() + "/garbage.txt");
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray("\x00\x01\x02\xff\xfe", 5));
  garbage.close();
  EXPECT_FALSE(runUserAction([&] { ReadGroupFile(garbage.fileName()); }));
  EXPECT_EQ(sink.last(), QStringLiteral("选择的群体食谱有错"));
  // One child's file, whatever its name, belongs in the individual analysis.
  QFile single(user.path() + "/2024-03-05的群体食谱资料.txt");
  // The name follows ProposedGroupFileName's pattern, but the single-child header decides: the
  // reader refuses it and points to the individual analysis.
  ASSERT_TRUE(single.open(QIODevice::WriteOnly));
  single.write(QByteArray("[SINGLEFOODMAP]\r\n") + QStringLiteral("编号\r\n0007\r\n").toUtf8());
  single.close();
  EXPECT_FALSE(runUserAction([&] { ReadGroupFile(single.fileName()); }));
  EXPECT_EQ(sink.last(), QStringLiteral("这是个人分析文件，请在个体营养分析中打开。"));
}

TEST(GroupFileOpen, OverlongFieldsAndFilesAreRefusedQuickly) {
  TempUserHome user;
  RecordingSink sink;
  // Writes a saved analysis whose second food name is the given text and returns its path.
  auto fileWithName = [&](const QString& file, const QString& name) {
    std::vector<IntakeRow> rows = SampleRows();
    rows[1].foodname = name;
    const QString path = user.path() + "/" + file;
    WriteGroupFile(path, SampleSetup(), rows);
    return path;
  };
  // The longest name a file may carry opens; one more character, 1 MB or 8 MB do not.
  const QString atLimit = fileWithName("limit.txt", QString(kGroupFileMaxLineChars, QChar(0x9E21)));
  // A name of exactly kGroupFileMaxLineChars characters still opens and reads back at full length.
  EXPECT_EQ(ReadGroupFile(atLimit).foods[1].foodname.size(), kGroupFileMaxLineChars);
  QElapsedTimer t;
  t.start();
  // One character over the limit, then 1 Mi and 8 Mi characters; writing and refusing all three
  // must stay under 3 seconds.
  for (const qsizetype chars : {kGroupFileMaxLineChars + 1, qsizetype(1) << 20, qsizetype(8) << 20}) {
    const QString path = fileWithName(QString("long%1.txt").arg(chars), QString(chars, QLatin1Char('x')));
    // Clearing the recorded boxes makes last() refer to this iteration's message only.
    sink.boxes.clear();
    EXPECT_FALSE(runUserAction([&] { ReadGroupFile(path); })) << chars;
    EXPECT_EQ(sink.last(), QStringLiteral("选择的群体食谱有错")) << chars;
  }
  EXPECT_LT(t.elapsed(), 3000);
}
