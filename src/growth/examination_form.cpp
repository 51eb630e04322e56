/*
 * Searches, views and edits children's physical examinations on two tabs. The search page lists
 * examinations filtered by status, sex, class, name and an optional date range; the detail page
 * shows the child, the typed measures and findings, and the stored ratings. A RecordEditor holds
 * the Browse, Adding or Changing state, enables the buttons and inputs, and settles unsaved work
 * on close or on a new record. Saving checks the typed numbers, rates them against a growth
 * reference read once per opening, writes through the operation log, then searches again. examId_
 * and childNumber_ name the record on the detail page; examId_ is -1 when there is none.
 */
#include "growth/examination_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "widgets/date_box.h"
#include "data/clock.h"
#include "data/data_module.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/user_action.h"
#include "export/print_preview.h"
#include "export/report_template.h"
#include "growth/examination_number_dialog.h"
#include "growth/growth_chart_form.h"
#include "growth/growth_rules.h"
#include "growth/growth_window.h"
#include "growth/growth_store.h"
#include "growth/rating_distribution_form.h"
#include "widgets/data_grid.h"
#include "widgets/data_grid_export.h"
#include "widgets/form_layout.h"
#include "widgets/navigator_bar.h"
#include "widgets/working_window.h"

namespace {

// One examination input: its column, the label used on the page and in messages, the display
// format, and whether typedNumber must see a whole number.
struct MeasureField {
  const char* column;
  const char* label;
  const char* format;
  bool integer;
};
// The examination inputs in the order of the detail page.
const MeasureField kMeasures[] = {
    {"TZ", "体重(kg)：", "0.00", false}, {"SG", "身高(cm)：", "0.0", false},     {"ZG", "坐高(cm)：", "", false},
    {"XW", "胸围(cm)：", "0.0", false},  {"TW", "头围(cm)：", "0.0", false},     {"QZ", "脐脂(cm)：", "0.0", false},
    {"XSS", "血色素(g/L)：", "0", true}, {"YS", "牙数(颗)：", "0", true},        {"QC", "龋齿(颗)：", "0", true},
    {"ZYSL", "左眼视力：", "0.0", false}, {"YYSL", "右眼视力：", "0.0", false},
};

// A read-only child box and the column that fills it.
struct ChildField {
  const char* column;
  const char* label;
};
// The boxes are keyed by column in childBoxes_; several methods look them up by these exact names,
// so a column renamed here must be renamed in those methods too.
const ChildField kChildFields[] = {
    {"幼儿姓名", "幼儿姓名："}, {"班级类别", "班级类别："}, {"性别", "性别："},         {"出生年月", "出生年月："},
    {"父亲姓名", "父亲姓名："}, {"母亲姓名", "母亲姓名："}, {"家庭住址", "家庭住址："}, {"联系电话", "联系电话"},
    {"编号", "编 号:"},
};

struct RatingField {
  const char* column;
  const char* label;
};
// The last four are z-scores, shown through ZText; the others show the stored text.
const RatingField kRatings[] = {
    {"SGPJ", "1.身高"},      {"TZPJ", "2.体重"},         {"NLSG", "3.年龄别身高"}, {"NLTZ", "4.年龄别体重"},
    {"SGTZ", "5.身高别体重"}, {"XSZPJ", "6.血色素"},      {"HAZ", "年龄别身高Z评分"}, {"WAZ", "年龄别体重Z评分"},
    {"WHZ", "身高别体重Z评分"}, {"BAZ", "年龄别BMI Z评分"},
};

// Weight is shown with two decimals, height with one, and the other measures with the formats
// given; measure columns are right-aligned.
QList<GridColumn> listColumns() {
  auto right = Qt::AlignRight | Qt::AlignVCenter;
  return {
      {QStringLiteral("编号"), QStringLiteral("编号"), 60},
      {QStringLiteral("班级类别"), QStringLiteral("班级类别"), 70},
      {QStringLiteral("幼儿姓名"), QStringLiteral("幼儿姓名"), 80},
      {QStringLiteral("TJRQ"), QStringLiteral("体检日期"), 90, QStringLiteral("yyyy-MM-dd")},
      {QStringLiteral("TZ"), QStringLiteral("体重"), 60, QStringLiteral("0.00"), false, right},
      {QStringLiteral("SG"), QStringLiteral("身高"), 60, QStringLiteral("0.0"), false, right},
      {QStringLiteral("ZG"), QStringLiteral("坐高"), 60, QString(), false, right},
      {QStringLiteral("XW"), QStringLiteral("胸围"), 60, QStringLiteral("0.0"), false, right},
      {QStringLiteral("TW"), QStringLiteral("头围"), 60, QStringLiteral("0.0"), false, right},
      {QStringLiteral("QZ"), QStringLiteral("脐脂"), 60, QStringLiteral("0.0"), false, right},
      {QStringLiteral("XSS"), QStringLiteral("血色素"), 60, QStringLiteral("0"), false, right},
      {QStringLiteral("YS"), QStringLiteral("牙数"), 50, QString(), false, right},
      {QStringLiteral("QC"), QStringLiteral("龋齿"), 50, QString(), false, right},
      {QStringLiteral("ZYSL"), QStringLiteral("左眼视力"), 70, QStringLiteral("0.0"), false, right},
      {QStringLiteral("YYSL"), QStringLiteral("右眼视力"), 70, QStringLiteral("0.0"), false, right},
      {QStringLiteral("SGPJ"), QStringLiteral("身高评价"), 80},
      {QStringLiteral("TZPJ"), QStringLiteral("体重评价"), 80},
  };
}

bool IsZScoreColumn(const QString& c) {
  return c == QStringLiteral("HAZ") || c == QStringLiteral("WAZ") || c == QStringLiteral("WHZ") ||
         c == QStringLiteral("BAZ");
}

// A missing or null column gives an empty box, not a formatted zero.
QString shownValue(const Row& row, const QString& column, const QString& format) {
  if (!row.has(column) || row.isNull(column)) return {};
  return FormatGridValue(row.value(column), format);
}

// A typed number: empty gives null; anything else must read as a number.
QVariant typedNumber(const QString& text, const QString& label, bool integer) {
  // Leading and trailing spaces are ignored, so "  " counts as empty and is stored as null.
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  bool ok = false;
  // The whole text must parse: "12a" fails, while "1e1" reads as 10.
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) FailWith(QStringLiteral("%1请输入数字!").arg(label));
  if (integer) {
    // For example, "12.5" in a whole-number field fails because 12.5 differs from its floor, and
    // "-1" fails the range check.
    if (v < 0 || v > 32767 || v != std::floor(v)) FailWith(QStringLiteral("%1请输入0到32767之间的整数!").arg(label));
    // A whole number is returned as an integer QVariant, not a double.
    return qint64(v);
  }
  return v;
}

}  // namespace

