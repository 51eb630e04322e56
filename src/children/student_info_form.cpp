/*
 * A dialog for finding, viewing, editing, adding, deleting and importing children's records. The
 * search page holds the filters and a DataGrid; the detail page holds the edit boxes and the
 * photo. A RecordEditor keeps the browse, adding and changing state, enables buttons and inputs,
 * and switches pages. Handlers are mostly wired through connectAction and stop early through
 * FailWith. A new child that is not yet saved lives in the grid as a row whose kChildRowKey column
 * is null, so dropPendingRow, deleteRow, printing and showSavedRow all test that column. Reloading
 * the list sets listLoaded_, which printing and export require.
 */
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
#include "widgets/form_layout.h"
#include "widgets/navigator_bar.h"
#include "widgets/working_window.h"

namespace {

// Drops the characters the name and address boxes never take, typed or pasted.
class DroppingValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Counts the dropped characters before the cursor so the cursor stays after the same kept text.
  // For example, pos 3 with one dropped character among the first three becomes 2. The result is
  // Acceptable every time, so input is filtered, never blocked.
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

// A box for names and addresses.
QLineEdit* NameEdit(QWidget* parent, const char* objectName, int maxLength) {
  QLineEdit* e = NamedLineEdit(parent, objectName, maxLength);
  e->setValidator(new DroppingValidator(e));
  return e;
}

// Each list column starts 80 wide. Short columns narrow to 48, long text columns widen to 140, and
// the three date columns get a date format.
QList<GridColumn> ChildGridColumns() {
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
  return columns;
}

// Only the first 10 characters are read, so a stored value such as "2021-03-05T00:00:00" parses as
// its date. Text that does not parse gives nullopt.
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
  // Both pages must exist before setUpEditor and connectActions, which use the buttons and boxes
  // they create.
  QWidget* searchPage = buildSearchPage();
  QWidget* detailPage = buildDetailPage();
  pages_->addTab(searchPage, QStringLiteral("查询"));
  pages_->addTab(detailPage, QStringLiteral("明细与编辑"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  setUpEditor(searchPage, detailPage);
  connectActions();
  KeepOpenOnEscape(this);
}

void StudentInfoForm::setUpEditor(QWidget* searchPage, QWidget* detailPage) {
  editor_ = new RecordEditor(this);
  editor_->setButtons({addButton_, modifyButton_, deleteButton_, saveButton_, cancelButton_});
  // The photo stays outside the panel so that it is not greyed out while browsing; its
  // button goes with the panel.
  editor_->setInputs([this](bool editing) {
    // The callback receives the editing flag, so the boxes and the photo button are enabled
    // together and only while an edit is open.
    detailPanel_->setEnabled(editing);
    loadPhotoButton_->setEnabled(editing);
  });
  editor_->setPages(pages_, searchPage, detailPage);
  // These hooks let the editor save or cancel open work through the same handlers as the buttons
  // when it must settle it.
  editor_->setUnsavedWork({{}, [this] { onSaveClicked(); }, [this] { onCancelClicked(); }});
  connect(editor_, &RecordEditor::stateChanged, this, [this](RecordEditor::State state) {
    // The number can be retyped only while an existing child is being changed; while adding, it
    // keeps the generated value.
    numberEdit_->setReadOnly(state != RecordEditor::State::Changing);
  });
  editor_->setState(RecordEditor::State::Browse);
}

QWidget* StudentInfoForm::buildSearchPage() {
  auto* page = new QWidget(this);
  auto label = [page](const char* text) { return new QLabel(QString::fromUtf8(text), page); };
  presentRadio_ = new QRadioButton(QStringLiteral("现在园"), page);
  leftRadio_ = new QRadioButton(QStringLiteral("已离园"), page);
  // These are the default filters; onOpened sets them again each time the window is opened.
  presentRadio_->setChecked(true);
  maleCheck_ = new QCheckBox(QStringLiteral("男"), page);
  femaleCheck_ = new QCheckBox(QStringLiteral("女"), page);
  maleCheck_->setObjectName(QStringLiteral("maleCheck"));
  femaleCheck_->setObjectName(QStringLiteral("femaleCheck"));
  maleCheck_->setChecked(true);
  femaleCheck_->setChecked(true);
  nameFilterEdit_ = NamedLineEdit(page, "nameFilterEdit", 16);
  classFilterBox_ = new QComboBox(page);
  classFilterBox_->setObjectName(QStringLiteral("classFilterBox"));
  classFilterBox_->addItem(QStringLiteral("全部"));
  classFilterBox_->addItems(ClassCategories());
  classFilterBox_->setMaxVisibleItems(20);
  birthRangeCheck_ = new QCheckBox(QStringLiteral("选择出生年月"), page);
  birthRangeCheck_->setObjectName(QStringLiteral("birthRangeCheck"));
  bornFromEdit_ = NamedDateBox(page, "bornFromEdit");
  bornToEdit_ = NamedDateBox(page, "bornToEdit");
  bornFromEdit_->setDate(QDate(2000, 1, 1));
  bornFromEdit_->setEnabled(false);
  bornToEdit_->setEnabled(false);
  searchButton_ = NamedButton(page, QStringLiteral("查询(&Q)"), "searchButton");
  closeButton_ = NamedButton(page, QStringLiteral("返回(&B)"), "closeButton");
  importButton_ = NamedButton(page, QStringLiteral("导入名单"), "importButton");
  QGroupBox* statusBox = TitledGroup(page, QStringLiteral("状态"), {presentRadio_, leftRadio_});
  QGroupBox* sexBox = TitledGroup(page, QStringLiteral("性别"), {maleCheck_, femaleCheck_});

  duplicateNumbersLabel_ = new QLabel(page);
  duplicateNumbersLabel_->setObjectName(QStringLiteral("duplicateNumbersLabel"));
  duplicateNumbersLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
  duplicateNumbersLabel_->setWordWrap(true);
  duplicateNumbersLabel_->hide();

  grid_ = new DataGrid(page);
  grid_->setObjectName(QStringLiteral("childGrid"));
  grid_->setColumns(ChildGridColumns());
  grid_->setFrozenColumns(2);
  grid_->setMultiSelect(true);
  navigator_ = new NavigatorBar(grid_, page);
  printAction_ = navigator_->addButton(QStringLiteral("打印"));
  spreadsheetAction_ = navigator_->addButton(QStringLiteral("表格"));

  popupMenu_ = new QMenu(this);
  popupModify_ = popupMenu_->addAction(QStringLiteral("修改"));
  popupDelete_ = popupMenu_->addAction(QStringLiteral("删除"));
  popupRefresh_ = popupMenu_->addAction(QStringLiteral("刷新"));

  // The same checkbox pointer fills four cells, so it spans the first row above the from/to boxes.
  QWidget* range = birthRangeCheck_;
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(WidgetGrid({
      {statusBox, sexBox, label("幼儿姓名"), nameFilterEdit_, range, range, range, range, nullptr, searchButton_,
       importButton_},
      {statusBox, sexBox, label("班级类别"), classFilterBox_, label("从"), bornFromEdit_, label("到"), bornToEdit_,
       nullptr, closeButton_},
  }));
  layout->addWidget(duplicateNumbersLabel_);
  layout->addWidget(navigator_);
  layout->addWidget(grid_, 1);
  return page;
}

// The child's boxes, greyed out while browsing.
QWidget* StudentInfoForm::buildDetailPanel(QWidget* page) {
  detailPanel_ = new QWidget(page);
  numberEdit_ = NamedLineEdit(detailPanel_, "numberEdit", kChildNumberWidth);
  // Digits only, which lets onNumberEdited use the typed text directly as its lookup pattern.
  numberEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), numberEdit_));
  classEdit_ = new QComboBox(detailPanel_);
  classEdit_->setObjectName(QStringLiteral("classEdit"));
  classEdit_->setEditable(true);
  classEdit_->addItems(ClassCategories());
  // The empty last item lets onAddClicked start with no class by selecting the last index.
  classEdit_->addItem(QString());
  classEdit_->setMaxVisibleItems(20);
  classEdit_->lineEdit()->setMaxLength(10);
  nameEdit_ = NameEdit(detailPanel_, "nameEdit", 16);
  maleRadio_ = new QRadioButton(QStringLiteral("男"), detailPanel_);
  femaleRadio_ = new QRadioButton(QStringLiteral("女"), detailPanel_);
  maleRadio_->setObjectName(QStringLiteral("maleRadio"));
  femaleRadio_->setObjectName(QStringLiteral("femaleRadio"));
  auto* sexGroup = new QButtonGroup(detailPanel_);
  sexGroup->addButton(maleRadio_);
  sexGroup->addButton(femaleRadio_);
  maleRadio_->setChecked(true);
  bornEdit_ = NamedDateBox(detailPanel_, "bornEdit");
  enteredEdit_ = NamedDateBox(detailPanel_, "enteredEdit");
  // The age beside the birth date shows at once a date typed wrongly.
  ageLabel_ = new QLabel(detailPanel_);
  ageLabel_->setObjectName(QStringLiteral("ageLabel"));
  fatherEdit_ = NameEdit(detailPanel_, "fatherEdit", 10);
  motherEdit_ = NameEdit(detailPanel_, "motherEdit", 10);
  nativePlaceEdit_ = NameEdit(detailPanel_, "nativePlaceEdit", 40);
  phoneEdit_ = NamedLineEdit(detailPanel_, "phoneEdit", 30);
  addressEdit_ = NameEdit(detailPanel_, "addressEdit", 50);
  fatherEmployerEdit_ = NameEdit(detailPanel_, "fatherEmployerEdit", 50);
  motherEmployerEdit_ = NameEdit(detailPanel_, "motherEmployerEdit", 50);
  remarksEdit_ = new QPlainTextEdit(detailPanel_);
  remarksEdit_->setObjectName(QStringLiteral("remarksEdit"));
  remarksEdit_->setMaximumHeight(70);

  QBoxLayout* bornRow = WidgetRow({bornEdit_, ageLabel_}, RowAlign::Left);
  bornRow->setStretchFactor(bornEdit_, 1);  // as wide as the date below it
  LabelledGrid form(detailPanel_, 2);
  form.add(QStringLiteral("编号"), numberEdit_)
      .add(QStringLiteral("班级类别"), classEdit_)
      .add(QStringLiteral("幼儿姓名"), nameEdit_)
      .add(QStringLiteral("性别"), WidgetRow({maleRadio_, femaleRadio_}, RowAlign::Left))
      .add(QStringLiteral("出生年月"), bornRow)
      .add(QStringLiteral("入园日期"), enteredEdit_)
      .add(QStringLiteral("父亲姓名"), fatherEdit_)
      .add(QStringLiteral("母亲姓名"), motherEdit_)
      .add(QStringLiteral("籍贯"), nativePlaceEdit_)
      .add(QStringLiteral("联系电话"), phoneEdit_)
      .add(QStringLiteral("家庭住址"), addressEdit_, 2)
      .add(QStringLiteral("父亲工作单位"), fatherEmployerEdit_, 2)
      .add(QStringLiteral("母亲工作单位"), motherEmployerEdit_, 2)
      .add(QStringLiteral("备注"), remarksEdit_, 2);
  form.layout()->setColumnStretch(1, 1);
  form.layout()->setColumnStretch(3, 1);
  detailPanel_->setLayout(form.layout());
  detailPanel_->layout()->setContentsMargins(0, 0, 0, 0);
  return detailPanel_;
}

