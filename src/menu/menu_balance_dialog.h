#pragma once
#include <QDialog>
#include <optional>

#include "menu/menu_balance_store.h"

class NutrientBars;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

// "智能调整": the proposed grams of a weekday's menu (or of the week's, as one average)
// beside today's, the bars and the diet norm check before and after, the cost before and
// after and what these foods cannot reach. Nothing is written until "采用", which writes
// the new grams as edits of the lines in one transaction; "取消" leaves the menu as it was.
class MenuBalanceDialog : public QDialog {
  Q_OBJECT
 public:
  MenuBalanceDialog(const QString& weekday, const QString& ageGroup, QWidget* parent = nullptr);

  // Reads the lines and proposes; ends the action (FailWith) when there are none.
  void load();

  const BalanceProposal& proposal() const { return proposal_; }
  const std::optional<MenuBalance>& balance() const { return balance_; }
  int linesWritten() const { return written_; }

  QSpinBox* lowerBox() const { return lowerBox_; }
  QSpinBox* upperBox() const { return upperBox_; }
  QCheckBox* dishBox() const { return dishBox_; }
  QCheckBox* weekBox() const { return weekBox_; }
  QTableWidget* linesTable() const { return linesTable_; }
  QTableWidget* checkTable() const { return checkTable_; }
  NutrientBars* barsBefore() const { return barsBefore_; }
  NutrientBars* barsAfter() const { return barsAfter_; }
  QTabWidget* tabs() const { return tabs_; }
  QString summaryText() const;
  QString costText() const;
  QString missedText() const;
  // Locks a line (row of the lines table) as a tick in its first column would.
  void setLocked(int line, bool locked);

 public Q_SLOTS:
  void onOptionsChanged();  // limits, dishes, a lock: propose again
  void onWeekToggled();     // the day or the week: read the lines again
  void onApplyClicked();    // "采用"

 private:
  void propose();
  void fill();

  QString weekday_;
  QString ageGroup_;
  std::optional<MenuBalance> balance_;
  BalanceProposal proposal_;
  int written_ = 0;
  bool filling_ = false;

  QSpinBox* lowerBox_ = nullptr;
  QSpinBox* upperBox_ = nullptr;
  QCheckBox* dishBox_ = nullptr;
  QCheckBox* weekBox_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QLabel* costLabel_ = nullptr;
  QLabel* missedLabel_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* linesTable_ = nullptr;
  QTableWidget* checkTable_ = nullptr;
  NutrientBars* barsBefore_ = nullptr;
  NutrientBars* barsAfter_ = nullptr;
  QPushButton* applyButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};
