#include "children/student_info_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "children/child_rules.h"
#include "children/child_store.h"
#include "children/roster_file.h"
#include "children/roster_import_dialog.h"
#include "children/roster_import_rules.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "growth/growth_rules.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"
#include "widgets/date_box.h"
#include "widgets/navigator_bar.h"
#include "widgets/working_window.h"

namespace {

// Drops the characters the name and address boxes never take, typed or pasted.
class DroppingValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    int before = 0;
    for (int i = 0; i < pos && i < input.size(); ++i)
      if (IsDroppedNameChar(input[i])) ++before;
    const QString kept = DropNameChars(input);
    if (kept != input) {
      input = kept;
      pos -= before;
    }
    return Acceptable;
  }
};

QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength, bool filtered) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  if (filtered) e->setValidator(new DroppingValidator(e));
  return e;
}

DateBox* makeDateEdit(QWidget* parent, const char* name) {
  auto* d = new DateBox(parent);
  d->setObjectName(QString::fromLatin1(name));
  return d;
}

QPushButton* makeButton(QWidget* parent, const QString& text, const char* name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

std::optional<QDate> DateOf(const Row& row, const QString& column) {
  const QDate d = QDate::fromString(row.text(column).left(10), Qt::ISODate);
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

}  // namespace

StudentInfoForm::StudentInfoForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("基本信息维护"));
  setModal(true);
  resize(1000, 640);
  pages_ = new QTabWidget(this);
  pages_->addTab(buildSearchPage(), QStringLiteral("查询"));
  pages_->addTab(buildDetailPage(), QStringLiteral("明细与编辑"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  connectActions();
  KeepOpenOnEscape(this);
  setState(EditState::Browse);
  setDetailEnabled(false);
}

QWidget* StudentInfoForm::buildSearchPage() {
  auto* page = new QWidget(this);
  presentRadio_ = new QRadioButton(QStringLiteral("现在园"), page);
  leftRadio_ = new QRadioButton(QStringLiteral("已离园"), page);
  presentRadio_->setChecked(true);
  auto* statusBox = new QGroupBox(QStringLiteral("状态"), page);
  auto* statusLayout = new QHBoxLayout(statusBox);
  statusLayout->addWidget(presentRadio_);
  statusLayout->addWidget(leftRadio_);

  maleCheck_ = new QCheckBox(QStringLiteral("男"), page);
  femaleCheck_ = new QCheckBox(QStringLiteral("女"), page);
  maleCheck_->setObjectName(QStringLiteral("maleCheck"));
  femaleCheck_->setObjectName(QStringLiteral("femaleCheck"));
  maleCheck_->setChecked(true);
  femaleCheck_->setChecked(true);
  auto* sexBox = new QGroupBox(QStringLiteral("性别"), page);
  auto* sexLayout = new QHBoxLayout(sexBox);
  sexLayout->addWidget(maleCheck_);
  sexLayout->addWidget(femaleCheck_);

  nameFilterEdit_ = new QLineEdit(page);
  nameFilterEdit_->setObjectName(QStringLiteral("nameFilterEdit"));
  nameFilterEdit_->setMaxLength(16);
  classFilterBox_ = new QComboBox(page);
  classFilterBox_->setObjectName(QStringLiteral("classFilterBox"));
  classFilterBox_->addItem(QStringLiteral("全部"));
  classFilterBox_->addItems(ClassCategories());
  classFilterBox_->setMaxVisibleItems(20);

  birthRangeCheck_ = new QCheckBox(QStringLiteral("选择出生年月"), page);
  birthRangeCheck_->setObjectName(QStringLiteral("birthRangeCheck"));
  bornFromEdit_ = makeDateEdit(page, "bornFromEdit");
  bornToEdit_ = makeDateEdit(page, "bornToEdit");
  bornFromEdit_->setDate(QDate(2000, 1, 1));
  bornFromEdit_->setEnabled(false);
  bornToEdit_->setEnabled(false);

  searchButton_ = makeButton(page, QStringLiteral("查询(&Q)"), "searchButton");
  closeButton_ = makeButton(page, QStringLiteral("返回(&B)"), "closeButton");
  importButton_ = makeButton(page, QStringLiteral("导入名单"), "importButton");

  auto* filter = new QGridLayout;
  filter->addWidget(statusBox, 0, 0, 2, 1);
  filter->addWidget(sexBox, 0, 1, 2, 1);
  filter->addWidget(new QLabel(QStringLiteral("幼儿姓名"), page), 0, 2);
  filter->addWidget(nameFilterEdit_, 0, 3);
  filter->addWidget(new QLabel(QStringLiteral("班级类别"), page), 1, 2);
  filter->addWidget(classFilterBox_, 1, 3);
  filter->addWidget(birthRangeCheck_, 0, 4);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("从"), page));
  range->addWidget(bornFromEdit_);
  range->addWidget(new QLabel(QStringLiteral("到"), page));
  range->addWidget(bornToEdit_);
  filter->addLayout(range, 1, 4);
  filter->addWidget(searchButton_, 0, 6);
  filter->addWidget(closeButton_, 1, 6);
  filter->addWidget(importButton_, 0, 7);
  filter->setColumnStretch(5, 1);

  duplicateNumbersLabel_ = new QLabel(page);
  duplicateNumbersLabel_->setObjectName(QStringLiteral("duplicateNumbersLabel"));
  duplicateNumbersLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
  duplicateNumbersLabel_->setWordWrap(true);
  duplicateNumbersLabel_->hide();

  grid_ = new DataGrid(page);
  grid_->setObjectName(QStringLiteral("childGrid"));
  QList<GridColumn> columns;
  for (const QString& c : ChildListColumns()) {
    GridColumn col{c, c, 80};
    if (c == QStringLiteral("编号") || c == QStringLiteral("性别") || c == QStringLiteral("状态")) col.width = 48;
    if (c.contains(QStringLiteral("工作单位")) || c == QStringLiteral("家庭住址") || c == QStringLiteral("备注"))
      col.width = 140;
    if (c == QStringLiteral("出生年月") || c == QStringLiteral("入园日期") || c == QStringLiteral("离园日期"))
      col.format = QStringLiteral("yyyy-MM-dd");
    columns << col;
  }
  grid_->setColumns(columns);
  grid_->setFrozenColumns(2);
  grid_->setMultiSelect(true);
  navigator_ = new NavigatorBar(grid_, page);
  printAction_ = navigator_->addButton(QStringLiteral("打印"));
  spreadsheetAction_ = navigator_->addButton(QStringLiteral("表格"));

  popupMenu_ = new QMenu(this);
  popupModify_ = popupMenu_->addAction(QStringLiteral("修改"));
  popupDelete_ = popupMenu_->addAction(QStringLiteral("删除"));
  popupRefresh_ = popupMenu_->addAction(QStringLiteral("刷新"));

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(filter);
  layout->addWidget(duplicateNumbersLabel_);
  layout->addWidget(navigator_);
  layout->addWidget(grid_, 1);
  return page;
}

