/*
 * Helpers for windows that hold unsaved work. One filter swallows Escape, SettleUnsavedWork takes
 * the save/discard/cancel decision over an UnsavedWork, and CommitOpenEditor moves an open cell
 * editor's text into its cell before that decision.
 */
#include "widgets/working_window.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QDialog>
#include <QKeyEvent>

#include "data/messages.h"

namespace {

// Swallows the cancel key when it reaches the window itself, after its boxes and lists
// had their chance to use it.
class EscapeKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Key presses reach the dialog itself only after its child widgets left them unused, so boxes
    // and lists keep their own Escape.
    if (watched != parent() || event->type() != QEvent::KeyPress) return false;
    return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
  }
};

}  // namespace

void KeepOpenOnEscape(QDialog* window) {
  static const char* const kMarker = "keepOpenOnEscape";
  // The marker keeps a second call from installing a second filter.
  if (!window || window->property(kMarker).toBool()) return;
  window->setProperty(kMarker, true);
  window->installEventFilter(new EscapeKeeper(window));
}

bool SettleUnsavedWork(const UnsavedWork& work) {
  // An UnsavedWork without a pending function counts as nothing pending.
  if (!work.pending || !work.pending()) return true;
  switch (AskSaveChanges()) {
    case SaveAnswer::Save:
      // A save that runs without failing but leaves work pending still returns false, and the
      // caller stays.
      return runUserAction(work.save) && !work.pending();
    case SaveAnswer::Discard:
      if (work.discard) work.discard();
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

void CommitOpenEditor(QAbstractItemView* view) {
  const QModelIndex at = view->currentIndex();
  QWidget* editor = at.isValid() ? view->indexWidget(at) : nullptr;
  if (!editor) return;
  // commitData and closeEditor are protected slots of QAbstractItemView, so they are reached by
  // name through the meta-object system.
  QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
  QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}
