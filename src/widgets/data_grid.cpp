/*
 * Shows database rows in a table with frozen leading columns, an optional totals footer, sorting
 * by title click, and selection that remembers its order. DataGridModel holds the rows plus a
 * record id per row that moves with the row, and maps each column to a field of the first row by
 * name. FrozenTableView lays a second table over its leading columns; both tables share one model
 * and one selection model. GridFooter paints per-column text aligned with both tables. DataGrid
 * ties them together, can fill the model in timed parts from a cursor, and finishes that loading
 * before any read that needs every row.
 */
#include "widgets/data_grid.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <numeric>

#include "data/messages.h"
#include "export/excel_object.h"

namespace {
int DecimalsOf(const QString& format) { return NumberFormatDecimals(format); }
bool ToNumber(const QVariant& v, double* out) { return ValueToNumber(v, out); }
}  // namespace

QList<GridColumn> GridColumnsOf(const QList<DatasetField>& fields) {
  QList<GridColumn> columns;
  for (const DatasetField& f : fields) {
    GridColumn c;
    c.field = f.field;
    c.title = f.label;
    // Eight pixels per character, so a width of 12 gives 96 pixels.
    c.width = f.displayWidth * 8;  // the spreadsheet's width in characters
    c.format = f.format;
    // A column with a format is treated as numeric and right-aligned; the others keep GridColumn's
    // default alignment.
    if (!f.format.isEmpty()) c.align = Qt::AlignRight | Qt::AlignVCenter;
    columns << c;
  }
  return columns;
}

// ---------------------------------------------------------------- model

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// A model reset is needed because the column count and the field mapping both change.
void DataGridModel::setColumns(const QList<GridColumn>& columns) {
  beginResetModel();
  columns_ = columns;
  resolveFields();
  endResetModel();
}

// Each row gets its load position as its id, so three rows get 0, 1 and 2. The ids travel with the
// rows through sort, so the recorded selection order survives reordering.
void DataGridModel::setRows(Rows rows) {
  beginResetModel();
  rows_ = std::move(rows);
  ids_.resize(rows_.size());
  std::iota(ids_.begin(), ids_.end(), 0);
  resolveFields();
  endResetModel();
}

// Field names are resolved from the first row only, so a new mapping is needed only when that
// first row arrives here; later parts reuse it.
void DataGridModel::appendRows(Rows more) {
  if (more.empty()) return;
  const bool wasEmpty = rows_.empty();
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
  for (Row& r : more) {
    // Ids continue from the current row count, so after 200 rows the next one gets 200. Sorting
    // does not change the count, so ids stay distinct.
    ids_.push_back(static_cast<int>(rows_.size()));
    rows_.push_back(std::move(r));
  }
  if (wasEmpty) resolveFields();
  endInsertRows();
}

// Maps each column to the first field of the first row whose name matches case-insensitively. That
// index is then used for every row. Unmatched columns, and all columns of an empty model, get -1.
void DataGridModel::resolveFields() {
  fieldIndex_.assign(static_cast<size_t>(columns_.size()), -1);
  if (rows_.empty()) return;
  const QStringList names = rows_.front().columnNames();
  for (int c = 0; c < columns_.size(); ++c) {
    for (int i = 0; i < names.size(); ++i) {
      if (names[i].compare(columns_[c].field, Qt::CaseInsensitive) == 0) {
        fieldIndex_[static_cast<size_t>(c)] = i;
        break;
      }
    }
  }
}

// Out-of-range cells and unmapped columns give an invalid QVariant instead of failing.
QVariant DataGridModel::rawValue(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= columns_.size())
    return {};
  const int i = fieldIndex_[static_cast<size_t>(column)];
  return i < 0 ? QVariant() : rows_[static_cast<size_t>(row)].at(i);
}

QString DataGridModel::cellText(int row, int column) const {
  if (column < 0 || column >= columns_.size()) return QString();
  return FormatGridValue(rawValue(row, column), columns_[column].format);
}

