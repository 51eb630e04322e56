/*
 * A line edit that keeps a last accepted date beside its text. When editing finishes, the text is
 * read with ReadTypedDate: a readable date replaces the stored one and is written back as
 * yyyy-MM-dd, while an unreadable one is replaced by the stored date and a warning is shown.
 * date() prefers a readable typed text, so while editing it can differ from the stored date. The
 * calendar popup is built on first use and sets the date through setDate, the only place that
 * emits dateChanged.
 */
#include "widgets/date_box.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "data/messages.h"
#include "data/text_rules.h"

namespace {

const QString kShownFormat = QStringLiteral("yyyy-MM-dd");

// Draws a 16x16 calendar glyph in code: a bordered page, a red top strip and a 3 by 4 grid of day
// marks.
QIcon CalendarIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(70, 70, 70));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(200, 60, 60));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) p.fillRect(3 + col * 3, 7 + row * 2, 2, 1, QColor(70, 70, 70));
  return QIcon(pixmap);
}

}  // namespace

DateBox::DateBox(QWidget* parent) : DateBox(QDate(2000, 1, 1), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QLineEdit(parent), date_(date) {
  setText(date_.toString(kShownFormat));
  setMaxLength(20);
  setPlaceholderText(QStringLiteral("2023-03-15"));
  setToolTip(QStringLiteral("可输入 2023-03-15、2023/3/15、2023年3月15日 或 20230315"));
  QAction* calendar = addAction(CalendarIcon(), QLineEdit::TrailingPosition);
  calendar->setToolTip(QStringLiteral("选择日期"));
  connect(calendar, &QAction::triggered, this, &DateBox::openCalendar);
  connect(this, &QLineEdit::editingFinished, this, &DateBox::commitTyped);
  // Sized from the font so that a full yyyy-MM-dd date fits, plus a fixed extra margin.
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 44);
}

QDate DateBox::date() const {
  const std::optional<QDate> typed = ReadTypedDate(text());
  // Text that cannot be read yet, such as a half-typed date, falls back to the last accepted date
  // without a message.
  return typed ? *typed : date_;
}

QDate DateBox::dateOrFail() const {
  const std::optional<QDate> typed = ReadTypedDate(text());
  // Unlike date(), this never falls back to the stored date.
  if (!typed) FailWith(UnreadableDateText(text()));
  return *typed;
}

void DateBox::setDate(const QDate& date) {
  // An invalid date is ignored, and the text is left as it is.
  if (!date.isValid()) return;
  const bool changed = date != date_;
  date_ = date;
  // The text is rewritten even when the date is unchanged, so a readable form such as 2023/3/15 is
  // shown back as 2023-03-15; dateChanged fires only when the date actually changes.
  setText(date_.toString(kShownFormat));
  if (changed) Q_EMIT dateChanged(date_);
}

void DateBox::commitTyped() {
  const QString typed = text();
  const std::optional<QDate> read = ReadTypedDate(typed);
  if (!read) {
    // The date it had stays; the message says why the text was not taken.
    setText(date_.toString(kShownFormat));
    ShowWarning(UnreadableDateText(typed));
    return;
  }
  setDate(*read);
}

void DateBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // After the click that brought the focus has placed the cursor: the whole date is
  // selected, so that what is typed replaces it.
  QTimer::singleShot(0, this, [this] {
    // The hasFocus check skips the selection when the focus has already left by the time the timer
    // fires.
    if (hasFocus()) selectAll();
  });
}

void DateBox::openCalendar() {
  // The popup is created once as a child of the box, and every later open reuses it.
  if (!popup_) {
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName(QStringLiteral("dateBoxCalendar"));
    popup_->setFrameShape(QFrame::Box);
    auto* calendar = new QCalendarWidget(popup_);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(true);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar);
    // Picking a day closes the popup and goes through setDate, so dateChanged fires only when the
    // day differs from the stored date.
    connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
      popup_->hide();
      setDate(d);
    });
  }
  // Seeded from date(), so a readable but not yet committed text is the day the calendar shows.
  popup_->findChild<QCalendarWidget*>()->setSelectedDate(date());
  popup_->adjustSize();
  // Placed just under the box's bottom-left corner, in screen coordinates.
  popup_->move(mapToGlobal(QPoint(0, height())));
  popup_->show();
}
