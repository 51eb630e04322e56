/*
 * Fills the analysis report template and exports the menu listing to Excel. FillMenuReport loads
 * the template, writes each nutrient's four lettered objects, then the diet norm objects, and
 * finally hands over the listing as the band's rows.
 */
#include "menu/menu_report.h"

#include "analysis/advice_rules.h"
#include "analysis/number_text.h"
#include "data/messages.h"
#include "export/excel_object.h"
#include "menu/menu_rules.h"

void FillMenuReport(ReportTemplate& report, const IntakeEvaluation& evaluation, Rows listing,
                    const std::vector<DietNormRow>& dietNorms) {
  LoadReportOrFail(report, QStringLiteral("食谱1"), QStringLiteral("Memo15"), QStringLiteral("营养素评价"));
  for (int n = 0; n < kNutrientCount; ++n) {
    const QString letter = QString::fromLatin1(NutrientSet()[n].reportLetter);
    // The four objects of a nutrient are checked before any of them is written. A missing one
    // fails after the earlier nutrients are already filled in.
    for (int k = 1; k <= 4; ++k)
      if (!report.hasObject(letter + QString::number(k))) FailWith(QStringLiteral("未加载打印模板"));
    report.setText(letter + QLatin1Char('1'), FormatFixed2(evaluation.standard[n]));
    report.setText(letter + QLatin1Char('2'), FormatFixed2(evaluation.intake(n)));
    report.setText(letter + QLatin1Char('3'), evaluation.ratioText(n));
    const QString advice = AdviceFor(n, evaluation.shownRatio[n]);
    // Empty advice leaves the template's own text in the fourth object.
    if (!advice.isEmpty()) report.setText(letter + QLatin1Char('4'), advice);
  }
  for (const ReportObjectText& o : DietNormReportObjects(dietNorms)) report.setText(o.name, o.text);
  // The listing is taken by value so it can be moved into the report.
  report.setRows(std::move(listing));
}

namespace {
QList<DatasetField> MenuListingFields() {
  return {
      {QStringLiteral("bb"), QStringLiteral("餐次"), 25, {}},
      {QStringLiteral("nl"), QStringLiteral("年龄"), 10, {}},
      {QStringLiteral("riqi"), QStringLiteral("日期"), 10, {}},
      {QStringLiteral("caiming"), QStringLiteral("菜名"), 20, {}},
      {QStringLiteral("pei"), QStringLiteral("配料"), 20, {}},
      {QStringLiteral("zhi"), QStringLiteral("克数"), 10, {}},
      {QStringLiteral("id"), QStringLiteral("食物编号"), 10, {}},
  };
}
}  // namespace

// An empty listing fails before any file is written.
QString ExportMenuListing(const Rows& listing) {
  if (listing.empty()) FailWith(QStringLiteral("没有可导出的数据！"));
  return ExportDatasetToExcel(QStringLiteral("菜谱"), listing, MenuListingFields());
}
