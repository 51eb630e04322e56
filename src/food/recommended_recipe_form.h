#pragma once
#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;
class AgeStepWidget;

// "推荐食谱": the recommended menu of an age step as a picture, printed.
class RecommendedRecipeForm : public QDialog {
  Q_OBJECT
 public:
  explicit RecommendedRecipeForm(QWidget* parent = nullptr);
  // The picture file now shown (empty before the first one).
  QString shownPicture() const { return shownPicture_; }

 public Q_SLOTS:
  void FormShow();
  void onBrowseClicked();  // "浏览" and a click on an age step
  void onPrintClicked();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void scalePicture();

  AgeStepWidget* ageSteps_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* returnButton_ = nullptr;
  QLabel* pictureArea_ = nullptr;
  QPixmap picture_;
  QString shownPicture_;
};