// Null, non-numeric, infinite and NaN cells are skipped, so a column of text sums to 0.
double DataGridModel::columnSum(int column) const {
  double sum = 0;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    double d = 0;
    const QVariant v = rawValue(r, column);
    if (!v.isNull() && ToNumber(v, &d) && std::isfinite(d)) sum += d;
  }
  return sum;
}

// A flat table: only the invisible root has rows.
int DataGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_.size();
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[index.column()].align);
  return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
    if (role == Qt::DisplayRole) return columns_[section].title;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  }
  // Row headers count from 1.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
  return {};
}

namespace {

// Nulls first, then numbers by value, then text by code point.
struct SortKey {
  int kind = 0;  // 0 null, 1 number, 2 text
  double number = 0;
  QString text;
};

// Only double, int and long long values rank as numbers. Any other type, including text holding
// digits, sorts as text, so "10" comes before "9".
SortKey KeyOf(const QVariant& v) {
  SortKey k;
  if (!v.isValid() || v.isNull()) return k;
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
      k.kind = 1;
      k.number = v.toDouble();
      // A NaN would break the strict ordering stable_sort needs; as minus infinity it sorts before
      // every other number.
      if (std::isnan(k.number)) k.number = -INFINITY;
      return k;
    default:
      k.kind = 2;
      k.text = v.toString();
      return k;
  }
}

int CompareKeys(const SortKey& a, const SortKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  // The two < tests give 0 for equal numbers, so those rows keep their order in the stable sort.
  if (a.kind == 1) return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
  if (a.kind == 2) return a.text.compare(b.text);
  return 0;
}

}  // namespace

// Sorts a list of row positions instead of the rows themselves, so each key is computed once.
// Descending uses c > 0, which keeps equal rows in their earlier order in both directions.
// Example: values 3, null, 1 sorted ascending give perm 1, 2, 0.
void DataGridModel::sort(int column, Qt::SortOrder order) {
  // Fewer than two rows need no reordering and emit no layout signals.
  if (column < 0 || column >= columns_.size() || rows_.size() < 2) return;
  const int n = static_cast<int>(rows_.size());
  std::vector<SortKey> keys(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) keys[static_cast<size_t>(r)] = KeyOf(rawValue(r, column));
  std::vector<int> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
    const int c = CompareKeys(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });

  // The layout signals must bracket the move so that views and persistent indexes, such as the
  // current index and the selection, follow their rows.
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newPos(static_cast<size_t>(n));
  // newPos inverts perm: perm 1, 2, 0 gives newPos 2, 0, 1, so old row 0 now sits at row 2.
  for (int i = 0; i < n; ++i) newPos[static_cast<size_t>(perm[static_cast<size_t>(i)])] = i;
  Rows sorted;
  sorted.reserve(rows_.size());
  std::vector<int> sortedIds(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    sorted.push_back(std::move(rows_[static_cast<size_t>(perm[static_cast<size_t>(i)])]));
    sortedIds[static_cast<size_t>(i)] = ids_[static_cast<size_t>(perm[static_cast<size_t>(i)])];
  }
  rows_ = std::move(sorted);
  ids_ = std::move(sortedIds);
  // The old row numbers held in persistent indexes are remapped through newPos before
  // layoutChanged is emitted.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& idx : from)
    to.append(index(newPos[static_cast<size_t>(idx.row())], idx.column()));
  changePersistentIndexList(from, to);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---------------------------------------------------------------- views

