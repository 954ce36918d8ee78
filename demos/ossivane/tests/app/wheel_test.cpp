// Wheel movements adding up to steps.
#include "app/wheel.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ossivane::app {
namespace {

// Each wheel line counts 48, so 0.625 lines gives 30 and -5 lines gives -240.
TEST(WheelValue, LinesCountFortyEightEach) {
  EXPECT_EQ(wheel_value(1.0), 48.0f);
  EXPECT_EQ(wheel_value(0.625), 30.0f);
  EXPECT_EQ(wheel_value(-5.0), -240.0f);
  EXPECT_EQ(wheel_value(0.0), 0.0f);
}

// A step is taken once the summed movement reaches 48 either way. The step is then -1 for a
// positive sum and 1 for a negative one, and the sum goes back to 0. For example, 40 then -100
// sums to -60, which gives a step of 1 and leaves 0.
TEST(AccumulateWheel, Table) {
  struct Case {
    const char* what;
    std::vector<float> values;
    std::vector<int> steps;
    float left;  // the accumulator afterwards
  };
  const Case cases[] = {
      {"two small movements make one step on the second", {30, 30}, {0, -1}, 0},
      {"a fast wheel takes one step, not five", {240}, {-1}, 0},
      {"down is a negative sum", {-30, -30}, {0, 1}, 0},
      {"exactly one step", {48}, {-1}, 0},
      {"just below one step", {47.5f}, {0}, 47.5f},
      {"movements the other way cancel", {30, -30, 30}, {0, 0, 0}, 30},
      {"a turn of direction steps by the sum reached", {40, -100}, {0, 1}, 0},
      {"no movement changes nothing", {20, 0}, {0, 0}, 20},
      {"after a step the count starts again", {60, 30, 30}, {-1, 0, -1}, 0},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty sum.
    float acc = 0;
    std::vector<int> steps;
    // The sum carries from one movement to the next within a case.
    for (float v : c.values) steps.push_back(accumulate_wheel(acc, v));
    EXPECT_EQ(steps, c.steps) << c.what;
    EXPECT_EQ(acc, c.left) << c.what;
  }
}

}  // namespace
}  // namespace ossivane::app
