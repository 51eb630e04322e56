#include <gtest/gtest.h>

#include "data/clock.h"
#include "data/desktop.h"
#include "food/food_picker.h"
#include "support/window_test.h"

namespace {

// A window test as gtest runs one: built, run, destroyed.
struct OneWindowTest : WindowTest {
  void TestBody() override {}
};

TEST(WindowFixture, RunsAtTheFixedMomentAndPutsEveryHookBackAfterwards) {
  {
    OneWindowTest test;
    EXPECT_EQ(Now(), FixedTestNow());
    SetDesktopOpenerForTests([](const QString&) { return true; });
    SetFoodPicker([](QWidget*) { return PickedFood{"011101", "稻米"}; });
    EXPECT_TRUE(PickFood(nullptr).chosen());
  }
  EXPECT_NE(Now(), FixedTestNow());
  EXPECT_FALSE(PickFood(nullptr).chosen());  // no picker installed
  EXPECT_TRUE(PickedFoodId.isEmpty());
}

}  // namespace