// The main table with an overlaid copy that shows the leading columns, so that they
// stay in place when the grid scrolls sideways.
class FrozenTableView : public QTableView {
 public:
  // The overlay has its own scroll bars switched off. Its vertical position is kept equal to the
  // main view's by the two connections below.
  explicit FrozenTableView(QWidget* parent) : QTableView(parent) {
    frozen_ = new QTableView(this);
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerPixel);
    frozen_->setSelectionBehavior(SelectRows);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Titles look the same as the scrolling ones (not bold under a selected row).
    frozen_->horizontalHeader()->setHighlightSections(false);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    frozen_->hide();
    setVerticalScrollMode(ScrollPerPixel);
    // Sideways the view stops only where a scrolling column starts at the overlay's edge
    // (see snapSideways); item by item it would slide the first of them half under it.
    setHorizontalScrollMode(ScrollPerPixel);
    // Every sideways offset passes through snapSideways, whether it comes from keys, the wheel or
    // dragging.
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) { snapSideways(value); });
    // The two-way link ends after one round, because QAbstractSlider emits valueChanged only when
    // the value really changes.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // When a frozen column is resized in the main header, the new width is copied to the overlay
    // and the overlay is resized to match.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
              if (section < count_) {
                frozen_->setColumnWidth(section, size);
                updateFrozenGeometry();
              }
            });
  }

  QTableView* frozen() const { return frozen_; }

  // setModel replaces the selection model, so it must come before sharing. Afterwards the current
  // row and the selection are one state for both tables.
  void setUp(QAbstractItemModel* model) {
    setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
  }

  void setFrozenCount(int count) {
    count_ = count;
    refreshFrozen();
  }
  int frozenCount() const { return count_; }

  // Mirrors widths, hidden columns and row heights into the overlay.
  void refreshFrozen() {
    // The overlay hides columns at or past the frozen count and columns hidden in the main view.
    // It is shown only when at least one column is frozen.
    if (!model()) return;
    const int columns = model()->columnCount();
    for (int c = 0; c < columns; ++c) {
      frozen_->setColumnHidden(c, c >= count_ || isColumnHidden(c));
      if (c < count_) frozen_->setColumnWidth(c, columnWidth(c));
    }
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setVisible(count_ > 0 && columns > 0);
    updateFrozenGeometry();
  }

  // Adds the widths of visible frozen columns: widths 80 and 120 with a count of 2 give 200. A
  // hidden frozen column adds nothing.
  int frozenWidth() const {
    int w = 0;
    for (int c = 0; c < count_ && model() && c < model()->columnCount(); ++c)
      if (!isColumnHidden(c)) w += columnWidth(c);
    return w;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
  }

  // One step sideways is one column; the range reaches the next column start, so that
  // the last columns can be shown without one cut at the overlay.
  void updateGeometries() override {
    QTableView::updateGeometries();
    if (count_ == 0) return;
    QScrollBar* bar = horizontalScrollBar();
    // Steps are one pixel; snapSideways then carries the offset on to the next column start.
    // Example: offset 0 becomes 1, which snaps to 100 when the first scrolling column is 100 wide.
    bar->setSingleStep(1);
    // Example: scrolling columns of 100, 100 and 100 with an overflow of 150 give a maximum of
    // 200.
    if (bar->maximum() > 0) bar->setMaximum(columnStartAtOrAfter(bar->maximum()));
  }

  // Keeps the cursor's cell out from under the overlay when moving sideways.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    // Handles only leftward moves into a scrolling column. If the new cell's left edge lies under
    // the overlay, the offset is lowered by the overlap: x 150 with a frozen width of 200 lowers
    // it by 50.
    QModelIndex current = QTableView::moveCursor(action, modifiers);
    if (count_ > 0 && action == MoveLeft && current.column() >= count_) {
      const int x = visualRect(current).topLeft().x();
      if (x < frozenWidth()) {
        const int newValue = horizontalScrollBar()->value() + x - frozenWidth();
        horizontalScrollBar()->setValue(newValue);
      }
    }
    return current;
  }

 public:
  // A scrolling column gets the base scroll, then any part still under the overlay is scrolled
  // clear. A frozen column is always in view sideways, so only its row is brought into view,
  // through the first scrolling column of that row, or column 0 when every column is frozen.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
    if (index.column() >= count_ || count_ == 0) {
      QTableView::scrollTo(index, hint);
      // Scrolled back to a column: it starts at the overlay's edge, not under it.
      const int x = visualRect(index).left();
      if (count_ > 0 && index.isValid() && x < frozenWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - frozenWidth());
    } else if (index.isValid()) {
      QTableView::scrollTo(model()->index(index.row(), count_ < model()->columnCount() ? count_ : 0), hint);
    }
  }

 protected:

 private:
  void updateFrozenGeometry() {
    // Skipped only when nothing is frozen and the overlay is hidden.
    if (!frozen_->isVisible() && count_ == 0) return;
    // The overlay sits just inside the frame, right of the row header when that is shown, and is
    // as tall as the header plus the viewport, so it covers both the cells and the titles of the
    // frozen columns.
    frozen_->setGeometry(verticalHeader()->isVisible() ? verticalHeader()->width() + frameWidth()
                                                       : frameWidth(),
                         frameWidth(), frozenWidth(),
                         viewport()->height() + horizontalHeader()->height());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  }

  // The scroll offsets at which a scrolling column starts at the overlay's edge.
  QList<int> columnStarts() const {
    // Running sums of the visible scrolling column widths: widths 100 and 50 give 0, 100 and 150.
    QList<int> starts{0};
    for (int c = count_; model() && c < model()->columnCount(); ++c)
      if (!isColumnHidden(c)) starts << starts.last() + columnWidth(c);
    return starts;
  }
  int columnStartAtOrAfter(int offset) const {
    for (int start : columnStarts())
      if (start >= offset) return start;
    // Past the last start, the offset is kept as it is.
    return offset;
  }
  int columnStartAtOrBefore(int offset) const {
    int found = 0;
    for (int start : columnStarts())
      if (start <= offset) found = start;
    return found;
  }

  // Moves an offset between column starts on to the next start in the direction moved.
  void snapSideways(int value) {
    // snapping_ blocks the nested call that setValue causes through valueChanged. Example with
    // starts 0, 100 and 200: moving from 100 to 130 snaps to 200, and moving from 200 to 170 snaps
    // to 100.
    if (count_ > 0 && !snapping_) {
      const int start = value > lastOffset_ ? columnStartAtOrAfter(value) : columnStartAtOrBefore(value);
      if (start != value) {
        snapping_ = true;
        horizontalScrollBar()->setValue(start);
        snapping_ = false;
      }
    }
    // Updated in every case, so the direction of the next move is measured from the offset
    // actually shown.
    lastOffset_ = horizontalScrollBar()->value();
  }

  QTableView* frozen_;
  // The number of leading columns the overlay shows; 0 turns freezing off.
  int count_ = 0;
  int lastOffset_ = 0;
  bool snapping_ = false;
};

