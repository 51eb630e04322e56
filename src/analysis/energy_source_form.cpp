/*
 * Shows where the energy and the protein of the working food list come from, as three pie charts
 * with a verdict beside each. Showing the dialog runs computeDistributions, which rebuilds the
 * foodre, fooddbz and foodyou tables from the intake rows, and then draws the first chart. Each
 * chart button reads its one-row table back and hands the slices and the verdict lines to
 * showChart. That call hides the other two chart views, so only one is visible at a time. Printing
 * grabs the dialog as a picture without its button row; the accessors at the end let tests read
 * the verdict, the visible chart and each chart.
 */
#include "analysis/energy_source_form.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "analysis/energy_source_store.h"
#include "analysis/intake_store.h"
#include "analysis/nutrient_store.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "widgets/form_printing.h"

namespace {
const QString kTablesUnreadable = QStringLiteral("数据库连接出错,请检查网络");

// Function-local static: the PDF path set by SetPrintFileForTests. It stays empty unless a test
// sets it, and an empty path makes onPrintClicked open the print dialog instead.
QString& printFile() {
  static QString path;
  return path;
}

// Slice colours in pie order: distinct hues whose lightness alternates dark and light,
// so neighbouring slices stay apart when printed in grey too.
const QColor kSliceColours[] = {QColor(0x1B, 0x2F, 0x5E), QColor(0xE8, 0x87, 0x1E), QColor(0x9A, 0x2A, 0x22),
                                QColor(0xFB, 0xEA, 0x6E), QColor(0x3F, 0xA0, 0x60), QColor(0xA9, 0xC4, 0xEB)};

// Builds one chart view parented to the dialog, with its legend on the right and square corners.
// Interaction is off, so the charts only display values and never react to the mouse.
QChartView* makeChart(QWidget* parent, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  QFont titleFont(QStringLiteral("宋体"));
  titleFont.setPixelSize(16);
  chart->setTitleFont(titleFont);
  chart->legend()->setAlignment(Qt::AlignRight);
  QFont legendFont(QStringLiteral("宋体"));
  legendFont.setPixelSize(14);
  chart->legend()->setFont(legendFont);
  chart->setBackgroundRoundness(0);
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setInteractive(false);
  return view;
}
}  // namespace

// Applies to every instance, since the path lives in one static. Passing an empty string brings
// back the print dialog.
void EnergySourceForm::SetPrintFileForTests(const QString& pdfPath) { printFile() = pdfPath; }

// Builds a button row above a body that holds the read-only red verdict box and the three chart
// views. The views share the body's width through stretch 1. The back button uses a plain connect,
// while the other four buttons go through connectAction, so only those four handlers run inside
// runUserAction.
EnergySourceForm::EnergySourceForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("营养分析"));
  resize(780, 520);
  auto* outer = new QVBoxLayout(this);
  buttonPanel_ = new QWidget(this);
  buttonPanel_->setObjectName(QStringLiteral("buttonPanel"));
  auto* buttons = new QHBoxLayout(buttonPanel_);
  buttons->setContentsMargins(0, 0, 0, 0);
  auto* energyByFoodButton = new QPushButton(QStringLiteral("热能的食物来源分布"), buttonPanel_);
  auto* energyByNutrientButton = new QPushButton(QStringLiteral("热能的营养素来源分布"), buttonPanel_);
  auto* proteinSourceButton = new QPushButton(QStringLiteral("蛋白质的食物来源分布"), buttonPanel_);
  auto* printButton = new QPushButton(QStringLiteral("打印"), buttonPanel_);
  auto* backButton = new QPushButton(QStringLiteral("返回"), buttonPanel_);
  for (QPushButton* b : {energyByFoodButton, energyByNutrientButton, proteinSourceButton, printButton, backButton})
    buttons->addWidget(b);
  buttons->addStretch();
  outer->addWidget(buttonPanel_);

  auto* body = new QHBoxLayout;
  verdictBox_ = new QTextEdit(this);
  verdictBox_->setReadOnly(true);
  verdictBox_->setFixedWidth(209);
  verdictBox_->setTextColor(Qt::red);
  verdictBox_->setStyleSheet(QStringLiteral("color: red;"));
  body->addWidget(verdictBox_);
  energyByFoodChart_ = makeChart(this, QStringLiteral("热能的食物来源分布"));
  energyByNutrientChart_ = makeChart(this, QStringLiteral("热能的营养来源分布"));
  proteinChart_ = makeChart(this, QStringLiteral("蛋白质食物来源分布"));
  for (QChartView* v : {energyByFoodChart_, energyByNutrientChart_, proteinChart_}) body->addWidget(v, 1);
  outer->addLayout(body, 1);

  connectAction(energyByFoodButton, &QPushButton::clicked, this, &EnergySourceForm::showEnergyByFood);
  connectAction(energyByNutrientButton, &QPushButton::clicked, this, &EnergySourceForm::showEnergyByNutrient);
  connectAction(proteinSourceButton, &QPushButton::clicked, this, &EnergySourceForm::showProteinSources);
  connectAction(printButton, &QPushButton::clicked, this, &EnergySourceForm::onPrintClicked);
  connect(backButton, &QPushButton::clicked, this, &EnergySourceForm::onBackClicked);
}

