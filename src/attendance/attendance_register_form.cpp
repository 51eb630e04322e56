/*
 * The 出勤登记 dialog: the user picks a class and a day, and the table lists that class's children
 * with presence, meal ticks, absence reason, symptom, temperature and morning check. Each row
 * comes from the child's saved record for that day, or else a blank entry carrying the ticked
 * served meals. load builds the rows and their combo boxes, and showRow sets one row from an
 * entry. applyPresence, onCellChanged and onServedMealsChanged keep a row's parts consistent as
 * the user edits. filling_ and signal blockers keep programmatic changes from setting dirty_, and
 * changing class or day or closing goes through SettleUnsavedWork with pending() and save().
 */
#include "attendance/attendance_register_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/user_action.h"
#include "widgets/date_box.h"
#include "widgets/working_window.h"

namespace {
// Messages given to FailOnDbError when reading or writing the register fails.
const char* const kReadFailed = "读取出勤记录时数据库出错！";
const char* const kSaveFailed = "保存出勤记录时数据库出错！";

// Each choice starts with an empty item, so index 0 means nothing chosen; applyPresence clears a
// box by setting index 0.
QComboBox* MakeChoice(const QStringList& names, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItem(QString());
  box->addItems(names);
  return box;
}

// Without ItemIsEditable, the number and name can be selected but not typed over.
QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// User-checkable but not editable: the cell holds only a tick, and toggling it raises cellChanged,
// which onCellChanged handles.
QTableWidgetItem* TickItem(bool ticked) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  return item;
}
}  // namespace

AttendanceRegisterForm::AttendanceRegisterForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("出勤登记"));
  resize(1000, 640);

  classBox_ = new QComboBox(this);
  classBox_->setObjectName(QStringLiteral("classBox"));
  classBox_->setMinimumWidth(90);
  classBox_->setMaxVisibleItems(20);
  dayBox_ = new DateBox(this);
  dayBox_->setObjectName(QStringLiteral("dayBox"));
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("班级"), this));
  top->addWidget(classBox_);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("日期"), this));
  top->addWidget(dayBox_);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("供餐："), this));
  // The served-meal boxes start from the default group meal shares; load reads them later to give
  // the meals of a child without a saved record.
  const MealShares served = DefaultGroupMealShares();
  for (int m = 0; m < kMealCount; ++m) {
    servedBoxes_[m] = new QCheckBox(MealName(m), this);
    servedBoxes_[m]->setChecked(served.ticked[m]);
    top->addWidget(servedBoxes_[m]);
  }
  top->addStretch();

  // Column order is number, name, presence, one column per meal from kFirstMealColumnOfList, then
  // reason, symptom, temperature and finding; the titles below follow that order, so the column
  // constants must match it.
  list_ = new QTableWidget(0, kColumnCount, this);
  list_->setObjectName(QStringLiteral("attendanceList"));
  QStringList titles{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("出勤")};
  for (int m = 0; m < kMealCount; ++m) titles << MealName(m);
  titles << QStringLiteral("缺勤原因") << QStringLiteral("症状") << QStringLiteral("体温(℃)") << QStringLiteral("晨检");
  list_->setHorizontalHeaderLabels(titles);
  list_->verticalHeader()->setVisible(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setColumnWidth(kNumberColumn, 60);
  list_->setColumnWidth(kNameColumn, 90);
  list_->setColumnWidth(kPresentColumn, 50);
  for (int m = 0; m < kMealCount; ++m) list_->setColumnWidth(kFirstMealColumnOfList + m, 50);
  list_->setColumnWidth(kReasonColumn, 90);
  list_->setColumnWidth(kSymptomColumn, 80);
  list_->setColumnWidth(kTemperatureColumn, 70);
  list_->setColumnWidth(kFindingColumn, 80);
  list_->horizontalHeader()->setStretchLastSection(true);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("summaryLabel"));
  allPresentButton_ = new QPushButton(QStringLiteral("全部出勤"), this);
  saveButton_ = new QPushButton(QStringLiteral("保存"), this);
  closeButton_ = new QPushButton(QStringLiteral("返回"), this);
  // Not auto-default, so pressing Enter while editing does not press one of these buttons.
  for (QPushButton* b : {allPresentButton_, saveButton_, closeButton_}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(summary_, 1);
  buttons->addWidget(allPresentButton_);
  buttons->addWidget(saveButton_);
  buttons->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addWidget(new QLabel(QStringLiteral("体温37.3℃及以上标红，列入因病缺勤追踪。"), this));
  layout->addLayout(buttons);

  // Class and day changes both go to onDayOrClassChosen, which settles unsaved work before
  // reloading.
  connectAction(classBox_, &QComboBox::currentIndexChanged, this, &AttendanceRegisterForm::onDayOrClassChosen);
  connectAction(dayBox_, &DateBox::dateChanged, this, &AttendanceRegisterForm::onDayOrClassChosen);
  for (QCheckBox* box : servedBoxes_)
    connectAction(box, &QCheckBox::toggled, this, &AttendanceRegisterForm::onServedMealsChanged);
  connectAction(list_, &QTableWidget::cellChanged, this, &AttendanceRegisterForm::onCellChanged);
  connectAction(allPresentButton_, &QPushButton::clicked, this, &AttendanceRegisterForm::onAllPresentClicked);
  connectAction(saveButton_, &QPushButton::clicked, this, &AttendanceRegisterForm::onSaveClicked);
  // reject ends in done, so closing with this button also settles unsaved work there.
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  KeepOpenOnEscape(this);
}

void AttendanceRegisterForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Reloads only on a show the program asks for; a spontaneous show, such as the window system
  // restoring the window, keeps the current table and its edits.
  if (!e->spontaneous()) runUserAction([&] { onOpened(); });
}

void AttendanceRegisterForm::onOpened() {
  const QStringList classes =
      FailOnDbError(QString::fromUtf8(kReadFailed), [] { return AttendanceClasses(Db()); });
  {
    // Signals are blocked so that clearing and refilling the boxes does not call
    // onDayOrClassChosen halfway through; load runs once at the end.
    const QSignalBlocker blockClass(classBox_), blockDay(dayBox_);
    const QString current = classBox_->currentText();
    classBox_->clear();
    classBox_->addItems(classes);
    // A class still listed after the refill stays chosen; otherwise the box is left on the first
    // class added.
    if (classes.contains(current)) classBox_->setCurrentText(current);
    dayBox_->setDate(Today());
  }
  dirty_ = false;
  load();
}

void AttendanceRegisterForm::done(int result) {
  bool mayGo = true;
  // SettleUnsavedWork decides whether the dialog may close, given a check for pending work and the
  // save; when it answers false the dialog stays open.
  runUserAction([&] { mayGo = SettleUnsavedWork({[this] { return pending(); }, [this] { save(); }, [] {}}); });
  if (mayGo) QDialog::done(result);
}

void AttendanceRegisterForm::onDayOrClassChosen() {
  // Nothing to do when the boxes still name the shown class and day, for example after the restore
  // below or after reselecting the same entry.
  if (classBox_->currentText() == shownClass_ && dayBox_->date() == shownDay_) return;
  if (!SettleUnsavedWork({[this] { return pending(); }, [this] { save(); }, [] {}})) {
    // The shown day keeps its unsaved work: the choice goes back to it.
    const QSignalBlocker blockClass(classBox_), blockDay(dayBox_);
    classBox_->setCurrentText(shownClass_);
    dayBox_->setDate(shownDay_);
    return;
  }
  dirty_ = false;
  load();
}