QWidget* StudentInfoForm::buildDetailPage() {
  auto* page = new QWidget(this);
  buildDetailPanel(page);
  photoLabel_ = new QLabel(page);
  // A fixed photo size; showPhoto scales images to fit inside it.
  photoLabel_->setFixedSize(113, 129);
  photoLabel_->setFrameShape(QFrame::Box);
  photoLabel_->setAlignment(Qt::AlignCenter);
  loadPhotoButton_ = NamedButton(page, QStringLiteral("载入照片"), "loadPhotoButton");
  addButton_ = NamedButton(page, QStringLiteral("增加"), "addButton");
  modifyButton_ = NamedButton(page, QStringLiteral("修改"), "modifyButton");
  saveButton_ = NamedButton(page, QStringLiteral(" 保存"), "saveButton");
  deleteButton_ = NamedButton(page, QStringLiteral("删除"), "deleteButton");
  cancelButton_ = NamedButton(page, QStringLiteral("取消"), "cancelButton");
  backButton_ = NamedButton(page, QStringLiteral("返回"), "backButton");

  auto* body = new QHBoxLayout;
  body->addWidget(detailPanel_, 1);
  body->addSpacing(12);
  body->addLayout(WidgetColumn({photoLabel_, loadPhotoButton_}));
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(
      WidgetRow({addButton_, modifyButton_, saveButton_, deleteButton_, cancelButton_, backButton_}, RowAlign::Left));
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
    // Live filtering is skipped while editing, because onSearchClicked would first have to settle
    // the open work.
    if (!editor_->editing() && !birthRangeCheck_->isChecked()) onSearchClicked();
  });
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  connectAction(importButton_, &QPushButton::clicked, this, &StudentInfoForm::onImportClicked);
  // Together these keep at least one sex ticked: unticking the last one ticks the other back.
  // SexPattern therefore never sees both unticked.
  connect(maleCheck_, &QCheckBox::toggled, this, [this](bool on) { onSexToggled(maleCheck_, on); });
  connect(femaleCheck_, &QCheckBox::toggled, this, [this](bool on) { onSexToggled(femaleCheck_, on); });
  // The age is redrawn on each change of the birth box, including changes made by showDetail and
  // onAddClicked.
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
  // showDetailPage switches tabs and relies on this signal to come back and fill the page.
  connectAction(pages_, &QTabWidget::currentChanged, this, [this] {
    if (editor_->onDetailPage()) showDetailPage();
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
  // Only a show requested by the program resets the filters and reloads. A spontaneous show coming
  // from the window system, such as restoring after minimising, does not.
  if (!e->spontaneous()) runUserAction([&] { onOpened(); });
}

void StudentInfoForm::done(int result) {
  // settle can refuse when open work is neither saved nor cancelled; the window then stays open
  // with its state untouched.
  if (!editor_->settle()) return;
  dropPendingRow();
  editor_->setState(RecordEditor::State::Browse);
  // The list is emptied and listLoaded_ cleared, so the next opening starts from a fresh search.
  grid_->setRows({});  // the list is closed with the window
  listLoaded_ = false;
  QDialog::done(result);
}

void StudentInfoForm::onOpened() {
  nameFilterEdit_->clear();
  dropPendingRow();
  editor_->setState(RecordEditor::State::Browse);
  editor_->showSearchPage();
  presentRadio_->setChecked(true);
  maleCheck_->setChecked(true);
  femaleCheck_->setChecked(true);
  classFilterBox_->setCurrentIndex(0);
  bornToEdit_->setDate(Today());
  birthRangeCheck_->setChecked(false);
  // This database step runs before the first search, so the list shows its result; if it fails,
  // the opening stops here.
  FailOnDbError(QStringLiteral("更新幼儿信息时数据库出错！"), [&] { ResetPromotedChildren(Db()); });
  onSearchClicked();
}

void StudentInfoForm::onSexToggled(QCheckBox* changed, bool checked) {
  QCheckBox* other = changed == maleCheck_ ? femaleCheck_ : maleCheck_;
  if (!checked && !other->isChecked()) other->setChecked(true);
}

void StudentInfoForm::onSearchClicked() {
  // An open edit is settled first; if that is refused, the list is left as it is.
  if (!editor_->settle()) return;
  ChildSearch search;
  search.status = presentRadio_->isChecked() ? ChildStatus::Present : ChildStatus::Left;
  search.sexPattern = SexPattern(maleCheck_->isChecked(), femaleCheck_->isChecked());
  search.namePattern = ChildNamePattern(nameFilterEdit_->text());
  search.classPattern = ClassPattern(classFilterBox_->currentText());
  if (birthRangeCheck_->isChecked()) {
    // An unreadable date or a reversed range stops the search before the grid is touched.
    const QDate from = bornFromEdit_->dateOrFail(), to = bornToEdit_->dateOrFail();
    if (to < from) FailWith(QStringLiteral("初始时间不能大于截止时间！"));
    search.bornFrom = from;
    search.bornTo = to;
  }
  // The grid is about to be replaced, so the pending unsaved row is dropped and the editor returns
  // to browse first.
  dropPendingRow();
  editor_->setState(RecordEditor::State::Browse);
  listLoaded_ = false;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor however the block is left, including when loading fails.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    grid_->setRowsGradually([&] { return OpenChildSearch(Db(), search); }, QStringLiteral("查询幼儿信息时出错!"));
  }
  grid_->setCurrentRow(0);
  // listLoaded_ is set only after loading finishes, so export is refused while a search is
  // incomplete or has failed.
  listLoaded_ = true;
  showDuplicatedNumbers();
  nameFilterEdit_->setFocus();
}