// Runs onShown on every show event, so each opening recomputes the tables from the current intake
// rows.
void EnergySourceForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  onShown();
}

void EnergySourceForm::onShown() {
  // The first chart shows what the tables hold, also after a failed computation.
  runUserAction([&] { computeDistributions(); });
  runUserAction([&] { showEnergyByFood(); });
}

// Order matters. The three tables are emptied first, then the intake rows are read, analysed and
// written back as one row per table. If any later step fails, the tables stay empty. The readers
// then return all-zero structs, whose verdicts are {"—"}, so no stale shares from an earlier list
// are ever shown. Each step reports its own message through FailOnDbError.
void EnergySourceForm::computeDistributions() {
  Database& db = Db();
  FailOnDbError(QStringLiteral("删除食物信息时数据库出错！"), [&] { ClearSourceTables(db); });
  std::vector<IntakeRow> rows =
      FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] { return ReadIntakeRows(db); });
  // The shares need no standard or divisor: they are whole-list proportions.
  IntakeAnalysis analysis;
  FailOnDbError(QStringLiteral("打开食物库出错"), [&] { LoadIntakeRows(db, analysis, std::move(rows)); });
  FailOnDbError(QStringLiteral("插入热能比失败！"), [&] { WriteSourceTables(db, analysis.sources()); });
}

// which is 1, 2 or 3 and chooses both the view to show and the chart to refill. The old series is
// removed before the new one is added. Percentages are taken against the sum of the slice values.
// For example, the values 0.60, 0.20 and 0.20 sum to 1.0 and are labelled 60%, 20% and 20%.
void EnergySourceForm::showChart(int which, const QList<QPair<QString, double>>& slices, const QStringList& verdict) {
  verdictBox_->clear();
  for (const QString& line : verdict) verdictBox_->append(line);
  QChartView* views[] = {energyByFoodChart_, energyByNutrientChart_, proteinChart_};
  for (int i = 0; i < 3; ++i) views[i]->setVisible(i + 1 == which);
  QChart* chart = views[which - 1]->chart();
  chart->removeAllSeries();
  double sum = 0;
  for (const auto& s : slices) sum += s.second;
  auto* series = new QPieSeries;
  for (const auto& s : slices) {
    QPieSlice* slice = series->append(s.first, s.second);
    // The colours follow slice order and wrap after six, so a seventh slice would reuse the first
    // colour.
    slice->setBrush(kSliceColours[(series->count() - 1) % std::size(kSliceColours)]);
    slice->setBorderColor(Qt::white);
    // With a sum of 0, every slice gets an empty label, which avoids dividing by zero.
    const QString pct = sum > 0 ? QString::number(s.second * 100 / sum, 'f', 0) + QLatin1Char('%') : QString();
    slice->setLabel(pct);
    // Zero slices keep no label on the pie, so an absent group does not leave a stray "0%".
    slice->setLabelVisible(s.second > 0);
  }
  chart->addSeries(series);
  // The legend: the slice name, its value and its percentage at the right.
  const auto markers = chart->legend()->markers(series);
  // The legend markers come back in slice order, so marker i is labelled from slices[i]. The bound
  // on both sizes keeps the index valid if the counts differ. A value of 0.2 with a sum of 1 reads
  // "name  0.20  20%".
  for (int i = 0; i < markers.size() && i < slices.size(); ++i) {
    const double v = slices[i].second;
    const QString pct = sum > 0 ? QString::number(v * 100 / sum, 'f', 0) + QLatin1Char('%') : QStringLiteral("—");
    markers[i]->setLabel(QStringLiteral("%1  %2  %3").arg(slices[i].first, QString::number(v, 'f', 2), pct));
  }
}

