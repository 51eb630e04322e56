/*
 * Checks MakeSpellCode, which turns hanzi into their spelling initials, and the table it reads.
 * The parameterised suite runs texts through the coder with a byte limit. The other tests load the
 * compiled table, load small replacement lists from temporary files, and run the startup modules.
 * SpellFiles restores the compiled table after each test by releasing and reloading it, so a test
 * that swaps in its own lists cannot change what later tests see.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

#include "app/startup_modules.h"
#include "food/spell_rules.h"
#include "support/recording_sink.h"

namespace {

// One row of the parameterised suite; the name generator turns name into the test's name, so each
// name must be unique and a valid identifier.
struct SpellCase {
  const char* name;
  const char* text;
  // A byte cap on the input; 0 means no cap.
  int limit;
  const char* expected;
};

class MakeSpellCodeTest : public ::testing::TestWithParam<SpellCase> {};

TEST_P(MakeSpellCodeTest, CodesAsTheByteWalkSays) {
  const SpellCase& c = GetParam();
  EXPECT_EQ(MakeSpellCode(QString::fromUtf8(c.text), c.limit), QString::fromUtf8(c.expected)) << c.text;
}

// A hanzi counts as two bytes here, so for "ab白菜" at limit 3 the walk takes a (byte 1) and b (byte
// 2), then 白, whose lead byte is byte 3, giving "abb". Twenty hanzi at limit 30 likewise stop
// after fifteen.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeSpellCodeTest,
    ::testing::Values(
        SpellCase{"TwoHanzi", "白菜", 30, "bc"}, SpellCase{"ThreeHanzi", "胡萝卜", 30, "hlb"}, SpellCase{"NoLimit", "西红柿", 0, "xhs"},
        // ASCII letters, digits and signs are copied as they are
        SpellCase{"AsciiLettersKept", "VC饼干", 30, "VCbg"}, SpellCase{"AsciiDigitsAndSignsKept", "abc 123-X", 0, "abc 123-X"},
        // double-byte characters that are not hanzi of the table are copied unchanged
        SpellCase{"FullWidthSignsKept", "稻米（代表值）", 30, "dm（dbz）"}, SpellCase{"HanziOutsideTableKept", "镕", 0, "镕"},
        // the limit counts input bytes; a character whose lead byte is inside is taken whole
        SpellCase{"LimitOneByte", "白菜", 1, "b"}, SpellCase{"LimitThreeBytes", "白菜", 3, "bc"}, SpellCase{"LimitTwoBytes", "白菜", 2, "b"},
        SpellCase{"MixedAsciiAndHanzi", "ab白菜", 3, "abb"},
        // twenty hanzi, limit 30: the first fifteen only
        SpellCase{"TwentyHanziLimitThirty", "一二三四五六七八九十一二三四五六七八九十", 30, "yesswlqbjsyessw"},
        SpellCase{"TwentyHanziNoLimit", "一二三四五六七八九十一二三四五六七八九十", 0, "yesswlqbjsyesswlqbjs"},
        SpellCase{"EmptyText", "", 30, ""}),
    [](const ::testing::TestParamInfo<SpellCase>& info) { return std::string(info.param.name); });

// 6763 is the number of hanzi in GB2312, so the size shows the compiled table holds the whole set.
TEST(SpellTable, CompiledTableHoldsEveryGb2312Hanzi) {
  ASSERT_EQ(LoadSpellTable(), SpellLoadResult::Loaded);
  EXPECT_EQ(SpellTableSize(), 6763);
  // first and last hanzi of GB2312 and a few ü readings
  EXPECT_EQ(MakeSpellCode(QStringLiteral("啊齄绿女"), 0), QStringLiteral("azln"));
}

class SpellFiles : public ::testing::Test {
 protected:
  // Reloads the compiled table so that later tests find all 6763 entries again, whatever this test
  // loaded.
  void TearDown() override {
    ReleaseSpellTable();
    LoadSpellTable();
  }
  // Writes the bytes exactly as given. It uses EXPECT rather than ASSERT because gtest's ASSERT
  // cannot be used in a function that returns a value.
  QString write(const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(SpellFiles, ListsOfUnequalLengthAreRefusedAndTheTableIsKept) {
  ASSERT_EQ(LoadSpellTable(), SpellLoadResult::Loaded);
  // Two characters against one reading: the load is refused.
  const auto r = LoadSpellTableFrom(write("c.txt", "白\n菜\n"), write("p.txt", "b\n"));
  EXPECT_EQ(r, SpellLoadResult::ListsDiffer);
  EXPECT_EQ(SpellLoadMessage(r), QStringLiteral("数据文件已经损坏,请检查!"));
  // The refused load leaves the table that was loaded before it in place.
  EXPECT_EQ(SpellTableSize(), 6763);
}

TEST_F(SpellFiles, MissingListIsReportedAsMissingResource) {
  // A missing list file gives the same result and message as a missing library.
  const auto r = LoadSpellTableFrom(dir.filePath("none.txt"), write("p.txt", "b\n"));
  EXPECT_EQ(r, SpellLoadResult::LibraryMissing);
  EXPECT_EQ(SpellLoadMessage(r), QStringLiteral("无法装载Resource.dll，请检查系统的完整!"));
}

TEST_F(SpellFiles, OwnListsWithCrLfAndTheFirstMatchingLineWins) {
  ASSERT_EQ(LoadSpellTableFrom(write("c.txt", "白\r\n菜\r\n白\r\n"), write("p.txt", "x\r\ny\r\nz\r\n")),
            SpellLoadResult::Loaded);
  // The size counts lines, so the repeated 白 is counted. Lookup takes its first line, which makes
  // 白 "x" and not "z", and the CRLF ends are stripped from the readings.
  EXPECT_EQ(SpellTableSize(), 3);
  EXPECT_EQ(MakeSpellCode(QStringLiteral("白菜汤"), 0), QStringLiteral("xy汤"));
}

TEST(StartupModules, LoadTheSpellTableWithoutAMessage) {
  // The sink records every message box; the test expects none while the table loads.
  RecordingSink sink;
  ReleaseSpellTable();
  EXPECT_TRUE(RunStartupModules());
  EXPECT_TRUE(sink.boxes.isEmpty());
  EXPECT_EQ(SpellTableSize(), 6763);
}

}  // namespace
