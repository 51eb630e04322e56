#pragma once
#include <QDialog>
#include <optional>

#include "data/database.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class DateBox;
class QLineEdit;
class QPushButton;
class BackgroundRead;

// "体弱儿管理": the children whose examinations show a condition, with the follow-up
// interval, the next due date and whether it is overdue; follow-up notes per child.
// Children who left the register after three normal examinations are shown on request.
class AtRiskForm : public QDialog {
  Q_OBJECT
 public:
  explicit AtRiskForm(QWidget* parent = nullptr);
  // True while the register of an opening is still being worked out.
  bool loading() const;
  // Waits for that (tests).
  void waitUntilLoaded();

  QComboBox* classBox() const { return classBox_; }
  DataGrid* registerGrid() const { return registerGrid_; }
  DataGrid* notesGrid() const { return notesGrid_; }
  DateBox* noteDateEdit() const { return noteDateEdit_; }
  QLineEdit* noteTextEdit() const { return noteTextEdit_; }

 public Q_SLOTS:
  void onRefreshClicked();
  void onAddNoteClicked();
  void onPrintClicked();
  void onExportClicked();

 protected:
  void showEvent(QShowEvent* event) override;
  // 关闭 and the title-bar close ask about a follow-up note typed and not added.
  void done(int result) override;

 private:
  void showNotes();
  // The register is worked out from every examination of the kindergarten: at an opening
  // that runs on a connection of its own beside the window, which shows at once.
  void startLoading();
  void fitConditionColumn();  // the 体弱情况 column as wide as its longest text
  void onLoaded(const std::optional<Rows>& rows);

  BackgroundRead* loader_;

  QComboBox* classBox_;
  QCheckBox* showClosedCheck_;
  DataGrid* registerGrid_;
  DataGrid* notesGrid_;
  DateBox* noteDateEdit_;
  QLineEdit* noteTextEdit_;
  QPushButton* refreshButton_;
  QPushButton* addNoteButton_;
  QPushButton* printButton_;
  QPushButton* exportButton_;
  QPushButton* closeButton_;
};
