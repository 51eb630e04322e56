/*
 * Checks the text helpers. LIKE patterns get a backslash before %, _ and the backslash itself.
 * Saved text decodes as UTF-8 with or without its byte-order mark, and otherwise as GB18030. Bytes
 * holding a NUL are rejected, and empty input gives empty text.
 */
#include <gtest/gtest.h>

#include "data/text_rules.h"

TEST(TextRules, EscapeLikeMakesEveryWildcardLiteral) {
  const struct {
    const char* typed;
    const char* pattern;
  } cases[] = {{"", ""}, {"稻米", "稻米"}, {"50%", "50\\%"}, {"a_b", "a\\_b"}, {"a\\b", "a\\\\b"}, {"%_\\", "\\%\\_\\\\"}};
  for (const auto& c : cases) EXPECT_EQ(EscapeLike(QString::fromUtf8(c.typed)), QString::fromUtf8(c.pattern)) << c.typed;
}

TEST(TextRules, SavedTextIsUtf8WithoutItsMarkElseGb18030AndNeverBinary) {
  const QString text = QStringLiteral("食谱信息\r\n稻米,4元/公斤\r\n");
  EXPECT_EQ(DecodeSavedText(text.toUtf8()), text);
  EXPECT_EQ(DecodeSavedText(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
  const QByteArray gb = EncodeGb18030(text);
  // The GB18030 bytes differ from the UTF-8 ones, so the fallback path is actually taken.
  EXPECT_NE(gb, text.toUtf8());
  EXPECT_EQ(DecodeSavedText(gb), text);
  EXPECT_FALSE(DecodeSavedText(QByteArray("ab\0cd", 5)));
  EXPECT_EQ(DecodeSavedText(QByteArray()), QString());
}
