// Whether a saved rectangle is still on a monitor (one of its four corners must lie on one),
// and whether a saved size fits on one.
#include <gtest/gtest.h>

#include <vector>

#include "facilities/window_state/window_state_rules.h"

namespace appshell::window_state {
namespace {

const std::vector<Monitor> kOne{Monitor{{0, 0}, {1920, 1080}, 1}};
// A second monitor to the right of the first, lower and smaller.
const std::vector<Monitor> kTwo{Monitor{{0, 0}, {1920, 1080}, 1},
                                Monitor{{1920, 200}, {1280, 1024}, 1}};

struct Case {
  PhysicalPosition position;
  PhysicalSize size;
  bool on_one, on_two;
};

TEST(WindowStateCorners, ARectangleCountsWhenOneOfItsCornersLiesOnAMonitor) {
  const Case cases[] = {
      {{100, 100}, {800, 600}, true, true},      // inside the first
      {{0, 0}, {1920, 1080}, true, true},        // exactly the first
      {{-700, -500}, {800, 600}, true, true},    // only the bottom-right corner is on it
      {{1919, 1079}, {10, 10}, true, true},      // only the top-left corner, at the last pixel
      {{1920, 0}, {800, 150}, false, false},     // right of the first, above the second
      {{-801, 0}, {800, 600}, false, false},     // ends one pixel left of the first
      {{1920, 1080}, {10, 10}, false, true},     // on the second only
      {{2000, 300}, {800, 600}, false, true},    // inside the second
      {{3200, 300}, {800, 600}, false, false},   // right of the second
      {{2000, 1224}, {800, 600}, false, false},  // below the second
      {{1000, 1100}, {1500, 50}, false, true},   // below the first; its right corners on the second
      {{-200, -200}, {5000, 5000}, false, false},          // covers both, no corner on either
      {{2147483000, 0}, {4294967295u, 10}, false, false},  // far corners past 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position.x << "," << c.position.y << " " << c.size.width
                                      << "x" << c.size.height);
    EXPECT_EQ(rectangle_on_monitors(c.position, c.size, kOne), c.on_one);
    EXPECT_EQ(rectangle_on_monitors(c.position, c.size, kTwo), c.on_two);
  }
  EXPECT_FALSE(rectangle_on_monitors({0, 0}, {10, 10}, {})) << "no monitor at all";
}

}  // namespace
}  // namespace appshell::window_state

namespace appshell::window_state {
namespace {

// A portrait monitor beside a landscape one: each size must fit on one of them as a whole.
const std::vector<Monitor> kMixed{Monitor{{0, 0}, {2560, 1440}, 1},
                                  Monitor{{2560, 0}, {1080, 1920}, 1}};

TEST(WindowStateSizes, ASizeIsRestoredOnlyWhenItFitsOnOneMonitor) {
  struct SizeCase {
    PhysicalSize size;
    bool on_one, on_mixed;
  };
  const SizeCase cases[] = {
      {{1280, 800}, true, true},      {{1920, 1080}, true, true},  // exactly the monitor
      {{1921, 1080}, false, true},    {{1920, 1081}, false, true},
      {{1000, 1900}, false, true},                                   // only on the portrait monitor
      {{2560, 1440}, false, true},    {{2561, 1000}, false, false},  // wider than any
      {{1000, 1921}, false, false},                                  // taller than any
      {{2000, 1500}, false, false},  // too tall for one, too wide for the other
      {{20000, 20000}, false, false}, {{4294967295u, 1}, false, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.width << "x" << c.size.height);
    EXPECT_EQ(size_fits_monitors(c.size, kOne), c.on_one);
    EXPECT_EQ(size_fits_monitors(c.size, kMixed), c.on_mixed);
  }
  EXPECT_FALSE(size_fits_monitors({1, 1}, {})) << "no monitor at all";
}

TEST(WindowStateSizes, ASizeThatDoesNotFitIsLeftOutOfTheRestoreAndThePlaceStays) {
  WindowRecord huge;
  huge.width = 20000;
  huge.height = 20000;
  huge.x = 100;
  huge.y = 60;
  RestoreSteps steps = restore_steps(huge, REMEMBER_SIZE | REMEMBER_POSITION, kOne);
  ASSERT_TRUE(steps.move_to);
  EXPECT_EQ(steps.move_to->x, 100);
  EXPECT_EQ(steps.move_to->y, 60);
  EXPECT_FALSE(steps.resize_to);

  huge.width = 1920;
  huge.height = 1080;
  steps = restore_steps(huge, REMEMBER_SIZE, kOne);
  EXPECT_FALSE(steps.move_to);
  ASSERT_TRUE(steps.resize_to);
  EXPECT_EQ(steps.resize_to->width, 1920u);
}

}  // namespace
}  // namespace appshell::window_state
