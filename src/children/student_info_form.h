#pragma once
#include <QByteArray>
#include <QDialog>
#include <optional>

#include "data/database.h"
#include "widgets/record_editor.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class DateBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class DataGrid;
class NavigatorBar;

// "基本信息维护": the child register (list, search, add, change, delete, photo, print,
// spreadsheet, roster import).
class StudentInfoForm : public QDialog {
  Q_OBJECT
 public:
  explicit StudentInfoForm(QWidget* parent = nullptr);

  RecordEditor::State state() const { return editor_->state(); }
  bool listLoaded() const { return listLoaded_; }
  // What "载入照片" and "导入名单" do once a file is chosen (handlers: run them as a
  // connection would).
  void loadPhotoFile(const QString& path);
  void importRosterFile(const QString& path);

 public Q_SLOTS:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* buildSearchPage();
  QWidget* buildDetailPage();
  QWidget* buildDetailPanel(QWidget* page);
  void setUpEditor(QWidget* searchPage, QWidget* detailPage);
  void connectActions();

  void onOpened();
  void onSearchClicked();
  void onSexToggled(QCheckBox* changed, bool checked);
  void onPrintClicked();
  void onSpreadsheetClicked();
  void onImportClicked();
  void onAddClicked();
  void onModifyClicked();
  void onNumberEdited();
  void onLoadPhotoClicked();
  void onSaveClicked();
  void onCancelClicked();
  void onDeleteClicked();
  void updatePopupMenu();
  void onPopupModify();
  void onPopupDelete();
  void showDetailPage();

  void showDuplicatedNumbers();  // the numbers two children share, above the list
  void showAge();               // beside the birth date
  void showDetail();            // the current row in the detail boxes
  void showBoundFields(const Row& row);
  void clearPhoto();
  void showPhoto(const QByteArray& bytes);
  bool deleteRow(const Row& row);  // false for a row never saved
  void reloadPresentChildren();
  void dropPendingRow();
  void showSavedRow(qint64 rowKey);
  void checkListForOutput() const;

  QTabWidget* pages_ = nullptr;
  // Tab "查询"
  QRadioButton* presentRadio_ = nullptr;  // "现在园"
  QRadioButton* leftRadio_ = nullptr;     // "已离园"
  QCheckBox* maleCheck_ = nullptr;
  QCheckBox* femaleCheck_ = nullptr;
  QLineEdit* nameFilterEdit_ = nullptr;
  QComboBox* classFilterBox_ = nullptr;
  QCheckBox* birthRangeCheck_ = nullptr;  // "选择出生年月"
  DateBox* bornFromEdit_ = nullptr;
  DateBox* bornToEdit_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QPushButton* importButton_ = nullptr;  // "导入名单"
  DataGrid* grid_ = nullptr;
  NavigatorBar* navigator_ = nullptr;
  QAction* printAction_ = nullptr;
  QAction* spreadsheetAction_ = nullptr;
  QMenu* popupMenu_ = nullptr;
  QAction* popupModify_ = nullptr;
  QAction* popupDelete_ = nullptr;
  QAction* popupRefresh_ = nullptr;
  // Tab "明细与编辑"
  QWidget* detailPanel_ = nullptr;
  QLineEdit* numberEdit_ = nullptr;
  QComboBox* classEdit_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QRadioButton* maleRadio_ = nullptr;
  QRadioButton* femaleRadio_ = nullptr;
  DateBox* bornEdit_ = nullptr;
  DateBox* enteredEdit_ = nullptr;
  QLineEdit* fatherEdit_ = nullptr;
  QLineEdit* motherEdit_ = nullptr;
  QLineEdit* nativePlaceEdit_ = nullptr;
  QLineEdit* phoneEdit_ = nullptr;
  QLineEdit* addressEdit_ = nullptr;
  QLineEdit* fatherEmployerEdit_ = nullptr;
  QLineEdit* motherEmployerEdit_ = nullptr;
  QPlainTextEdit* remarksEdit_ = nullptr;
  QLabel* photoLabel_ = nullptr;
  QLabel* ageLabel_ = nullptr;            // the age (岁, 月) beside the birth date
  QLabel* duplicateNumbersLabel_ = nullptr;  // numbers two children share, when any
  QPushButton* loadPhotoButton_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* modifyButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* backButton_ = nullptr;

  RecordEditor* editor_ = nullptr;
  bool listLoaded_ = false;
  bool photoLoaded_ = false;
  QByteArray loadedPhoto_;
  qint64 editedRowKey_ = -1;  // row being modified
  std::optional<Row> editedRow_;  // its stored values (the duplicate-number cancel restores them)
};