// The pages are built before setUpEditor, which needs their buttons and input panel.
ExaminationForm::ExaminationForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("体格检查"));
  setModal(true);
  resize(1060, 700);
  pages_ = new QTabWidget(this);
  QWidget* searchPage = buildSearchPage();
  QWidget* detailPage = buildDetailPage();
  pages_->addTab(searchPage, QStringLiteral(" 查询"));
  pages_->addTab(detailPage, QStringLiteral("明细与编辑"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  // One number dialog is created for the window's lifetime and reused each time "增加" is pressed.
  numberDialog_ = new ExaminationNumberDialog(this);
  setUpEditor(searchPage, detailPage);
  KeepOpenOnEscape(this);
}

// Hands the page buttons, the input panel and the two tabs to the RecordEditor and connects it to
// the page logic. The window then starts in Browse.
void ExaminationForm::setUpEditor(QWidget* searchPage, QWidget* detailPage) {
  editor_ = new RecordEditor(this);
  // "取消" is usable only while a record is being edited.
  editor_->setButtons({addButton_, editButton_, deleteButton_, saveButton_, cancelButton_,
                       /*cancelOnlyWhileEditing=*/true});
  editor_->setInputs(inputPanel_);
  editor_->setPages(pages_, searchPage, detailPage);
  // When the editor has to settle typed work, saving goes through onSaveClicked and discarding
  // through onCancelClicked, the same paths as the buttons.
  editor_->setUnsavedWork({{}, [this] { onSaveClicked(); }, [this] { onCancelClicked(); }});
  // While editing, printing and the charts are disabled, because they show the stored record, not
  // the typed one.
  connect(editor_, &RecordEditor::stateChanged, this, [this](RecordEditor::State state) {
    const bool editing = state != RecordEditor::State::Browse;
    for (QPushButton* b : {printSheetButton_, weightChartButton_, heightChartButton_}) b->setEnabled(!editing);
    // After a save or cancel, browse(true) sets the flag, and "取消" stays enabled in Browse.
    if (justSaved()) cancelButton_->setEnabled(true);
  });
  // A tab change made by the user runs the page's show method; the code switches tabs with signals
  // blocked so that this handler does not run again.
  connectAction(pages_, &QTabWidget::currentChanged, this, [this](int) {
    if (editor_->onDetailPage())
      showDetailPage();
    else
      showSearchPage();
  });
  browse(false);
}

// The flag is set before setState, so the stateChanged handler that setState triggers already sees
// it.
void ExaminationForm::browse(bool justSaved) {
  justSaved_ = justSaved;
  editor_->setState(RecordEditor::State::Browse);
}

QWidget* ExaminationForm::buildSearchPage() {
  auto* page = new QWidget(this);
  auto label = [page](const char* text) { return new QLabel(QString::fromUtf8(text), page); };
  statusBox_ = new QComboBox(page);
  statusBox_->setObjectName(QStringLiteral("statusBox"));
  statusBox_->addItems({QStringLiteral("现在园"), QStringLiteral("已离园")});
  dateRangeCheck_ = new QCheckBox(QStringLiteral("选择体检日期"), page);
  dateRangeCheck_->setObjectName(QStringLiteral("dateRangeCheck"));
  fromDate_ = NamedDateBox(page, "fromDate");
  toDate_ = NamedDateBox(page, "toDate");
  // The date boxes are usable only while "选择体检日期" is checked.
  for (DateBox* d : {fromDate_, toDate_}) {
    d->setEnabled(false);
    connect(dateRangeCheck_, &QCheckBox::toggled, d, &QWidget::setEnabled);
  }
  boyCheck_ = new QCheckBox(QStringLiteral(" 男"), page);
  girlCheck_ = new QCheckBox(QStringLiteral(" 女"), page);
  boyCheck_->setObjectName(QStringLiteral("boyCheck"));
  girlCheck_->setObjectName(QStringLiteral("girlCheck"));
  // At least one sex stays checked.
  for (auto [one, other] : {std::pair{boyCheck_, girlCheck_}, std::pair{girlCheck_, boyCheck_}}) {
    one->setChecked(true);
    connect(one, &QCheckBox::toggled, this, [other](bool on) {
      if (!on && !other->isChecked()) other->setChecked(true);
    });
  }
  classBox_ = new QComboBox(page);
  classBox_->setObjectName(QStringLiteral("classBox"));
  classBox_->addItem(QStringLiteral("全部"));
  classBox_->addItems(ClassCategories());
  nameBox_ = NamedLineEdit(page, "nameBox");
  auto* searchButton = NamedButton(page, QStringLiteral("查询(&Q)"), "searchButton");
  auto* backButton = NamedButton(page, QStringLiteral("返回(&B)"), "backButton");
  auto* weightTally = NamedButton(page, QStringLiteral("体重分析比较"), "weightTallyButton");
  auto* heightTally = NamedButton(page, QStringLiteral("身高生长比较"), "heightTallyButton");
  // Enter in a filter box searches: the first of these is the dialog's default.
  for (QPushButton* b : {searchButton, backButton, weightTally, heightTally}) b->setAutoDefault(true);

  // buildList creates list_ and navigator_, which the layout below places.
  buildList(page);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(WidgetGrid({
      {statusBox_, dateRangeCheck_, label("从"), fromDate_, label("到"), toDate_, nullptr, searchButton, weightTally},
      {boyCheck_, girlCheck_, label("班级类别："), classBox_, label("幼儿姓名："), nameBox_, nullptr, backButton, heightTally},
  }));
  layout->addWidget(list_, 1);
  layout->addWidget(navigator_);

  connectAction(searchButton, &QPushButton::clicked, this, &ExaminationForm::search);
  connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
  connectAction(weightTally, &QPushButton::clicked, this, &ExaminationForm::onWeightDistributionClicked);
  connectAction(heightTally, &QPushButton::clicked, this, &ExaminationForm::onHeightDistributionClicked);
  return page;
}

// The examinations found, with their bar, pop-up menu and the "analysing" notice.
void ExaminationForm::buildList(QWidget* page) {
  list_ = new DataGrid(page);
  list_->setColumns(listColumns());
  // Several rows can be selected, for onListDeleteClicked.
  list_->setMultiSelect(true);
  // The number, class and name columns stay in view when the list scrolls sideways.
  list_->setFrozenColumns(3);
  navigator_ = new NavigatorBar(list_, page);
  QAction* printList = navigator_->addButton(QStringLiteral("打印"));
  QAction* exportList = navigator_->addButton(QStringLiteral("表格"));
  listMenu_ = new QMenu(this);
  QAction* modify = listMenu_->addAction(QStringLiteral("修改"));
  QAction* remove = listMenu_->addAction(QStringLiteral("删除"));
  QAction* refresh = listMenu_->addAction(QStringLiteral("刷新"));

  // A child of list_, so openDistribution can place it in the list's own coordinates. It stays
  // hidden outside that method.
  analysingPanel_ = new QLabel(QStringLiteral("正  在  分  析"), list_);
  analysingPanel_->setAlignment(Qt::AlignCenter);
  analysingPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  analysingPanel_->setStyleSheet(QStringLiteral("background:#ffffe0; color:red; font-weight:bold; font-size:16px;"));
  analysingPanel_->resize(257, 73);
  analysingPanel_->hide();
  connectAction(printList, &QAction::triggered, this, &ExaminationForm::onPrintListClicked);
  connectAction(exportList, &QAction::triggered, this, &ExaminationForm::onExportClicked);
  // A double click only changes the tab; loading the row is left to the page-change handler.
  connect(list_, &DataGrid::rowDoubleClicked, this, [this] { editor_->showDetailPage(); });
  connect(list_, &DataGrid::contextMenuRequested, this, [this](const QPoint& pos) { listMenu_->popup(pos); });
  // Opens the record, then starts editing it; onEditClicked fails when no record is loaded.
  connectAction(modify, &QAction::triggered, this, [this] {
    editor_->showDetailPage();
    onEditClicked();
  });
  connectAction(remove, &QAction::triggered, this, &ExaminationForm::onListDeleteClicked);
  connectAction(refresh, &QAction::triggered, this, &ExaminationForm::search);
}

QWidget* ExaminationForm::buildDetailPage() {
  auto* page = new QWidget(this);
  auto* toolBar = new QToolBar(page);
  addButton_ = NamedButton(page, QStringLiteral("增加"), "addButton");
  editButton_ = NamedButton(page, QStringLiteral("编辑"), "editButton");
  deleteButton_ = NamedButton(page, QStringLiteral("删除"), "deleteButton");
  saveButton_ = NamedButton(page, QStringLiteral(" 保存"), "saveButton");
  cancelButton_ = NamedButton(page, QStringLiteral("取消"), "cancelButton");
  for (QPushButton* b : {addButton_, editButton_, deleteButton_, saveButton_, cancelButton_}) toolBar->addWidget(b);
  weightChartButton_ = NamedButton(page, QStringLiteral("体重生长发育评价"), "weightChartButton");
  heightChartButton_ = NamedButton(page, QStringLiteral("身高生长发育评价"), "heightChartButton");
  printSheetButton_ = NamedButton(page, QStringLiteral("打印体检表"), "printSheetButton");
  auto* closeButton = NamedButton(page, QStringLiteral("返回"), "closeButton");

  auto* body = new QHBoxLayout;
  body->addLayout(WidgetColumn({buildChildGroup(page), buildInputPanel(page)}), 1);
  body->addLayout(WidgetColumn(
      {buildRatingGroup(page), weightChartButton_, heightChartButton_, printSheetButton_, closeButton}));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(toolBar);
  layout->addLayout(body, 1);

  connectAction(addButton_, &QPushButton::clicked, this, &ExaminationForm::onAddClicked);
  connectAction(editButton_, &QPushButton::clicked, this, &ExaminationForm::onEditClicked);
  connectAction(deleteButton_, &QPushButton::clicked, this, &ExaminationForm::onDeleteClicked);
  connectAction(saveButton_, &QPushButton::clicked, this, &ExaminationForm::onSaveClicked);
  connectAction(cancelButton_, &QPushButton::clicked, this, &ExaminationForm::onCancelClicked);
  connectAction(weightChartButton_, &QPushButton::clicked, this, &ExaminationForm::onWeightChartClicked);
  connectAction(heightChartButton_, &QPushButton::clicked, this, &ExaminationForm::onHeightChartClicked);
  connectAction(printSheetButton_, &QPushButton::clicked, this, &ExaminationForm::onPrintSheetClicked);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  return page;
}

// The child, read only, beside the photo.
QWidget* ExaminationForm::buildChildGroup(QWidget* page) {
  // Three label-and-box pairs per row, with the photo in column 6 spanning three rows.
  auto* group = new QGroupBox(page);
  LabelledGrid grid(group, 3);
  for (const ChildField& f : kChildFields) {
    const QString column = QString::fromUtf8(f.column);
    auto* box = new QLineEdit(group);
    box->setObjectName(QStringLiteral("child_") + column);
    box->setReadOnly(true);
    childBoxes_.insert(column, box);
    grid.add(QString::fromUtf8(f.label), box);
  }
  photo_ = new QLabel(group);
  photo_->setFixedSize(90, 110);
  photo_->setFrameStyle(QFrame::Box);
  photo_->setAlignment(Qt::AlignCenter);
  grid.layout()->addWidget(photo_, 0, 6, 3, 1);
  group->setLayout(grid.layout());
  return group;
}

// The examination as typed: the date and measures, the findings, remarks and unit.
QWidget* ExaminationForm::buildInputPanel(QWidget* page) {
  // All the inputs sit under inputPanel_, which the editor enables or disables as one.
  inputPanel_ = new QWidget(page);
  examDate_ = NamedDateBox(inputPanel_, "examDate");
  LabelledGrid measures(inputPanel_, 4);
  measures.add(QStringLiteral("体检日期："), examDate_);
  for (const MeasureField& m : kMeasures) {
    QLineEdit* box = NamedLineEdit(inputPanel_, m.column);
    measureBoxes_.insert(QString::fromLatin1(m.column), box);
    measures.add(QString::fromUtf8(m.label), box);
  }
  LabelledGrid findings(inputPanel_, 5);
  for (const FindingList& f : ExaminationFindings()) {
    auto* box = new QComboBox(inputPanel_);
    box->setObjectName(f.column);
    box->addItems(f.items);
    box->setEditable(false);  // only the list's items
    findingBoxes_.insert(f.column, box);
    findings.add(f.label, box);
  }
  remarksBox_ = new QPlainTextEdit(inputPanel_);
  unitBox_ = new QPlainTextEdit(inputPanel_);
  remarksBox_->setObjectName(QStringLiteral("bz"));
  unitBox_->setObjectName(QStringLiteral("tjdw"));
  remarksBox_->setMaximumHeight(48);
  unitBox_->setMaximumHeight(48);
  LabelledGrid memos(inputPanel_, 2);
  memos.add(QStringLiteral("备  注"), remarksBox_).add(QStringLiteral("体检单位"), unitBox_);

  auto* layout = new QVBoxLayout(inputPanel_);
  for (QGridLayout* part : {measures.layout(), findings.layout(), memos.layout()}) layout->addLayout(part);
  return inputPanel_;
}

// The ratings, read only, one a row: two side by side made the window wider than a
// 1024-pixel screen.
QWidget* ExaminationForm::buildRatingGroup(QWidget* page) {
  // Each rating is a read-only label keyed by column in ratingLabels_, filled by showRatings.
  auto* group = new QGroupBox(QStringLiteral("体检评价"), page);
  LabelledGrid grid(group);
  grid.setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (const RatingField& r : kRatings) {
    auto* value = new QLabel(group);
    value->setObjectName(QStringLiteral("rating_") + QString::fromLatin1(r.column));
    value->setMinimumWidth(84);
    value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ratingLabels_.insert(QString::fromLatin1(r.column), value);
    grid.add(QString::fromUtf8(r.label), value);
  }
  group->setLayout(grid.layout());
  return group;
}

namespace {
// How the operation log names an examination: the child's number and the day.
QString ExaminationLogRecord(const QString& number, const QString& day) {
  // The number is trimmed and followed by a space and the day, so the same examination gets the
  // same record text in the add, change and delete log entries.
  return QStringLiteral("%1 %2").arg(number.trimmed(), day);
}
}  // namespace

void ExaminationForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  // Clearing the reference makes the next save load it again from the database.
  reference_.reset();  // read again at each opening
  runUserAction([&] {
    const QDate today = Today();
    fromDate_->setDate(today);
    toDate_->setDate(today);
    examDate_->setDate(today);
    statusBox_->setCurrentIndex(0);
    classBox_->setCurrentIndex(0);
    {
      // Blocked so that this switch does not run showSearchPage, which would search a second time.
      const QSignalBlocker block(pages_);
      editor_->showSearchPage();
    }
    // Only the contact boxes are cleared here; clearChild clears the name, class, sex and birth
    // boxes.
    for (const char* c : {"父亲姓名", "母亲姓名", "家庭住址", "联系电话"}) childBoxes_.value(QString::fromUtf8(c))->clear();
    search();
  });
}

