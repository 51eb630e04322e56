#pragma once
#include <QDate>
#include <QLineEdit>

class QFrame;

// The one date box of every window. It takes a date as a person types it (see
// ReadTypedDate: 2023-03-15, 2023/3/15, 2023年3月15日, 20230315), selects the whole date
// when entered so that typing replaces it, shows it back as "yyyy-MM-dd", and refuses a
// text it cannot read with a message, keeping the date it had; nothing is guessed. A
// button at the right opens a calendar.
class DateBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateBox(QWidget* parent = nullptr);
  DateBox(const QDate& date, QWidget* parent = nullptr);

  // The date typed so far when it is readable, else the last accepted one.
  QDate date() const;
  void setDate(const QDate& date);
  // The typed date; a text it cannot read ends the current action with the message.
  QDate dateOrFail() const;
  // The calendar of the button (nullptr until it was opened once).
  QFrame* calendarPopup() const { return popup_; }

 Q_SIGNALS:
  void dateChanged(const QDate& date);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void commitTyped();
  void openCalendar();

  QDate date_;
  QFrame* popup_ = nullptr;
};