void StudentInfoForm::showDuplicatedNumbers() {
  // Children sharing a number are listed in red above the grid; the label hides when there are
  // none.
  const QStringList shared =
      FailOnDbError(QStringLiteral("查询幼儿信息时出错!"), [&] { return DuplicatedChildNumbers(Db()); });
  duplicateNumbersLabel_->setText(DuplicatedNumbersText(shared));
  duplicateNumbersLabel_->setVisible(!shared.isEmpty());
}

void StudentInfoForm::showAge() { ageLabel_->setText(ChildAgeText(bornEdit_->date(), Today())); }

// Output needs a completed search since the window opened and at least one row.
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
  // Importing needs browse state. The file is read and checked before the preview, and a
  // file-level problem stops here with its message.
  editor_->requireBrowse(QStringLiteral("请先保存或取消正在编辑的幼儿信息。"));
  QString problem;
  const std::optional<RosterTable> table = ReadRosterFile(path, &problem);
  if (!table) FailWith(problem);
  const QSet<QString> registered =
      FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] { return RegisteredNameBirthKeys(Db()); });
  const QDate today = Today();
  // The first check never maps class names; mapping happens only through the preview's recheck.
  const RosterCheck check = CheckRoster(*table, registered, today);
  if (!check.problem.isEmpty()) FailWith(check.problem);
  RosterImportDialog preview(
      check.rows, [&](bool mapClassNames) { return CheckRoster(*table, registered, today, mapClassNames).rows; }, this);
  if (preview.exec() != QDialog::Accepted) return;
  const QList<ChildRecord> good = GoodRosterChildren(preview.rows());
  // Skipped rows are the preview rows with a problem. For example, 10 shown with 7 good gives 3
  // skipped.
  const int skipped = static_cast<int>(preview.rows().size() - good.size());
  const AddChildrenResult added =
      FailOnDbError(QStringLiteral("导入名单时数据库出错，没有导入任何幼儿！"), [&] {
        // The children and the log line go into one transaction. The log line is written only when
        // AddChildren reports Added.
        Transaction tx(Db());
        const AddChildrenResult result = AddChildren(Db(), good);
        if (result == AddChildrenResult::Added)
          LogOperation(Db(), QString::fromUtf8(LoggedAction::kChildAdded), QStringLiteral("导入名单 %1 名").arg(good.size()));
        tx.commit();
        return result;
      });
  // Each result other than Added ends the import with its own message.
  if (added == AddChildrenResult::NumbersExhausted) FailWith(QString::fromUtf8(kNumbersExhausted));
  if (added == AddChildrenResult::NumberInUse) FailWith(QStringLiteral("相同编号已存在!"));
  ShowInfoFmt(QStringLiteral("已导入%d名幼儿，跳过%d行。"), {static_cast<int>(good.size()), skipped});
  // The list is searched again so the imported children appear under the current filters.
  onSearchClicked();
}