void ExaminationForm::search() {
  ExaminationSearch s;
  // Index 0 ("现在园") searches status 1 and index 1 ("已离园") searches status 2.
  s.status = statusBox_->currentIndex() == 1 ? 2 : 1;
  s.sexPattern = SexPattern(boyCheck_->isChecked(), girlCheck_->isChecked());
  s.classPattern = ClassPattern(classBox_->currentText());
  const QString name = nameBox_->text().trimmed();
  // An empty name becomes "%", which matches every name.
  s.namePattern = name.isEmpty() ? QStringLiteral("%") : name;
  s.dateRange = dateRangeCheck_->isChecked();
  // Dates are read strictly only when the range is used; otherwise whatever the boxes hold is
  // passed with dateRange false.
  if (s.dateRange) {
    s.from = fromDate_->dateOrFail();
    s.to = toDate_->dateOrFail();
  } else {
    s.from = fromDate_->date();
    s.to = toDate_->date();
  }
  if (s.dateRange && s.to < s.from) FailWith(QStringLiteral("初始时间不能大于截止时间！"));
  // Over a large register the list fills while the window is already shown.
  list_->setRowsGradually([&] { return OpenExaminationSearch(Db(), s); }, QStringLiteral("查询幼儿信息时出错!"));
  // Stored only after a search passes its checks; the distribution tallies reuse these filters.
  search_ = s;
  // Printing, export and the charts require at least one search since the window was opened.
  searched_ = true;
}

