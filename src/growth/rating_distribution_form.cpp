/*
 * Shows the seven-band tally of a search as a pie in a modal dialog, and prints it. The
 * constructor puts two chart views on a stack: index 0 is weight and index 1 is height. showTally
 * picks the view by mode, replaces its series with a new seven-slice pie, and rewrites the legend
 * labels with count and share. chart() and legendTexts() read whichever view the stack shows now,
 * so they follow the last showTally.
 */
#include "growth/rating_distribution_form.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/messages.h"
#include "data/user_action.h"
#include "growth/growth_rules.h"
#include "export/print_preview.h"
#include "widgets/form_printing.h"

namespace {
// Colours in band order: the colour at index i goes to the slice of word i of SevenBandWords, so
// there must be exactly seven.
const QColor kSliceColors[7] = {QColor(200, 30, 30), QColor(240, 120, 40), QColor(250, 200, 60), QColor(60, 170, 60),
                                QColor(60, 160, 220), QColor(40, 80, 200), QColor(130, 50, 170)};
}

RatingDistributionForm::RatingDistributionForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("总体评价"));
  setModal(true);
  resize(760, 540);
  stack_ = new QStackedWidget(this);
  const char* titles[2] = {"体重分析", "身高分析图"};
  for (int i = 0; i < 2; ++i) {
    auto* chart = new QChart;
    chart->setTitle(QString::fromUtf8(titles[i]));
    chart->legend()->setAlignment(Qt::AlignRight);
    views_[i] = new QChartView(chart, stack_);
    views_[i]->setRenderHint(QPainter::Antialiasing);
    stack_->addWidget(views_[i]);
  }
  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  closeButton_ = new QPushButton(QStringLiteral("关 闭"), this);
  printButton_->setAutoDefault(false);
  closeButton_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(printButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stack_, 1);
  layout->addLayout(buttons);
  connectAction(printButton_, &QPushButton::clicked, this, &RatingDistributionForm::onPrintClicked);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

QChart* RatingDistributionForm::chart() const { return views_[stack_->currentIndex()]->chart(); }

void RatingDistributionForm::showTally(int mode, const std::array<qint64, 7>& counts) {
  mode_ = mode;
  // Only mode 2 selects the height view; every other mode, not just 1, shows the weight view.
  stack_->setCurrentIndex(mode == 2 ? 1 : 0);
  QChart* c = chart();
  // Clears the last tally so that repeated calls leave a single pie on the chart.
  c->removeAllSeries();
  qint64 total = 0;
  for (qint64 n : counts) total += n;
  auto* pie = new QPieSeries;
  const QStringList& words = SevenBandWords();
  for (int i = 0; i < 7; ++i) {
    const qint64 n = counts[size_t(i)];
    // the share of an empty search is 0, never a division by zero
    const double share = total > 0 ? 100.0 * double(n) / double(total) : 0.0;
    auto* slice = pie->append(QStringLiteral("%1  %2 (%3%)").arg(words[i]).arg(n).arg(share, 0, 'f', 2), double(n));
    slice->setColor(kSliceColors[i]);
    // A band with a zero count gets no visible slice label, so empty labels do not crowd the
    // chart.
    slice->setLabelVisible(n > 0);
    slice->setLabel(QStringLiteral("%1 %2").arg(words[i]).arg(n));
  }
  c->addSeries(pie);
  // The legend lists the words top to bottom with count and share.
  const QList<QLegendMarker*> markers = c->legend()->markers(pie);
  // Markers come in slice order, so marker i belongs to word i. For example, counts 3, 1 and then
  // zeros give a total of 4, and the first word reads 75.00%.
  for (int i = 0; i < markers.size() && i < 7; ++i) {
    const qint64 n = counts[size_t(i)];
    const double share = total > 0 ? 100.0 * double(n) / double(total) : 0.0;
    markers[i]->setLabel(QStringLiteral("%1  %2  (%3%)").arg(words[i]).arg(n).arg(share, 0, 'f', 2));
  }
}

QStringList RatingDistributionForm::legendTexts() const {
  QStringList out;
  for (QLegendMarker* m : chart()->legend()->markers()) out << m->label();
  return out;
}

void RatingDistributionForm::printWindow(QPrinter& printer) {
  // The buttons are hidden only while the dialog is grabbed, so the printed picture holds the
  // chart without them.
  printButton_->hide();
  closeButton_->hide();
  const QPixmap shot = grab();
  printButton_->show();
  closeButton_->show();
  PrintPixmapOnPage(printer, shot);
}

void RatingDistributionForm::onPrintClicked() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  printWindow(printer);
  TellIfPrintedToFile(printer);
}