QWidget* StudentInfoForm::buildDetailPage() {
  auto* page = new QWidget(this);
  detailPanel_ = new QWidget(page);
  numberEdit_ = makeEdit(detailPanel_, "numberEdit", kChildNumberWidth, false);
  numberEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), numberEdit_));
  classEdit_ = new QComboBox(detailPanel_);
  classEdit_->setObjectName(QStringLiteral("classEdit"));
  classEdit_->setEditable(true);
  classEdit_->addItems(ClassCategories());
  classEdit_->addItem(QString());
  classEdit_->setMaxVisibleItems(20);
  classEdit_->lineEdit()->setMaxLength(10);
  nameEdit_ = makeEdit(detailPanel_, "nameEdit", 16, true);
  maleRadio_ = new QRadioButton(QStringLiteral("男"), detailPanel_);
  femaleRadio_ = new QRadioButton(QStringLiteral("女"), detailPanel_);
  maleRadio_->setObjectName(QStringLiteral("maleRadio"));
  femaleRadio_->setObjectName(QStringLiteral("femaleRadio"));
  auto* sexGroup = new QButtonGroup(detailPanel_);
  sexGroup->addButton(maleRadio_);
  sexGroup->addButton(femaleRadio_);
  maleRadio_->setChecked(true);
  bornEdit_ = makeDateEdit(detailPanel_, "bornEdit");
  enteredEdit_ = makeDateEdit(detailPanel_, "enteredEdit");
  fatherEdit_ = makeEdit(detailPanel_, "fatherEdit", 10, true);
  motherEdit_ = makeEdit(detailPanel_, "motherEdit", 10, true);
  nativePlaceEdit_ = makeEdit(detailPanel_, "nativePlaceEdit", 40, true);
  phoneEdit_ = makeEdit(detailPanel_, "phoneEdit", 30, false);
  addressEdit_ = makeEdit(detailPanel_, "addressEdit", 50, true);
  fatherEmployerEdit_ = makeEdit(detailPanel_, "fatherEmployerEdit", 50, true);
  motherEmployerEdit_ = makeEdit(detailPanel_, "motherEmployerEdit", 50, true);
  remarksEdit_ = new QPlainTextEdit(detailPanel_);
  remarksEdit_->setObjectName(QStringLiteral("remarksEdit"));
  remarksEdit_->setMaximumHeight(70);
  // The photo stays outside the panel so that it is not greyed out while browsing.
  photoLabel_ = new QLabel(page);
  photoLabel_->setFixedSize(113, 129);
  photoLabel_->setFrameShape(QFrame::Box);
  photoLabel_->setAlignment(Qt::AlignCenter);
  loadPhotoButton_ = makeButton(page, QStringLiteral("载入照片"), "loadPhotoButton");

  auto* sexLayout = new QHBoxLayout;
  sexLayout->addWidget(maleRadio_);
  sexLayout->addWidget(femaleRadio_);
  sexLayout->addStretch();
  auto* form = new QGridLayout;
  auto label = [&](const QString& text, QWidget* buddy, int row, int col) {
    auto* l = new QLabel(text, detailPanel_);
    l->setBuddy(buddy);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(l, row, col);
    form->addWidget(buddy, row, col + 1);
  };
  label(QStringLiteral("编号"), numberEdit_, 0, 0);
  label(QStringLiteral("班级类别"), classEdit_, 0, 2);
  label(QStringLiteral("幼儿姓名"), nameEdit_, 1, 0);
  form->addWidget(new QLabel(QStringLiteral("性别"), detailPanel_), 1, 2, Qt::AlignRight);
  form->addLayout(sexLayout, 1, 3);
  // The age beside the birth date shows at once a date typed wrongly.
  ageLabel_ = new QLabel(detailPanel_);
  ageLabel_->setObjectName(QStringLiteral("ageLabel"));
  auto* bornRow = new QHBoxLayout;
  bornRow->addWidget(bornEdit_, 1);
  bornRow->addWidget(ageLabel_);
  {
    auto* l = new QLabel(QStringLiteral("出生年月"), detailPanel_);
    l->setBuddy(bornEdit_);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(l, 2, 0);
    form->addLayout(bornRow, 2, 1);
  }
  label(QStringLiteral("入园日期"), enteredEdit_, 2, 2);
  label(QStringLiteral("父亲姓名"), fatherEdit_, 3, 0);
  label(QStringLiteral("母亲姓名"), motherEdit_, 3, 2);
  label(QStringLiteral("籍贯"), nativePlaceEdit_, 4, 0);
  label(QStringLiteral("联系电话"), phoneEdit_, 4, 2);
  label(QStringLiteral("家庭住址"), addressEdit_, 5, 0);
  form->addWidget(addressEdit_, 5, 1, 1, 3);
  label(QStringLiteral("父亲工作单位"), fatherEmployerEdit_, 6, 0);
  form->addWidget(fatherEmployerEdit_, 6, 1, 1, 3);
  label(QStringLiteral("母亲工作单位"), motherEmployerEdit_, 7, 0);
  form->addWidget(motherEmployerEdit_, 7, 1, 1, 3);
  label(QStringLiteral("备注"), remarksEdit_, 8, 0);
  form->addWidget(remarksEdit_, 8, 1, 1, 3);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  auto* photoColumn = new QVBoxLayout;
  photoColumn->addWidget(photoLabel_);
  photoColumn->addWidget(loadPhotoButton_);
  photoColumn->addStretch();
  auto* panelLayout = new QHBoxLayout(detailPanel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addLayout(form);
  auto* body = new QHBoxLayout;
  body->addWidget(detailPanel_, 1);
  body->addSpacing(12);
  body->addLayout(photoColumn);

  addButton_ = makeButton(page, QStringLiteral("增加"), "addButton");
  modifyButton_ = makeButton(page, QStringLiteral("修改"), "modifyButton");
  saveButton_ = makeButton(page, QStringLiteral(" 保存"), "saveButton");
  deleteButton_ = makeButton(page, QStringLiteral("删除"), "deleteButton");
  cancelButton_ = makeButton(page, QStringLiteral("取消"), "cancelButton");
  backButton_ = makeButton(page, QStringLiteral("返回"), "backButton");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {addButton_, modifyButton_, saveButton_, deleteButton_, cancelButton_, backButton_})
    buttons->addWidget(b);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addLayout(body);
  layout->addStretch();
  return page;
}