void ExaminationForm::moveListToId(qint64 id) {
  // A linear scan of the list; an id not in the list, or -1, leaves the current row as it is.
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->value(r, QStringLiteral("id")).toLongLong() == id) {
      list_->setCurrentRow(r);
      return;
    }
}

void ExaminationForm::showSearchPage() {
  // Going back to the search page is refused while a record is being edited: the detail tab is
  // restored without signals, then the error stops the switch.
  if (editor_->editing()) {
    // Unsaved work stays on the detail page.
    const QSignalBlocker block(pages_);
    editor_->showDetailPage();
    FailWith(QStringLiteral("请先保存或取消正在编辑的体检信息！"));
  }
  // The list is searched again, and the row of the record that was open is selected again when it
  // is still listed.
  browse(false);
  search();
  if (examId_ >= 0) moveListToId(examId_);
}

void ExaminationForm::showDetailPage() {
  {
    // The tab is switched silently, so this call does not run itself again through currentChanged.
    const QSignalBlocker block(pages_);
    editor_->showDetailPage();
  }
  // While editing, the typed values stay and nothing is reloaded.
  if (editor_->editing()) return;
  browse(false);
  loadCurrentListRow();
}

void ExaminationForm::loadCurrentListRow() {
  // The list's current row decides the record. With no row, every box and rating is cleared and
  // examId_ becomes -1.
  const std::optional<Row> row = list_->current();
  if (!row) {
    examId_ = -1;
    childNumber_.clear();
    clearChild();
    fillExamination(std::nullopt);
    return;
  }
  examId_ = row->integer("id");
  childNumber_ = row->text("编号").trimmed();
  std::optional<Row> exam, child;
  FailOnDbError(QStringLiteral("打开数据库出错!"), [&] {
    child = ChildByNumber(Db(), childNumber_);
    exam = ExaminationById(Db(), examId_);
  });
  // If the child is no longer found by number, the list row's own columns fill the child boxes.
  fillChild(child.value_or(*row));
  fillExamination(exam);
}