// Footer row under the table: one cell per column, aligned with the columns and
// following sideways scrolling (the frozen columns stay put).
class GridFooter : public QWidget {
 public:
  // The height is taken once, from the row height at construction, plus 2 for the border.
  GridFooter(DataGrid* grid, FrozenTableView* view) : QWidget(grid), grid_(grid), view_(view) {
    setFixedHeight(view->verticalHeader()->defaultSectionSize() + 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    // The footer and the view share a left edge in the grid's zero-margin vertical layout, so x
    // positions from the view carry over to the footer.
    const int x0 = view_->frameWidth() + (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
    const int frozenRight = x0 + view_->frozenWidth();
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const int columns = view_->model() ? view_->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
      if (view_->isColumnHidden(c)) continue;
      const bool isFrozen = c < view_->frozenCount();
      // Frozen columns take their position from the overlay's header, which does not scroll
      // sideways; the others take it from the main header, which moves with the scroll bar.
      const int x = x0 + (isFrozen ? view_->frozen()->horizontalHeader()->sectionViewportPosition(c)
                                   : view_->horizontalHeader()->sectionViewportPosition(c));
      const int w = view_->columnWidth(c);
      QRect cell(x, 0, w, height() - 1);
      p.save();
      // Scrolling cells are clipped at the frozen columns' right edge, so a column scrolled
      // beneath them does not paint over the frozen cells.
      if (!isFrozen) p.setClipRect(QRect(frozenRight, 0, width() - frozenRight, height()));
      p.setPen(palette().mid().color());
      p.drawRect(cell.adjusted(0, 0, -1, 0));
      p.setPen(palette().buttonText().color());
      p.drawText(cell.adjusted(3, 0, -3, 0), static_cast<int>(grid_->columns()[c].align),
                 grid_->footerText(c));
      p.restore();
    }
  }

 private:
  DataGrid* grid_;
  FrozenTableView* view_;
};

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
  // A zero-interval single-shot timer loads the next part on a later event-loop turn. loadMore
  // restarts it while rows remain.
  model_ = new DataGridModel(this);
  loadTimer_ = new QTimer(this);
  loadTimer_->setSingleShot(true);
  loadTimer_->setInterval(0);
  // A part of about 20 ms per turn keeps the window responsive while the list fills.
  connect(loadTimer_, &QTimer::timeout, this, [this] { loadMore(20); });
  view_ = new FrozenTableView(this);
  view_->setUp(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // This row height also fixes the footer's height at 24, since GridFooter reads it when built
  // below.
  view_->verticalHeader()->setDefaultSectionSize(22);
  view_->horizontalHeader()->setSectionsClickable(true);
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setSortIndicatorShown(false);
  view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->frozen()->setContextMenuPolicy(Qt::CustomContextMenu);
  footer_ = new GridFooter(this, view_);
  footer_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_);
  layout->addWidget(footer_);