void StudentInfoForm::connectActions() {
  connectAction(searchButton_, &QPushButton::clicked, this, &StudentInfoForm::onSearchClicked);
  connectAction(nameFilterEdit_, &QLineEdit::returnPressed, this, &StudentInfoForm::onSearchClicked);
  // The list follows the name as it is typed, unless an edit is open or a birth range
  // is being set (those wait for 查询 or Enter, which may ask or refuse).
  connectAction(nameFilterEdit_, &QLineEdit::textEdited, this, [this] {
    if (state_ == EditState::Browse && !birthRangeCheck_->isChecked()) onSearchClicked();
  });
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  connectAction(importButton_, &QPushButton::clicked, this, &StudentInfoForm::onImportClicked);
  connect(maleCheck_, &QCheckBox::toggled, this, [this](bool on) { onSexToggled(maleCheck_, on); });
  connect(femaleCheck_, &QCheckBox::toggled, this, [this](bool on) { onSexToggled(femaleCheck_, on); });
  connect(bornEdit_, &QLineEdit::textChanged, this, &StudentInfoForm::showAge);
  connect(birthRangeCheck_, &QCheckBox::toggled, this, [this](bool on) {
    bornFromEdit_->setEnabled(on);
    bornToEdit_->setEnabled(on);
  });
  connectAction(grid_, &DataGrid::rowDoubleClicked, this, &StudentInfoForm::showDetailPage);
  connect(grid_, &DataGrid::contextMenuRequested, this, [this](const QPoint& pos) {
    updatePopupMenu();
    popupMenu_->popup(pos);
  });
  connectAction(printAction_, &QAction::triggered, this, &StudentInfoForm::onPrintClicked);
  connectAction(spreadsheetAction_, &QAction::triggered, this, &StudentInfoForm::onSpreadsheetClicked);
  connectAction(popupModify_, &QAction::triggered, this, &StudentInfoForm::onPopupModify);
  connectAction(popupDelete_, &QAction::triggered, this, &StudentInfoForm::onPopupDelete);
  connectAction(popupRefresh_, &QAction::triggered, this, &StudentInfoForm::onSearchClicked);
  connectAction(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1) showDetailPage();
  });
  connectAction(numberEdit_, &QLineEdit::editingFinished, this, &StudentInfoForm::onNumberEdited);
  connectAction(loadPhotoButton_, &QPushButton::clicked, this, &StudentInfoForm::onLoadPhotoClicked);
  connectAction(addButton_, &QPushButton::clicked, this, &StudentInfoForm::onAddClicked);
  connectAction(modifyButton_, &QPushButton::clicked, this, &StudentInfoForm::onModifyClicked);
  connectAction(saveButton_, &QPushButton::clicked, this, &StudentInfoForm::onSaveClicked);
  connectAction(deleteButton_, &QPushButton::clicked, this, &StudentInfoForm::onDeleteClicked);
  connectAction(cancelButton_, &QPushButton::clicked, this, &StudentInfoForm::onCancelClicked);
  connect(backButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void StudentInfoForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) runUserAction([&] { onOpened(); });
}