void ExaminationForm::fillChild(const Row& child) {
  for (auto it = childBoxes_.begin(); it != childBoxes_.end(); ++it) {
    const QString& c = it.key();
    QString text;
    // Birth dates are shown as ISO dates; other columns are trimmed; columns missing from the row
    // leave their box empty.
    if (child.has(c)) text = c == QStringLiteral("出生年月") ? StoredDate(child.value(c)).toString(Qt::ISODate)
                                                           : child.text(c).trimmed();
    it.value()->setText(text);
  }
  QPixmap picture;
  if (child.has(QStringLiteral("photo")) && !child.isNull(QStringLiteral("photo")))
    picture.loadFromData(child.value(QStringLiteral("photo")).toByteArray());
  // A photo that is missing or cannot be decoded clears the label; otherwise it is scaled to fit
  // 90×110, keeping its aspect ratio.
  photo_->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(photo_->size(), Qt::KeepAspectRatio));
}

void ExaminationForm::clearChild() {
  for (const char* c : {"幼儿姓名", "班级类别", "性别", "出生年月"}) childBoxes_.value(QString::fromUtf8(c))->clear();
  photo_->clear();
}

void ExaminationForm::fillExamination(const std::optional<Row>& exam) {
  for (const MeasureField& m : kMeasures) {
    const QString c = QString::fromLatin1(m.column);
    measureBoxes_[c]->setText(exam ? shownValue(*exam, c, QString::fromLatin1(m.format)) : QString());
  }
  for (auto it = findingBoxes_.begin(); it != findingBoxes_.end(); ++it) {
    const QString v = exam ? exam->text(it.key()) : QString();
    const int index = it.value()->findText(v);
    // A stored finding that is not among the list's items shows the first item.
    it.value()->setCurrentIndex(index >= 0 ? index : 0);
  }
  remarksBox_->setPlainText(exam ? exam->text(QStringLiteral("bz")) : QString());
  unitBox_->setPlainText(exam ? exam->text(QStringLiteral("tjdw")) : QString());
  const QDate date = exam ? StoredDate(exam->value(QStringLiteral("TJRQ"))) : QDate();
  // An examination without a valid date shows today.
  examDate_->setDate(date.isValid() ? date : Today());
  showRatings(exam);
}

void ExaminationForm::showRatings(const std::optional<Row>& exam) {
  for (auto it = ratingLabels_.begin(); it != ratingLabels_.end(); ++it) {
    QString text;
    if (exam && exam->has(it.key()) && !exam->isNull(it.key())) {
      // Null or missing ratings show as empty labels.
      text = IsZScoreColumn(it.key()) ? ZText(exam->number(it.key())) : exam->text(it.key());
    }
    it.value()->setText(text);
  }
}

void ExaminationForm::resetInputsForNew() {
  for (QLineEdit* box : measureBoxes_) box->clear();
  // A new examination starts with 110 in the haemoglobin box; every other measure starts empty.
  measureBoxes_[QStringLiteral("XSS")]->setText(QStringLiteral("110"));
  for (QComboBox* box : findingBoxes_) box->setCurrentIndex(0);
  remarksBox_->clear();
  // The unit text carries over from the last save made in this window.
  unitBox_->setPlainText(rememberedUnit_);
  showRatings(std::nullopt);
}

