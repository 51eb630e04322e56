// The spell-table loader: the input is the hanzi list, a NUL byte, then the code list
// (without a NUL both lists are the input). Loading either succeeds or leaves the table
// as it was; spell codes of any text are then made without a crash.
#include "food/spell_rules.h"
#include "fuzz_support.h"

namespace {

// A small table loaded first, so that a refused input leaves one to compare with.
void LoadSmallTable() {
  const QString chars = WriteFuzzFile(QStringLiteral("HZ0"), QStringLiteral("西\n红\n柿\n").toUtf8());
  const QString codes = WriteFuzzFile(QStringLiteral("PY0"), QByteArray("X\nH\nS\n"));
  FUZZ_CHECK(LoadSpellTableFrom(chars, codes) == SpellLoadResult::Loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!SpellTableLoaded()) LoadSmallTable();
  const QByteArray bytes = FuzzBytes(data, size);
  const qsizetype cut = bytes.indexOf('\0');
  const QByteArray chars = cut < 0 ? bytes : bytes.left(cut);
  const QByteArray codes = cut < 0 ? bytes : bytes.mid(cut + 1);
  const QString charsPath = WriteFuzzFile(QStringLiteral("HZDAT"), chars);
  const QString codesPath = WriteFuzzFile(QStringLiteral("PYDAT"), codes);

  const int before = SpellTableSize();
  const SpellLoadResult result = LoadSpellTableFrom(charsPath, codesPath);
  FUZZ_CHECK(result != SpellLoadResult::LibraryMissing);
  FUZZ_CHECK((result == SpellLoadResult::Loaded) == SpellLoadMessage(result).isEmpty());
  if (result != SpellLoadResult::Loaded) FUZZ_CHECK(SpellTableSize() == before);
  // An empty table is no table: spell codes would load the compiled-in one.
  if (!SpellTableLoaded()) return 0;

  const QString text = QString::fromUtf8(chars.left(256));
  for (int limit : {0, 1, 2, 3, 7, 40}) MakeSpellCode(text, limit);
  MakeSpellCode(QStringLiteral("西红柿炒鸡蛋 A1（特）"), 0);
  return 0;
}
