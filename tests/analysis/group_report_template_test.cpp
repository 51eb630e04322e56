/*
 * Reads the shipped HTML report templates from the source tree and checks that each object
 * GroupReportObjects or StatisticsReportObjects can set has a placeholder there. A rename on
 * either side then fails here instead of printing an empty box.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "analysis/group_report_rules.h"

namespace {

QSet<QString> ObjectsOf(const QString& fileName) {
  QFile f(QStringLiteral(NUTRITION_SOURCE_DIR "/resources/templates/") + fileName);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fileName.toStdString();
  const QString html = QString::fromUtf8(f.readAll());
  QSet<QString> names;
  // Captures the name in {{name}}, {{name|...}} or {{name:...}}, skipping tags that open with #, /
  // or |.
  static const QRegularExpression re(QStringLiteral("\\{\\{([^#/}|][^}|:]*)([|:][^}]*)?\\}\\}"));
  for (auto it = re.globalMatch(html); it.hasNext();) names.insert(it.next().captured(1));
  return names;
}

}  // namespace

TEST(GroupReportTemplates, CarryEveryObjectTheProgramSets) {
  GroupReportInput in;
  in.shownRatio.fill(1);  // so that every advice object is set
  const QSet<QString> names = ObjectsOf(QStringLiteral("食谱11.html"));
  for (const ReportObjectText& o : GroupReportObjects(in))
    EXPECT_TRUE(names.contains(o.name)) << o.name.toStdString();
  // The template uses lower-case o1%, matching the object the program sets.
  EXPECT_TRUE(names.contains("o1%"));
  EXPECT_FALSE(names.contains("O1%"));
  for (const char* field : {"foodid", "foodname", "price", "sheru", "Zprice"}) EXPECT_TRUE(names.contains(field));

  const QSet<QString> stats = ObjectsOf(QStringLiteral("统计.html"));
  for (const ReportObjectText& o : StatisticsReportObjects("h", "n")) EXPECT_TRUE(stats.contains(o.name));
}
