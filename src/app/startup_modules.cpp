#include "app/startup_modules.h"

#include "data/messages.h"
#include "food/spell_rules.h"

bool RunStartupModules() {
  // The spell table comes first: the food windows find foods by typed initials.
  const SpellLoadResult spell = LoadSpellTable();
  if (spell != SpellLoadResult::Loaded) {
    ShowInfo(SpellLoadMessage(spell));
    return false;
  }
  return true;
}