// The slices are the six food-group shares, in the order of the foodre columns. A missing row
// gives all zeros, which shows as an empty pie with the verdict "—".
void EnergySourceForm::showEnergyByFood() {
  const EnergyByFood e = FailOnDbError(kTablesUnreadable, [] { return ReadEnergyByFood(Db()); });
  showChart(1,
            {{QStringLiteral("谷类"), e.cereals},
             {QStringLiteral("薯类"), e.tubers},
             {QStringLiteral("豆类"), e.legumes},
             {QStringLiteral("其他植物类"), e.otherPlants},
             {QStringLiteral("动物性食物"), e.animal},
             {QStringLiteral("纯热能食物"), e.pureEnergy}},
            EnergyByFoodVerdict(e));
}

// These values are percentages (for example 13.5) rather than 0..1 shares. Because showChart
// computes the percentages against the sum, the labels come out right either way.
void EnergySourceForm::showEnergyByNutrient() {
  const EnergyByNutrient e = FailOnDbError(kTablesUnreadable, [] { return ReadEnergyByNutrient(Db()); });
  showChart(2, {{QStringLiteral("蛋白质"), e.protein}, {QStringLiteral("脂肪"), e.fat}, {QStringLiteral("碳水化合物"), e.carbohydrate}},
            EnergyByNutrientVerdict(e));
}

// Two slices: the high-quality share and the other share of the protein.
void EnergySourceForm::showProteinSources() {
  const ProteinSources p = FailOnDbError(kTablesUnreadable, [] { return ReadProteinSources(Db()); });
  showChart(3, {{QStringLiteral("优质蛋白"), p.highQuality}, {QStringLiteral("其他蛋白"), p.other}}, ProteinSourceVerdict(p));
}

// The button row is hidden only for the grab, so the printed page shows the title area, verdict
// and chart without the buttons. The row comes back before the page is drawn.
void EnergySourceForm::printForm(QPrinter& printer) {
  buttonPanel_->hide();
  const QPixmap shot = grab();
  buttonPanel_->show();
  PrintPixmapOnPage(printer, shot);
}

// High resolution and landscape are set before the dialog opens, so the dialog offers them as
// defaults. A set test path writes a PDF with no dialog at all.
void EnergySourceForm::onPrintClicked() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!printFile().isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFile());
  } else {
    QPrintDialog dialog(&printer, this);
    // A cancelled dialog returns without grabbing or printing anything.
    if (dialog.exec() != QDialog::Accepted) return;
  }
  printForm(printer);
  // Only the dialog path reports a print to file; the test path stays silent.
  if (printFile().isEmpty()) TellIfPrintedToFile(printer);
}

void EnergySourceForm::onBackClicked() { close(); }

QStringList EnergySourceForm::verdictLines() const {
  // showChart appends one paragraph per verdict line, so splitting the plain text on newlines
  // gives the lines back. Empty entries are dropped.
  return verdictBox_->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Checks the views in order and falls back to 3, so when neither of the first two is visible the
// protein chart counts as visible.
int EnergySourceForm::visibleChart() const {
  if (!energyByFoodChart_->isHidden()) return 1;
  if (!energyByNutrientChart_->isHidden()) return 2;
  return 3;
}

QChart* EnergySourceForm::chart(int which) const {
  QChartView* views[] = {energyByFoodChart_, energyByNutrientChart_, proteinChart_};
  // Any number outside 1..3 gives nullptr instead of indexing past the array.
  return which >= 1 && which <= 3 ? views[which - 1]->chart() : nullptr;
}
