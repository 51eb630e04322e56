#pragma once
#include <QWidget>

// The borderless splash shown while the database opens.
class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};
