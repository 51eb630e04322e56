/*
 * Plots a child's examinations over WHO standard-deviation lines and the rating table's limits, in
 * three charts on a stacked widget: weight for age, weight for height and height for age. The
 * constructor builds empty charts. load reads the child, the examination, its history and the
 * reference data, then rebuilds every chart's series and axes and picks the page by mode. In mode
 * 1 the combo box switches between the two weight pages through onChoiceChanged; otherwise it is
 * hidden and the height-for-age page shows. Printing grabs whichever page is current.
 */
#include "growth/growth_chart_form.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "growth/growth_store.h"
#include "export/print_preview.h"
#include "widgets/form_printing.h"

namespace {

// Axis ranges, titles and the measure whose L, M, S curves each chart draws; a chart's index in
// kCharts is also its stack page and its index in curves.
struct ChartSpec {
  const char* title;
  const char* xTitle;
  double xMin, xMax;
  const char* yTitle;
  double yMin, yMax;
  GrowthMeasure measure;
};
const ChartSpec kCharts[3] = {
    {"体重增长曲线图", "月份", 24, 84, "体重(kg)", 8, 40, GrowthMeasure::WeightForAge},
    {"体重增长曲线图", "身高(cm)", 50, 150, "体重(kg)", 8, 40, GrowthMeasure::WeightForHeight},
    {"年龄别身高增长曲线图", "月份", 24, 84, "身高(cm)", 30, 150, GrowthMeasure::HeightForAge},
};

// Returns a new series with a pen of this colour, style and width; the chart takes ownership once
// the series is added.
QLineSeries* line(const QString& name, const QColor& color, Qt::PenStyle style = Qt::SolidLine, qreal width = 2) {
  auto* s = new QLineSeries;
  s->setName(name);
  QPen pen(color);
  pen.setWidthF(width);
  pen.setStyle(style);
  s->setPen(pen);
  return s;
}

}  // namespace

