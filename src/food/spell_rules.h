#pragma once
#include <QString>
#include <QStringList>

// GenPyUnit: the spell table (two parallel lists, hanzi and their spell codes) and
// MakeSpellCode. The table is compiled into the program and loaded once at start.

enum class SpellLoadResult {
  Loaded,
  LibraryMissing,  // the lists cannot be read
  ListsDiffer,     // the two lists have different lengths
};

// Loads the compiled-in table into the program-wide lists.
SpellLoadResult LoadSpellTable();
// Loads the two lists from files or resources (one entry a line). On failure the
// program-wide lists stay as they were.
SpellLoadResult LoadSpellTableFrom(const QString& charsPath, const QString& codesPath);
// The start-up message for a failed load (empty for Loaded).
QString SpellLoadMessage(SpellLoadResult result);

bool SpellTableLoaded();
int SpellTableSize();
void ReleaseSpellTable();

// Spell code of text: walks the text as GB18030 bytes; a single-byte character is
// copied, a double-byte character found in the table becomes its code, any other is
// copied unchanged. limit counts input bytes (a hanzi is 2); 0 means no limit. Loads
// the compiled-in table first when none is loaded.
QString MakeSpellCode(const QString& text, int limit);
