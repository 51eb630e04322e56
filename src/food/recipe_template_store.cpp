/*
 * Binds the age step as a parameter, so the name is matched exactly and never as a pattern.
 */
#include "food/recipe_template_store.h"

Rows ListMenuTemplate(Database& db, const QString& ageStep) {
  return db.query(
      QStringLiteral("select foodid, foodName, Name, round((foodgross)*1000, 6) as foodgross_cal from MenuTemplate "
                     "where Name = ? and foodgross > 0"),
      {ageStep});
}