bool StudentInfoForm::mayDropEdits() {
  return SettleUnsavedWork({[this] { return state_ != EditState::Browse; }, [this] { onSaveClicked(); },
                            [this] { onCancelClicked(); }});
}

void StudentInfoForm::done(int result) {
  if (!mayDropEdits()) return;
  dropPendingRow();
  setState(EditState::Browse);
  setDetailEnabled(false);
  grid_->setRows({});  // the list is closed with the window
  listLoaded_ = false;
  QDialog::done(result);
}

void StudentInfoForm::onOpened() {
  nameFilterEdit_->clear();
  dropPendingRow();
  setState(EditState::Browse);
  setDetailEnabled(false);
  pages_->setCurrentIndex(0);
  presentRadio_->setChecked(true);
  maleCheck_->setChecked(true);
  femaleCheck_->setChecked(true);
  classFilterBox_->setCurrentIndex(0);
  bornToEdit_->setDate(Today());
  birthRangeCheck_->setChecked(false);
  FailOnDbError(QStringLiteral("更新幼儿信息时数据库出错！"), [&] { ResetPromotedChildren(Db()); });
  onSearchClicked();
}

void StudentInfoForm::onSexToggled(QCheckBox* changed, bool checked) {
  QCheckBox* other = changed == maleCheck_ ? femaleCheck_ : maleCheck_;
  if (!checked && !other->isChecked()) other->setChecked(true);
}

