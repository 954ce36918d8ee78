#include "ui/text_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/process.hpp"
#include "common/saturate.hpp"

namespace ossivane::ui {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ShrinkToFit, StepsFromTheStartTowardsTheLeastSize) {
  // fits(s) holds from `fits_at` down; record every size asked.
  struct Case {
    float start, fallback, least, fits_at;
    bool stop_at_least;
    float result;
    std::size_t asked;
  };
  const Case cases[] = {
      {30, 30, 20, 28, true, 28, 5},        // 30, 29.5, 29, 28.5, 28
      {30, 30, 20, 31, true, 30, 1},        // fits at once
      {30, 30, 20, 5, true, 20, 20},        // stops at least without asking there
      {20.3f, 30, 20, 5, true, 20, 1},      // the last step stops at least
      {20, 30, 20, 5, true, 20, 0},         // at the least size: unchanged, nothing asked
      {12, 30, 20, 5, true, 12, 0},         // below it: unchanged too
      {kNaN, 24, 20, 22, true, 22, 5},      // not finite: the caller's default
      {kInf, 24, 20, 100, true, 24, 1},
      {-kInf, 24, 20, 100, true, 24, 1},
      {1e9f, 24, 20, 100, true, 100, 825},  // capped at 512: 512 .. 100
      // Counting lines: the last size tried minus 0.5, without clamping.
      {27.5f, 28, 20, 5, false, 20, 15},
      {28, 28, 20, 5, false, 20, 16},
      {20.3f, 28, 20, 5, false, 19.8f, 1},
      {27.5f, 28, 20, 25, false, 25, 6},
  };
  for (const Case& c : cases) {
    std::vector<float> asked;
    const float got = shrink_to_fit(
        c.start, c.fallback, c.least,
        [&](float s) {
          asked.push_back(s);
          return s <= c.fits_at;
        },
        c.stop_at_least);
    EXPECT_FLOAT_EQ(got, c.result) << c.start << " least " << c.least;
    EXPECT_EQ(asked.size(), c.asked) << c.start << " least " << c.least;
    for (std::size_t i = 1; i < asked.size(); ++i) EXPECT_FLOAT_EQ(asked[i - 1] - asked[i], 0.5f);
  }
}

TEST(ShrinkToFit, StepCountIsBoundedWhateverTheLeastSize) {
  EXPECT_EQ(fit_steps(512, 0), 1024);
  EXPECT_EQ(fit_steps(512, -kInf), 1024);  // never below 0 px
  EXPECT_EQ(fit_steps(20.3f, 20), 1);
  EXPECT_EQ(fit_steps(20, 20), 0);
  EXPECT_EQ(fit_steps(kNaN, 20), 0);
  EXPECT_EQ(fit_steps(30, kNaN), 0);
  std::size_t asked = 0;
  EXPECT_FLOAT_EQ(shrink_to_fit(kInf, 512, -kInf, [&](float) {
    ++asked;
    return false;
  }), 0.0f);
  EXPECT_EQ(asked, 1024u);
}

TEST(FitText, ShrinksUntilTheRoundedWidthFitsAndGivesThatWidth) {
  common::process::FakeProcess env({}, {});  // the system's own fonts
  const auto fonts = text::load_font_set("en");
  ASSERT_TRUE(fonts);
  const text::FontFace& face = fonts->bold;
  const std::string_view label = "Gallery of the lost";
  auto width = [&](float s) { return common::round_i32(text::text_width(face, label, s)); };

  // A limit between the widths at 20 and 19.5: the fit stops at 19.5 exactly.
  const std::int32_t limit = width(19.5f);
  ASSERT_LT(limit, width(20.0f));
  FittedText f = fit_text(face, label, 24, 12, limit, 18);
  EXPECT_FLOAT_EQ(f.size, 19.5f);
  EXPECT_EQ(f.width, limit);

  // Never below the least size, and the width is the one at that size.
  f = fit_text(face, label, 24, 16.32f, 10, 18);
  EXPECT_FLOAT_EQ(f.size, 16.32f);
  EXPECT_EQ(f.width, width(16.32f));

  // A start at or below the least size stays, however wide the text.
  f = fit_text(face, label, 20, 23, 10, 38);
  EXPECT_FLOAT_EQ(f.size, 20.0f);
  EXPECT_EQ(f.width, width(20.0f));

  // A start that is not a number takes the caller's default.
  f = fit_text(face, label, kNaN, 12, 100000, 18);
  EXPECT_FLOAT_EQ(f.size, 18.0f);
}

}  // namespace
}  // namespace ossivane::ui
