/*
 * Keeps one browse/add/change state and pushes it to the registered buttons and inputs on every
 * setState or refresh. The pages and the unsaved-work hooks are only stored and used on request.
 * Inputs and pages are held by QPointer, so a deleted widget is skipped, not touched.
 */
#include "widgets/record_editor.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QWidget>

#include "data/messages.h"

RecordEditor::RecordEditor(QWidget* window) : QObject(window) {}

void RecordEditor::setButtons(const Buttons& buttons) {
  buttons_ = buttons;
  refresh();
}

void RecordEditor::setInputs(QWidget* panel) {
  panel_ = panel;
  // The two ways of giving inputs exclude each other: setting one clears the other.
  enableInputs_ = nullptr;
  refresh();
}

void RecordEditor::setInputs(std::function<void(bool editing)> enable) {
  panel_ = nullptr;
  enableInputs_ = std::move(enable);
  refresh();
}

void RecordEditor::setPages(QTabWidget* pages, QWidget* searchPage, QWidget* detailPage) {
  pages_ = pages;
  searchPage_ = searchPage;
  // No refresh here: the pages do not depend on the state.
  detailPage_ = detailPage;
}

void RecordEditor::setUnsavedWork(UnsavedWork work) { work_ = std::move(work); }

void RecordEditor::setState(State state) {
  state_ = state;
  // The row and the inputs are set before the signal. A handler that enables more therefore sees
  // the shared table already applied and may override it.
  refresh();
  Q_EMIT stateChanged(state);
}

void RecordEditor::refresh() {
  showButtonsOf(state_);
  const bool on = editing();
  if (panel_) panel_->setEnabled(on);
  if (enableInputs_) enableInputs_(on);
}

void RecordEditor::showButtonsOf(State state) {
  const bool on = state != State::Browse;
  auto enable = [](QAbstractButton* b, bool enabled) {
    if (b) b->setEnabled(enabled);
  };
  enable(buttons_.add, !on);
  enable(buttons_.change, !on);
  enable(buttons_.remove, !on);
  enable(buttons_.save, on);
  // With cancelOnlyWhileEditing false, cancel stays enabled in Browse too.
  enable(buttons_.cancel, on || !buttons_.cancelOnlyWhileEditing);
}

void RecordEditor::showSearchPage() {
  if (pages_ && searchPage_) pages_->setCurrentWidget(searchPage_);
}

void RecordEditor::showDetailPage() {
  if (pages_ && detailPage_) pages_->setCurrentWidget(detailPage_);
}

bool RecordEditor::onDetailPage() const { return pages_ && detailPage_ && pages_->currentWidget() == detailPage_; }

UnsavedWork RecordEditor::unsavedWork() const {
  UnsavedWork work = work_;
  // Defaults fill only the empty parts of the stored work, so a window may give just save.
  if (!work.pending) work.pending = [this] { return editing(); };
  // The const_cast is needed because unsavedWork is const, yet dropping the work must set the
  // state back to Browse.
  if (!work.discard) work.discard = [this] { const_cast<RecordEditor*>(this)->setState(State::Browse); };
  return work;
}

bool RecordEditor::settle() const { return SettleUnsavedWork(unsavedWork()); }

void RecordEditor::requireBrowse(const QString& sentence) const {
  if (editing()) FailWith(sentence);
}