void StudentInfoForm::onSearchClicked() {
  if (!mayDropEdits()) return;
  ChildSearch search;
  search.status = presentRadio_->isChecked() ? ChildStatus::Present : ChildStatus::Left;
  search.sexPattern = SexPattern(maleCheck_->isChecked(), femaleCheck_->isChecked());
  search.namePattern = ChildNamePattern(nameFilterEdit_->text());
  search.classPattern = ClassPattern(classFilterBox_->currentText());
  if (birthRangeCheck_->isChecked()) {
    const QDate from = bornFromEdit_->dateOrFail(), to = bornToEdit_->dateOrFail();
    if (to < from) FailWith(QStringLiteral("初始时间不能大于截止时间！"));
    search.bornFrom = from;
    search.bornTo = to;
  }
  dropPendingRow();
  setState(EditState::Browse);
  setDetailEnabled(false);
  listLoaded_ = false;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    grid_->setRowsGradually([&] { return OpenChildSearch(Db(), search); }, QStringLiteral("查询幼儿信息时出错!"));
  }
  grid_->setCurrentRow(0);
  listLoaded_ = true;
  showDuplicatedNumbers();
  nameFilterEdit_->setFocus();
}

void StudentInfoForm::showDuplicatedNumbers() {
  const QStringList shared =
      FailOnDbError(QStringLiteral("查询幼儿信息时出错!"), [&] { return DuplicatedChildNumbers(Db()); });
  duplicateNumbersLabel_->setText(DuplicatedNumbersText(shared));
  duplicateNumbersLabel_->setVisible(!shared.isEmpty());
}

void StudentInfoForm::showAge() { ageLabel_->setText(ChildAgeText(bornEdit_->date(), Today())); }

void StudentInfoForm::checkListForOutput() const {
  if (!listLoaded_) FailWith(QStringLiteral("请先查询出要导出的数据"));
  if (grid_->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
}

void StudentInfoForm::onPrintClicked() {
  checkListForOutput();
  auto report = std::make_shared<ReportTemplate>();
  LoadReportOrFail(*report, QStringLiteral("幼儿信息"), QStringLiteral("user"), QStringLiteral("幼儿信息"));
  Rows rows;
  for (const Row& r : grid_->rows())
    if (!r.isNull(QString::fromLatin1(kChildRowKey))) rows.push_back(r);  // never the unsaved row
  report->setRows(std::move(rows));
  PreviewOptions options;
  options.caption = QStringLiteral("幼儿信息");
  ShowPrintPreview(report, options, this);
}

void StudentInfoForm::onSpreadsheetClicked() {
  checkListForOutput();
  ExportGridToExcel(QStringLiteral("幼儿基本信息"), grid_);
}

void StudentInfoForm::onImportClicked() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("导入名单"), QString(),
                                                    QStringLiteral("名单 (*.xlsx *.csv);;所有文件 (*)"));
  if (!path.isEmpty()) importRosterFile(path);
}

void StudentInfoForm::importRosterFile(const QString& path) {
  if (state_ != EditState::Browse) FailWith(QStringLiteral("请先保存或取消正在编辑的幼儿信息。"));
  QString problem;
  const std::optional<RosterTable> table = ReadRosterFile(path, &problem);
  if (!table) FailWith(problem);
  const QSet<QString> registered =
      FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] { return RegisteredNameBirthKeys(Db()); });
  const QDate today = Today();
  const RosterCheck check = CheckRoster(*table, registered, today);
  if (!check.problem.isEmpty()) FailWith(check.problem);
  RosterImportDialog preview(
      check.rows, [&](bool mapClassNames) { return CheckRoster(*table, registered, today, mapClassNames).rows; }, this);
  if (preview.exec() != QDialog::Accepted) return;
  const QList<ChildRecord> good = GoodRosterChildren(preview.rows());
  const int skipped = static_cast<int>(preview.rows().size() - good.size());
  const AddChildrenResult added =
      FailOnDbError(QStringLiteral("导入名单时数据库出错，没有导入任何幼儿！"), [&] {
        Transaction tx(Db());
        const AddChildrenResult result = AddChildren(Db(), good);
        if (result == AddChildrenResult::Added)
          LogOperation(Db(), QString::fromUtf8(LoggedAction::kChildAdded), QStringLiteral("导入名单 %1 名").arg(good.size()));
        tx.commit();
        return result;
      });
  if (added == AddChildrenResult::NumbersExhausted) FailWith(QString::fromUtf8(kNumbersExhausted));
  if (added == AddChildrenResult::NumberInUse) FailWith(QStringLiteral("相同编号已存在!"));
  ShowInfoFmt(QStringLiteral("已导入%d名幼儿，跳过%d行。"), {static_cast<int>(good.size()), skipped});
  onSearchClicked();
}

