/*
 * Tests for the two number formats. FormatFixed2 always writes two decimals. FormatGeneral writes
 * the shortest text, up to 15 significant digits. Both write "—" for infinity, NaN and magnitudes
 * beyond their range.
 */
#include <gtest/gtest.h>

#include <limits>

#include "analysis/number_text.h"

TEST(NumberText, FixedTwoDecimals) {
  const struct {
    long double value;
    const char* text;
  } cases[] = {{2.37L, "2.37"},   {0.004L, "0.00"},          {-0.001L, "0.00"},
               {3.0125L, "3.01"}, {1e6L, "1000000.00"},      {999999999.5L, "999999999.50"},
               {1e300L, "—"},     {-1e16L, "—"},             {std::numeric_limits<double>::infinity(), "—"},
               {std::numeric_limits<double>::quiet_NaN(), "—"}};
  // -0.001 is written "0.00", with no minus sign. 999999999.5 is still written, while 1e300 and
  // -1e16 are out of range.
  for (const auto& c : cases) EXPECT_EQ(FormatFixed2(c.value), QString::fromUtf8(c.text)) << (double)c.value;
}

TEST(NumberText, ShortestGeneral) {
  const struct {
    long double value;
    const char* text;
  } cases[] = {{25.5L, "25.5"},      {36, "36"},         {11.8L, "11.8"},     {2000, "2000"},
               {0.1 + 0.2, "0.3"},   {1.0 / 3, "0.333333333333333"},         {120.5, "120.5"},
               {0, "0"},             {-0.0, "0"},        {100000, "100000"},  {1234567.89, "1234567.89"},
               {1e4000L, "—"},       {std::numeric_limits<double>::quiet_NaN(), "—"}};
  // 0.1 + 0.2 reads as "0.3", and 1/3 stops at 15 significant digits. Negative zero is written
  // "0".
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), QString::fromUtf8(c.text)) << (double)c.value;
}
