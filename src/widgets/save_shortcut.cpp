/*
 * Adds a Ctrl+S shortcut that clicks the window's one save button, looked up by caption each time
 * the keys are pressed.
 */
#include "widgets/save_shortcut.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace {

bool IsSaveCaption(QString text) {
  // For example "保存(&S)" becomes "保存(S)" and then "保存"; "& 保存" also matches.
  text.remove(QLatin1Char('&')).remove(QLatin1Char(' '));
  if (text.endsWith(QStringLiteral("(S)"))) text.chop(3);
  return text == QStringLiteral("保存");
}

}  // namespace

void AddSaveShortcut(QWidget* window) {
  auto* shortcut = new QShortcut(QKeySequence::Save, window);
  shortcut->setObjectName(QStringLiteral("saveShortcut"));
  QObject::connect(shortcut, &QShortcut::activated, window, [window] {
    QPushButton* only = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
      // Hidden and disabled buttons are skipped, and so are buttons whose window() is another
      // window inside this one.
      if (!b->isVisible() || !b->isEnabled() || !IsSaveCaption(b->text()) || b->window() != window) continue;
      if (only) return;  // two to choose from: the user clicks the one meant
      only = b;
    }
    if (only) only->click();
  });
}
