/*
 * Gives each of the program's dialogs and main windows a remembered geometry through one
 * application-wide event filter. On a window's first Show the filter places it and adds its
 * Ctrl+S. On each Hide the program causes, it records the geometry in settings.ini. place reads
 * the kept rectangle, falls back to centring and clamps the result with FitIntoScreen. keep writes
 * the geometry under the window's class name, so all windows of one class share one entry.
 */
#include "widgets/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "data/paths.h"
#include "widgets/save_shortcut.h"

namespace {

// Marks a window as already placed, so later showings stay where the user left the window.
const char* const kPlacedProperty = "windowPlaced";

// Only the program's own windows: Qt's classes (message boxes, file and print dialogs)
// start with "Q".
bool IsPlacedWindow(const QWidget* w) {
  if (!w || !w->isWindow()) return false;
  if (!qobject_cast<const QDialog*>(w) && !qobject_cast<const QMainWindow*>(w)) return false;
  return !QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1Char('Q'));
}

}  // namespace

QString WindowSettingsKey(const QWidget* w) {
  return QStringLiteral("windows/") + QString::fromLatin1(w->metaObject()->className());
}

QString WindowSettingsFile() { return DataDir() + QStringLiteral("settings.ini"); }

QRect FitIntoScreen(const QRect& wanted, const QSize& minimum, const QRect& available) {
  // An empty area leaves the wanted rectangle unchanged.
  if (available.isEmpty()) return wanted;
  QSize size = wanted.size().boundedTo(available.size()).expandedTo(minimum);
  QRect r(QPoint(0, 0), size);
  // A kept place is used only while it still overlaps the area; otherwise the window is centred in
  // it.
  if (wanted.isValid() && available.intersects(wanted))
    r.moveTopLeft(wanted.topLeft());
  else
    r.moveCenter(available.center());
  // Inside the area, the title bar first when the window is larger than the screen.
  if (r.right() > available.right()) r.moveRight(available.right());
  if (r.bottom() > available.bottom()) r.moveBottom(available.bottom());
  // Example: with area 0,0 1000×700 and 800×600 wanted at 500,400, the right and bottom checks
  // pull it to 200,100. A window wider than the area ends with its left at the area's left,
  // because this check comes last.
  if (r.left() < available.left()) r.moveLeft(available.left());
  if (r.top() < available.top()) r.moveTop(available.top());
  return r;
}

WindowPlacement::WindowPlacement(QObject* parent) : QObject(parent) {}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (IsPlacedWindow(w)) {
      if (event->type() == QEvent::Show && !w->property(kPlacedProperty).toBool()) {
        w->setProperty(kPlacedProperty, true);
        place(w);
        AddSaveShortcut(w);
      } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
        keep(w);
      }
    }
  }
  // The filter never swallows an event; it only watches.
  return QObject::eventFilter(watched, event);
}

void WindowPlacement::place(QWidget* w) {
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // Room for the frame the window system draws around the window.
  const QRect available = screen->availableGeometry().adjusted(0, 0, -8, -32);
  QRect wanted;
  bool maximized = false;
  {
    QSettings s(WindowSettingsFile(), QSettings::IniFormat);
    wanted = s.value(WindowSettingsKey(w) + QStringLiteral("/geometry")).toRect();
    maximized = s.value(WindowSettingsKey(w) + QStringLiteral("/maximized"), false).toBool();
  }
  // A window whose minimum and maximum sizes match cannot be resized. It keeps its own size and
  // takes only the kept position.
  const bool fixed = w->minimumSize() == w->maximumSize();
  if (fixed && wanted.isValid()) wanted.setSize(w->size());
  if (!wanted.isValid()) {
    // No place kept yet: the window's own size, centred over its owner or the screen.
    const QSize size = w->size().expandedTo(w->minimumSizeHint());
    wanted = QRect(QPoint(), size);
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // The window is centred on the owner only while the owner is visible; otherwise it is centred
    // in the screen's area.
    wanted.moveCenter(owner && owner->isVisible() ? owner->geometry().center() : available.center());
  }
  const QRect r = FitIntoScreen(wanted, fixed ? w->size() : w->minimumSize(), available);
  if (!fixed) w->resize(r.size());
  w->move(r.topLeft());
  if (maximized && !fixed) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::keep(const QWidget* w) {
  QSettings s(WindowSettingsFile(), QSettings::IniFormat);
  // For a maximised window the normal geometry is kept. The next showing restores the size it had
  // before maximising, then maximises again.
  const bool maximized = w->isMaximized();
  // The frame's corner (what move() takes) with the inner size (what resize() takes).
  s.setValue(WindowSettingsKey(w) + QStringLiteral("/geometry"), maximized ? w->normalGeometry() : QRect(w->pos(), w->size()));
  s.setValue(WindowSettingsKey(w) + QStringLiteral("/maximized"), maximized);
}

void InstallWindowPlacement() {
  // The filter is parented to the application and so lives as long as it does; without an
  // application nothing is installed.
  if (auto* app = QCoreApplication::instance()) app->installEventFilter(new WindowPlacement(app));
}
