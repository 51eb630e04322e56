// The spell-table loader: the input is the hanzi list, a NUL byte, then the code list
// (without a NUL both lists are the input). Loading either succeeds or leaves the table
// as it was; spell codes of any text are then made without a crash.
#include <cstring>

#include "food/spell_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  const qsizetype cut = bytes.indexOf('\0');
  const QByteArray chars = cut < 0 ? bytes : bytes.left(cut);
  const QByteArray codes = cut < 0 ? bytes : bytes.mid(cut + 1);
  const QString charsPath = WriteFuzzFile(QStringLiteral("HZDAT"), chars);
  const QString codesPath = WriteFuzzFile(QStringLiteral("PYDAT"), codes);

  ReleaseSpellTable();
  const SpellLoadResult result = LoadSpellTableFrom(charsPath, codesPath);
  FUZZ_CHECK(result != SpellLoadResult::LibraryMissing);
  FUZZ_CHECK((result == SpellLoadResult::Loaded) == SpellLoadMessage(result).isEmpty());
  if (result != SpellLoadResult::Loaded) FUZZ_CHECK(!SpellTableLoaded());

  const QString text = QString::fromUtf8(chars.left(256));
  for (int limit : {0, 1, 2, 3, 7, 40}) MakeSpellCode(text, limit);
  MakeSpellCode(QStringLiteral("西红柿炒鸡蛋 A1（特）"), 0);
  return 0;
}