  // Both tables share this selection model, so a change made in either reaches these handlers
  // once.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { emitCurrent(); });
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DataGrid::onSelectionChanged);
  connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
  connect(view_->frozen()->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &DataGrid::onTitleClicked);
  // Double-clicks and context menus from either table are reported the same way. Positions are
  // mapped from the viewport of the table that received them.
  auto doubleClicked = [this](const QModelIndex& index) {
    if (index.isValid()) Q_EMIT rowDoubleClicked(index.row());
  };
  connect(view_, &QAbstractItemView::doubleClicked, this, doubleClicked);
  connect(view_->frozen(), &QAbstractItemView::doubleClicked, this, doubleClicked);
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { Q_EMIT contextMenuRequested(view_->viewport()->mapToGlobal(pos)); });
  connect(view_->frozen(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    Q_EMIT contextMenuRequested(view_->frozen()->viewport()->mapToGlobal(pos));
  });
  auto repaintFooter = [this] {
    if (footer_->isVisible()) footer_->update();
  };
  // The footer repaints with sideways scrolling and column resizing so its cells stay under their
  // columns.
  connect(view_->horizontalScrollBar(), &QAbstractSlider::valueChanged, footer_, repaintFooter);
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, repaintFooter);
}

DataGrid::~DataGrid() = default;

// Footer labels are reset to one empty entry per column. The sort state is cleared because the old
// sort column may no longer exist.
void DataGrid::setColumns(const QList<GridColumn>& columns) {
  model_->setColumns(columns);
  footerLabels_ = QList<QString>(columns.size());
  sortColumn_ = -1;
  view_->horizontalHeader()->setSortIndicatorShown(false);
  applyColumns();
  selectionOrder_.clear();
  emitCurrent();
}

void DataGrid::applyColumns() {
  const auto& cols = model_->columns();
  for (int c = 0; c < cols.size(); ++c) {
    view_->setColumnWidth(c, cols[c].width);
    view_->setColumnHidden(c, !cols[c].visible);
  }
  // Widths are set before setFrozenCount so the overlay copies the new ones. The frozen count is
  // capped at the column count.
  view_->setFrozenCount(std::min<int>(frozen_, cols.size()));
  footer_->update();
}

const QList<GridColumn>& DataGrid::columns() const { return model_->columns(); }

// Any gradual load is dropped first, so a pending cursor cannot append to the new list. The
// current row position is kept, clamped to the new count: old row 7 with 5 new rows becomes 4;
// with no earlier current row it becomes row 0.
void DataGrid::setRows(Rows rows) {
  pending_.reset();
  loadTimer_->stop();
  const int old = currentRow();
  selectionOrder_.clear();
  model_->setRows(std::move(rows));
  sortColumn_ = -1;
  view_->horizontalHeader()->setSortIndicatorShown(false);
  view_->frozen()->horizontalHeader()->setSortIndicatorShown(false);
  const int n = rowCount();
  lastEmitted_ = -2;  // always tell listeners: the record under the index is new
  if (n == 0) {
    emitCurrent();
  } else {
    setCurrentRow(old < 0 ? 0 : std::min(old, n - 1));
    if (lastEmitted_ == -2) emitCurrent();
  }
  footer_->update();
  Q_EMIT rowsReset();
}