void StudentInfoForm::showDetailPage() {
  if (pages_->currentIndex() != 1) {
    pages_->setCurrentIndex(1);  // comes back here through currentChanged
    return;
  }
  if (state_ != EditState::Browse) return;  // work in progress stays as it is
  setDetailEnabled(false);
  setState(EditState::Browse);
  showDetail();
}

void StudentInfoForm::setState(EditState state) {
  state_ = state;
  const bool browse = state == EditState::Browse;
  addButton_->setEnabled(browse);
  modifyButton_->setEnabled(browse);
  deleteButton_->setEnabled(browse);
  saveButton_->setEnabled(!browse);
  cancelButton_->setEnabled(true);
  backButton_->setEnabled(true);
  numberEdit_->setReadOnly(state != EditState::Modifying);
}

void StudentInfoForm::setDetailEnabled(bool on) {
  detailPanel_->setEnabled(on);
  loadPhotoButton_->setEnabled(on);
}

void StudentInfoForm::clearPhoto() {
  photoLabel_->clear();
  photoLabel_->setText(QStringLiteral("无照片"));
}

void StudentInfoForm::showPhoto(const QByteArray& bytes) {
  QImage image = QImage::fromData(bytes, "JPEG");
  if (image.isNull()) {
    clearPhoto();
    return;
  }
  photoLabel_->setPixmap(QPixmap::fromImage(
      image.scaled(photoLabel_->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void StudentInfoForm::showBoundFields(const Row& row) {
  numberEdit_->setText(row.text("编号"));
  nameEdit_->setText(row.text("幼儿姓名"));
  fatherEdit_->setText(row.text("父亲姓名"));
  motherEdit_->setText(row.text("母亲姓名"));
  nativePlaceEdit_->setText(row.text("籍贯"));
  phoneEdit_->setText(row.text("联系电话"));
  addressEdit_->setText(row.text("家庭住址"));
  fatherEmployerEdit_->setText(row.text("父亲工作单位"));
  motherEmployerEdit_->setText(row.text("母亲工作单位"));
  remarksEdit_->setPlainText(row.text("备注"));
}

void StudentInfoForm::showDetail() {
  clearPhoto();
  const std::optional<Row> row = grid_->current();
  if (!row) {
    showBoundFields(BlankChildRow(QString()));
    return;
  }
  showBoundFields(*row);
  (row->text("性别") == QStringLiteral("女") ? femaleRadio_ : maleRadio_)->setChecked(true);
  const QString key = QString::fromLatin1(kChildRowKey);
  if (!row->isNull(key)) {
    const QByteArray photo =
        FailOnDbError(QStringLiteral("幼儿显示出错！"), [&] { return ChildPhoto(Db(), row->integer(key)); });
    if (!photo.isEmpty()) showPhoto(photo);
  }
  classEdit_->setCurrentText(row->text("班级类别"));
  bornEdit_->setDate(DateOf(*row, QStringLiteral("出生年月")).value_or(Today()));
  enteredEdit_->setDate(DateOf(*row, QStringLiteral("入园日期")).value_or(Today()));
}

void StudentInfoForm::onAddClicked() {
  if (state_ != EditState::Browse) return;
  const QString maximum =
      FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] { return LargestChildNumber(Db()); });
  const std::optional<QString> number = NextChildNumberAfter(maximum);
  if (!number) FailWith(QString::fromUtf8(kNumbersExhausted));
  photoLoaded_ = false;
  loadedPhoto_.clear();
  editedRowKey_ = -1;
  editedRow_.reset();
  Rows rows = grid_->rows();
  rows.push_back(BlankChildRow(*number));
  grid_->setRows(std::move(rows));
  grid_->setCurrentRow(grid_->rowCount() - 1);
  setState(EditState::Adding);
  setDetailEnabled(true);
  showBoundFields(grid_->rows().back());
  classEdit_->setCurrentIndex(classEdit_->count() - 1);
  maleRadio_->setChecked(true);
  bornEdit_->setDate(DefaultBirthDate(Today()));
  enteredEdit_->setDate(Today());
  clearPhoto();
  classEdit_->setFocus();
}

void StudentInfoForm::onModifyClicked() {
  if (state_ != EditState::Browse) return;
  const std::optional<Row> row = grid_->current();
  if (!row || row->isNull(QString::fromLatin1(kChildRowKey))) return;
  photoLoaded_ = false;
  loadedPhoto_.clear();
  editedRowKey_ = row->integer(QString::fromLatin1(kChildRowKey));
  editedRow_ = row;
  setState(EditState::Modifying);
  setDetailEnabled(true);
  saveButton_->setEnabled(true);
  classEdit_->setFocus();
}

void StudentInfoForm::onNumberEdited() {
  if (state_ != EditState::Modifying || !editedRow_) return;
  const QString typed = numberEdit_->text().trimmed();
  if (typed.isEmpty() || typed == editedRow_->text("编号")) return;
  // The box takes digits only, so the lookup's pattern is the number itself.
  const Rows found = FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"),
                                   [&] { return FindChildrenLike(Db(), typed, QStringLiteral("%")); });
  for (const Row& r : found)
    if (r.integer(QString::fromLatin1(kChildRowKey)) != editedRowKey_) {
      showBoundFields(*editedRow_);  // the row's edit is cancelled
      FailWith(QStringLiteral("相同编号已存在!"));
    }
}

void StudentInfoForm::onLoadPhotoClicked() {
  if (state_ == EditState::Browse) return;
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("载入照片"), QString(),
                                                    QString::fromUtf8(kPhotoFileFilter));
  if (!path.isEmpty()) loadPhotoFile(path);
}