void ExaminationForm::done(int result) {
  // The dialog closes only if the editor settles any unsaved work; otherwise it stays open.
  if (!editor_->settle()) return;
  QDialog::done(result);
}

void ExaminationForm::onAddClicked() {
  // A new examination would wipe the one being typed.
  if (!editor_->settle()) return;
  clearChild();
  // The dialog picks the child for the new examination. Cancelling it shows the list's current
  // record again.
  numberDialog_->exec();
  if (!numberDialog_->childChosen()) {
    if (editor_->editing()) browse(false);
    loadCurrentListRow();
    return;
  }
  const Row child = *numberDialog_->child();
  childNumber_ = child.text("编号").trimmed();
  examId_ = -1;
  photo_->clear();
  fillChild(child);
  resetInputsForNew();
  examDate_->setDate(Today());
  // Nothing is written until "保存"; examId_ is -1 until then.
  editor_->setState(RecordEditor::State::Adding);
  measureBoxes_[QStringLiteral("TZ")]->setFocus();
}

void ExaminationForm::onEditClicked() {
  // Editing needs a record loaded from the list: a child number in the box and a stored id.
  if (childBoxes_.value(QStringLiteral("编号"))->text().trimmed().isEmpty() || examId_ < 0)
    FailWith(QStringLiteral("你未选择编辑信息！"));
  editor_->setState(RecordEditor::State::Changing);
  measureBoxes_[QStringLiteral("TZ")]->setFocus();
}

QHash<QString, QVariant> ExaminationForm::readInputs() const {
  QHash<QString, QVariant> v;
  for (const MeasureField& m : kMeasures) {
    const QString c = QString::fromLatin1(m.column);
    // A bad number in any box stops the save before anything is written.
    v.insert(c, typedNumber(measureBoxes_[c]->text(), QString::fromUtf8(m.label), m.integer));
  }
  for (auto it = findingBoxes_.begin(); it != findingBoxes_.end(); ++it) {
    const QString t = it.value()->currentText();
    // An empty finding is stored as null.
    v.insert(it.key(), t.isEmpty() ? QVariant() : QVariant(t));
  }
  v.insert(QStringLiteral("bz"), remarksBox_->toPlainText());
  v.insert(QStringLiteral("tjdw"), unitBox_->toPlainText());
  return v;
}

void ExaminationForm::onSaveClicked() {
  // Runs only in Adding or Changing, so being asked to settle while browsing does nothing.
  if (!editor_->editing()) return;
  if (childBoxes_.value(QStringLiteral("幼儿姓名"))->text().trimmed().isEmpty())
    FailWith(QStringLiteral("无保存信息！"));
  if (measureBoxes_[QStringLiteral("TZ")]->text().trimmed().isEmpty())
    FailWithFmt(QStringLiteral("%s不能为空!"), {QStringLiteral("体重(kg)：")});
  if (measureBoxes_[QStringLiteral("SG")]->text().trimmed().isEmpty())
    FailWithFmt(QStringLiteral("%s不能为空!"), {QStringLiteral("身高(cm)：")});
  // Weight and height must be filled. After the other boxes pass typedNumber, both are rounded
  // (weight to 2 places, height to 1) and must be above 0 and at most 500.
  QHash<QString, QVariant> values = readInputs();
  const double weight = RoundTo(values.value(QStringLiteral("TZ")).toDouble(), 2);
  const double height = RoundTo(values.value(QStringLiteral("SG")).toDouble(), 1);
  if (!(weight > 0) || weight > 500) FailWith(QStringLiteral("体重(kg)：请输入大于0的体重!"));
  if (!(height > 0) || height > 500) FailWith(QStringLiteral("身高(cm)：请输入大于0的身高!"));
  // The rounded values replace the typed ones, so the stored record and the ratings use the same
  // numbers. 15.5 typed as weight is shown as "15.50".
  values.insert(QStringLiteral("TZ"), weight);
  values.insert(QStringLiteral("SG"), height);
  // the boxes show what is stored
  measureBoxes_[QStringLiteral("TZ")]->setText(QString::number(weight, 'f', 2));
  measureBoxes_[QStringLiteral("SG")]->setText(QString::number(height, 'f', 1));

  const std::optional<Row> child =
      FailOnDbError(QStringLiteral("查询体检信息时数据库出错!"), [&] { return ChildByNumber(Db(), childNumber_); });
  // The child is read again by number, so a child deleted since the dialog fails here.
  if (!child) FailWith(QStringLiteral("无此编号!"));
  const QDate exam = examDate_->dateOrFail();
  const QDate birth = StoredDate(child->value(QStringLiteral("出生年月")));
  // A child under 12 months old on the examination day, or with no valid birth date, cannot be
  // rated and is refused.
  if (!birth.isValid() || MonthCount(birth, exam) < 12) FailWith(QStringLiteral("出生年月小于一岁!"));
  // The growth reference is loaded on the first save after each opening and reused for later
  // saves.
  if (!reference_)
    reference_ = FailOnDbError(QStringLiteral("更新幼儿信息时数据库出错！"),
                               [] { return std::make_shared<GrowthReference>(LoadGrowthReference(Db())); });
  ExaminationMeasures m;
  m.sex = child->text(QStringLiteral("性别"));
  m.birth = birth;
  m.exam = exam;
  m.height = height;
  m.weight = weight;
  m.haemoglobin = values.value(QStringLiteral("XSS")).toInt();
  // The rating uses sex, birth, examination date, height, weight and haemoglobin, along with the
  // age code worked out from the month count.
  const ExaminationRating rating = RateExamination(*reference_, m, AgeCode(MonthCount(birth, exam)));
  // If the z-scores look implausible, the user is asked, with No as the default. Answering No
  // stops the save silently, with nothing written.
  if (auto odd = FirstImplausible(rating.z); odd && !AskYesNoDefaultNo(ImplausibleQuestion(*odd))) throw SilentAbort();
  // The rating columns are added to the typed values and overwrite any key of the same name.
  const QHash<QString, QVariant> rated = RatingValues(rating);
  for (auto it = rated.begin(); it != rated.end(); ++it) values.insert(it.key(), it.value());
  // The date is stored as an ISO date string.
  values.insert(QStringLiteral("TJRQ"), exam.toString(Qt::ISODate));
  values.insert(QStringLiteral("编号"), childNumber_);
  FailOnDbError(QStringLiteral("更新幼儿信息时数据库出错！"), [&] {
    const QString record = ExaminationLogRecord(childNumber_, exam.toString(Qt::ISODate));
    // Adding takes the new id from the insert; changing keeps examId_. Each write goes through
    // LoggedChange with the same record text.
    if (editor_->adding())
      examId_ = LoggedChange(Db(), QString::fromUtf8(LoggedAction::kExaminationAdded), record,
                             [&] { return InsertExamination(Db(), values); });
    else
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kExaminationChanged), record,
                   [&] { UpdateExamination(Db(), examId_, values); });
  });
  // Remembered only after a successful write, for the next new examination.
  rememberedUnit_ = unitBox_->toPlainText();
  // Browse is entered before the new search, so the editor is no longer in an editing state when
  // the list reloads.
  browse(true);
  search();
  // If the current filters leave out the saved record, the list keeps its current row, while
  // examId_ still names the saved record.
  moveListToId(examId_);
  showRatings(FailOnDbError(QStringLiteral("体检信息显示出错！"), [&] { return ExaminationById(Db(), examId_); }));
}