// Reads of every row first complete a gradual load, so callers never see part of a list.
const Rows& DataGrid::rows() const {
  finishLoading();
  return model_->rows();
}

int DataGrid::rowCount() const {
  finishLoading();
  return model_->rowCount();
}

// Fetches the first rows at once and shows them. If the cursor has more, it is kept in pending_
// and the rest arrives in timed parts through loadMore. A failure to open or fetch empties the
// grid before FailWith reports it.
void DataGrid::setRowsGradually(const std::function<std::unique_ptr<RowCursor>()>& open, const QString& failure) {
  // Enough rows for a full screen of any grid come at once.
  constexpr int kFirstRows = 200;
  std::unique_ptr<RowCursor> cursor;
  Rows first;
  try {
    cursor = open();
    first = cursor->fetch(kFirstRows);
  } catch (const DbError&) {
    setRows({});
    FailWith(failure);
  }
  // setRows clears pending_ and stops the timer, so it must run before the new cursor is stored.
  setRows(std::move(first));
  if (cursor->atEnd()) return;
  pending_ = std::move(cursor);
  pendingFailure_ = failure;
  loadTimer_->start();
}

// A budget of -1 means no time limit: loadMore fetches until the cursor ends. const_cast lets
// const readers complete the load.
void DataGrid::finishLoading() const {
  if (pending_) const_cast<DataGrid*>(this)->loadMore(-1);
}

// Fetches parts of 500 rows until the cursor ends or the budget runs out; at least one part is
// fetched per call. All rows of the call go in one insert, so views update once.
void DataGrid::loadMore(int budgetMs) {
  if (!pending_) return;
  loadTimer_->stop();
  QElapsedTimer clock;
  clock.start();
  Rows more;
  try {
    do {
      Rows part = pending_->fetch(500);
      std::move(part.begin(), part.end(), std::back_inserter(more));
    } while (!pending_->atEnd() && (budgetMs < 0 || clock.elapsed() < budgetMs));
  } catch (const DbError&) {
    // Part of a list would pass for all of it.
    setRows({});
    ShowInfo(pendingFailure_);
    // setRows has already dropped pending_ and stopped the timer, so loading ends here.
    return;
  }
  const int current = currentRow();
  model_->appendRows(std::move(more));
  // A grid that was empty before this part gets row 0 as its current row, as setRows gives for a
  // full list.
  if (current < 0 && model_->rowCount() > 0) setCurrentRow(0);
  footer_->update();
  if (pending_->atEnd()) {
    pending_.reset();
  } else {
    loadTimer_->start();
  }
}

// Gives -1 when the selection model has no current index.
int DataGrid::currentRow() const {
  const QModelIndex i = view_->selectionModel()->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row) {
  // A row among those already shown needs no wait for the rest of a gradual list.
  if (row >= model_->rowCount()) finishLoading();
  // An out-of-range row clears the selection and the current index, so listeners receive -1.
  if (row < 0 || row >= model_->rowCount()) {
    view_->selectionModel()->clear();
    emitCurrent();
    return;
  }
  int column = 0;
  const auto& cols = model_->columns();
  while (column < cols.size() - 1 && !cols[column].visible) ++column;
  const QModelIndex index = model_->index(row, column);
  // Selects the whole row and drops every other selected row.
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
  emitCurrent();
}

// Returns a copy of the record, or nothing when there is no current row.
std::optional<Row> DataGrid::current() const {
  const int r = currentRow();
  if (r < 0) return std::nullopt;
  return model_->rows()[static_cast<size_t>(r)];
}

