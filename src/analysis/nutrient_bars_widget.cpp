/*
 * Draws the nutrient bar column. A bevelled field carries dotted guides. A caption label and a
 * dash label sit inside the field for each bar, with a right-aligned name label to its left.
 * SetBar sizes a bar and then placeCaption positions its caption. SetUndefined and clearBars
 * return bars to width 0. A click reaches barClicked only for a bar that is shown and wider than
 * 0.
 */
#include "analysis/nutrient_bars_widget.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "analysis/advice_rules.h"
#include "analysis/number_text.h"

namespace {
// The bar field: lowered bevel and the red dotted guides at 50 %, 100 % and 150 %.
class BarField : public QFrame {
 public:
  explicit BarField(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::Panel | QFrame::Sunken); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    QPen pen(Qt::red);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    // The guides are drawn in field coordinates, one pixel inside the frame at top and bottom.
    for (int x : {48, 97, 147}) p.drawLine(x, 1, x, height() - 2);
  }
};
}  // namespace

NutrientBar::NutrientBar(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(NutrientBars::kBarHeight);
}

void NutrientBar::setCaption(const QString& text) {
  caption_ = text;
  update();
}

void NutrientBar::paintEvent(QPaintEvent*) {
  // Each bar starts at width 0. Such a bar paints nothing and has nothing to click.
  if (width() <= 0) return;
  QPainter p(this);
  QLinearGradient g(0, 0, width(), 0);
  g.setColorAt(0, QColor(0x99, 0xB4, 0xD1));
  g.setColorAt(1, QColor(0xD7, 0xE4, 0xF2));
  // The bar draws only its gradient. Its caption is a separate label, so text can extend past a
  // short bar.
  p.fillRect(rect(), g);
}

void NutrientBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Q_EMIT clicked();
}