void StudentInfoForm::showDetailPage() {
  if (!editor_->onDetailPage()) {
    // Switching the tab fires currentChanged, which calls this method again with the detail page
    // current.
    editor_->showDetailPage();  // comes back here through currentChanged
    return;
  }
  // While an edit is open, the boxes keep the typed values instead of being refilled from the
  // grid.
  if (editor_->editing()) return;  // work in progress stays as it is
  editor_->setState(RecordEditor::State::Browse);
  showDetail();
}

void StudentInfoForm::clearPhoto() {
  photoLabel_->clear();
  photoLabel_->setText(QStringLiteral("无照片"));
}

void StudentInfoForm::showPhoto(const QByteArray& bytes) {
  // Only JPEG data is decoded; anything else shows 无照片.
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
    // With no current row, only the bound text fields are blanked; the sex, class and date boxes
    // keep their values.
    showBoundFields(BlankChildRow(QString()));
    return;
  }
  showBoundFields(*row);
  (row->text("性别") == QStringLiteral("女") ? femaleRadio_ : maleRadio_)->setChecked(true);
  const QString key = QString::fromLatin1(kChildRowKey);
  // A photo is fetched only for saved rows; the pending row has a null key.
  if (!row->isNull(key)) {
    const QByteArray photo =
        FailOnDbError(QStringLiteral("幼儿显示出错！"), [&] { return ChildPhoto(Db(), row->integer(key)); });
    if (!photo.isEmpty()) showPhoto(photo);
  }
  classEdit_->setCurrentText(row->text("班级类别"));
  // A missing or unreadable stored date is shown as today.
  bornEdit_->setDate(DateOf(*row, QStringLiteral("出生年月")).value_or(Today()));
  enteredEdit_->setDate(DateOf(*row, QStringLiteral("入园日期")).value_or(Today()));
}

