// Whether a saved rectangle is still on a monitor: one of its four corners must lie on one.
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
