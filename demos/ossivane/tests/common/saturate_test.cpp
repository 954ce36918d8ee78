/*
 * Tests the conversions from floating point to integers. round_i32 and round_saturate round halves
 * away from zero and then clamp to the target type, with NaN giving 0. saturate truncates toward
 * zero and then clamps. add_saturate adds two int64 values and holds the sum at the type's bounds
 * instead of wrapping.
 */
#include "common/saturate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ossivane::common {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Saturate, RoundsHalfAwayFromZeroAndSaturatesEveryType) {
  struct Case {
    float in;
    std::int32_t i32;
    std::int64_t i64;
    std::uint8_t u8;
  };
  // 0.49999997f is the largest float below 0.5, so it rounds to 0. -2.5 gives -3, not -2, so
  // halves are not rounded to even. 3e9 is past the int32 maximum, so it clamps there but fits in
  // int64. Negative inputs clamp to 0 for uint8.
  const Case cases[] = {
      {0.49999997f, 0, 0, 0},
      {0.5f, 1, 1, 1},
      {-0.5f, -1, -1, 0},
      {-2.5f, -3, -3, 0},
      {254.5f, 255, 255, 255},
      {300.0f, 300, 300, 255},
      {3e9f, 2147483647, 3000000000, 255},
      {-3e9f, -2147483647 - 1, -3000000000, 0},
      {kInf, 2147483647, std::numeric_limits<std::int64_t>::max(), 255},
      {-kInf, -2147483647 - 1, std::numeric_limits<std::int64_t>::min(), 0},
      {kNaN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(round_i32(c.in), c.i32);
    EXPECT_EQ(round_saturate<std::int64_t>(c.in), c.i64);
    EXPECT_EQ(round_saturate<std::uint8_t>(c.in), c.u8);
  }
}

TEST(Saturate, AddHoldsAtTheBounds) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t a, b, sum;
  };
  const Case cases[] = {
      {1, 2, 3}, {kMax, 1, kMax}, {kMax - 1, 1, kMax}, {kMax, -1, kMax - 1},
      {kMin, -1, kMin}, {kMin, 1, kMin + 1}, {1, kMin, kMin + 1}, {-1, kMax, kMax - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(add_saturate(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(Saturate, TruncatesTowardZeroWithoutRounding) {
  EXPECT_EQ(saturate<std::int32_t>(-1.9f), -1);
  EXPECT_EQ(saturate<std::int32_t>(1.9f), 1);
  // A negative value converted to an unsigned type clamps to 0.
  EXPECT_EQ(saturate<std::uint64_t>(-1.0f), 0u);
  // A double just under the int32 top converts exactly. 1e300 is far past the top and clamps to
  // 2147483647.
  EXPECT_EQ(saturate<std::int32_t>(2147483520.0), 2147483520);
  EXPECT_EQ(saturate<std::int32_t>(1e300), 2147483647);
}

}  // namespace
}  // namespace ossivane::common
