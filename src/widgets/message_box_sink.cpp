/*
 * Builds and runs the application's modal message boxes. MakeMessageBox maps a MessageKind to an
 * icon and buttons: Yes and No for the two question kinds, which differ only in the default
 * button, and a single OK for the others. show() runs the box and returns true only for a Yes to a
 * question. askSaveChanges runs a three-button box that maps Yes, No and any other result to Save,
 * Discard and Cancel. Both widen the box so that its title fits in the title bar.
 */
#include "widgets/message_box_sink.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
// The window manager draws the title in its own, usually larger, font beside the box's
// icon and its buttons (close, maximise, minimise) and cuts what does not fit.
void MakeRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  // The title's width in the box's own font is taken at 1.5 times, to allow for the larger
  // title-bar font.
  const int title = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 3 / 2;
  const int titleBarRest = 24 + 3 * 32 + 24;  // icon, buttons, margins
  // A zero-height spacer across every column, in a new bottom row, sets a minimum width for the
  // box without adding visible space.
  grid->addItem(new QSpacerItem(title + titleBarRest, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}
}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(MessageKind kind, const QString& caption, const QString& text) {
  // Parented to whichever window is active at the time of the call.
  auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
  box->setWindowTitle(caption);
  box->setText(text);
  box->setWindowModality(Qt::ApplicationModal);
  switch (kind) {
    case MessageKind::Info:
      box->setIcon(QMessageBox::Information);
      break;
    case MessageKind::Warning:
      box->setIcon(QMessageBox::Warning);
      break;
    case MessageKind::Error:
      box->setIcon(QMessageBox::Critical);
      break;
    case MessageKind::Question:
    case MessageKind::QuestionDefaultNo:
      box->setIcon(QMessageBox::Question);
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box->setDefaultButton(kind == MessageKind::Question ? QMessageBox::Yes : QMessageBox::No);
      // Escape answers No for both question kinds.
      box->setEscapeButton(QMessageBox::No);
      break;
  }
  // OK is set after the switch for every kind that is not a question.
  if (kind != MessageKind::Question && kind != MessageKind::QuestionDefaultNo) box->setStandardButtons(QMessageBox::Ok);
  MakeRoomForTitle(*box);
  return box;
}

bool MessageBoxSink::show(MessageKind kind, const QString& caption, const QString& text) {
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(kind, caption, text);
  const int answer = box->exec();
  // Escape counts as No, and a kind that is not a question returns false whatever is pressed.
  return (kind == MessageKind::Question || kind == MessageKind::QuestionDefaultNo) && answer == QMessageBox::Yes;
}

SaveAnswer MessageBoxSink::askSaveChanges(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  MakeRoomForTitle(box);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return SaveAnswer::Save;
    case QMessageBox::No:
      return SaveAnswer::Discard;
    // The Escape button is Cancel, so Escape lands here, as does any result other than Yes or No.
    default:
      return SaveAnswer::Cancel;
  }
}