void StudentInfoForm::onAddClicked() {
  if (editor_->editing()) return;
  const QString maximum =
      FailOnDbError(QStringLiteral("数据库连接出错,请检查网络"), [&] { return LargestChildNumber(Db()); });
  // The next number comes from the largest one in the database. nullopt means none is left, and
  // adding stops before the grid changes.
  const std::optional<QString> number = NextChildNumberAfter(maximum);
  if (!number) FailWith(QString::fromUtf8(kNumbersExhausted));
  photoLoaded_ = false;
  loadedPhoto_.clear();
  // -1 means no existing child is being edited; onSaveClicked passes -1 to ChildNumberInUse while
  // adding.
  editedRowKey_ = -1;
  editedRow_.reset();
  Rows rows = grid_->rows();
  // The new row goes to the end of the grid with a null key and stays there as pending until it is
  // saved or dropped.
  rows.push_back(BlankChildRow(*number));
  grid_->setRows(std::move(rows));
  grid_->setCurrentRow(grid_->rowCount() - 1);
  editor_->setState(RecordEditor::State::Adding);
  showBoundFields(grid_->rows().back());
  // Selects the empty last item, so the class starts blank and must be chosen before saving.
  classEdit_->setCurrentIndex(classEdit_->count() - 1);
  maleRadio_->setChecked(true);
  bornEdit_->setDate(DefaultBirthDate(Today()));
  enteredEdit_->setDate(Today());
  clearPhoto();
  classEdit_->setFocus();
}

