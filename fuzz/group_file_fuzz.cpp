// The saved group analysis reader: any bytes give a content or nothing, never a crash;
// what it reads, written again, reads back the same.
#include <cmath>

#include "analysis/group_file_rules.h"
#include "fuzz_support.h"

namespace {

// Equal, or within 1e-13 of the larger magnitude. E.g. for values near 1e15, a difference of up to
// 100 still counts as the same. Two equal infinities pass through a == b; a NaN never matches, not
// even itself.
bool SameNumber(double a, double b) {
  // The file keeps 15 significant digits.
  return a == b || std::fabs(a - b) <= 1e-13 * std::max(std::fabs(a), std::fabs(b));
}

// Texts and prices must match exactly; only grams and cost allow the rounding SameNumber permits.
bool SameFoods(const std::vector<GroupFileFoodRow>& a, const std::vector<GroupFileFoodRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].foodid != b[i].foodid || a[i].foodname != b[i].foodname || a[i].price != b[i].price ||
        a[i].id != b[i].id || !SameNumber(a[i].grams, b[i].grams) || !SameNumber(a[i].cost, b[i].cost))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString detail;
  const std::optional<GroupFileContent> content = ParseGroupFile(FuzzBytes(data, size), &detail);
  if (!content) {
    // A refused file must say why, through a non-empty detail.
    FUZZ_CHECK(!detail.isEmpty());
    return 0;
  }
  // Only content with a setup is written again; a bare food list ends the check here.
  if (!content->hasSetup) return 0;
  const GroupFileSetup& s = content->setup;
  const std::optional<GroupFileContent> again = ParseGroupFile(GroupFileBytes(s, content->foods), &detail);
  FUZZ_CHECK(again && again->hasSetup);
  const GroupFileSetup& t = again->setup;
  FUZZ_CHECK(t.startDate == s.startDate && t.youngestAge == s.youngestAge && t.oldestAge == s.oldestAge &&
             t.mealPercent == s.mealPercent);
  // Only the grid columns from kGroupFirstSavedColumn on are compared; the columns before it are
  // not checked.
  for (int c = kGroupFirstSavedColumn; c < kGridColumns; ++c)
    for (int r = 0; r < kGridRows; ++r) FUZZ_CHECK(t.grid[c][r] == s.grid[c][r]);
  FUZZ_CHECK(SameFoods(again->foods, content->foods));
  return 0;
}