void ExaminationForm::onCancelClicked() {
  // A new examination is never written before 保存: cancelling drops it.
  browse(true);
  // Reloading from the list puts back the stored values in place of the typed ones.
  loadCurrentListRow();
}

void ExaminationForm::onDeleteClicked() {
  // Any Adding or Changing state is left first, without saving, before the checks below.
  browse(false);
  if (childBoxes_.value(QStringLiteral("编号"))->text().trimmed().isEmpty() || examId_ < 0)
    FailWith(QStringLiteral("你未选择删除信息！"));
  // The question names the child and the date shown in the boxes; No is the default.
  if (!AskYesNoDefaultNoFmt(QStringLiteral("您确认要删除'%s''%s'的体检信息吗"),
                   {childBoxes_.value(QStringLiteral("幼儿姓名"))->text(), examDate_->date().toString(Qt::ISODate)}))
    return;
  // The delete and its log entry go together through LoggedChange.
  FailOnDbError(QStringLiteral("删除幼儿体检信息时数据库出错！"), [&] {
    LoggedChange(Db(), QString::fromUtf8(LoggedAction::kExaminationDeleted),
                 ExaminationLogRecord(childBoxes_.value(QStringLiteral("编号"))->text(), examDate_->date().toString(Qt::ISODate)),
                 [&] { DeleteExamination(Db(), examId_); });
  });
  // The list keeps showing the row until the next search.
  examId_ = -1;
  // The child boxes stay, but the measures and ratings empty, and edit, print and chart refuse
  // until another record is loaded.
  fillExamination(std::nullopt);
}

void ExaminationForm::onListDeleteClicked() {
  // The same question covers every selected row, or the current one when none is selected.
  if (!AskYesNoDefaultNo(QStringLiteral("确认要注销所选中的项吗"))) return;
  const QList<int> rows = list_->selectedOrCurrentRows();
  qint64 lastId = -1;
  // The destructor runs on every exit from this method, including an error partway through the
  // loop, so rows already deleted disappear from the list.
  struct Refresh {
    ExaminationForm* form;
    qint64* lastId;
    ~Refresh() {
      runUserAction([&] {
        form->search();
        form->moveListToId(*lastId);
      });
    }
  } refresh{this, &lastId};
  // Rows are deleted one at a time; a failure stops the loop and keeps the earlier deletions.
  for (int r : rows) {
    const QVariant id = list_->value(r, QStringLiteral("id"));
    // A row with no id has not been stored, so it stops the loop.
    if (id.isNull()) FailWith(QStringLiteral("你的数据还未保存不用删除"));
    FailOnDbError(QStringLiteral("删除幼儿体检信息时数据库出错！"), [&] {
      LoggedChange(Db(), QString::fromUtf8(LoggedAction::kExaminationDeleted),
                   ExaminationLogRecord(list_->value(r, QStringLiteral("编号")).toString(),
                                        list_->value(r, QStringLiteral("TJRQ")).toString().left(10)),
                   [&] { DeleteExamination(Db(), id.toLongLong()); });
    });
    lastId = id.toLongLong();
    // If the record open on the detail page was deleted, it is no longer named as the current one.
    if (lastId == examId_) examId_ = -1;
  }
}

void ExaminationForm::checkListForOutput() const {
  // Printing and export need a search run since the window was opened and at least one row found.
  if (!searched_) FailWith(QStringLiteral("请先查询出要导出的数据"));
  if (list_->rowCount() == 0) FailWith(QStringLiteral("没有可导出的数据！"));
}

void ExaminationForm::onPrintListClicked() {
  checkListForOutput();
  auto report = std::make_shared<ReportTemplate>();
  LoadReportOrFail(*report, QStringLiteral("体检"), QStringLiteral("user"), QStringLiteral("幼儿体检信息"));
  // The report prints the rows shown in the list.
  report->setRows(list_->rows());
  PreviewOptions options;
  options.caption = QStringLiteral("幼儿体检信息");
  ShowPrintPreview(report, options, this);
}

void ExaminationForm::onExportClicked() {
  checkListForOutput();
  ExportGridToExcel(QStringLiteral("幼儿体检信息"), list_);
}