void StudentInfoForm::onModifyClicked() {
  if (editor_->editing()) return;
  const std::optional<Row> row = grid_->current();
  // The pending unsaved row cannot be modified; it is edited only through adding.
  if (!row || row->isNull(QString::fromLatin1(kChildRowKey))) return;
  photoLoaded_ = false;
  loadedPhoto_.clear();
  editedRowKey_ = row->integer(QString::fromLatin1(kChildRowKey));
  editedRow_ = row;
  editor_->setState(RecordEditor::State::Changing);
  classEdit_->setFocus();
}

void StudentInfoForm::onNumberEdited() {
  // Acts only while changing an existing child, and only when the typed number differs from the
  // stored one.
  if (editor_->state() != RecordEditor::State::Changing || !editedRow_) return;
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
  if (!editor_->editing()) return;
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("载入照片"), QString(),
                                                    QString::fromUtf8(kPhotoFileFilter));
  if (!path.isEmpty()) loadPhotoFile(path);
}

void StudentInfoForm::loadPhotoFile(const QString& path) {
  if (!editor_->editing()) return;
  // Clearing first means a failed read leaves no earlier photo waiting to be saved.
  photoLoaded_ = false;
  loadedPhoto_.clear();
  const PhotoFile photo = ReadPhotoFile(path);
  if (!photo.problem.isEmpty()) FailWith(photo.problem);
  showPhoto(photo.bytes);
  loadedPhoto_ = photo.bytes;
  photoLoaded_ = true;
}