NutrientBars::NutrientBars(QWidget* parent, const QString& panelPrefix) : QWidget(parent) {
  setFixedWidth(299);
  constexpr int labelWidth = 88;
  constexpr int fieldX = 94;
  constexpr int scaleY = 22;
  constexpr int fieldY = 42;
  constexpr int fieldHeight = 428;

  auto* note = new QLabel(QStringLiteral("注:蓝色的状态条可以点击 有食物启示"), this);
  note->setStyleSheet(QStringLiteral("color: red; font-size: 11px;"));
  note->setGeometry(2, 0, 297, 18);

  // Scale strip: 0 %, 50 %, 100 %, 150 %, 200 % over the field.
  auto* scale = new QWidget(this);
  scale->setObjectName(QStringLiteral("Panel100"));
  scale->setGeometry(0, scaleY, 297, 18);
  const char* marks[] = {"0%", "50%", "100%", "150%", "200%"};
  for (int i = 0; i < 5; ++i) {
    auto* l = new QLabel(QString::fromLatin1(marks[i]), scale);
    l->setStyleSheet(QStringLiteral("font-size: 11px;"));
    l->adjustSize();
    // Labels are centred on fieldX + 50·i, so 100% sits over x 194. The first label is
    // left-aligned to the field and the last is kept inside the 297-pixel width.
    int x = fieldX + i * 50 - l->width() / 2;
    if (i == 0) x = fieldX;
    if (i == 4) x = qMin(297 - l->width(), x);
    l->move(x, 1);
  }

  field_ = new BarField(this);
  field_->setObjectName(panelPrefix + QStringLiteral("5"));
  // The frame takes one pixel on each side; the bars get the full 200.
  field_->setGeometry(fieldX - 1, fieldY, kFieldWidth + 2, fieldHeight);

  for (int n = 0; n < kNutrientCount; ++n) {
    const NutrientInfo& info = NutrientSet()[n];
    // The suffix gives object names such as Panel6 and Panel6Caption.
    const QString number = QString::fromLatin1(info.barPanel).mid(5);  // "6" of "Panel6"
    auto* label = new QLabel(QString::fromUtf8(info.barLabel), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is 4 pixels taller than the bar and starts 2 higher, so it is centred on the bar's
    // row. The +1 matches the field's frame offset.
    label->setGeometry(0, fieldY + 1 + info.barTop - 2, labelWidth, kBarHeight + 4);
    label->setVisible(info.barVisible);
    labels_[n] = label;

    auto* b = new NutrientBar(field_);
    b->setObjectName(panelPrefix + number);
    b->setGeometry(1, 1 + info.barTop, 0, kBarHeight);
    // Bars whose NutrientSet row is not barVisible are hidden together with their labels.
    b->setVisible(info.barVisible);
    connect(b, &NutrientBar::clicked, this, [this, n] { clickBar(n); });
    bars_[n] = b;

    auto* caption = new QLabel(field_);
    caption->setObjectName(panelPrefix + number + QStringLiteral("Caption"));
    caption->setStyleSheet(QStringLiteral("font-size: 11px; color: black; background: transparent;"));
    caption->setAlignment(Qt::AlignCenter);
    // The caption lets clicks pass through to the bar beneath it.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->hide();
    captions_[n] = caption;

    auto* dash = new QLabel(QStringLiteral("—"), field_);
    dash->setGeometry(4, 1 + info.barTop, 30, kBarHeight);
    dash->hide();
    dashes_[n] = dash;
  }
  setMinimumHeight(fieldY + fieldHeight + 2);
}

void NutrientBars::SetBar(int n, long double v) {
  if (n < 0 || n >= kNutrientCount) return;
  dashes_[n]->hide();
  bars_[n]->setCaption(FormatFixed2(v));
  // The caption text is set before the width, since placeCaption reads both.
  bars_[n]->setFixedWidth(BarWidthFor(v));
  placeCaption(n);
}

void NutrientBars::placeCaption(int n) {
  QLabel* caption = captions_[n];
  NutrientBar* bar = bars_[n];
  caption->setText(bar->caption());
  const int textWidth = caption->fontMetrics().horizontalAdvance(bar->caption()) + 4;
  const int barWidth = bar->width();
  // On the bar when it fits there, else just right of the bar's end.
  const int x = barWidth >= textWidth ? bar->x() + (barWidth - textWidth) / 2 : bar->x() + barWidth + 2;
  caption->setGeometry(x, bar->y(), textWidth, kBarHeight);
  // isVisibleTo tests visibility within this widget, so captions are placed correctly before the
  // window is shown.
  caption->setVisible(bar->isVisibleTo(this) && !bar->caption().isEmpty());
  // Raising keeps the caption above bars created after it in the field.
  caption->raise();
}

void NutrientBars::SetUndefined(int n) {
  if (n < 0 || n >= kNutrientCount) return;
  bars_[n]->setCaption(QStringLiteral("—"));
  // The "—" caption is stored but its label is hidden. Only the dash label shows, and only for
  // visible nutrients.
  bars_[n]->setFixedWidth(0);
  captions_[n]->hide();
  dashes_[n]->setVisible(NutrientSet()[n].barVisible);
}

void NutrientBars::clearBars() {
  for (int n = 0; n < kNutrientCount; ++n) {
    dashes_[n]->hide();
    captions_[n]->hide();
    bars_[n]->setCaption(QString());
    bars_[n]->setFixedWidth(0);
  }
}

int NutrientBars::barWidth(int n) const { return bars_[n]->width(); }
QString NutrientBars::barCaption(int n) const { return bars_[n]->caption(); }
// isHidden reflects only an explicit hide, such as a bar that is not barVisible, and not whether
// the window is on screen.
bool NutrientBars::barShown(int n) const { return !bars_[n]->isHidden(); }

void NutrientBars::clickBar(int n) {
  // A bar of width 0 cannot be clicked.
  if (n < 0 || n >= kNutrientCount || bars_[n]->width() <= 0 || bars_[n]->isHidden()) return;
  Q_EMIT barClicked(n);
}
