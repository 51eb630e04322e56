#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

// The folders and file kinds of src/ depend only downwards: data, then export, then the
// generic widgets; the subsystems above them; demo and app on top. A rules file reads no
// store, no writer and no window, a store no window, and nothing of the core library reads a UI file
// (the CMake rule that sorts files into the two libraries is repeated here).

namespace {

const QString kSource = QStringLiteral(NUTRITION_SOURCE_DIR "/src/");

struct Include {
  QString file;  // relative to src/
  QString included;
};

QString FolderOf(const QString& path) { return path.section(QLatin1Char('/'), 0, 0); }
QString NameOf(const QString& path) { return path.section(QLatin1Char('/'), -1); }

bool IsUiFile(const QString& path) {
  static const QRegularExpression ui(QStringLiteral("_(form|dialog|window|widget|preview|panel)\\.(cpp|h)$"));
  const QString folder = FolderOf(path);
  return folder == QLatin1String("widgets") || folder == QLatin1String("app") || ui.match(path).hasMatch();
}
// A window or a widget: what a rules file and a store never read.
bool IsWindowFile(const QString& path) {
  static const QRegularExpression ui(QStringLiteral("_(form|dialog|window|widget|preview|panel)\\.(cpp|h)$"));
  return FolderOf(path) == QLatin1String("widgets") || ui.match(path).hasMatch();
}
bool IsKind(const QString& path, const char* kind) {
  return NameOf(path).contains(QRegularExpression(QStringLiteral("_%1\\.(cpp|h)$").arg(QLatin1String(kind))));
}

QList<Include> ProjectIncludes() {
  static const QRegularExpression line(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                       QRegularExpression::MultilineOption);
  QList<Include> out;
  QDirIterator it(kSource, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    const QString relative = path.mid(kSource.size());
    for (auto m = line.globalMatch(text); m.hasNext();) out.append({relative, m.next().captured(1)});
  }
  return out;
}

// What a folder of the lower layers may read.
const QHash<QString, QSet<QString>>& LowerFolders() {
  static const QHash<QString, QSet<QString>> folders{
      {QStringLiteral("data"), {QStringLiteral("data")}},
      {QStringLiteral("export"), {QStringLiteral("data"), QStringLiteral("export")}},
      {QStringLiteral("widgets"), {QStringLiteral("data"), QStringLiteral("export"), QStringLiteral("widgets")}},
  };
  return folders;
}

// The rule an include breaks, or empty text.
QString BrokenRule(const Include& i) {
  const QString from = FolderOf(i.file);
  const QString to = FolderOf(i.included);
  if (LowerFolders().contains(from) && !LowerFolders()[from].contains(to))
    return QStringLiteral("src/%1 reads the higher folder %2").arg(from, to);
  if (to == QLatin1String("app") && from != QLatin1String("app")) return QStringLiteral("only app reads app");
  if (to == QLatin1String("demo") && from != QLatin1String("app") && from != QLatin1String("demo"))
    return QStringLiteral("only app reads demo");
  if (IsKind(i.file, "rules") && (IsKind(i.included, "store") || IsWindowFile(i.included)))
    return QStringLiteral("a rules file reads a store or a window");
  // Formatting values is a rule; writing sheets, documents and reports is not.
  if (IsKind(i.file, "rules") && to == QLatin1String("export") && i.included != QLatin1String("export/value_format.h"))
    return QStringLiteral("a rules file reads a writer");
  if (IsKind(i.file, "store") && IsWindowFile(i.included)) return QStringLiteral("a store reads a window");
  if (!IsUiFile(i.file) && i.file != QLatin1String("app/main.cpp") && IsUiFile(i.included))
    return QStringLiteral("the core library reads a UI file");
  return {};
}

TEST(SourceLayers, NoIncludeRunsBackUp) {
  const QList<Include> includes = ProjectIncludes();
  ASSERT_GT(includes.size(), 100);  // the sources were found
  QStringList broken;
  for (const Include& i : includes)
    if (const QString rule = BrokenRule(i); !rule.isEmpty()) broken << i.file + " → " + i.included + ": " + rule;
  EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
}

struct LayerCase {
  const char* name;
  const char* file;
  const char* included;
  bool broken;
};

class SourceLayerRule : public testing::TestWithParam<LayerCase> {};

TEST_P(SourceLayerRule, JudgesTheInclude) {
  const LayerCase& c = GetParam();
  EXPECT_EQ(!BrokenRule({QString::fromUtf8(c.file), QString::fromUtf8(c.included)}).isEmpty(), c.broken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceLayerRule,
    testing::Values(LayerCase{"RulesReadStore", "operators/operator_rules.h", "operators/operator_store.h", true},
                    LayerCase{"RulesReadWindow", "menu/menu_rules.cpp", "menu/weekly_menu_form.h", true},
                    LayerCase{"RulesReadWriter", "menu/purchase_rules.h", "export/excel_object.h", true},
                    LayerCase{"RulesReadFormats", "growth/growth_statistics_rules.cpp", "export/value_format.h", false},
                    LayerCase{"RulesReadWidgets", "analysis/meal_rules.h", "widgets/data_grid.h", true},
                    LayerCase{"StoreReadsWindow", "food/food_store.cpp", "food/food_picker_form.h", true},
                    LayerCase{"CoreReadsPanel", "menu/menu_report.cpp", "analysis/intake_panel.h", true},
                    LayerCase{"DataReadsSubsystem", "data/seed.cpp", "operators/operator_store.h", true},
                    LayerCase{"WidgetsReadSubsystem", "widgets/data_grid.h", "analysis/nutrient_rules.h", true},
                    LayerCase{"WindowReadsApp", "food/food_picker_form.cpp", "app/form_registry.h", true},
                    LayerCase{"StoreReadsRules", "operators/operator_store.h", "operators/operator_rules.h", false},
                    LayerCase{"WindowReadsStore", "menu/weekly_menu_form.cpp", "menu/menu_store.h", false},
                    LayerCase{"WindowReadsWidgets", "menu/weekly_menu_form.cpp", "widgets/data_grid.h", false},
                    LayerCase{"AppReadsDemo", "app/commands.cpp", "demo/demo_command.h", false}),
    [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

}  // namespace