void StudentInfoForm::onSaveClicked() {
  if (!editor_->editing()) return;
  // Class, name and number are checked in that order; the first empty one gets the focus and stops
  // the save.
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
    // This check covers adding too, since onNumberEdited acts only while changing.
    return ChildNumberInUse(Db(), numberEdit_->text(), editor_->adding() ? -1 : editedRowKey_);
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
  // The photo is set only when one was loaded during this edit; otherwise child.photo is left
  // unset.
  if (photoLoaded_) child.photo = loadedPhoto_;
  // key starts as the edited child's key; when adding, it takes the key returned by InsertChild.
  qint64 key = editedRowKey_;
  FailOnDbError(QStringLiteral("保存幼儿信息时数据库出错！"), [&] {
    const QString record = QStringLiteral("%1 %2").arg(child.number.trimmed(), child.name.trimmed());
    if (editor_->adding())
      key = LoggedChange(Db(), QString::fromUtf8(LoggedAction::kChildAdded), record, [&] { return InsertChild(Db(), child); });
    else
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kChildChanged), record, [&] { UpdateChild(Db(), key, child); });
  });
  editor_->setState(RecordEditor::State::Browse);
  photoLoaded_ = false;
  // Saving reads the row back and puts it in the grid in place of the pending row or the old copy.
  showSavedRow(key);
}

void StudentInfoForm::showSavedRow(qint64 rowKey) {
  const std::optional<Row> saved =
      FailOnDbError(QStringLiteral("幼儿显示出错！"), [&] { return ChildByKey(Db(), rowKey); });
  Rows rows = grid_->rows();
  const QString key = QString::fromLatin1(kChildRowKey);
  int at = -1;
  // The last row that is either pending or carries the saved key is chosen. After an add, that is
  // the pending row, which the saved record then replaces.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].isNull(key) || rows[i].integer(key) == rowKey) at = static_cast<int>(i);
  // If the saved row cannot be read back, the rows are kept as they are and the current row stays
  // at whatever was found.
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
  // Removes every row with a null key; setRows runs only when something was removed.
  std::erase_if(rows, [&](const Row& r) { return r.isNull(key); });
  if (rows.size() != before) grid_->setRows(std::move(rows));
}

void StudentInfoForm::onCancelClicked() {
  dropPendingRow();
  editedRow_.reset();
  photoLoaded_ = false;
  editor_->setState(RecordEditor::State::Browse);
  showDetail();
}

bool StudentInfoForm::deleteRow(const Row& row) {
  const QString key = QString::fromLatin1(kChildRowKey);
  // A pending row is not in the database, so deleting it only shows a message and reports false.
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
  editor_->setState(RecordEditor::State::Browse);
  listLoaded_ = false;
  // A large register fills while the window is already shown.
  grid_->setRowsGradually([] { return OpenPresentChildren(Db()); }, QStringLiteral("幼儿显示出错！"));
  listLoaded_ = true;
}

void StudentInfoForm::onDeleteClicked() {
  // The editor returns to browse before the question is asked.
  editor_->setState(RecordEditor::State::Browse);
  const std::optional<Row> row = grid_->current();
  if (!row) return;
  if (!AskYesNoDefaultNoFmt(QStringLiteral("您确认要删除名字为'%s'的资料吗"), {row->text("幼儿姓名")})) return;
  if (!deleteRow(*row)) return;
  // After a delete, the grid is reloaded with the present children, not with the current search
  // filters.
  reloadPresentChildren();
  showDetail();
}

void StudentInfoForm::updatePopupMenu() {
  const int selected = static_cast<int>(grid_->selectedRows().size());
  const bool empty = grid_->rowCount() == 0;
  // Modify needs at most one selected row; delete works on any number.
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
    // Copies of the chosen rows are taken before any delete runs; pending rows among them only get
    // deleteRow's message.
    for (int r : grid_->selectedOrCurrentRows()) rows.push_back(grid_->rows()[static_cast<size_t>(r)]);
    for (const Row& r : rows) deleteRow(r);
  }
  // The reload happens whether or not the user agreed to delete.
  reloadPresentChildren();
}
