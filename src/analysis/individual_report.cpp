/*
 * Turns a typed number into a child, that child's data into an intake analysis and a filled
 * report, and the child, days and food rows into a saved file and back. ChooseChild gives the
 * ChildData that ChildStandard and IndividualIntakeAnalysis take, and FillIndividualReport fills
 * the template from that analysis. WriteSingleReportPdf runs the steps in order for the command
 * line: read the file, analyse, look up the norms, then fill the template. Every failure ends in
 * FailWith, and database errors become messages through FailOnDbError.
 */
#include "analysis/individual_report.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "analysis/diet_norm_store.h"
#include "analysis/group_report.h"
#include "analysis/individual_store.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_store.h"
#include "children/child_store.h"
#include "data/clock.h"
#include "data/file_modes.h"
#include "data/messages.h"
#include "data/user_action.h"

ChildData ChooseChild(Database& db, const QString& typedNumber) {
  // Surrounding blanks are dropped first, so a number typed with spaces still matches and a blank
  // entry fails at once.
  const QString number = typedNumber.trimmed();
  if (number.isEmpty()) FailWith(QStringLiteral("无此编号!"));
  // The pattern search is only a first check; an empty result fails, and its rows are not used
  // further.
  const Rows found = FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"),
                                   [&] { return FindChildrenLike(db, number, QStringLiteral("%")); });
  if (found.empty()) FailWith(QStringLiteral("无此编号!"));
  const std::optional<ChildRow> row =
      FailOnDbError(QStringLiteral("打开数据库出错!"), [&] { return ReadChild(db, number); });
  // The search matches patterns; only the child of exactly this number is analysed.
  if (!row) FailWith(QStringLiteral("无此编号!"));
  // An unreadable birth date stops the choice, because the age and so the standard come from it.
  if (!row->birth.isValid()) FailWith(QStringLiteral("查询体检信息时数据库出错!"));
  ChildData child;
  child.number = row->number;
  child.name = row->name;
  child.sex = row->sex;
  // The age is counted on the program's clock, so it rises by one when the calendar year turns.
  child.age = CalendarYearAge(row->birth, Today());
  return child;
}

NutrientStandard ChildStandard(Database& db, const ChildData& child) {
  return StandardForSex(ReadStandardRow(db, child.age), child.sex);
}

IntakeAnalysis IndividualIntakeAnalysis(Database& db, const ChildData& child, int days, std::vector<IntakeRow> rows) {
  // Each setter only marks the evaluation stale, so nothing is evaluated here and the setters can
  // come in any order; the first read afterwards divides by the days, so totals over 5 days are
  // divided by 5.
  IntakeAnalysis analysis;
  analysis.setSumsRetinol(false);
  analysis.setStandard(ChildStandard(db, child));
  analysis.setDivisor(days);
  LoadIntakeRows(db, analysis, std::move(rows));
  return analysis;
}

void FillIndividualReport(ReportTemplate& report, const ChildData& child, const IntakeAnalysis& analysis,
                          const std::vector<DietNormRow>& dietNorms) {
  // The group report's input is reused with an empty setup; only its tallies are replaced, counted
  // with LegumeSource::AlsoWithAnimal instead of the default OwnGroupOnly.
  GroupReportInput input = GroupReportInputOf(analysis, GroupSetup{}, QString());
  input.tallies = analysis.reportTallies(LegumeSource::AlsoWithAnimal);
  const std::vector<ReportObjectText> objects = IndividualReportObjects(child, input);
  // The first object, w3, goes to the loading as its check, so the loop starts at 1 and does not
  // set it twice.
  LoadReportOrFail(report, QStringLiteral("食谱121"), objects.front().name, objects.front().text);
  for (size_t i = 1; i < objects.size(); ++i) report.setText(objects[i].name, objects[i].text);
  for (const ReportObjectText& o : DietNormReportObjects(dietNorms)) report.setText(o.name, o.text);
  report.setRows(GroupReportBand(analysis.rows(), analysis.divisor()));
}

void WriteSingleFile(const QString& path, const ChildData& child, int days, const std::vector<IntakeRow>& rows) {
  const QByteArray bytes = SingleFileBytes(child, days, FileRowsOf(rows));
  // QSaveFile replaces the target only on commit, so a failed save leaves any earlier file as it
  // was.
  QSaveFile out(path);
  // A saved analysis is the kindergarten's data: for the owner only.
  if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnlyFile) || out.write(bytes) != bytes.size() ||
      !out.commit()) {
    // Any failed step, taken in the order open, permissions, full write, commit, ends here, and
    // the path is shown with the platform's separators.
    FailWith(QStringLiteral("无法保存文件“%1”，请检查文件夹是否存在并且可以写入").arg(QDir::toNativeSeparators(path)));
  }
}

SingleFileContent ReadSingleFile(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) FailWith(kSingleFileBroken);
  // Oversized files are refused before reading, and the read is capped at one byte past the limit.
  if (in.size() > kGroupFileMaxBytes) FailWith(kSingleFileBroken);
  QString detail;
  const std::optional<SingleFileContent> content = ParseSingleFile(in.read(kGroupFileMaxBytes + 1), &detail);
  // Only the group-file reason is passed on; every other parse failure becomes the generic
  // message.
  if (!content) FailWith(detail == kGroupFileInSingleAnalysis ? detail : kSingleFileBroken);
  return *content;
}

void WriteSingleReportPdf(Database& db, const QString& file, const QString& pdf) {
  const SingleFileContent content = ReadSingleFile(file);
  // Without the child's data there is no standard to measure against.
  if (!content.hasChild) FailWith(kSingleFileBroken);
  // The child, days and foods come from the file rather than the register, and only the standard
  // is read from the database.
  const IntakeAnalysis analysis = FailOnDbError(QStringLiteral("查询数据库出错！"), [&] {
    return IndividualIntakeAnalysis(db, content.child, content.days, IntakeRowsOf(content.foods));
  });
  CheckReportList(true, analysis.rows().size());
  ReportTemplate report;
  const std::vector<DietNormRow> norms =
      FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { return DietNormsOf(db, analysis); });
  FillIndividualReport(report, content.child, analysis, norms);
  if (!report.writePdf(pdf))
    FailWith(QStringLiteral("无法写入PDF文件“%1”，请检查文件夹是否存在并且可以写入").arg(pdf));
}
