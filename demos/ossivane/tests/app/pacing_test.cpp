// When a frame is repainted and how long the loop sleeps.
#include "app/pacing.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace ossivane::app {

// For readable failures.
void PrintTo(const Pacing& p, std::ostream* os) {
  *os << "{dirty " << p.dirty << ", redraw " << p.request_redraw << ", "
      << (p.flow.kind == platform::ControlFlow::Kind::Wait ? "wait" : "wait until")
      << (p.flow.kind == platform::ControlFlow::Kind::Wait
              ? std::string()
              : " +" + std::to_string((p.flow.until - (platform::Instant{} + std::chrono::hours(1))) /
                                      std::chrono::milliseconds(1)) + " ms")
      << "}";
}

namespace {

using namespace std::chrono_literals;
using platform::ControlFlow;
using platform::Instant;
using state::Screen;

// An hour past the zero Instant is the fixed now. PrintTo subtracts that same base, so offsets
// print in milliseconds from kNow. A mood is due 2 s ahead in some rows and 1 ms ago in others.
const Instant kNow = Instant{} + 1h;
const Instant kMoodAhead = kNow + 2s;
const Instant kMoodPast = kNow - 1ms;

// Each row gives the inputs to decide_pacing besides now, and the expected result. By default the
// last frame was never shown and no event has come since it was.
struct Row {
  const char* what;
  FrameFlags flags;
  bool presentable;
  Instant next_mood_at;
  Pacing expected;
  std::optional<Instant> last_shown_at = std::nullopt;  // never, unless a row says
  bool changed_since_shown = false;
};

// Flags for a screen with fonts loaded. Rows change one field at a time from here.
FrameFlags on(Screen s) {
  FrameFlags f;
  f.screen = s;
  f.has_fonts = true;
  return f;
}
// Sets one bool member through a pointer to member and returns the copy, so calls can nest, as in
// with(with(...), ...).
FrameFlags with(FrameFlags f, bool FrameFlags::*flag, bool value = true) {
  f.*flag = value;
  return f;
}
FrameFlags selected(FrameFlags f, std::uint64_t i) {
  f.title_selection = i;
  return f;
}

// kWait sleeps until the next event, and kTick wakes 16 ms after now. kUntilMood wakes when the 2
// s mood comes due.
const ControlFlow kWait = ControlFlow::wait();
const ControlFlow kTick = ControlFlow::wait_until(kNow + 16ms);
const ControlFlow kUntilMood = ControlFlow::wait_until(kMoodAhead);
// A frame shown 5 ms ago is redrawn for an animation 11 ms from now; one shown 20 ms ago at once.
const Instant kShownRecently = kNow - 5ms;
const Instant kShownLongAgo = kNow - 20ms;
// The frame was shown 5 ms ago, and 5 + 16 = 21 ms after that frame, so this wakes 11 ms from now.
const ControlFlow kUntilNextTick = ControlFlow::wait_until(kShownRecently + 16ms);

// For example, a mood exactly at kNow counts as due: the frame is redrawn and the loop waits
// plainly rather than until an instant already reached. A frame that cannot be presented keeps
// dirty true, asks for no redraw and waits. The one exception is a clean idle title, which still
// sleeps until the mood.
TEST(DecidePacing, Table) {
  using F = FrameFlags;
  const Row rows[] = {
      {"a clean frame sleeps", on(Screen::Options), true, kMoodPast, {false, false, kWait}},
      {"a dirty frame is redrawn, then sleeps", with(on(Screen::Options), &F::dirty), true,
       kMoodPast, {true, true, kWait}},
      {"the idle title sleeps until the next mood", on(Screen::Title), true, kMoodAhead,
       {false, false, kUntilMood}},
      {"the due mood repaints, and no wait on the instant just passed", on(Screen::Title), true,
       kMoodPast, {true, true, kWait}},
      {"a mood due this very instant is due", on(Screen::Title), true, kNow, {true, true, kWait}},
      {"a dirty idle title still wakes for the next mood", with(on(Screen::Title), &F::dirty),
       true, kMoodAhead, {true, true, kUntilMood}},
      {"a selection makes the title not idle", selected(on(Screen::Title), 1), true, kMoodPast,
       {false, false, kWait}},
      {"so does the art view", with(on(Screen::Title), &F::show_art), true, kMoodPast,
       {false, false, kWait}},
      {"hover easing wakes every 16 ms", with(on(Screen::Title), &F::title_animating), true,
       kMoodAhead, {true, true, kTick}},
      {"list easing on the play screen", with(on(Screen::Play), &F::lists_animating), true,
       kMoodPast, {true, true, kTick}},
      // The crossfade runs only where its painter can end it.
      {"a crossfade on the title animates", with(on(Screen::Title), &F::crossfading), true,
       kMoodAhead, {true, true, kTick}},
      {"a crossfade left behind on another screen does not", with(on(Screen::Options), &F::crossfading),
       true, kMoodPast, {false, false, kWait}},
      {"nor keeps a dirty frame ticking there",
       with(with(on(Screen::Resume), &F::crossfading), &F::dirty), true, kMoodPast,
       {true, true, kWait}},
      // The reveal goes on only while it is drawn, and is not paced.
      {"the play text being revealed redraws at once",
       with(on(Screen::Play), &F::text_revealed, false), true, kMoodPast, {true, true, kWait}},
      {"without fonts nothing is revealed",
       with(with(on(Screen::Play), &F::text_revealed, false), &F::has_fonts, false), true,
       kMoodPast, {false, false, kWait}},
      {"nor under the art view",
       with(with(on(Screen::Play), &F::text_revealed, false), &F::show_art), true, kMoodPast,
       {false, false, kWait}},
      {"an unrevealed text counts only on the play screen",
       with(on(Screen::PrologueEnd), &F::text_revealed, false), true, kMoodPast,
       {false, false, kWait}},
      // A frame that cannot be shown stays dirty and waits for the next window event.
      {"a dirty frame that cannot be shown asks for nothing",
       with(on(Screen::Options), &F::dirty), false, kMoodPast, {true, false, kWait}},
      {"nor ticks while animating", with(on(Screen::Title), &F::title_animating), false,
       kMoodAhead, {true, false, kWait}},
      {"nor while revealing", with(on(Screen::Play), &F::text_revealed, false), false, kMoodPast,
       {true, false, kWait}},
      {"a due mood that cannot be shown waits too", on(Screen::Title), false, kMoodPast,
       {true, false, kWait}},
      {"a clean idle title that cannot be shown still sleeps until the mood", on(Screen::Title),
       false, kMoodAhead, {false, false, kUntilMood}},
      // Input during an animation is drawn at once, however recent the last frame.
      {"input while the reveal runs", with(with(on(Screen::Play), &F::text_revealed, false), &F::dirty),
       true, kMoodPast, {true, true, kWait}, kShownRecently, true},
      {"a reveal alongside list easing is not held back",
       with(with(on(Screen::Play), &F::text_revealed, false), &F::lists_animating), true, kMoodPast,
       {true, true, kTick}, kShownRecently},
      {"a mood that comes due during hover easing",
       with(with(on(Screen::Title), &F::title_animating), &F::dirty), true, kMoodPast,
       {true, true, kTick}, kShownRecently},
      {"a clean frame shown just now still sleeps", on(Screen::Options), true, kMoodPast,
       {false, false, kWait}, kShownRecently},
  };
  // The three fields are compared one by one, so a failure names the field as well as the row.
  for (const Row& r : rows) {
    const Pacing got = decide_pacing({.flags = r.flags,
                                      .presentable = r.presentable,
                                      .now = kNow,
                                      .next_mood_at = r.next_mood_at,
                                      .last_shown_at = r.last_shown_at,
                                      .changed_since_shown = r.changed_since_shown});
    EXPECT_EQ(got.dirty, r.expected.dirty) << r.what;
    EXPECT_EQ(got.request_redraw, r.expected.request_redraw) << r.what;
    EXPECT_EQ(got.flow, r.expected.flow) << r.what;
  }
}

// Every animation, with its last frame shown 5 or 20 ms ago, with and without an event since.
TEST(DecidePacing, AnimationsAreRedrawnNoSoonerThan16msAfterTheLastFrame) {
  using F = FrameFlags;
  // Each animation is set up with a dirty frame, so only the timing of the last shown frame
  // decides whether it is redrawn now.
  const std::pair<const char*, FrameFlags> animations[] = {
      {"title hover easing", with(with(on(Screen::Title), &F::title_animating), &F::dirty)},
      {"list hover easing on the play screen", with(with(on(Screen::Play), &F::lists_animating), &F::dirty)},
      {"list hover easing on the resume screen", with(with(on(Screen::Resume), &F::lists_animating), &F::dirty)},
      {"the title's crossfade", with(with(on(Screen::Title), &F::crossfading), &F::dirty)},
  };
  struct Case {
    Instant shown;
    bool changed;
    Pacing expected;
  };
  // A frame shown 5 ms ago with no event since is held until 16 ms after it. An event, a frame 20
  // ms old, or one exactly 16 ms old is redrawn at once with a new tick.
  const Case cases[] = {
      {kShownRecently, false, {true, false, kUntilNextTick}},
      {kShownRecently, true, {true, true, kTick}},
      {kShownLongAgo, false, {true, true, kTick}},
      {kShownLongAgo, true, {true, true, kTick}},
      {kNow - 16ms, false, {true, true, kTick}},  // the tick itself has come
  };
  for (const auto& [what, flags] : animations) {
    for (const Case& c : cases) {
      const Pacing got = decide_pacing({.flags = flags,
                                        .presentable = true,
                                        .now = kNow,
                                        .next_mood_at = kMoodAhead,
                                        .last_shown_at = c.shown,
                                        .changed_since_shown = c.changed});
      EXPECT_EQ(got, c.expected) << what << ", shown " << (kNow - c.shown) / 1ms
                                 << " ms ago, event since: " << c.changed;
    }
    // Also before the window can show anything: wait for it, as without a recent frame.
    const Pacing hidden = decide_pacing({.flags = flags,
                                         .presentable = false,
                                         .now = kNow,
                                         .next_mood_at = kMoodAhead,
                                         .last_shown_at = kShownRecently});
    // A window that cannot present anything ignores the recent frame. The frame stays dirty, no
    // redraw is asked for, and the loop waits for the next event.
    EXPECT_EQ(hidden, (Pacing{true, false, kWait})) << what;
  }
}

// frame_keeps_changing is true only where an animation is actually drawn. That means title hover
// easing, list easing, a crossfade on the title, and an unrevealed play text with fonts loaded and
// no art view. A crossfade on the gallery, or an unrevealed text off the play screen, leaves the
// frame settled.
TEST(FrameKeepsChanging, WhatARedrawLeavesDirty) {
  using F = FrameFlags;
  const std::pair<FrameFlags, bool> cases[] = {
      {on(Screen::Options), false},
      {with(on(Screen::Title), &F::title_animating), true},
      {with(on(Screen::Resume), &F::lists_animating), true},
      {with(on(Screen::Title), &F::crossfading), true},
      {with(on(Screen::Gallery), &F::crossfading), false},
      {with(on(Screen::Play), &F::text_revealed, false), true},
      {with(with(on(Screen::Play), &F::text_revealed, false), &F::has_fonts, false), false},
      {with(with(on(Screen::Play), &F::text_revealed, false), &F::show_art), false},
      {with(on(Screen::Options), &F::text_revealed, false), false},
  };
  for (const auto& [flags, expected] : cases) {
    EXPECT_EQ(frame_keeps_changing(flags), expected)
        << "screen " << int(flags.screen) << " crossfading " << flags.crossfading
        << " revealed " << flags.text_revealed;
  }
}

}  // namespace
}  // namespace ossivane::app
