/*
 * Turns a stored age group into its display label: the all-ages word, a number followed by "岁", or
 * any other text unchanged.
 */
#include "menu/age_group_labels.h"

#include "menu/menu_rules.h"

QString AgeGroupLabel(const QString& stored) {
  const QString s = stored.trimmed();
  if (IsAllAges(s)) return QStringLiteral("全园");
  bool digits = false;
  s.toInt(&digits);
  return digits ? s + QStringLiteral("岁") : s;
}
