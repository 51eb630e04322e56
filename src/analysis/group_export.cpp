/*
 * Turns the group analysis into one spreadsheet. GroupExportFields gives the eight columns with
 * their titles, widths and number formats. GroupExportRows fills rows that use the same eight key
 * names, in a fixed order: one head-count row holding W, one row per intake list entry, then one
 * row per nutrient. GroupExportTitle names the sheet after the period.
 */
#include "analysis/group_export.h"

#include <memory>

#include "analysis/nutrient_rules.h"

QList<DatasetField> GroupExportFields() {
  return {{"kind", QStringLiteral("类别"), 12, {}},
          {"code", QStringLiteral("编号"), 8, {}},
          {"name", QStringLiteral("名称"), 18, {}},
          {"amount", QStringLiteral("数量"), 12, QStringLiteral("0.00")},
          {"standard", QStringLiteral("推荐量"), 10, QStringLiteral("0.00")},
          {"ratio", QStringLiteral("摄入/推荐"), 10, {}},
          {"price", QStringLiteral("单价"), 12, {}},
          {"cost", QStringLiteral("金额(元)"), 10, QStringLiteral("0.00")}};
}

Rows GroupExportRows(long double W, const std::vector<IntakeRow>& rows, const IntakeEvaluation& evaluation) {
  auto header = std::make_shared<Row::Header>();
  header->names = {"kind", "code", "name", "amount", "standard", "ratio", "price", "cost"};
  // Every row shares this one header. The index maps each name to its position in the row vectors,
  // which follows the key order of GroupExportFields.
  for (int i = 0; i < header->names.size(); ++i) header->index.insert(header->names[i], i);
  Rows out;
  out.emplace_back(header, QVector<QVariant>{QStringLiteral("折合人数"), QVariant(), QVariant(), static_cast<double>(W),
                                             QVariant(), QVariant(), QVariant(), QVariant()});
  for (const IntakeRow& r : rows)
    out.emplace_back(header, QVector<QVariant>{QStringLiteral("食物(克)"), r.foodid, r.foodname,
                                               static_cast<double>(r.grams), QVariant(), QVariant(), r.price,
                                               static_cast<double>(r.cost)});
  for (int n = 0; n < kNutrientCount; ++n)
    out.emplace_back(header,
                     QVector<QVariant>{QStringLiteral("每人每日"), QVariant(),
                                       QString::fromUtf8(NutrientSet()[n].barLabel),
                                       static_cast<double>(evaluation.intake(n)),
                                       evaluation.defined[n] ? QVariant(static_cast<double>(evaluation.standard[n]))
                                                             : QVariant(),
                                       evaluation.ratioText(n), QVariant(), QVariant()});
  return out;
}

QString GroupExportTitle(const QDate& start, const QDate& end) {
  return QStringLiteral("儿童群体营养分析 %1至%2")
      .arg(start.toString(QStringLiteral("yyyy-MM-dd")), end.toString(QStringLiteral("yyyy-MM-dd")));
}
