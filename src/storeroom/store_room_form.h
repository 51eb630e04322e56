#pragma once
#include <QDialog>
#include <QString>

#include "storeroom/food_accounts_rules.h"
#include "storeroom/store_room_rules.h"

class DataGrid;
class DateBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "库房管理": receipts, issues and stock counts of the kitchen's store room, the stock
// list with its low-stock filter, a food's ledger, and the month's food accounts with
// the statement for the parents.
class StoreRoomForm : public QDialog {
  Q_OBJECT
 public:
  explicit StoreRoomForm(QWidget* parent = nullptr);

  enum Tab { ReceiptTab = 0, IssueTab, CountTab, StockTab, LedgerTab, AccountsTab };
  QTabWidget* tabs() const { return tabs_; }
  DateBox* fromBox() const { return fromBox_; }
  DateBox* toBox() const { return toBox_; }
  // The entry of the receipt, issue and count tabs (index by Tab).
  DateBox* dayBox(int tab) const { return entry_[tab].day; }
  QLineEdit* weightEdit(int tab) const { return entry_[tab].weight; }
  QLineEdit* priceEdit() const { return entry_[ReceiptTab].price; }
  QLineEdit* supplierEdit() const { return entry_[ReceiptTab].supplier; }
  QComboBox* purposeBox() const { return purposeBox_; }
  QLabel* foodLabel(int tab) const { return entry_[tab].foodLabel; }
  DataGrid* linesGrid(int tab) const { return entry_[tab].grid; }
  DataGrid* stockGrid() const { return stockGrid_; }
  DataGrid* ledgerGrid() const { return ledgerGrid_; }
  DataGrid* accountsGrid() const { return accountsGrid_; }
  DateBox* asOfBox() const { return asOfBox_; }
  QLineEdit* lowStockEdit() const { return lowStockEdit_; }
  QCheckBox* lowStockOnly() const { return lowStockOnly_; }
  DateBox* monthBox() const { return monthBox_; }
  QLineEdit* feeEdit() const { return feeEdit_; }
  DateBox* feeFromBox() const { return feeFromBox_; }
  QLineEdit* incomeItemEdit() const { return incomeItemEdit_; }
  QLineEdit* incomeAmountEdit() const { return incomeAmountEdit_; }
  QLabel* balanceLabel() const { return balanceLabel_; }
  QLabel* feeRatesLabel() const { return feeRatesLabel_; }
  QString ledgerFood() const { return ledgerFood_; }
  const MonthAccounts& accounts() const { return accounts_; }

  // The food of an entry tab, as the picker would set it.
  void setEntryFood(int tab, const QString& foodid, const QString& foodname);
  void showLedgerOf(const QString& foodid);

  void done(int result) override;

 public Q_SLOTS:
  void onSaveClicked();      // "保存" of the current entry tab
  void onDeleteClicked();    // "删除" the current line of the current entry tab
  void onPickFoodClicked();  // "选择食物"
  void onSearchClicked();    // "查询": the lines of the days from..to
  void onFromPurchaseListClicked();  // "按采购单入库"
  void onFromMenusClicked();         // "按食谱出库"
  void onStockClicked();             // "刷新库存"
  void onLedgerClicked();            // "查看台账" of the current stock row
  void onPrintClicked();             // "打印" the current tab's list
  void onExportClicked();            // "保存为Excel"
  void onAccountsClicked();          // "计算"
  void onSaveFeeClicked();           // "保存标准"
  void onAddIncomeClicked();         // "增加收入"
  void onDeleteIncomeClicked();      // "删除收入": the other-income line of the current row
  void onPrintStatementClicked();    // "打印公示"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  struct Entry {
    DateBox* day = nullptr;
    QLabel* foodLabel = nullptr;
    QLineEdit* weight = nullptr;
    QLineEdit* price = nullptr;
    QLineEdit* supplier = nullptr;
    QLineEdit* note = nullptr;
    DataGrid* grid = nullptr;
    QString foodid;
    QString foodname;
  };
  QWidget* makeEntryTab(int tab);
  QWidget* makeStockTab();
  QWidget* makeLedgerTab();
  QWidget* makeAccountsTab();
  void onTabChanged(int tab);
  void loadLines(int tab);
  void clearEntry(int tab);
  bool entryPending() const;
  void saveEntry(int tab);
  DataGrid* currentGrid() const;
  QString currentTitle() const;

  QTabWidget* tabs_ = nullptr;
  DateBox* fromBox_ = nullptr;
  DateBox* toBox_ = nullptr;
  Entry entry_[3];
  QComboBox* purposeBox_ = nullptr;
  DataGrid* stockGrid_ = nullptr;
  DateBox* asOfBox_ = nullptr;
  QLineEdit* lowStockEdit_ = nullptr;
  QCheckBox* lowStockOnly_ = nullptr;
  DataGrid* ledgerGrid_ = nullptr;
  QLabel* ledgerTitle_ = nullptr;
  QString ledgerFood_;
  DateBox* monthBox_ = nullptr;
  QLineEdit* feeEdit_ = nullptr;
  DateBox* feeFromBox_ = nullptr;
  QLabel* feeRatesLabel_ = nullptr;
  DateBox* incomeDayBox_ = nullptr;
  QLineEdit* incomeItemEdit_ = nullptr;
  QLineEdit* incomeAmountEdit_ = nullptr;
  DataGrid* accountsGrid_ = nullptr;
  QLabel* balanceLabel_ = nullptr;
  MonthAccounts accounts_;
  bool loaded_[6] = {};
};
