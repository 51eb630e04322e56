// The saved individual analysis reader ("[SINGLEFOODMAP]"): any bytes give a content or
// nothing; a child's file it reads, written again, reads back the same.
#include "analysis/individual_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString detail;
  const std::optional<SingleFileContent> content = ParseSingleFile(FuzzBytes(data, size), &detail);
  if (!content) {
    FUZZ_CHECK(!detail.isEmpty());
    return 0;
  }
  FUZZ_CHECK(content->days >= kFewestAnalysisDays && content->days <= kMostAnalysisDays);
  if (!content->hasChild) return 0;
  const std::optional<SingleFileContent> again =
      ParseSingleFile(SingleFileBytes(content->child, content->days, content->foods), &detail);
  FUZZ_CHECK(again && again->hasChild);
  FUZZ_CHECK(again->child.number == content->child.number && again->child.name == content->child.name &&
             again->child.sex == content->child.sex && again->child.age == content->child.age &&
             again->days == content->days && again->foods.size() == content->foods.size());
  for (size_t i = 0; i < content->foods.size(); ++i)
    FUZZ_CHECK(again->foods[i].foodid == content->foods[i].foodid &&
               again->foods[i].foodname == content->foods[i].foodname);
  return 0;
}
