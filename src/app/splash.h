#pragma once
#include <QWidget>

// The borderless splash shown while the database opens.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};
