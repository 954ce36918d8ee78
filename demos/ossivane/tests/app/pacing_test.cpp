// When a frame is repainted and how long the loop sleeps.
#include "app/pacing.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace ossivane::app {
namespace {

using namespace std::chrono_literals;
using platform::ControlFlow;
using platform::Instant;
using state::Screen;

const Instant kNow = Instant{} + 1h;
const Instant kMoodAhead = kNow + 2s;
const Instant kMoodPast = kNow - 1ms;

struct Row {
  const char* what;
  FrameFlags flags;
  bool presentable;
  Instant next_mood_at;
  Pacing expected;
};

FrameFlags on(Screen s) {
  FrameFlags f;
  f.screen = s;
  f.has_fonts = true;
  return f;
}
FrameFlags with(FrameFlags f, bool FrameFlags::*flag, bool value = true) {
  f.*flag = value;
  return f;
}
FrameFlags selected(FrameFlags f, std::uint64_t i) {
  f.title_selection = i;
  return f;
}

const ControlFlow kWait = ControlFlow::wait();
const ControlFlow kTick = ControlFlow::wait_until(kNow + 16ms);
const ControlFlow kUntilMood = ControlFlow::wait_until(kMoodAhead);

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
  };
  for (const Row& r : rows) {
    const Pacing got = decide_pacing(
        {.flags = r.flags, .presentable = r.presentable, .now = kNow, .next_mood_at = r.next_mood_at});
    EXPECT_EQ(got.dirty, r.expected.dirty) << r.what;
    EXPECT_EQ(got.request_redraw, r.expected.request_redraw) << r.what;
    EXPECT_EQ(got.flow, r.expected.flow) << r.what;
  }
}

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