// Only a selection of several rows is returned as it is; otherwise the result is the current row
// alone, or an empty list.
QList<int> DataGrid::selectedOrCurrentRows() const {
  const QList<int> selected = selectedRows();
  if (selected.size() > 1) return selected;
  const int row = currentRow();
  return row >= 0 ? QList<int>{row} : QList<int>{};
}

// Rows are replaced only after the query returns. On failure the grid is emptied before FailWith
// reports it.
void DataGrid::setRowsOrFail(const std::function<Rows()>& query, const QString& failure) {
  Rows rows;
  try {
    rows = query();
  } catch (const DbError&) {
    // An old list under a failed query would pass for its result.
    setRows({});
    FailWith(failure);
  }
  setRows(std::move(rows));
}

// Sorts (sequence, row) pairs so that rows come back in the order they were selected: selecting
// rows 5 then 2 returns 5, 2. selectionOrder_ is keyed by record id, so the order survives
// sorting.
QList<int> DataGrid::selectedRows() const {
  // Rows selected without a recorded order (should not happen) go last, in grid order.
  QList<std::pair<qint64, int>> seqRow;
  for (const QModelIndex& i : view_->selectionModel()->selectedRows(0))
    seqRow.append({selectionOrder_.value(model_->recordId(i.row()), LLONG_MAX), i.row()});
  std::sort(seqRow.begin(), seqRow.end());
  QList<int> out;
  out.reserve(seqRow.size());
  for (const auto& sr : seqRow) out.append(sr.second);
  return out;
}

// The selection is cleared and rebuilt. Each select() reaches onSelectionChanged in list order, so
// selectedRows later returns the rows in this order. In single-select mode only the first in-range
// row is selected.
void DataGrid::selectRows(const QList<int>& rows) {
  QItemSelectionModel* sm = view_->selectionModel();
  sm->clear();
  selectionOrder_.clear();
  if (rows.isEmpty()) {
    emitCurrent();
    return;
  }
  for (int r : rows) {
    // rowCount() completes a gradual load first, so rows beyond the loaded part are accepted.
    if (r < 0 || r >= rowCount()) continue;
    sm->select(model_->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!multiSelect_) break;
  }
  // The current index moves to the last given row (the first in single-select mode) without
  // changing the selection; an out-of-range row leaves no current index.
  const int last = multiSelect_ ? rows.last() : rows.first();
  if (last >= 0 && last < rowCount())
    sm->setCurrentIndex(model_->index(last, 0), QItemSelectionModel::NoUpdate);
  emitCurrent();
}

// Deselected records lose their number. Newly selected records take the next value of a counter
// that only grows here, so later selections sort after earlier ones.
void DataGrid::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  for (const QItemSelectionRange& range : deselected)
    for (int r = range.top(); r <= range.bottom(); ++r) selectionOrder_.remove(model_->recordId(r));
  for (const QItemSelectionRange& range : selected)
    for (int r = range.top(); r <= range.bottom(); ++r) {
      const int id = model_->recordId(r);
      // A record that already has a number keeps it, so selecting an overlapping range keeps the
      // earlier order.
      if (!selectionOrder_.contains(id)) selectionOrder_.insert(id, nextSelectionSeq_++);
    }
}

void DataGrid::setMultiSelect(bool on) {
  multiSelect_ = on;
  const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  view_->setSelectionMode(mode);
  view_->frozen()->setSelectionMode(mode);
}

void DataGrid::setFrozenColumns(int count) {
  // Negative counts become 0.
  frozen_ = std::max(0, count);
  applyColumns();
}

void DataGrid::setSortable(bool on) {
  sortable_ = on;
  view_->horizontalHeader()->setSectionsClickable(on);
  view_->frozen()->horizontalHeader()->setSectionsClickable(on);
}

void DataGrid::onTitleClicked(int column) {
  if (sortable_) sortByColumn(column);
}

void DataGrid::sortByColumn(int column) {
  // Clicking the sorted column while it is ascending flips it to descending; every other click
  // sorts ascending. Three clicks on column 2 give ascending, descending, ascending.
  const Qt::SortOrder order = (column == sortColumn_ && sortOrder_ == Qt::AscendingOrder)
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  sortByColumn(column, order);
}