GrowthChartForm::GrowthChartForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("体检评价"));
  setModal(true);
  resize(900, 620);
  choice_ = new QComboBox(this);
  choice_->setObjectName(QStringLiteral("chartChoice"));
  choice_->addItems({QStringLiteral("年龄别体重"), QStringLiteral("身高别体重")});
  stack_ = new QStackedWidget(this);
  // The three pages are created in kCharts order, although the combo box's two items reach only
  // pages 0 and 1.
  for (int i = 0; i < 3; ++i) {
    auto* chart = new QChart;
    chart->setTitle(QString::fromUtf8(kCharts[i].title));
    chart->legend()->setAlignment(Qt::AlignBottom);
    views_[i] = new QChartView(chart, stack_);
    views_[i]->setRenderHint(QPainter::Antialiasing);
    stack_->addWidget(views_[i]);
  }
  auto* side = new QVBoxLayout;
  for (QLabel*& l : labels_) {
    l = new QLabel(this);
    l->setMinimumWidth(110);
    side->addWidget(l);
  }
  side->addStretch();
  auto* print = new QPushButton(QStringLiteral("打印"), this);
  auto* close = new QPushButton(QStringLiteral("关 闭"), this);
  print->setAutoDefault(false);
  close->setAutoDefault(false);
  side->addWidget(print);
  side->addWidget(close);
  auto* top = new QHBoxLayout;
  top->addWidget(choice_);
  top->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(stack_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  connectAction(choice_, &QComboBox::currentIndexChanged, this, &GrowthChartForm::onChoiceChanged);
  connectAction(print, &QPushButton::clicked, this, &GrowthChartForm::onPrintClicked);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QChart* GrowthChartForm::chart(int index) const { return views_[index]->chart(); }
int GrowthChartForm::visibleChart() const { return stack_->currentIndex(); }
QString GrowthChartForm::labelText(int line) const { return labels_[line]->text(); }

void GrowthChartForm::load(int mode, const QString& childNumber, qint64 examinationId) {
  mode_ = mode;
  std::optional<Row> child, exam;
  Rows history;
  GrowthReference ref;
  QList<CurvePoint> curves[3];
  FailOnDbError(QStringLiteral("查询体检表出错!"), [&] {
    child = ChildByNumber(Db(), childNumber);
    exam = ExaminationById(Db(), examinationId);
    history = ChildHistory(Db(), childNumber);
    ref = LoadGrowthReference(Db());
  });
  // A missing child or examination aborts with the same message as a database error, before any
  // label or chart changes.
  if (!child || !exam) FailWith(QStringLiteral("查询体检表出错!"));
  const QString sex = child->text(QStringLiteral("性别")).trimmed();
  // Any text other than exactly 男 counts as a girl (code 2) for the L, M, S lookup.
  const int sexCode = IsBoy(sex) ? 1 : 2;
  const double height = exam->number(QStringLiteral("SG"));
  // The table follows this examination's height and is kept for weightForHeightTable; heights
  // below 55 cm get a table ending in 1.
  heightTable_ = WeightForHeightTable(sex, height);
  FailOnDbError(QStringLiteral("查询体检表出错!"), [&] {
    curves[0] = ReferenceCurve(Db(), WeightForAgeTable(sex));
    curves[1] = ReferenceCurve(Db(), heightTable_);
    // the tables ending in 1 stop at 54.9 cm; the chart continues with those ending in 2
    if (heightTable_.endsWith('1')) curves[1] += ReferenceCurve(Db(), WeightForHeightTable(sex, 55.0));
    curves[2] = ReferenceCurve(Db(), HeightForAgeTable(sex));
  });

  labels_[0]->setText(QStringLiteral("编号:") + childNumber.trimmed());
  labels_[1]->setText(sex);
  labels_[2]->setText(AgeLabel(exam->text(QStringLiteral("age")).trimmed(),
                               mode == 1 ? QStringLiteral("个月") : QStringLiteral("月")));

  const QDate birth = StoredDate(child->value(QStringLiteral("出生年月")));
  const qint64 currentId = exam->integer(QStringLiteral("id"));
  for (int i = 0; i < 3; ++i) {
    const ChartSpec& spec = kCharts[i];
    QChart* c = views_[i]->chart();
    // removeAllSeries deletes the old series, but removed axes go back to the caller, so each is
    // deleted here; this lets load run again on the same form.
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
      c->removeAxis(a);
      delete a;
    }
    const bool byHeight = spec.measure == GrowthMeasure::WeightForHeight;
    const bool weight = spec.measure != GrowthMeasure::HeightForAge;
    QList<QAbstractSeries*> all;
    // The WHO lines at −3, −2, 0, +2, +3 SD.
    const struct {
      double z;
      const char* name;
      QColor color;
      Qt::PenStyle style;
    } sds[] = {{3, "+3SD", QColor(150, 0, 0), Qt::DotLine},    {2, "+2SD", QColor(230, 120, 0), Qt::DashLine},
               {0, "中位数", QColor(0, 90, 200), Qt::SolidLine}, {-2, "-2SD", QColor(230, 120, 0), Qt::DashLine},
               {-3, "-3SD", QColor(150, 0, 0), Qt::DotLine}};
    for (const auto& sd : sds) {
      QLineSeries* s = line(QString::fromUtf8(sd.name), sd.color, sd.style, 1);
      // Weight for height is sampled every 0.5 cm and the age charts every month; the 1e-9 keeps
      // xMax itself despite accumulated rounding. Points where LmsAt has no parameters, or the
      // value is not finite, are left out, so a line may start late or have gaps.
      const double step = byHeight ? 0.5 : 1.0;
      for (double x = spec.xMin; x <= spec.xMax + 1e-9; x += step) {
        auto lms = LmsAt(ref.lms, spec.measure, sexCode, x);
        if (!lms) continue;
        const double y = LmsValue(*lms, sd.z);
        if (std::isfinite(y)) s->append(x, y);
      }
      all << s;
    }
    // The rating table's limits, as the ratings use them.
    QLineSeries* upper = line(i == 0 ? QStringLiteral("上限((B97)") : QStringLiteral("上限(B97)"), Qt::red);
    QLineSeries* lower = line(i == 0 ? QStringLiteral("下限((B10)") : QStringLiteral("下限(B10)"), Qt::green);
    // curves[i] gives B97 and B10 by x for this chart; for weight for height it may join two
    // tables at 55 cm.
    for (const CurvePoint& p : curves[i]) {
      upper->append(p.x, p.B97);
      lower->append(p.x, p.B10);
    }
    // On the height-for-age chart the lower limit is listed first; this order sets the legend.
    if (i == 2)
      all << lower << upper;
    else
      all << upper << lower;
    // Every examination of the child, oldest first, and the current one.
    QLineSeries* past = line(QStringLiteral("历次体检"), QColor(80, 40, 160), Qt::SolidLine, 2);
    past->setPointsVisible(true);
    auto* current = new QScatterSeries;
    current->setName(QStringLiteral("实际点"));
    current->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    current->setMarkerSize(9);
    current->setColor(QColor(255, 210, 0));
    current->setBorderColor(Qt::black);
    double xMin = spec.xMin, xMax = spec.xMax;
    // The line joins the points in the order ChildHistory returns them. By height, x is the
    // measured SG. By age, x is MonthCount months, so a row without a valid birth date or
    // examination date is skipped.
    for (const Row& r : history) {
      const double sg = r.number(QStringLiteral("SG")), tz = r.number(QStringLiteral("TZ"));
      const QDate when = StoredDate(r.value(QStringLiteral("TJRQ")));
      double x;
      if (byHeight)
        x = sg;
      else if (birth.isValid() && when.isValid())
        x = MonthCount(birth, when);
      else
        continue;
      const double y = weight ? tz : sg;
      // Zero, negative or non-finite values are not plotted.
      if (!(y > 0) || !(x > 0) || !std::isfinite(x) || !std::isfinite(y)) continue;
      past->append(x, y);
      // The examination being viewed is matched by id and drawn again as a yellow square.
      if (r.integer(QStringLiteral("id")) == currentId) current->append(x, y);
      // The x axis widens to whole multiples of 6 to fit every point. At 88 months, xMax moves
      // from 84 to ceil(88/6)·6 = 90; at 20 months, xMin drops to 18. The y range stays fixed.
      xMin = std::min(xMin, std::floor(x / 6) * 6);
      xMax = std::max(xMax, std::ceil(x / 6) * 6);
    }
    all << past << current;
    auto* xAxis = new QValueAxis;
    xAxis->setTitleText(QString::fromUtf8(spec.xTitle));
    xAxis->setRange(xMin, xMax);
    xAxis->setLabelFormat(QStringLiteral("%d"));
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(QString::fromUtf8(spec.yTitle));
    yAxis->setRange(spec.yMin, spec.yMax);
    yAxis->setLabelFormat(QStringLiteral("%d"));
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    // Every series shares the two new axes, so the SD lines, limits and points use one scale.
    for (QAbstractSeries* s : all) {
      c->addSeries(s);
      s->attachAxis(xAxis);
      s->attachAxis(yAxis);
    }
  }
  {
    // The blocker stops the reset to item 0 from calling onChoiceChanged. The page is then set
    // straight from mode: 0 in mode 1, 2 otherwise.
    const QSignalBlocker block(choice_);
    choice_->setCurrentIndex(0);
  }
  choice_->setVisible(mode == 1);
  stack_->setCurrentIndex(mode == 1 ? 0 : 2);
}

// Item 1 shows weight for height; any other index shows weight for age.
void GrowthChartForm::onChoiceChanged(int index) { stack_->setCurrentIndex(index == 1 ? 1 : 0); }

void GrowthChartForm::printChart(QPrinter& printer) {
  // Prints a screen grab of the current page, so the output matches the view as shown.
  PrintPixmapOnPage(printer, views_[stack_->currentIndex()]->grab());
}

void GrowthChartForm::onPrintClicked() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  // Cancelling the dialog prints nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  printChart(printer);
  TellIfPrintedToFile(printer);
}
