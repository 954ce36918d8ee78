/*
 * Tests `ease_menu_hover`, which moves each row's hover value towards a target by an amount
 * proportional to the time since a stamp, and then restamps. The hovered row aims for 1. The
 * selected row aims for 0.18 only while nothing is hovered. Every other row aims for 0. The call
 * returns whether anything is still moving, so a caller knows to keep drawing frames.
 */
#include "ui/menu_hover.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>

namespace ossivane::ui {
namespace {

using namespace std::chrono_literals;
using Values = std::array<float, kHoverRows>;

TEST(EaseMenuHover, StepsSnapsAndTargets) {
  // About 0.278: a frame's time counts for at most 0.05 s against a 0.18 s full rise, so a 5 s
  // pause moves exactly as far as a 50 ms frame.
  constexpr float kStep = 0.05f / 0.18f;  // the most a frame may move
  struct Case {
    const char* what;
    Values before;
    std::optional<std::uint64_t> hovered;
    std::uint64_t selected, count;
    bool instant;
    std::chrono::nanoseconds dt;
    Values after;
    bool moving;
  };
  // Rows left out of `before` and `after` are 0. For example, a 9 ms frame moves row 1 by 0.009 /
  // 0.18 = 0.05.
  const Case cases[] = {
      {"a long pause moves no more than the capped step", {}, 0, 0, 3, false, 5s,
       {kStep}, true},
      {"a short frame moves by its own time", {}, 1, 0, 3, false, 9ms,
       {0, 0.009f / 0.18f}, true},
      {"a rise never passes its target", {0.9f}, 0, 0, 3, false, 1s, {1}, true},
      {"a fall never passes its target", {0.1f, 0.5f}, 1, 0, 3, false, 1s,
       {0, 0.5f + kStep}, true},
      {"0.003 away snaps without motion", {0.997f, 0.003f}, 0, 0, 3, false, 1s,
       {1, 0}, false},
      {"0.004 away still moves", {0.996f}, 0, 0, 3, false, 500us, {0.996f + 0.0005f / 0.18f}, true},
      {"the selected row rests at 0.18", {}, std::nullopt, 2, 3, false, 1s,
       {0, 0, 0.18f}, true},
      {"a hovered row hides the rest highlight", {0, 0, 0.18f}, 1, 2, 3, false, 1s,
       {0, kStep, 0}, true},
      {"hovered 8 or more: every target 0", {0.5f, 0, 0, 0, 0, 0, 0, 0.5f}, 8, 0, 9, false, 1s,
       {0.5f - kStep, 0, 0, 0, 0, 0, 0, 0.5f - kStep}, true},
      {"hovered beyond the count: every target 0", {}, 3, 0, 3, false, 1s, {}, false},
      {"selected beyond the count: every target 0", {}, std::nullopt, 5, 3, false, 1s, {}, false},
      {"instant jumps and never reports motion", {0.3f, 0.9f}, std::nullopt, 1, 3, true, 0s,
       {0, 0.18f}, false},
      {"instant with a hover", {}, 4, 0, 8, true, 1s, {0, 0, 0, 0, 1}, false},
  };
  // Each case takes its stamp before advancing the clock, so the elapsed time equals `dt`, and
  // `last` must end at the clock's new time.
  for (const Case& c : cases) {
    platform::FakeMonotonicClock clock;
    Values values = c.before;
    platform::Instant last = clock.now();
    clock.advance(c.dt);
    const bool moving = ease_menu_hover({values, last}, c.hovered, c.selected, c.count, c.instant);
    EXPECT_EQ(moving, c.moving) << c.what;
    for (std::size_t k = 0; k < kHoverRows; ++k) EXPECT_FLOAT_EQ(values[k], c.after[k]) << c.what << " row " << k;
    EXPECT_EQ(last, clock.now()) << c.what;
  }
}

TEST(EaseMenuHover, FullRiseTakesFourFramesAndThenRests) {
  platform::FakeMonotonicClock clock;
  Values values{};
  platform::Instant last = clock.now();
  int frames = 0;
  bool moving = true;
  // The 100-frame limit stops the loop should motion never settle.
  while (moving && frames < 100) {
    clock.advance(2s);  // every frame far slower than the cap
    moving = ease_menu_hover({values, last}, 0, 0, 1, false);
    ++frames;
  }
  // Four capped steps reach 1 (0.278 each); the fifth call finds nothing left to move.
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(values[0], 1.0f);
}

TEST(EaseMenuHover, ClockEarlierThanTheStampMovesNothing) {
  platform::FakeMonotonicClock clock;
  Values values{0.5f};
  platform::Instant last = clock.now() + 10s;  // stamped in the future
  // A negative elapsed time moves nothing, but 0.5 is still short of the target of 1, so motion is
  // reported. The restamp makes the next frame measure from the present time.
  EXPECT_TRUE(ease_menu_hover({values, last}, 0, 0, 1, false));
  EXPECT_EQ(values[0], 0.5f);
  EXPECT_EQ(last, clock.now());
}

TEST(MenuHover, ViewsTheAppsOwnFields) {
  platform::FakeMonotonicClock clock;
  state::App app;
  app.hover_clock = clock.now();
  clock.advance(1s);
  // `menu_hover(app)` views the app's own hover array and clock, so easing writes straight into
  // `app`.
  EXPECT_TRUE(ease_menu_hover(menu_hover(app), 2, 0, 3, false));
  EXPECT_FLOAT_EQ(app.choice_hover[2], 0.05f / 0.18f);
  EXPECT_EQ(app.hover_clock, clock.now());
  EXPECT_EQ(row_hover(app.choice_hover, 2), app.choice_hover[2]);
  // A row past the array reads as 0 rather than indexing out of range.
  EXPECT_EQ(row_hover(app.choice_hover, 8), 0.0f);
}

}  // namespace
}  // namespace ossivane::ui