void DataGrid::sortByColumn(int column, Qt::SortOrder order) {
  if (column < 0 || column >= model_->columnCount()) return;
  // The whole list is loaded first, so the sort covers every row.
  finishLoading();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_->sort(column, order);
  QApplication::restoreOverrideCursor();
  sortColumn_ = column;
  sortOrder_ = order;
  for (QHeaderView* h : {view_->horizontalHeader(), view_->frozen()->horizontalHeader()}) {
    h->setSortIndicatorShown(true);
    h->setSortIndicator(column, order);
  }
  const int r = currentRow();
  // The current row moved with its record through the persistent index; scrolling brings it back
  // into view.
  if (r >= 0) view_->scrollTo(model_->index(r, 0));
  emitCurrent();
  // emitCurrent reports the record's new row number. rowsReset tells listeners that row numbers
  // have changed.
  Q_EMIT rowsReset();
}

void DataGrid::setFooterVisible(bool on) {
  footer_->setVisible(on);
  footer_->update();
}

// Uses isHidden, so the answer holds even before the grid itself is shown.
bool DataGrid::footerVisible() const { return !footer_->isHidden(); }

void DataGrid::setFooterLabel(int column, const QString& text) {
  // Columns beyond those given to setColumns are ignored.
  if (column < 0 || column >= footerLabels_.size()) return;
  footerLabels_[column] = text;
  footer_->update();
}

QString DataGrid::footerText(int column) const {
  const auto& cols = model_->columns();
  if (column < 0 || column >= cols.size()) return QString();
  if (!footerLabels_.value(column).isEmpty()) return footerLabels_[column];
  if (!cols[column].footerSum) return QString();
  // A label set for the column wins. Otherwise a summed column shows its total in the column's
  // format when DecimalsOf gives a count of zero or more for it, and in "0.00" when it does not.
  const QString format = DecimalsOf(cols[column].format) >= 0 ? cols[column].format : QStringLiteral("0.00");
  return FormatGridValue(model_->columnSum(column), format);
}

QString DataGrid::cellText(int row, int column) const { return model_->cellText(row, column); }

// Looks the field up in the row itself, not through the column mapping, so fields without a column
// can be read too. An unknown field gives an invalid QVariant.
QVariant DataGrid::value(int row, const QString& field) const {
  if (row < 0 || row >= rowCount()) return {};
  const Row& r = model_->rows()[static_cast<size_t>(row)];
  return r.has(field) ? r.value(field) : QVariant();
}

QTableView* DataGrid::view() const { return view_; }
QFont DataGrid::titleFont() const { return view_->horizontalHeader()->font(); }
QFont DataGrid::gridFont() const { return view_->font(); }

void DataGrid::emitCurrent() {
  const int r = currentRow();
  // Signals only when the row number differs from the last one reported; setRows sets -2 to force
  // a report.
  if (r == lastEmitted_) return;
  lastEmitted_ = r;
  Q_EMIT currentRowChanged(r);
}

namespace {
// Lets Up and Down in another widget move the grid's current row by one, clamped to the first and
// last row; other keys pass on. QPointer makes the filter do nothing once the grid is gone.
class GridArrowKeys : public QObject {
 public:
  GridArrowKeys(QWidget* box, DataGrid* grid) : QObject(box), grid_(grid) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !grid_) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
    if (step == 0 || grid_->rowCount() == 0) return QObject::eventFilter(watched, event);
    // rowCount() completes a gradual load first, so Down can move past the rows loaded so far.
    grid_->setCurrentRow(std::clamp(grid_->currentRow() + step, 0, grid_->rowCount() - 1));
    return true;
  }

 private:
  QPointer<DataGrid> grid_;
};
}  // namespace

// The filter is parented to box, so it is deleted along with it.
void MoveThroughGridFromBox(QWidget* box, DataGrid* grid) { box->installEventFilter(new GridArrowKeys(box, grid)); }
