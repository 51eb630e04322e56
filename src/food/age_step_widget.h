#pragma once
#include <QGroupBox>

class QButtonGroup;

// The ten age steps as radio buttons in five columns; a click chooses a step.
class AgeStepWidget : public QGroupBox {
  Q_OBJECT
 public:
  explicit AgeStepWidget(QWidget* parent = nullptr);
  int current() const;          // -1 when none is chosen
  QString currentText() const;  // empty when none is chosen
  void setCurrent(int step);

 Q_SIGNALS:
  void stepClicked(int step);

 private:
  QButtonGroup* steps_;
};