void AttendanceRegisterForm::load() {
  // Blocking the list's signals and setting filling_ means building rows raises no cellChanged or
  // combo handler that would set dirty_.
  const QSignalBlocker block(list_);
  filling_ = true;
  // Removing the rows also removes their cell widgets, so the combo boxes are made anew on each
  // load.
  list_->setRowCount(0);
  shownClass_ = classBox_->currentText();
  shownDay_ = dayBox_->date();
  dirty_ = false;
  // A day that AttendanceDayProblem refuses against today shows its reason in the summary and
  // leaves the table empty; an empty class leaves the table empty with no message.
  const QString problem = AttendanceDayProblem(shownDay_, Today());
  if (shownClass_.isEmpty() || !problem.isEmpty()) {
    summary_->setText(problem);
    // filling_ is cleared before FailWith so the form does not go on ignoring edits.
    filling_ = false;
    if (!problem.isEmpty()) FailWith(problem);
    return;
  }
  // The children on the class roll for that day and the records already saved for it, read under
  // one error message.
  const auto [children, saved] = FailOnDbError(QString::fromUtf8(kReadFailed), [&] {
    return std::make_pair(ChildrenOfClassOn(Db(), shownClass_, shownDay_),
                          AttendanceOfClassDay(Db(), shownClass_, shownDay_));
  });
  // The six served-meal boxes in meal order; a child with no saved record gets these meals.
  const MealMask served = MaskOfTicked({servedBoxes_[0]->isChecked(), servedBoxes_[1]->isChecked(),
                                        servedBoxes_[2]->isChecked(), servedBoxes_[3]->isChecked(),
                                        servedBoxes_[4]->isChecked(), servedBoxes_[5]->isChecked()});
  list_->setRowCount(static_cast<int>(children.size()));
  for (int row = 0; row < static_cast<int>(children.size()); ++row) {
    const ClassDayChild& child = children[row];
    list_->setItem(row, kNumberColumn, ReadOnlyItem(child.number));
    list_->setItem(row, kNameColumn, ReadOnlyItem(child.name));
    auto* reason = MakeChoice(AbsenceReasons(), list_);
    auto* symptom = MakeChoice(SickLeaveSymptoms(), list_);
    auto* finding = MakeChoice(MorningCheckFindings(), list_);
    list_->setCellWidget(row, kReasonColumn, reason);
    list_->setCellWidget(row, kSymptomColumn, symptom);
    list_->setCellWidget(row, kFindingColumn, finding);
    AttendanceEntry entry;
    entry.number = child.number;
    entry.meals = served;
    // A saved record for the child replaces the default entry whole; if the number appears twice,
    // the last match wins.
    for (const AttendanceEntry& s : saved)
      if (s.number == child.number) entry = s;
    showRow(row, entry);
    // Each handler is bound to its row index, which stays valid because only load rebuilds rows,
    // and it replaces the boxes as it does. Only a reason change re-applies presence, which clears
    // the symptom or enables it.
    for (QComboBox* box : {reason, symptom, finding})
      connectAction(box, &QComboBox::currentIndexChanged, this, [this, row, box] {
        if (filling_) return;
        dirty_ = true;
        if (box == list_->cellWidget(row, kReasonColumn)) applyPresence(row, false);
      });
  }
  filling_ = false;
  // The summary tells whether the day already has saved records.
  summary_->setText(saved.empty() ? QStringLiteral("%1 %2：%3名幼儿，本日尚未登记")
                                        .arg(shownClass_, shownDay_.toString(Qt::ISODate))
                                        .arg(children.size())
                                  : QStringLiteral("%1 %2：%3名幼儿，已登记")
                                        .arg(shownClass_, shownDay_.toString(Qt::ISODate))
                                        .arg(children.size()));
}

void AttendanceRegisterForm::showRow(int row, const AttendanceEntry& entry) {
  list_->setItem(row, kPresentColumn, TickItem(entry.present));
  for (int m = 0; m < kMealCount; ++m) {
    // A meal shows ticked only for a present child whose meal mask includes it; the columns of
    // meals not served are hidden.
    list_->setItem(row, kFirstMealColumnOfList + m, TickItem(entry.present && AteMeal(entry.meals, m)));
    list_->setColumnHidden(kFirstMealColumnOfList + m, !servedBoxes_[m]->isChecked());
  }
  auto* reason = static_cast<QComboBox*>(list_->cellWidget(row, kReasonColumn));
  auto* symptom = static_cast<QComboBox*>(list_->cellWidget(row, kSymptomColumn));
  auto* finding = static_cast<QComboBox*>(list_->cellWidget(row, kFindingColumn));
  // setCurrentText with a text that is not in the box leaves the leading empty item chosen, so a
  // saved text outside the current list shows as blank.
  reason->setCurrentText(entry.absence);
  symptom->setCurrentText(entry.symptom);
  finding->setCurrentText(entry.finding);
  list_->setItem(row, kTemperatureColumn,
                 new QTableWidgetItem(entry.temperatureTenths ? TemperatureText(*entry.temperatureTenths) : QString()));
  // The reason is editable only for an absent child, and the symptom only for a sick leave.
  reason->setEnabled(!entry.present);
  symptom->setEnabled(!entry.present && entry.absence == kSickLeave);
  markTemperature(row);
}