void StudentInfoForm::loadPhotoFile(const QString& path) {
  if (state_ == EditState::Browse) return;
  photoLoaded_ = false;
  loadedPhoto_.clear();
  const PhotoFile photo = ReadPhotoFile(path);
  if (!photo.problem.isEmpty()) FailWith(photo.problem);
  showPhoto(photo.bytes);
  loadedPhoto_ = photo.bytes;
  photoLoaded_ = true;
}

void StudentInfoForm::onSaveClicked() {
  if (state_ == EditState::Browse) return;
  if (classEdit_->currentText().trimmed().isEmpty()) {
    classEdit_->setFocus();
    FailWith(QStringLiteral("班级类别不能为空!"));
  }
  if (nameEdit_->text().trimmed().isEmpty()) {
    nameEdit_->setFocus();
    FailWith(QStringLiteral("幼儿姓名不能为空"));
  }
  if (numberEdit_->text().trimmed().isEmpty()) {
    numberEdit_->setFocus();
    FailWith(QStringLiteral("幼儿编号不能为空"));
  }
  onNumberEdited();  // a changed number is checked once more before it is written
  const QDate born = bornEdit_->dateOrFail(), entered = enteredEdit_->dateOrFail();
  const bool inUse = FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] {
    return ChildNumberInUse(Db(), numberEdit_->text(), state_ == EditState::Adding ? -1 : editedRowKey_);
  });
  if (inUse) {
    numberEdit_->setFocus();
    FailWith(QStringLiteral("相同编号已存在!"));
  }
  ChildRecord child;
  child.number = numberEdit_->text();
  child.name = nameEdit_->text();
  child.classCategory = classEdit_->currentText();
  child.sex = maleRadio_->isChecked() ? QStringLiteral("男") : QStringLiteral("女");
  child.born = born;
  child.entered = entered;
  child.father = fatherEdit_->text();
  child.mother = motherEdit_->text();
  child.fatherEmployer = fatherEmployerEdit_->text();
  child.motherEmployer = motherEmployerEdit_->text();
  child.address = addressEdit_->text();
  child.nativePlace = nativePlaceEdit_->text();
  child.phone = phoneEdit_->text();
  child.remarks = remarksEdit_->toPlainText();
  if (photoLoaded_) child.photo = loadedPhoto_;
  qint64 key = editedRowKey_;
  FailOnDbError(QStringLiteral("保存幼儿信息时数据库出错！"), [&] {
    const QString record = QStringLiteral("%1 %2").arg(child.number.trimmed(), child.name.trimmed());
    if (state_ == EditState::Adding)
      key = LoggedChange(Db(), QString::fromUtf8(LoggedAction::kChildAdded), record, [&] { return InsertChild(Db(), child); });
    else
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kChildChanged), record, [&] { UpdateChild(Db(), key, child); });
  });
  setState(EditState::Browse);
  setDetailEnabled(false);
  photoLoaded_ = false;
  showSavedRow(key);
}

