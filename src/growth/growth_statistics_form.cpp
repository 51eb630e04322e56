/*
 * A dialog that tallies growth statistics over an examination date range and a class. It shows the
 * result as a grid and as a bar chart of each condition's rate for boys, girls and all. The first
 * showing runs the tally in the background through BackgroundRead; the run button cancels any
 * pending read and tallies in the foreground. Both paths end in showStatistics, which stores the
 * result and report head, sets ran_ and fills the grid and chart. Print and export need ran_ and
 * use the stored result.
 */
#include "growth/growth_statistics_form.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <memory>

#include "widgets/date_box.h"
#include "children/child_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "growth/growth_rules.h"
#include "growth/growth_statistics_store.h"
#include "widgets/background_read.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"

namespace {
const char* const kTitle = "体格检查统计分析表";
}

GrowthStatisticsForm::GrowthStatisticsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GrowthStatisticsForm"));
  loader_ = new BackgroundRead(this);
  setWindowTitle(QString::fromUtf8(kTitle));
  setModal(true);
  resize(1000, 680);

  fromEdit_ = new DateBox(this);
  toEdit_ = new DateBox(this);
  fromEdit_->setObjectName(QStringLiteral("fromEdit"));
  toEdit_->setObjectName(QStringLiteral("toEdit"));
  // The range starts as 1 January of the current year up to today.
  const QDate today = Today();
  fromEdit_->setDate(QDate(today.year(), 1, 1));
  toEdit_->setDate(today);
  classBox_ = new QComboBox(this);
  classBox_->addItem(QStringLiteral("全部"));
  classBox_->addItems(ClassCategories());
  runButton_ = new QPushButton(QStringLiteral("统计"), this);
  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  exportButton_ = new QPushButton(QStringLiteral("导出"), this);
  closeButton_ = new QPushButton(QStringLiteral("关 闭"), this);
  for (QPushButton* b : {runButton_, printButton_, exportButton_, closeButton_}) b->setAutoDefault(false);

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("体检日期从"), this));
  bar->addWidget(fromEdit_);
  bar->addWidget(new QLabel(QStringLiteral("到"), this));
  bar->addWidget(toEdit_);
  bar->addWidget(new QLabel(QStringLiteral("班级"), this));
  bar->addWidget(classBox_);
  bar->addWidget(runButton_);
  bar->addStretch();
  bar->addWidget(printButton_);
  bar->addWidget(exportButton_);
  bar->addWidget(closeButton_);

  scopeLabel_ = new QLabel(this);
  grid_ = new DataGrid(this);
  QList<GridColumn> columns;
  for (const StatisticsField& f : StatisticsFields()) {
    GridColumn c;
    c.field = f.field;
    c.title = f.title;
    c.format = f.format;
    // The nlz and xb columns are narrower and keep the default alignment; every other field is
    // right aligned. The first two columns stay frozen when scrolling.
    c.width = f.field == QStringLiteral("nlz") ? 80 : f.field == QStringLiteral("xb") ? 44 : 84;
    if (f.field != QStringLiteral("nlz") && f.field != QStringLiteral("xb")) c.align = Qt::AlignRight | Qt::AlignVCenter;
    columns << c;
  }
  grid_->setColumns(columns);
  grid_->setFrozenColumns(2);

  chart_ = new QChart;
  chart_->setTitle(QStringLiteral("各项患病率（%）"));
  chart_->legend()->setAlignment(Qt::AlignRight);
  auto* chartView = new QChartView(chart_, this);
  chartView->setRenderHint(QPainter::Antialiasing);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(grid_);
  split->addWidget(chartView);
  split->setSizes({360, 260});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scopeLabel_);
  layout->addWidget(split, 1);

  connectAction(runButton_, &QPushButton::clicked, this, &GrowthStatisticsForm::onRunClicked);
  connectAction(printButton_, &QPushButton::clicked, this, &GrowthStatisticsForm::onPrintClicked);
  connectAction(exportButton_, &QPushButton::clicked, this, &GrowthStatisticsForm::onExportClicked);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void GrowthStatisticsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The automatic tally runs once: not after a result is shown, nor while a read is running.
  if (ran_ || loader_->running()) return;
  // Over a large kindergarten the tally takes a moment: the window shows first.
  const QDate from = fromEdit_->dateOrFail(), to = toEdit_->dateOrFail();
  const QString classText = classBox_->currentText();
  // A reversed range skips the automatic tally without a message; the run button reports it.
  if (from > to) return;
  setCursor(Qt::BusyCursor);
  // Dates and class text are copied into the lambdas, so the background work reads no widget. An
  // empty result in the callback is reported as a database error.
  loader_->start<GrowthStatistics>(
      [from, to, classText](Database& db) {
        return TallyStatistics(LoadStatisticsChildren(db, ClassPattern(classText), from, to), to);
      },
      [this, from, to, classText](const std::optional<GrowthStatistics>& statistics) {
        unsetCursor();
        runUserAction([&] {
          if (!statistics) FailWith(QStringLiteral("查询数据库出错！"));
          showStatistics(*statistics, from, to, classText);
        });
      });
}