void AttendanceRegisterForm::applyPresence(int row, bool fromPresentTick) {
  // filling_ is set while the boxes change, so the combo handlers return early instead of calling
  // back into applyPresence. It is then restored, because callers may already be filling.
  const bool wasFilling = filling_;
  filling_ = true;
  const QSignalBlocker block(list_);
  const bool present = list_->item(row, kPresentColumn)->checkState() == Qt::Checked;
  auto* reason = static_cast<QComboBox*>(list_->cellWidget(row, kReasonColumn));
  auto* symptom = static_cast<QComboBox*>(list_->cellWidget(row, kSymptomColumn));
  // Only a change of the presence tick resets the meals: a present child gets every served meal
  // and an absent child none, and a present child loses any reason.
  if (fromPresentTick) {
    for (int m = 0; m < kMealCount; ++m)
      list_->item(row, kFirstMealColumnOfList + m)
          ->setCheckState(present && servedBoxes_[m]->isChecked() ? Qt::Checked : Qt::Unchecked);
    if (present) reason->setCurrentIndex(0);
  }
  // A present child, or an absence other than sick leave, has no symptom.
  if (present) symptom->setCurrentIndex(0);
  if (reason->currentText() != kSickLeave) symptom->setCurrentIndex(0);
  reason->setEnabled(!present);
  symptom->setEnabled(!present && reason->currentText() == kSickLeave);
  filling_ = wasFilling;
}

void AttendanceRegisterForm::markTemperature(int row) {
  QTableWidgetItem* item = list_->item(row, kTemperatureColumn);
  // ParseTemperature gives nothing for text it rejects; such text is left unmarked here and
  // refused by entries() on save.
  const auto tenths = ParseTemperature(item->text());
  const bool fever = tenths && IsFever(*tenths);
  // Blocked because changing colours raises cellChanged, which would call back into onCellChanged.
  const QSignalBlocker block(list_);
  item->setForeground(fever ? QBrush(Qt::red) : QBrush());
  item->setBackground(fever ? QBrush(QColor(255, 224, 224)) : QBrush());
}

void AttendanceRegisterForm::onCellChanged(int row, int column) {
  if (filling_) return;
  dirty_ = true;
  if (column == kPresentColumn) applyPresence(row, true);
  // The meal columns lie between the presence and reason columns, so ticking any meal of an absent
  // child marks the child present.
  if (column > kPresentColumn && column < kReasonColumn &&
      list_->item(row, column)->checkState() == Qt::Checked &&
      list_->item(row, kPresentColumn)->checkState() != Qt::Checked) {
    // A meal eaten means the child came.
    const QSignalBlocker block(list_);
    list_->item(row, kPresentColumn)->setCheckState(Qt::Checked);
    applyPresence(row, false);
  }
  // Each temperature edit re-colours the cell at once, as IsFever judges the parsed value.
  if (column == kTemperatureColumn) markTemperature(row);
}

// Hides the column of each meal not served and re-ticks every meal cell from presence alone, so a
// present child's untick of a served meal is undone. dirty_ is set only when some tick actually
// changes.
void AttendanceRegisterForm::onServedMealsChanged() {
  const QSignalBlocker block(list_);
  for (int m = 0; m < kMealCount; ++m) {
    const bool served = servedBoxes_[m]->isChecked();
    list_->setColumnHidden(kFirstMealColumnOfList + m, !served);
    for (int row = 0; row < list_->rowCount(); ++row) {
      const bool present = list_->item(row, kPresentColumn)->checkState() == Qt::Checked;
      QTableWidgetItem* item = list_->item(row, kFirstMealColumnOfList + m);
      const Qt::CheckState wanted = served && present ? Qt::Checked : Qt::Unchecked;
      if (item->checkState() != wanted) {
        item->setCheckState(wanted);
        dirty_ = true;
      }
    }
  }
}

