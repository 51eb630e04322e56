/*
 * Connects the group analysis window's buttons to the report, document and file functions.
 * InstallGroupReportActions stores them in the form's hooks. The report actions check the list,
 * build a template and show a preview. Saving and opening make the saved-analysis folder, ask for
 * a path through a dialog that tests can replace, and then write or read the file. Opening checks
 * the whole file and the standard it would form before it changes the list or the page.
 */
#include "analysis/group_report_preview.h"

#include <QFile>
#include <QFileDialog>

#include "analysis/group_analysis_form.h"
#include "analysis/diet_norm_store.h"
#include "analysis/group_report.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/word_document.h"
#include "operators/operator_store.h"

namespace {

// A function-local static, so the hook exists on first use; an empty hook means the real dialogs
// are shown.
std::function<QString(bool, const QString&, const QString&)>& DialogHook() {
  static std::function<QString(bool, const QString&, const QString&)> hook;
  return hook;
}

QString AskFileName(GroupAnalysisForm& form, bool save, const QString& folder) {
  const QString proposed = save ? ProposedGroupFileName(Today()) : QString();
  return AskSavedAnalysisFile(&form, save, folder, proposed, save ? kGroupFileSaveFilter : kGroupFileOpenFilter);
}

}  // namespace

QString AskSavedAnalysisFile(QWidget* parent, bool save, const QString& folder, const QString& proposed,
                             const QString& filter) {
  // The test hook receives only the save flag, the folder and the proposed name, not the parent or
  // the filter.
  if (DialogHook()) return DialogHook()(save, folder, proposed);
  if (save)
    return QFileDialog::getSaveFileName(parent, QStringLiteral("保存"), folder + proposed, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), folder, filter);
}

void SetGroupFileDialogForTests(std::function<QString(bool, const QString&, const QString&)> dialog) {
  DialogHook() = std::move(dialog);
}

void InstallGroupReportActions() {
  GroupAnalysisActions& hooks = GroupAnalysisHooks();
  hooks.wordPrint = PrintSetUpDocument;
  hooks.report = ShowGroupAnalysisReport;
  hooks.statistics = ShowGroupStatisticsReport;
  hooks.saveFile = SaveGroupAnalysis;
  hooks.openFile = OpenGroupAnalysis;
}

void PrintSetUpDocument(GroupAnalysisForm& form) {
  const GroupSetup setup = form.currentSetup();
  WriteWordFromTemplate(SetUpDocumentReplacements(setup), SetUpDocumentColumns(setup));
}

void ShowGroupAnalysisReport(GroupAnalysisForm& form) {
  CheckReportList(form.onIntakePage(), form.intakeRows().size());
  auto report = std::make_shared<ReportTemplate>();
  const IntakeAnalysis& analysis = form.analysis();
  const std::vector<DietNormRow> norms =
      FailOnDbError(QStringLiteral("读取膳食评价标准出错"), [&] { return DietNormsOf(Db(), analysis); });
  GroupReportInput input = GroupReportInputOf(analysis, form.currentSetup(), CurrentOperator.OperatorName);
  // The period note is applied to the input after it is built and before the template is filled.
  if (form.periodNote()) ApplyPeriodNote(input, *form.periodNote());
  FillGroupReport(*report, input, GroupReportBand(analysis.rows(), analysis.divisor()), norms);
  PreviewOptions options;
  options.caption = QStringLiteral("分析报告打印");
  ShowPrintPreview(report, options, &form);
}

void ShowGroupStatisticsReport(GroupAnalysisForm& form) {
  CheckReportList(form.onIntakePage(), form.intakeRows().size());
  auto report = std::make_shared<ReportTemplate>();
  // The statistics report takes the form's own list and W rather than the analysis rows.
  FillStatisticsReport(*report, form.headingText(), CurrentOperator.OperatorName,
                       GroupReportBand(form.intakeRows(), form.W()));
  PreviewOptions options;
  options.caption = QStringLiteral("统计");
  ShowPrintPreview(report, options, &form);
}

void SaveGroupAnalysis(GroupAnalysisForm& form) {
  // An empty list is refused before any folder is made or dialog shown.
  if (form.intakeRows().empty()) FailWith(QStringLiteral("食谱不能为空"));
  const QString folder = EnsureSavedAnalysisDir(GroupFileAction::Save);
  const QString path = AskFileName(form, true, folder);
  // A cancelled dialog gives an empty path and ends quietly.
  if (path.isEmpty()) return;
  if (QFile::exists(path) && !AskYesNo(QStringLiteral("有相同的文件名要覆盖吗"))) return;
  WriteGroupFile(path, form.currentSetup(), form.intakeRows());
  // This is reached only after WriteGroupFile returns, since a failed write leaves through
  // FailWith.
  form.markListSaved();
}

void OpenGroupAnalysis(GroupAnalysisForm& form) {
  const QString folder = EnsureSavedAnalysisDir(GroupFileAction::Open);
  const QString path = AskFileName(form, false, folder);
  if (path.isEmpty()) return;
  // The whole file is read and checked before anything changes.
  const GroupFileContent content = ReadGroupFile(path);
  // The head counts it brings (or, without a set-up, those on screen) must form a
  // standard too: a text where a count belongs would otherwise fail only after the
  // set-up and the list had been replaced.
  const GroupSetup current = form.currentSetup();
  // The target set-up is built on a copy, so the form is still untouched when the standard check
  // fails.
  const GroupSetup target = content.hasSetup ? SetupFromFile(current, content.setup) : current;
  if (!FailOnDbError(kGroupFileBroken, [&] { return FormGroupStandard(Db(), target); }).weights.ok)
    FailWith(kGroupFileBroken);
  // The list is replaced before the page is changed; if this fails, the set-up on screen is still
  // the old one.
  FailOnDbError(kGroupFileBroken, [&] { ReplaceIntakeRows(Db(), IntakeRowsOf(content.foods)); });
  if (content.hasSetup) {
    const GroupFileSetup& s = content.setup;
    // The file replaces every saved cell; emptying them first keeps the meal rules
    // from complaining about a bad cell of the grid being replaced.
    for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c)
      for (int r = 0; r < kGridRows; ++r) form.setCell(r, c, QString());
    form.setStartDate(s.startDate.date());
    form.setYoungestAge(s.youngestAge);
    form.setOldestAge(s.oldestAge);
    // The order comes from the meals as they were before any setter ran, the same shares
    // SetupFromFile starts from.
    for (const int m : MealOpeningOrder(current.meals, s.mealPercent)) form.setMeal(m, s.mealPercent[m]);
    form.setRemainderText(s.remainder);
    for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c)
      for (int r = 0; r < kGridRows; ++r) form.setCell(r, c, s.grid[c][r]);
  }
  // Reforms the standards and W from the set-up now on screen and re-evaluates the new list.
  form.nextStep();  // standards and W from the set-up, intake page, evaluation
  form.markListSaved();
}
