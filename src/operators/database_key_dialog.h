#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "数据库密码": an administrator gives the database its own key in place of the built-in
// one. A backup into the chosen folder comes first; the change is refused while another
// program holds the file.
class DatabaseKeyDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DatabaseKeyDialog(QWidget* parent = nullptr);

  QLineEdit* keyEdit() const { return keyEdit_; }
  QLineEdit* confirmEdit() const { return confirmEdit_; }
  QLineEdit* folderEdit() const { return folderEdit_; }

 public Q_SLOTS:
  void onChangeClicked();
  void onBrowseClicked();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* stateLabel_;
  QLineEdit* keyEdit_;
  QLineEdit* confirmEdit_;
  QLineEdit* folderEdit_;
  QPushButton* browseButton_;
  QPushButton* changeButton_;
  QPushButton* closeButton_;
};