// Only absent rows change, each as if its presence tick had been clicked: served meals are ticked,
// and reason and symptom are cleared. dirty_ is set even when every row was already present.
void AttendanceRegisterForm::onAllPresentClicked() {
  {
    const QSignalBlocker block(list_);
    for (int row = 0; row < list_->rowCount(); ++row) {
      if (list_->item(row, kPresentColumn)->checkState() == Qt::Checked) continue;
      list_->item(row, kPresentColumn)->setCheckState(Qt::Checked);
      applyPresence(row, true);
    }
  }
  dirty_ = true;
}

// Reads the table back in row order. Meals are kept only for a present child, the reason only for
// an absent one, and the symptom only for a sick leave, so disabled or leftover choices are not
// saved; temperature and finding are read for every row.
std::vector<AttendanceEntry> AttendanceRegisterForm::entries() const {
  std::vector<AttendanceEntry> out;
  for (int row = 0; row < list_->rowCount(); ++row) {
    AttendanceEntry e;
    e.number = list_->item(row, kNumberColumn)->text();
    e.className = shownClass_;
    e.present = list_->item(row, kPresentColumn)->checkState() == Qt::Checked;
    std::array<bool, kMealCount> ate{};
    for (int m = 0; m < kMealCount; ++m)
      ate[m] = e.present && list_->item(row, kFirstMealColumnOfList + m)->checkState() == Qt::Checked;
    e.meals = MaskOfTicked(ate);
    if (!e.present) {
      e.absence = static_cast<QComboBox*>(list_->cellWidget(row, kReasonColumn))->currentText();
      if (e.absence == kSickLeave)
        e.symptom = static_cast<QComboBox*>(list_->cellWidget(row, kSymptomColumn))->currentText();
    }
    // A blank temperature stays unset; any other text must parse, or the save stops with the
    // child's number and name.
    const QString temperature = list_->item(row, kTemperatureColumn)->text().trimmed();
    if (!temperature.isEmpty()) {
      e.temperatureTenths = ParseTemperature(temperature);
      if (!e.temperatureTenths)
        FailWith(QStringLiteral("%1 %2：体温必须在34.0到43.0℃之间，保留一位小数")
                     .arg(e.number, list_->item(row, kNameColumn)->text()));
    }
    e.finding = static_cast<QComboBox*>(list_->cellWidget(row, kFindingColumn))->currentText();
    out.push_back(e);
  }
  return out;
}

void AttendanceRegisterForm::save() {
  // With no class chosen the table is empty and there is nothing to save under.
  if (shownClass_.isEmpty()) FailWith(QStringLiteral("请选择班级"));
  const std::vector<AttendanceEntry> list = entries();
  // SaveClassDay answers a refusal as text, which FailWith then reports; dirty_ is cleared only
  // after both the database call and that check have passed.
  const QString problem = FailOnDbError(QString::fromUtf8(kSaveFailed),
                                        [&] { return SaveClassDay(Db(), shownClass_, shownDay_, list); });
  if (!problem.isEmpty()) FailWith(problem);
  dirty_ = false;
}

// The summary counts the present ticks in the table, which save has just written out.
void AttendanceRegisterForm::onSaveClicked() {
  save();
  int present = 0;
  for (int row = 0; row < list_->rowCount(); ++row)
    if (list_->item(row, kPresentColumn)->checkState() == Qt::Checked) ++present;
  summary_->setText(QStringLiteral("%1 %2：%3名幼儿，出勤%4名，已保存")
                        .arg(shownClass_, shownDay_.toString(Qt::ISODate))
                        .arg(list_->rowCount())
                        .arg(present));
}
