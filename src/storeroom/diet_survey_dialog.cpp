/*
 * Asks for a survey period in a modal dialog and carries the survey it reads into the shared group
 * analysis window. The dialog reads the survey itself when OK is pressed. OpenDietSurvey then
 * shows the group analysis form and fills it from a zero-delay timer, so the fill runs inside the
 * form's own event loop.
 */
#include "storeroom/diet_survey_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "analysis/group_analysis_form.h"
#include "analysis/group_report.h"
#include "widgets/shared_form.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "widgets/date_box.h"

DietSurveyDialog::DietSurveyDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DietSurveyDialog"));
  setWindowTitle(QStringLiteral("膳食调查（记账法）"));
  setModal(true);
  const QDate today = Today();
  const QDate monthStart(today.year(), today.month(), 1);
  // Both boxes default to the whole previous month: on any day of month M, "from" is the first of
  // M−1 and "to" is the day before the first of M.
  fromBox_ = new DateBox(monthStart.addMonths(-1), this);
  fromBox_->setObjectName(QStringLiteral("fromBox"));
  toBox_ = new DateBox(monthStart.addDays(-1), this);
  toBox_->setObjectName(QStringLiteral("toBox"));
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  ok->setDefault(true);  // Enter after typing the dates
  auto* note = new QLabel(QStringLiteral("按库房的膳食出库和出勤人日数计算每人每日摄入量；\n"
                                         "群体分析窗口将填好各年龄的人数和食物。"),
                          this);
  auto* days = new QHBoxLayout;
  days->addWidget(new QLabel(QStringLiteral("日期从"), this));
  days->addWidget(fromBox_);
  days->addWidget(new QLabel(QStringLiteral("到"), this));
  days->addWidget(toBox_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(days);
  layout->addWidget(note);
  layout->addLayout(buttons);
  connectAction(ok, &QPushButton::clicked, this, &DietSurveyDialog::onOkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DietSurveyDialog::onOkClicked() {
  // accept() is reached only after both dates read and ReadDietSurvey returns, so survey() is
  // filled whenever the dialog was accepted.
  survey_ = ReadDietSurvey(Db(), fromBox_->dateOrFail(), toBox_->dateOrFail());
  accept();
}

void FillGroupAnalysisFromSurvey(GroupAnalysisForm& form, const DietSurvey& survey) {
  // The survey's intake rows are stored in the database before the window's grid is touched.
  FailOnDbError(QStringLiteral("保存食物信息时数据库出错！"), [&] { ReplaceIntakeRows(Db(), survey.rows); });
  // Every cell from kFirstMealColumn on is blanked before the age range and entry mode change, and
  // refilled from survey.setup.cells afterwards. Columns before kFirstMealColumn are left as they
  // are.
  for (int c = kFirstMealColumn; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) form.setCell(r, c, QString());
  form.setStartDate(survey.from);
  form.setYoungestAge(survey.setup.youngest);
  form.setOldestAge(survey.setup.oldest);
  form.setPerDayEntry(false);
  form.setPerMealEntry(true);
  for (int c = kFirstMealColumn; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) form.setCell(r, c, survey.setup.cells[r][c]);
  // The form moves to its next step only with all cells in place; the period note is set after
  // that step.
  form.nextStep();
  form.setPeriodNote(survey.note());
}

void OpenDietSurvey(QWidget* main) {
  DietSurveyDialog dialog(main);
  // A cancelled dialog opens nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  auto* form = SharedForm<GroupAnalysisForm>(main);
  const DietSurvey survey = dialog.survey();
  // The window empties itself when it is shown; the survey comes in after that.
  QTimer::singleShot(0, form, [form, survey] { runUserAction([&] { FillGroupAnalysisFromSurvey(*form, survey); }); });
  form->exec();
}
