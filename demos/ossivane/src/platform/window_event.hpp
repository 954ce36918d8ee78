// The events the game's loop hands to its handler, free of the windowing library's types.
// Positions and sizes are physical pixels of the window's inner area.
#pragma once

#include <cstdint>
#include <variant>

#include "platform/key_code.hpp"

namespace ossivane::platform {

// Sent once, before anything else: the moment to create the window.
struct Resumed {
  bool operator==(const Resumed&) const = default;
};
// The window's close button, SDL_QUIT, SIGINT or SIGTERM.
struct CloseRequested {
  bool operator==(const CloseRequested&) const = default;
};
struct Resized {
  bool operator==(const Resized&) const = default;
};
// The window moved to a display that may have another scale.
struct ScaleFactorChanged {
  bool operator==(const ScaleFactorChanged&) const = default;
};
struct FocusLost {
  bool operator==(const FocusLost&) const = default;
};
struct FocusGained {
  bool operator==(const FocusGained&) const = default;
};
struct KeyInput {
  KeyCode key = KeyCode::Other;
  bool pressed = false;  // false: released
  bool repeat = false;   // an auto-repeated press
  bool operator==(const KeyInput&) const = default;
};
struct PointerMoved {
  double x = 0;
  double y = 0;
  bool operator==(const PointerMoved&) const = default;
};
struct PointerLeft {
  bool operator==(const PointerLeft&) const = default;
};
// Vertical scrolling in wheel lines, fractions included; positive is away from the user.
struct WheelScrolled {
  double lines = 0;
  bool operator==(const WheelScrolled&) const = default;
};
enum class MouseButton : std::uint8_t { Left, Middle, Right, Other };
struct MouseButtonInput {
  MouseButton button = MouseButton::Other;
  bool pressed = false;  // false: released
  bool operator==(const MouseButtonInput&) const = default;
};
// The system asks for the window's contents again (an uncovered or newly mapped window).
struct Exposed {
  bool operator==(const Exposed&) const = default;
};
// Sent after the queued events when a redraw was requested since the last one.
struct RedrawRequested {
  bool operator==(const RedrawRequested&) const = default;
};
// Sent each time the queue has been drained, before the loop sleeps.
struct AboutToWait {
  bool operator==(const AboutToWait&) const = default;
};

using Event = std::variant<Resumed, CloseRequested, Resized, ScaleFactorChanged, FocusLost,
                           FocusGained, KeyInput, PointerMoved, PointerLeft, WheelScrolled,
                           MouseButtonInput, Exposed, RedrawRequested, AboutToWait>;

}  // namespace ossivane::platform
