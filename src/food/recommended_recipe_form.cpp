/*
 * Shows the recommended-menu picture of the chosen age step and prints it through the "推荐模板"
 * report. onBrowseClicked reads the file into picture_ and enables "打印"; scalePicture fits that
 * pixmap to the label whenever the picture or the window size changes. onPrintClicked sends only
 * the chosen step's picture to the report and then disables "打印" until the next browse, so each
 * print needs a picture that was just loaded.
 */
#include "food/recommended_recipe_form.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/messages.h"
#include "data/paths.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "food/age_step_widget.h"
#include "food/recipe_template_rules.h"

namespace {
constexpr int kReportPictureWidth = 600;  // pixels of the printed picture
}

// Builds the age-step list and the three buttons above a picture area that takes up all the space
// left over.
RecommendedRecipeForm::RecommendedRecipeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RecommendedRecipeForm"));
  setWindowTitle(QStringLiteral("推荐食谱"));
  setModal(true);
  resize(760, 620);

  ageSteps_ = new AgeStepWidget(this);
  browseButton_ = new QPushButton(QStringLiteral("浏览"), this);
  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  returnButton_ = new QPushButton(QStringLiteral("返回"), this);
  // With autoDefault off, Enter in the dialog presses none of these buttons.
  for (QPushButton* b : {browseButton_, printButton_, returnButton_}) b->setAutoDefault(false);
  pictureArea_ = new QLabel(this);
  pictureArea_->setObjectName(QStringLiteral("pictureArea"));
  pictureArea_->setAlignment(Qt::AlignCenter);
  pictureArea_->setMinimumSize(200, 150);
  // With the Ignored policy the label's size does not follow the pixmap, so a large picture cannot
  // force the window to grow and the label can shrink below the picture.
  pictureArea_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(browseButton_);
  buttons->addWidget(printButton_);
  buttons->addWidget(returnButton_);
  auto* top = new QHBoxLayout;
  top->addWidget(ageSteps_, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pictureArea_, 1);

  // A click on an age step loads its picture at once, the same as "浏览".
  connectAction(ageSteps_, &AgeStepWidget::stepClicked, this, &RecommendedRecipeForm::onBrowseClicked);
  connectAction(browseButton_, &QPushButton::clicked, this, &RecommendedRecipeForm::onBrowseClicked);
  connectAction(printButton_, &QPushButton::clicked, this, &RecommendedRecipeForm::onPrintClicked);
  connect(returnButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void RecommendedRecipeForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show started by the program runs FormShow; a spontaneous show coming from the window
  // system, such as restoring the window, keeps the step and picture already on screen.
  if (!e->spontaneous()) runUserAction([&] { FormShow(); });
}

void RecommendedRecipeForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  scalePicture();
}

// "打印" is disabled first and is enabled again only when the first step's picture loads, so a
// missing file leaves printing off.
void RecommendedRecipeForm::FormShow() {
  printButton_->setEnabled(false);
  ageSteps_->setCurrent(0);
  onBrowseClicked();
}

void RecommendedRecipeForm::onBrowseClicked() {
  // An out-of-range step gives an empty file name, so the path is only the folder and the read
  // fails with the message below.
  const QString path = PicturesDir() + RecipePictureFile(ageSteps_->current());
  QImageReader reader(path);
  const QImage image = reader.read();
  // The previous picture stays and "打印" keeps its state.
  if (image.isNull())
    FailWith(QStringLiteral("无法打开推荐食谱图片“%1”，请检查文件是否存在").arg(QDir::toNativeSeparators(path)));
  // picture_ keeps the picture at full size; the label gets a scaled copy, so each resize scales
  // from the original and not from an earlier, smaller copy.
  picture_ = QPixmap::fromImage(image);
  shownPicture_ = path;
  scalePicture();
  printButton_->setEnabled(true);
}

void RecommendedRecipeForm::scalePicture() {
  if (picture_.isNull()) return;
  // Scales to the label's current size while keeping the aspect ratio; for example a 1200×800
  // picture in a 600×600 area becomes 600×400.
  pictureArea_->setPixmap(picture_.scaled(pictureArea_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Loads the report template or fails, then fills the picture objects so that only the chosen step
// has a picture.
void RecommendedRecipeForm::onPrintClicked() {
  auto report = std::make_shared<ReportTemplate>();
  LoadReportOrFail(*report, QStringLiteral("推荐模板"), QStringLiteral("Memo1"), QStringLiteral("打印时间"));
  const int chosen = ageSteps_->current();
  // Every "PictureN" object is cleared first, so the template prints the chosen step's picture
  // alone.
  for (int step = 0; step < RecipeAgeSteps().size(); ++step) report->setPicture(RecipePictureObject(step), QString());
  // The picture file is named again here rather than taken from picture_, and it is printed 600
  // pixels wide.
  report->setPicture(RecipePictureObject(chosen), PicturesDir() + RecipePictureFile(chosen), kReportPictureWidth);
  PreviewOptions options;
  options.caption = QStringLiteral("推荐食谱");
  ShowPrintPreview(report, options, this);
  // After a preview the same picture cannot be printed again until a browse or a step click loads
  // it again.
  printButton_->setEnabled(false);
}
