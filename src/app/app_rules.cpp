/*
 * Formats the status-bar clock and decides whether a navigation-tree click acts.
 */
#include "app/app_rules.h"

QString ClockText(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy年MM月dd日 H:mm:ss"));
}

bool TreeClickActs(bool leftButton, bool onIconOrLabel, int code) {
  return leftButton && onIconOrLabel && code % 10 != 0;
}
