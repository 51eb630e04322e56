/*
 * Shows a frameless, always-on-top note holding one framed label for as long as the object lives.
 * The constructor centres the note over a visible widget, or else over the primary screen's free
 * area, and paints it before returning. The destructor closes it.
 */
#include "widgets/busy_note.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>

BusyNote::BusyNote(const QString& text, QWidget* over) : window_(std::make_unique<QWidget>()) {
  window_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window_->setObjectName(QStringLiteral("busyNote"));
  window_->setAttribute(Qt::WA_ShowWithoutActivating);
  auto* label = new QLabel(text, window_.get());
  label->setObjectName(QStringLiteral("busyNoteText"));
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Raised);
  label->setMargin(14);
  auto* layout = new QHBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  window_->adjustSize();
  // A visible widget's frame comes first. With no such widget and no primary screen, the rectangle
  // stays invalid and the note keeps its default position.
  const QRect area = over && over->isVisible() ? over->frameGeometry()
                     : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect();
  if (area.isValid()) window_->move(area.center() - window_->rect().center());
  window_->show();
  // Painted now: the work that follows gives the event loop no turn.
  window_->repaint();
  // Excluding user input lets pending show and paint events run without handling clicks or keys in
  // the middle of the caller's work.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyNote::~BusyNote() { window_->close(); }
