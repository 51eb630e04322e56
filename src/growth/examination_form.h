#pragma once
#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

#include "data/database.h"
#include "growth/examination_rules.h"
#include "widgets/record_editor.h"

class QAction;
class QCheckBox;
class QComboBox;
class DateBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class DataGrid;
class NavigatorBar;
class ExaminationNumberDialog;

// "体格检查": searches examinations joined to the register, adds, edits, rates, deletes,
// prints and exports them, and opens the growth charts and the rating distribution.
// Widgets carry object names (measure boxes and finding pickers by their column) so that
// tests can drive them as a user would.
class ExaminationForm : public QDialog {
  Q_OBJECT
 public:
  explicit ExaminationForm(QWidget* parent = nullptr);

  RecordEditor::State state() const { return editor_->state(); }
  // Browsing the examination just saved, or the one whose change was just cancelled:
  // 取消 stays enabled and shows it afresh from the list.
  bool justSaved() const { return !editor_->editing() && justSaved_; }
  DataGrid* examinationList() const { return list_; }

 public Q_SLOTS:
  void search();                     // 查询(&Q), 刷新
  void showDetailPage();             // double click, 修改
  void showSearchPage();
  void onAddClicked();               // 增加
  void onEditClicked();              // 编辑
  void onSaveClicked();              //  保存
  void onCancelClicked();            // 取消
  void onDeleteClicked();            // 删除 (detail page)
  void onListDeleteClicked();        // pop-up 删除
  void onPrintListClicked();         // tool bar 打印
  void onExportClicked();            // tool bar 表格
  void onPrintSheetClicked();        // 打印体检表
  void onWeightChartClicked();       // 体重生长发育评价
  void onHeightChartClicked();       // 身高生长发育评价
  void onWeightDistributionClicked();  // 体重分析比较
  void onHeightDistributionClicked();  // 身高生长比较

 protected:
  void showEvent(QShowEvent* e) override;
  // 返回 and the title-bar close ask about an examination being typed.
  void done(int result) override;

 private:
  QWidget* buildSearchPage();
  void buildList(QWidget* page);
  QWidget* buildDetailPage();
  QWidget* buildChildGroup(QWidget* page);
  QWidget* buildInputPanel(QWidget* page);
  QWidget* buildRatingGroup(QWidget* page);
  void setUpEditor(QWidget* searchPage, QWidget* detailPage);
  void browse(bool justSaved);
  void fillChild(const Row& child);
  void clearChild();
  void fillExamination(const std::optional<Row>& exam);
  void resetInputsForNew();
  void showRatings(const std::optional<Row>& exam);
  void loadCurrentListRow();
  void moveListToId(qint64 id);
  void checkListForOutput() const;
  void openChart(int mode);
  void openDistribution(int mode);
  QHash<QString, QVariant> readInputs() const;

  // search page
  QTabWidget* pages_;
  QComboBox* statusBox_;
  QCheckBox* dateRangeCheck_;
  DateBox* fromDate_;
  DateBox* toDate_;
  QCheckBox* boyCheck_;
  QCheckBox* girlCheck_;
  QComboBox* classBox_;
  QLineEdit* nameBox_;
  DataGrid* list_;
  NavigatorBar* navigator_;
  QMenu* listMenu_;
  QLabel* analysingPanel_;  // "正  在  分  析"
  // detail page
  QHash<QString, QLineEdit*> childBoxes_;  // StudentInfo column -> read-only box
  QLabel* photo_;
  QWidget* inputPanel_;
  DateBox* examDate_;
  QHash<QString, QLineEdit*> measureBoxes_;  // TGFY column -> box
  QHash<QString, QComboBox*> findingBoxes_;  // TGFY column -> picker
  QPlainTextEdit* remarksBox_;
  QPlainTextEdit* unitBox_;
  QHash<QString, QLabel*> ratingLabels_;  // rating or z-score column -> label
  QPushButton* weightChartButton_;
  QPushButton* heightChartButton_;
  QPushButton* printSheetButton_;
  QPushButton* addButton_;
  QPushButton* editButton_;
  QPushButton* deleteButton_;
  QPushButton* saveButton_;
  QPushButton* cancelButton_;
  ExaminationNumberDialog* numberDialog_;

  RecordEditor* editor_;
  bool justSaved_ = false;
  ExaminationSearch search_;
  bool searched_ = false;
  qint64 examId_ = -1;        // the examination on the detail page; -1 for a new one
  QString childNumber_;       // its child
  QString rememberedUnit_;    // 体检单位 of the last examination saved here
  std::shared_ptr<GrowthReference> reference_;  // the rating tables, read once per opening
};