bool GrowthStatisticsForm::loading() const { return loader_->running(); }

void GrowthStatisticsForm::waitUntilLoaded() { loader_->wait(); }

StatisticsReportHead GrowthStatisticsForm::reportHead() const { return head_; }

void GrowthStatisticsForm::onRunClicked() {
  // The pending background read is cancelled and its busy cursor removed before tallying in the
  // foreground.
  loader_->cancel();
  unsetCursor();
  const QDate from = fromEdit_->dateOrFail(), to = toEdit_->dateOrFail();
  if (from > to) FailWith(QStringLiteral("开始日期不能晚于结束日期"));
  const QString classText = classBox_->currentText();
  const GrowthStatistics statistics = FailOnDbError(QStringLiteral("查询数据库出错！"), [&] {
    return TallyStatistics(LoadStatisticsChildren(Db(), ClassPattern(classText), from, to), to);
  });
  showStatistics(statistics, from, to, classText);
}

void GrowthStatisticsForm::showStatistics(const GrowthStatistics& statistics, const QDate& from, const QDate& to,
                               const QString& classText) {
  statistics_ = statistics;
  ran_ = true;
  // 全部 becomes 全园 in the report head; the first field stays empty and the print date is today.
  head_ = {{}, from, to, classText == QStringLiteral("全部") ? QStringLiteral("全园") : classText, Today()};
  scopeLabel_->setText(StatisticsScopeText(head_) +
                       QStringLiteral("    应检 %1 人，实检 %2 人").arg(statistics_.total.expected).arg(statistics_.total.examined));
  grid_->setRows(StatisticsRows(statistics_));
  showChart();
}

void GrowthStatisticsForm::showChart() {
  // Old series are deleted by removeAllSeries and old axes by hand, so the chart can be rebuilt on
  // every run.
  chart_->removeAllSeries();
  for (QAbstractAxis* a : chart_->axes()) {
    chart_->removeAxis(a);
    delete a;
  }
  auto* series = new QBarSeries;
  const struct {
    const char* label;
    const StatisticsCell* cell;
  } sets[] = {{"男", &statistics_.boys}, {"女", &statistics_.girls}, {"合计", &statistics_.total}};
  QStringList categories;
  for (GrowthCondition c : AllGrowthConditions()) categories << ConditionName(c);
  double top = 0;
  for (const auto& s : sets) {
    auto* set = new QBarSet(QString::fromUtf8(s.label));
    // Over the bar in dark type, rounded as the table shows the rate: inside a narrow bar
    // the label was cut and white on a light colour.
    set->setLabelColor(Qt::black);
    for (GrowthCondition c : AllGrowthConditions()) {
      // Rates are rounded to two decimals, as the table shows them, and the largest sets top for
      // the axis.
      const double shown = RoundTo(s.cell->rate(c), 2);
      *set << shown;
      top = std::max(top, shown);
    }
    series->append(set);
  }
  series->setLabelsVisible(true);
  series->setLabelsFormat(QStringLiteral("@value"));
  // Six significant digits show these two-decimal values without further rounding.
  series->setLabelsPrecision(6);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  chart_->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  auto* y = new QValueAxis;
  // Room above the tallest bar for its label.
  y->setRange(0, top > 0 ? top * 1.2 : 10);
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.1f"));
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
}

void GrowthStatisticsForm::onPrintClicked() {
  // Print and export need a tally first and use the stored statistics and head, not the current
  // filter boxes.
  if (!ran_) FailWith(QStringLiteral("请先统计"));
  auto report = std::make_shared<ReportTemplate>();
  report->loadHtml(StatisticsReportHtml(statistics_, head_));
  ShowPrintPreview(report, {}, this);
}

void GrowthStatisticsForm::onExportClicked() {
  if (!ran_) FailWith(QStringLiteral("请先统计"));
  ExportGridToExcel(QString::fromUtf8(kTitle) + QStringLiteral("  ") + StatisticsScopeText(head_), grid_);
}
