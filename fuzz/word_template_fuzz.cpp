// The .docx template reader: any file opens or is refused with a reason; an opened one
// takes replacements and cell texts and is written again without a crash.
#include "export/word_document.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = WriteFuzzFile(QStringLiteral("word.docx"), FuzzBytes(data, size));
  WordDocument doc;
  QString error;
  if (!doc.open(path, &error)) {
    FUZZ_CHECK(!error.isEmpty());
    return 0;
  }
  doc.replaceAll(QStringLiteral("#date1#"), QStringLiteral("2024-03-05"));
  doc.replaceAll(QStringLiteral("#早餐#"), QStringLiteral("30"));
  doc.replaceAll(QStringLiteral("#"), QString());
  const int tables = doc.tableCount();
  for (int t = 1; t <= std::min(tables, 3); ++t)
    for (int r = 1; r <= std::min(doc.rowCount(t), 4); ++r)
      for (int c = 1; c <= std::min(doc.columnCount(t, r), 4); ++c) {
        doc.cellText(t, r, c);
        FUZZ_CHECK(doc.setCellText(t, r, c, QStringLiteral("5\x01人")));
      }
  FUZZ_CHECK(!doc.setCellText(tables + 1, 1, 1, QStringLiteral("x")));
  doc.text();
  doc.saveAs(QDir(FuzzScratchDir()).filePath(QStringLiteral("1.docx")), &error);
  return 0;
}