namespace {
// The sheet's row with the age as people say it ("3岁2个月"), not its stored code "0302".
Row WithAgeInWords(const Row& exam) {
  // The header is rebuilt with the same names and a lower-cased name index, since only the age
  // value changes.
  auto header = std::make_shared<Row::Header>();
  header->names = exam.columnNames();
  QVector<QVariant> values;
  for (int i = 0; i < exam.size(); ++i) {
    header->index.insert(header->names[i].toLower(), i);
    QVariant v = exam.at(i);
    // The age column is matched case-insensitively. If AgeLabel gives nothing, the stored code is
    // kept.
    if (header->names[i].compare(QLatin1String("age"), Qt::CaseInsensitive) == 0) {
      const QString words = AgeLabel(v.toString().trimmed(), QStringLiteral("个月"));
      if (!words.isEmpty()) v = words;
    }
    values << v;
  }
  return Row(header, values);
}
}  // namespace

void ExaminationForm::onPrintSheetClicked() {
  std::optional<Row> exam;
  // The sheet reads the stored record again instead of using the boxes, so typed values that were
  // not saved do not print.
  if (examId_ >= 0)
    exam = FailOnDbError(QStringLiteral("体检信息显示出错！"), [&] { return ExaminationById(Db(), examId_); });
  if (!exam) FailWith(QStringLiteral("没有可导出的数据！"));
  auto report = std::make_shared<ReportTemplate>();
  LoadReportOrFail(*report, QStringLiteral("体检信息"), QStringLiteral("user"), QStringLiteral("儿童健康体检表"));
  // Child details and several measures come from the boxes as shown; these are the values filled
  // from the record loaded on the detail page.
  auto box = [&](const char* c) { return childBoxes_.value(QString::fromUtf8(c))->text().trimmed(); };
  auto measure = [&](const char* c) { return measureBoxes_.value(QString::fromLatin1(c))->text().trimmed(); };
  const QList<QPair<QString, QString>> objects{
      {"B1", box("幼儿姓名")},   {"B2", box("班级类别")},   {"B3", box("性别")},       {"B4", box("出生年月")},
      {"c1", box("父亲姓名")},   {"c2", box("母亲姓名")},   {"c3", box("家庭住址")},   {"c4", box("联系电话")},
      {"Memo41", measure("ZG")}, {"Memo42", measure("XW")}, {"Memo43", measure("TW")}, {"Memo44", measure("QZ")},
      {"Memo46", measure("YS")}, {"Memo47", measure("QC")}, {"Memo48", measure("ZYSL")}, {"Memo49", measure("YYSL")},
  };
  // Each of these objects must exist in the template; a missing one stops the print.
  for (const auto& [name, text] : objects)
    if (!report->setText(name, text)) FailWith(QStringLiteral("未加载打印模板"));
  // Findings, ratings and remarks as stored; the z-scores with two decimals.
  const Row sheetRow = WithAgeInWords(*exam);
  // The stored columns are optional in the template, so those it lacks are skipped.
  for (const QString& c : ExaminationColumns()) {
    if (!report->hasObject(c)) continue;
    // Null columns print empty, z-scores go through ZText, and other columns print as trimmed
    // text.
    report->setText(c, sheetRow.isNull(c)            ? QString()
                       : IsZScoreColumn(c) ? ZText(sheetRow.number(c))
                                           : sheetRow.text(c).trimmed());
  }
  // The single row is also given to the report, where it holds the age in words.
  report->setRows({sheetRow});
  PreviewOptions options;
  options.caption = QStringLiteral("儿童健康体检表");
  ShowPrintPreview(report, options, this);
}

void ExaminationForm::openChart(int mode) {
  // Needs a search and a stored record; mode 1 charts weight and mode 2 height.
  if (!searched_) FailWith(QStringLiteral("请先查询出要导出的数据"));
  if (list_->rowCount() == 0 || examId_ < 0) FailWith(QStringLiteral("没有可导出的数据！"));
  // The chart is a local dialog; it is loaded for the current child and examination, then shown.
  GrowthChartForm chart(this);
  chart.load(mode, childNumber_, examId_);
  ShowGrowthDialog(chart);
}

void ExaminationForm::onWeightChartClicked() { openChart(1); }
void ExaminationForm::onHeightChartClicked() { openChart(2); }

void ExaminationForm::openDistribution(int mode) {
  if (list_->rowCount() == 0) FailWith(QStringLiteral("请先查询出数据"));
  // The wait cursor and the notice are drawn before the tally starts, because the tally blocks the
  // event loop until it returns.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  analysingPanel_->move((list_->width() - analysingPanel_->width()) / 2, (list_->height() - analysingPanel_->height()) / 2);
  analysingPanel_->show();
  // repaint and processEvents make the panel appear now rather than after the tally.
  analysingPanel_->repaint();
  QApplication::processEvents();
  // The destructor hides the panel and restores the cursor on every exit, including the failures
  // below.
  struct Restore {
    QLabel* panel;
    ~Restore() {
      panel->hide();
      QApplication::restoreOverrideCursor();
    }
  } restore{analysingPanel_};
  // Seven counts, filled by TallyRatings; the height tally is chosen when mode is 2.
  std::array<qint64, 7> tally{};
  try {
    tally = TallyRatings(Db(), search_, mode == 2);
  } catch (const DbError&) {
    ShowInfo(QStringLiteral("更新幼儿信息时数据库出错！"));
    FailWith(QStringLiteral("查询体检表出错!"));
  }
  // The tally uses the filters of the last successful search (search_), not what the boxes show
  // now.
  RatingDistributionForm window(this);
  window.showTally(mode, tally);
  ShowGrowthDialog(window);
}

void ExaminationForm::onWeightDistributionClicked() { openDistribution(1); }
void ExaminationForm::onHeightDistributionClicked() { openDistribution(2); }
