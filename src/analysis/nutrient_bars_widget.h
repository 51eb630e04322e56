#pragma once
#include <QFrame>
#include <QWidget>
#include <array>

#include "analysis/nutrient_rules.h"

class QLabel;

// One bar gauge: v × 100 pixels long; a click on it asks for the nutrient's evaluation.
// Its "0.00" caption is a label of the bar field, on the bar when the
// bar is long enough and beside it otherwise, so a short bar's caption reads whole.
class NutrientBar : public QWidget {
  Q_OBJECT
 public:
  explicit NutrientBar(QWidget* parent = nullptr);
  QString caption() const { return caption_; }
  void setCaption(const QString& text);
 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QString caption_;
};

// The column of fourteen bar gauges of a nutrient analysis: scale strip 0 % to 200 %,
// a 200-pixel bar field with red dotted guides at 50 %, 100 % and 150 %, one bar per
// NutrientSet row (fat hidden) with its label, and the note that the bars can be
// clicked. Shared by the group, menu and individual analyses.
class NutrientBars : public QWidget {
  Q_OBJECT
 public:
  // panelPrefix names the bars: "Panel" gives Panel6 ... Panel19.
  explicit NutrientBars(QWidget* parent = nullptr, const QString& panelPrefix = QStringLiteral("Panel"));

  static constexpr int kFieldWidth = 200;
  static constexpr int kBarHeight = 15;

  // Bar rule: caption := v formatted "0.00", width := v × 100 pixels (v is the capped,
  // rounded ratio).
  void SetBar(int nutrient, long double shownRatio);
  // A nutrient without a ratio (standard 0): empty bar, "—" beside it.
  void SetUndefined(int nutrient);
  void clearBars();  // every width 0

  int barWidth(int nutrient) const;
  QString barCaption(int nutrient) const;
  bool barShown(int nutrient) const;
  NutrientBar* bar(int nutrient) const { return bars_[nutrient]; }
  QWidget* barField() const { return field_; }
  // As a click on the bar.
  void clickBar(int nutrient);

 Q_SIGNALS:
  void barClicked(int nutrient);

 private:
  QWidget* field_ = nullptr;
  std::array<NutrientBar*, kNutrientCount> bars_{};
  std::array<QLabel*, kNutrientCount> labels_{};
  std::array<QLabel*, kNutrientCount> dashes_{};
  std::array<QLabel*, kNutrientCount> captions_{};
  void placeCaption(int nutrient);
};
