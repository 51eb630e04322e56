#pragma once
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Where a window opens: the size and place it had when it was last closed, never larger
// than the screen's free area and never off it; a window that has none yet opens centred.
// Installed on the application, it handles every window of the program's own (Qt's
// standard dialogs and message boxes keep their own placement) and gives each Ctrl+S
// for its 保存 button (AddSaveShortcut).
class WindowPlacement : public QObject {
  Q_OBJECT
 public:
  explicit WindowPlacement(QObject* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Places a window about to be shown (what the filter does on its first showing).
  static void place(QWidget* window);
  // Keeps the window's size and place for its next showing.
  static void keep(const QWidget* window);
};

// The rectangle a window of this wanted geometry takes in the screen's free area: as
// large as wanted but no larger than the area (nor smaller than its minimum), moved
// inside it; an invalid wanted place centres the window.
QRect FitIntoScreen(const QRect& wanted, const QSize& minimum, const QRect& available);

// Where settings.ini keeps what belongs to a window ("windows/<its class>"), and the file.
QString WindowSettingsKey(const QWidget* window);
QString WindowSettingsFile();

// Installs WindowPlacement on the application.
void InstallWindowPlacement();
