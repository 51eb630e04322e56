#pragma once
#include <QDialog>
#include <QHash>

#include "menu/purchase_report.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "采购单": the foods to buy for the week or one day from every age group's menus,
// optionally scaled to expected head counts, with prices, the total and the cost per
// child per day; the price of the current food can be changed here.
class PurchaseListForm : public QDialog {
  Q_OBJECT
 public:
  explicit PurchaseListForm(QWidget* parent = nullptr);

  QComboBox* dayBox() const { return dayBox_; }            // "整周", "星期一" …
  QComboBox* menusBox() const { return menusBox_; }        // "各年龄组食谱", "全园食谱（全部）"
  QLineEdit* expectedEdit(const QString& ageGroup) const { return expectedEdits_.value(ageGroup); }
  QLineEdit* priceEdit() const { return priceEdit_; }
  DataGrid* grid() const { return grid_; }
  const PurchaseList& list() const { return list_; }
  QString totalText() const;
  QString costText() const;
  QString menusNoteText() const;

 public Q_SLOTS:
  void onMakeClicked();       // "生成采购单"
  void onSavePriceClicked();  // "保存单价"
  void onPrintClicked();      // "打印"
  void onExportClicked();     // "保存为Excel"
  void onCurrentRowChanged();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QStringList chosenWeekdays() const;
  QHash<QString, qint64> expectedCounts() const;  // FailWith on a count that is no whole number

  PurchaseMenus chosenMenus() const;

  QComboBox* dayBox_ = nullptr;
  QComboBox* menusBox_ = nullptr;
  QLabel* menusNoteLabel_ = nullptr;
  QHash<QString, QLineEdit*> expectedEdits_;
  QHash<QString, QLabel*> registeredLabels_;
  DataGrid* grid_ = nullptr;
  QLabel* totalLabel_ = nullptr;
  QLabel* costLabel_ = nullptr;
  QLineEdit* priceEdit_ = nullptr;
  QLabel* priceFoodLabel_ = nullptr;
  PurchaseList list_;
};