void StudentInfoForm::showSavedRow(qint64 rowKey) {
  const std::optional<Row> saved =
      FailOnDbError(QStringLiteral("幼儿显示出错！"), [&] { return ChildByKey(Db(), rowKey); });
  Rows rows = grid_->rows();
  const QString key = QString::fromLatin1(kChildRowKey);
  int at = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].isNull(key) || rows[i].integer(key) == rowKey) at = static_cast<int>(i);
  if (saved) {
    if (at < 0) {
      rows.push_back(*saved);
      at = static_cast<int>(rows.size()) - 1;
    } else {
      rows[static_cast<size_t>(at)] = *saved;
    }
  }
  grid_->setRows(std::move(rows));
  listLoaded_ = true;
  grid_->setCurrentRow(at);
  editedRow_.reset();
  showDetail();
}

void StudentInfoForm::dropPendingRow() {
  Rows rows = grid_->rows();
  const QString key = QString::fromLatin1(kChildRowKey);
  const auto before = rows.size();
  std::erase_if(rows, [&](const Row& r) { return r.isNull(key); });
  if (rows.size() != before) grid_->setRows(std::move(rows));
}

void StudentInfoForm::onCancelClicked() {
  dropPendingRow();
  editedRow_.reset();
  photoLoaded_ = false;
  setState(EditState::Browse);
  setDetailEnabled(false);
  showDetail();
}

bool StudentInfoForm::deleteRow(const Row& row) {
  const QString key = QString::fromLatin1(kChildRowKey);
  if (row.isNull(key)) {
    ShowInfo(QStringLiteral("你的数据还未保存不用删除"));
    return false;
  }
  FailOnDbError(QStringLiteral("删除幼儿信息时数据库出错！"), [&] {
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kChildDeleted),
                 QStringLiteral("%1 %2").arg(row.text(QStringLiteral("编号")).trimmed(), row.text(QStringLiteral("幼儿姓名")).trimmed()),
                 [&] { DeleteChildByKey(Db(), row.integer(key)); });
  });
  return true;
}

void StudentInfoForm::reloadPresentChildren() {
  editedRow_.reset();
  setState(EditState::Browse);
  setDetailEnabled(false);
  listLoaded_ = false;
  // A large register fills while the window is already shown.
  grid_->setRowsGradually([] { return OpenPresentChildren(Db()); }, QStringLiteral("幼儿显示出错！"));
  listLoaded_ = true;
}

void StudentInfoForm::onDeleteClicked() {
  setState(EditState::Browse);
  const std::optional<Row> row = grid_->current();
  if (!row) return;
  if (!AskYesNoDefaultNoFmt(QStringLiteral("您确认要删除名字为'%s'的资料吗"), {row->text("幼儿姓名")})) return;
  if (!deleteRow(*row)) return;
  reloadPresentChildren();
  showDetail();
}

void StudentInfoForm::updatePopupMenu() {
  const int selected = static_cast<int>(grid_->selectedRows().size());
  const bool empty = grid_->rowCount() == 0;
  popupModify_->setEnabled(!empty && selected <= 1);
  popupDelete_->setEnabled(!empty);
  popupRefresh_->setEnabled(true);
}

void StudentInfoForm::onPopupModify() {
  showDetailPage();
  onModifyClicked();
}

void StudentInfoForm::onPopupDelete() {
  if (AskYesNoDefaultNo(QStringLiteral("确认要注销所选中的项吗"))) {
    Rows rows;
    for (int r : grid_->selectedOrCurrentRows()) rows.push_back(grid_->rows()[static_cast<size_t>(r)]);
    for (const Row& r : rows) deleteRow(r);
  }
  reloadPresentChildren();
}
