#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "widgets/working_window.h"

class QAbstractButton;
class QTabWidget;
class QWidget;

// The browse / add / change cycle every record window shares (examinations, the
// register, foods, operators, a meal's lines): the state, which buttons of the row are
// enabled in it, the detail inputs' enabling, the search and detail pages, and the
// unsaved-work question asked before anything would drop an edit.
//
// A window owns one, hands it its buttons, inputs and pages once, and from then on
// only says which state it is in. Anything the window enables beyond the shared table
// (chart buttons, a photo button) it does on stateChanged.
class RecordEditor : public QObject {
  Q_OBJECT
 public:
  enum class State { Browse, Adding, Changing };

  // The button row. Any may be missing. In Browse add, change and remove are enabled
  // and save is not; while adding or changing it is the other way round. Cancel is
  // always enabled unless cancelOnlyWhileEditing; "back" buttons are not the editor's.
  struct Buttons {
    QAbstractButton* add = nullptr;
    QAbstractButton* change = nullptr;
    QAbstractButton* remove = nullptr;
    QAbstractButton* save = nullptr;
    QAbstractButton* cancel = nullptr;
    bool cancelOnlyWhileEditing = false;
  };

  explicit RecordEditor(QWidget* window);

  void setButtons(const Buttons& buttons);
  // The inputs typed into while adding or changing: one panel, or a function that
  // enables them (for inputs spread over a page).
  void setInputs(QWidget* panel);
  void setInputs(std::function<void(bool editing)> enable);
  // The search page (a list) and the detail page of a two-page window.
  void setPages(QTabWidget* pages, QWidget* searchPage, QWidget* detailPage);
  // What is pending, and how it is saved and dropped. A part left empty: anything being
  // added or changed is pending; dropping it returns to Browse. Save must be given.
  void setUnsavedWork(UnsavedWork work);

  State state() const { return state_; }
  bool editing() const { return state_ != State::Browse; }
  bool adding() const { return state_ == State::Adding; }
  // Sets the state: the button row and the inputs follow, then stateChanged.
  void setState(State state);
  // Sets the button row and the inputs for the current state again (after a window
  // enabled something by hand).
  void refresh();
  // Sets the button row as in `state`, leaving the state and the inputs as they are: a
  // refused save hands the row back while the record stays open for correction.
  void showButtonsOf(State state);

  void showSearchPage();
  void showDetailPage();
  bool onDetailPage() const;

  UnsavedWork unsavedWork() const;
  // SettleUnsavedWork over this editor's work: true when the caller may go on.
  bool settle() const;
  // FailWith(sentence) while a record is being added or changed.
  void requireBrowse(const QString& sentence) const;

 Q_SIGNALS:
  void stateChanged(RecordEditor::State state);

 private:
  Buttons buttons_;
  QPointer<QWidget> panel_;
  std::function<void(bool)> enableInputs_;
  QPointer<QTabWidget> pages_;
  QPointer<QWidget> searchPage_;
  QPointer<QWidget> detailPage_;
  UnsavedWork work_;
  State state_ = State::Browse;
};
