/*
 * Decides, from a snapshot of App flags and clock instants, whether the frame is marked dirty,
 * whether a redraw is requested, and how the event loop waits. frame_flags copies the snapshot out
 * of the App. frame_animates and revealing feed frame_keeps_changing, and decide_pacing combines
 * that with the mood timer, whether a frame can be shown, and the time since the last shown frame.
 */
#include "app/pacing.hpp"

namespace ossivane::app {

using platform::ControlFlow;
using state::Screen;

FrameFlags frame_flags(const state::App& app) {
  return {.screen = app.screen,
          .title_selection = app.title_selection,
          .dirty = app.dirty,
          .title_animating = app.title_animating,
          .lists_animating = app.lists_animating,
          .crossfading = app.crossfading,
          .text_revealed = app.text_revealed,
          .has_fonts = app.fonts.has_value(),
          .show_art = app.show_art};
}

bool frame_animates(const FrameFlags& f) {
  return f.title_animating || f.lists_animating || (f.crossfading && f.screen == Screen::Title);
}

namespace {

bool revealing(const FrameFlags& f) {
  return f.screen == Screen::Play && !f.text_revealed && f.has_fonts && !f.show_art;
}

}  // namespace

bool frame_keeps_changing(const FrameFlags& f) { return frame_animates(f) || revealing(f); }

Pacing decide_pacing(const PacingInput& in) {
  const FrameFlags& f = in.flags;
  // The idle title is the only state in which the mood timer counts; a title_selection of 2, for
  // example, turns it off.
  const bool idle = f.screen == Screen::Title && f.title_selection == 0 && !f.show_art;
  const bool mood_due = idle && in.now >= in.next_mood_at;
  // Waiting for the next mood makes sense only while it lies ahead.
  const ControlFlow until_mood =
      idle && in.next_mood_at > in.now ? ControlFlow::wait_until(in.next_mood_at)
                                       : ControlFlow::wait();
  const bool dirty = f.dirty || frame_keeps_changing(f) || mood_due;
  if (!dirty) return {false, false, until_mood};
  // The frame stays dirty without asking for a redraw, so it is still painted once the window can
  // show it.
  if (!in.presentable) return {true, false, ControlFlow::wait()};
  // An animation alone waits for its next wake-up; input, a due mood and the reveal do not.
  const bool only_animating =
      frame_animates(f) && !in.changed_since_shown && !mood_due && !revealing(f);
  // Example: last shown at t and now t+5 ms gives a wait until t+16 ms instead of a redraw. With
  // no last_shown_at there is no throttle.
  if (only_animating && in.last_shown_at && in.now < *in.last_shown_at + kAnimationWakeup) {
    return {true, false, ControlFlow::wait_until(*in.last_shown_at + kAnimationWakeup)};
  }
  // An animating frame wakes again 16 ms from now; otherwise the idle title sleeps until its mood
  // is due, or the loop waits for events.
  const ControlFlow flow =
      frame_animates(f) ? ControlFlow::wait_until(in.now + kAnimationWakeup) : until_mood;
  return {true, true, flow};
}

}  // namespace ossivane::app
