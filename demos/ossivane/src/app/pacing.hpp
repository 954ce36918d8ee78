// How the game paces its redraws: when a frame is repainted, and how long the loop may sleep
// at an idle point. Pure: everything it reads is passed in.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/control_flow.hpp"
#include "platform/monotonic_clock.hpp"
#include "state/app.hpp"
#include "state/screen.hpp"

namespace ossivane::app {

// The wake-up of a running animation.
inline constexpr std::chrono::milliseconds kAnimationWakeup{16};

// The flags of the App that decide the pacing.
struct FrameFlags {
  state::Screen screen = state::Screen::Title;
  std::uint64_t title_selection = 0;
  bool dirty = false;
  bool title_animating = false;
  bool lists_animating = false;
  bool crossfading = false;
  bool text_revealed = true;
  bool has_fonts = false;
  bool show_art = false;
};

FrameFlags frame_flags(const state::App& app);

// An animation that wants a frame every 16 ms: hover easing, and the mood crossfade while the
// title (the only painter that can end it) is on screen.
bool frame_animates(const FrameFlags& f);

// Whether the next frame will differ from the one just painted: an animation, or the play
// text's reveal while it is drawn (fonts present, art view off; otherwise nothing ends it).
bool frame_keeps_changing(const FrameFlags& f);

struct PacingInput {
  FrameFlags flags;
  bool presentable = false;  // a window that can show a frame now
  platform::Instant now{};
  platform::Instant next_mood_at{};
  std::optional<platform::Instant> last_shown_at;  // none: never, which counts as long ago
  bool changed_since_shown = false;
};

struct Pacing {
  bool dirty = false;           // the App's new dirty flag
  bool request_redraw = false;  // ask the window for a redraw
  platform::ControlFlow flow;
  bool operator==(const Pacing&) const = default;
};

// The decision at an idle point. The idle title (title screen, nothing selected, art view off)
// marks the frame dirty once the next mood is due, and otherwise sleeps until then. A dirty
// frame asks for a redraw only when it can be shown; one that cannot waits for the next window
// event. A frame that changes only because an animation runs is not redrawn sooner than 16 ms
// after the last frame was shown; until then the loop waits for that instant. The loop is never
// told to wait until an instant that has already come.
Pacing decide_pacing(const PacingInput& in);

}  // namespace ossivane::app
