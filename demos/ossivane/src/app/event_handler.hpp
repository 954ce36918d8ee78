// The windowed game's event handler: creates the window at the first resume, turns window
// events into changes of the App, repaints and presents on a redraw, and paces the loop at
// each idle point. What it routes to, but does not own, it receives as hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/error.hpp"
#include "pixels/frame_buffer.hpp"
#include "platform/event_loop.hpp"
#include "platform/game_window.hpp"
#include "platform/key_code.hpp"
#include "platform/loop_control.hpp"
#include "platform/window_event.hpp"
#include "state/app.hpp"

namespace ossivane::app {

struct EventHooks {
  // Repaints the whole frame for the current screen.
  std::function<void(state::App&)> paint;
  // A first press of a bound key (not Alt, not Escape), or an auto-repeated ArrowDown/ArrowUp.
  std::function<void(state::App&, platform::KeyCode)> key;
  // The left button released at this canvas position (-1, -1 off the canvas).
  std::function<void(state::App&, std::int32_t, std::int32_t)> click;
  // One wheel step: -1 up, +1 down.
  std::function<void(state::App&, int)> wheel_step;
  // Puts the App back into its start state after a failed relaunch; its error ends the loop.
  std::function<common::Status(state::App&)> reset;
  // Starts a new instance of the game; empty: our own executable (tests give their own).
  std::function<common::Status()> start_new_instance;
};

// The window's title: the game's full title.
inline constexpr std::string_view kWindowTitle = "Ossivane: el festín de los huesos";

// The window opened at the first resume: 1920x1080, at least 640x360, resizable, titled, and
// with the given icon picture when there is one.
platform::WindowAttributes game_window_attributes(const pixels::DecodedImage* icon);

// Where a key event goes after the keys the handler keeps for itself: Alt shows the art while
// held; Escape leaves the screen, or the game from the title; releases and repeats (other than
// ArrowDown and ArrowUp) are dropped.
enum class KeyRoute : std::uint8_t { none, bindings, quit };
KeyRoute route_key_event(state::App& app, const platform::KeyInput& key);

// Handles one event. An error (the window or its surface cannot be made) ends the game.
[[nodiscard]] common::Status handle_event(state::App& app, const platform::Event& event,
                                          platform::LoopControl& loop, const EventHooks& hooks);

// Starts a new instance and ends the loop; when that fails, says so on standard error and
// resets the App in place. Returns whether the new instance started; an App that cannot be
// reset is an error, which ends the loop.
[[nodiscard]] common::Result<bool> relaunch(state::App& app, platform::LoopControl& loop,
                                            const EventHooks& hooks);

// Runs the loop with every event going to handle_event, the App living for the whole run.
[[nodiscard]] common::Status run_event_loop(platform::EventLoop& loop, state::App& app,
                                            const EventHooks& hooks);

}  // namespace ossivane::app
