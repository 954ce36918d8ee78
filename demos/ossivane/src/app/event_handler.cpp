/*
 * Runs the windowed game by dispatching each platform event through std::visit. Input events
 * change the App's pointer, art and dirty state and forward keys, clicks and wheel steps to the
 * hooks. A RedrawRequested paints through the paint hook and presents only when the frame is
 * dirty. AboutToWait first acts on restart or quit requests, then hands the frame flags and
 * timestamps to decide_pacing, which sets the dirty flag, a redraw request and the loop's control
 * flow. The App's dirty, changed_since_shown and last_shown_at fields are the state carried from
 * one event to the next.
 */
#include "app/event_handler.hpp"

#include <limits>
#include <optional>
#include <string>

#include "app/pacing.hpp"
#include "app/pointer.hpp"
#include "app/present_window.hpp"
#include "app/wheel.hpp"
#include "common/diagnostic.hpp"
#include "images/image_store.hpp"
#include "images/picture_table.hpp"
#include "platform/monotonic_clock.hpp"
#include "platform/process_start.hpp"

namespace ossivane::app {
namespace {

using platform::KeyCode;
using state::App;
using state::Screen;

// Merges the per-event lambdas into a single visitor with one operator() per event type, so
// std::visit picks the handler by alternative.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

void redraw(App& app, const EventHooks& hooks) {
  if (!app.dirty) return;
  // These are cleared before the paint hook runs, so the frame_flags read after presenting
  // reflects only what this paint left set.
  app.title_animating = false;
  app.lists_animating = false;
  if (hooks.paint) hooks.paint(app);
  // A frame that could not be presented keeps its dirty flag and is tried again later. Only a
  // presented frame, or one with no window, updates the shown time.
  switch (present_to_window(app)) {
    case PresentOutcome::unpresentable:
      return;  // still dirty; the next window event brings another try
    case PresentOutcome::invalid:
      app.dirty = true;
      return;
    case PresentOutcome::no_window:
    case PresentOutcome::presented:
      // After a present, the frame stays dirty only while it keeps changing, which lets animations
      // keep asking for frames.
      app.dirty = frame_keeps_changing(frame_flags(app));
      app.changed_since_shown = false;
      app.last_shown_at = platform::monotonic_now();
      return;
  }
}

common::Status about_to_wait(App& app, platform::LoopControl& loop, const EventHooks& hooks) {
  // Restart is checked before quit because a restart request also sets quit. The flag is cleared
  // first so a failed relaunch is tried once. When the relaunch fails, the quit check below still
  // runs on whatever the reset left.
  if (app.restart_requested) {
    app.restart_requested = false;
    if (TRY(relaunch(app, loop, hooks))) return {};
  }
  if (app.quit_requested) {
    loop.exit();
    return {};
  }
  // decide_pacing gets every timing input at once; its dirty result replaces the App's flag, and
  // its flow is the one that stands until the next event.
  const Pacing p = decide_pacing({.flags = frame_flags(app),
                                  .presentable = app.window && app.window->presentable(),
                                  .now = platform::monotonic_now(),
                                  .next_mood_at = app.next_mood_at,
                                  .last_shown_at = app.last_shown_at,
                                  .changed_since_shown = app.changed_since_shown});
  app.dirty = p.dirty;
  if (p.request_redraw) loop.request_redraw();
  loop.set_control_flow(p.flow);
  return {};
}

common::Status resume(App& app, platform::LoopControl& loop) {
  // A window is created only on the first resume; later Resumed events leave the existing window
  // as it is.
  if (app.window) return {};
  // An icon that does not decode leaves the window without one, silently.
  const common::Result<pixels::DecodedImage> icon =
      images::decode_picture(images::window_icon_png());
  // A window that cannot be created is an error, which handle_event passes up and which ends the
  // loop.
  app.window = TRY(loop.create_window(game_window_attributes(icon ? &*icon : nullptr)));
  app.dirty = true;
  return {};
}

}  // namespace

platform::WindowAttributes game_window_attributes(const pixels::DecodedImage* icon) {
  platform::WindowAttributes a;
  a.title = std::string(kWindowTitle);
  a.size = {1920, 1080};
  a.min_size = {640, 360};
  a.resizable = true;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // The icon's dimensions must fit the platform's 32-bit fields; a larger picture leaves the
  // window without an icon.
  if (icon && icon->width <= kMax && icon->height <= kMax) {
    a.icon = platform::WindowIcon{icon->rgba, static_cast<std::uint32_t>(icon->width),
                                  static_cast<std::uint32_t>(icon->height)};
  }
  return a;
}

KeyRoute route_key_event(App& app, const platform::KeyInput& key) {
  // Alt acts on both press and release, so the art shows only while Alt is held. The frame is
  // marked dirty only when the visibility actually changes.
  if (key.key == KeyCode::AltLeft || key.key == KeyCode::AltRight) {
    if (app.show_art != key.pressed) {
      app.show_art = key.pressed;
      app.dirty = true;
    }
    return KeyRoute::none;
  }
  if (!key.pressed) return KeyRoute::none;
  // A held ArrowDown or ArrowUp keeps moving a selection; every other auto-repeat is dropped.
  if (key.repeat) {
    const bool moves = key.key == KeyCode::ArrowDown || key.key == KeyCode::ArrowUp;
    return moves ? KeyRoute::bindings : KeyRoute::none;
  }
  if (key.key != KeyCode::Escape) return KeyRoute::bindings;
  switch (app.screen) {
    case Screen::Title:
      return KeyRoute::quit;
    case Screen::Gallery:
      // Leaving the gallery returns to the screen that opened it and hides any art that Alt was
      // showing.
      app.screen = app.return_screen;
      app.show_art = false;
      break;
    case Screen::Resume:
    case Screen::Options:
    case Screen::Play:
    case Screen::PrologueEnd:
      app.screen = Screen::Title;
      break;
  }
  app.dirty = true;
  return KeyRoute::none;
}

common::Result<bool> relaunch(App& app, platform::LoopControl& loop, const EventHooks& hooks) {
  // Tests can supply their own starter; otherwise the running executable is started again.
  const common::Status started =
      hooks.start_new_instance ? hooks.start_new_instance() : platform::start_own_executable();
  if (started) {
    loop.exit();
    return true;
  }
  // The failure is reported on standard error, and the game carries on in this process.
  common::diagnose("no se pudo relanzar el juego: {:#}\n", started.error());
  // An error from the reset hook is passed up; with no reset hook the App is left as it is and the
  // result is false.
  if (hooks.reset) TRY(hooks.reset(app));
  return false;
}

common::Status handle_event(App& app, const platform::Event& event,
                            platform::LoopControl& loop, const EventHooks& hooks) {
  // Before the window exists, pointer positions are mapped against the 1920x1080 size the window
  // opens with.
  const auto window_size = [&app] {
    return app.window ? app.window->inner_size() : platform::PixelSize{1920, 1080};
  };
  // Window events leave the loop waiting; the idle point that follows sets the flow that counts.
  bool window_event = true;
  // Whether this event marks the frame dirty, read on a clean flag: an animating frame is dirty
  // already. Redraws and idle points read and set the flag themselves.
  const bool input = !std::holds_alternative<platform::RedrawRequested>(event) &&
                     !std::holds_alternative<platform::AboutToWait>(event) &&
                     !std::holds_alternative<platform::Exposed>(event);
  // For input events, the flag is read from a clean state so the handler's own effect can be seen.
  // For example, if an animation already made the frame dirty, a pointer move still counts as a
  // change since the last show. A right-button press, by contrast, leaves the flag clean, and the
  // earlier dirty state is restored below.
  const bool was_dirty = app.dirty;
  if (input) app.dirty = false;
  const common::Status result = std::visit(
      Overloaded{
          [&](const platform::Resumed&) -> common::Status {
            // Resumed, like AboutToWait, does not force the wait flow at the end.
            window_event = false;
            return resume(app, loop);
          },
          [&](const platform::CloseRequested&) -> common::Status {
            loop.exit();
            return {};
          },
          [&](const platform::Resized&) -> common::Status {
            app.dirty = true;
            return {};
          },
          [&](const platform::ScaleFactorChanged&) -> common::Status {
            app.dirty = true;
            return {};
          },
          [&](const platform::FocusLost&) -> common::Status {
            // Losing focus drops the held button and the art, so neither stays in effect while the
            // window is unfocused.
            app.mouse_pressed = false;
            if (app.show_art) {
              app.show_art = false;
              app.dirty = true;
            }
            return {};
          },
          [&](const platform::FocusGained&) -> common::Status { return {}; },
          [&](const platform::KeyInput& k) -> common::Status {
            switch (route_key_event(app, k)) {
              case KeyRoute::none: break;
              case KeyRoute::bindings:
                if (hooks.key) hooks.key(app, k.key);
                break;
              case KeyRoute::quit: loop.exit(); break;
            }
            return {};
          },
          [&](const platform::PointerMoved& m) -> common::Status {
            // Pointer positions are stored in canvas coordinates, and clicks later use this last
            // stored position.
            const CanvasPoint p = map_pointer_to_canvas(window_size(), m.x, m.y);
            app.mouse_x = p.x;
            app.mouse_y = p.y;
            app.dirty = true;
            return {};
          },
          [&](const platform::PointerLeft&) -> common::Status {
            // The off-canvas position (-1, -1) is stored, so a later click here hits nothing.
            app.mouse_x = kOffCanvas.x;
            app.mouse_y = kOffCanvas.y;
            app.dirty = true;
            return {};
          },
          [&](const platform::WheelScrolled& w) -> common::Status {
            // Wheel amounts build up in the accumulator, and the hook is called only once they
            // make a whole step.
            const int step = accumulate_wheel(app.wheel_accumulator, wheel_value(w.lines));
            if (step != 0 && hooks.wheel_step) hooks.wheel_step(app, step);
            return {};
          },
          [&](const platform::MouseButtonInput& b) -> common::Status {
            if (b.button != platform::MouseButton::Left) return {};
            app.mouse_pressed = b.pressed;
            app.dirty = true;
            // A click fires on release of the left button, at the last mapped position.
            if (!b.pressed && hooks.click) hooks.click(app, app.mouse_x, app.mouse_y);
            return {};
          },
          [&](const platform::Exposed&) -> common::Status {
            // A clean frame is already on the surface; a dirty one gets its redraw anyway.
            if (!app.dirty && app.window) app.window->show_again();
            return {};
          },
          [&](const platform::RedrawRequested&) -> common::Status {
            redraw(app, hooks);
            return {};
          },
          [&](const platform::AboutToWait&) -> common::Status {
            window_event = false;
            return about_to_wait(app, loop, hooks);
          },
      },
      event);
  // Merges the result back in: an input that changed something marks the frame as changed since it
  // was shown, and an earlier dirty frame stays dirty.
  if (input) {
    if (app.dirty) app.changed_since_shown = true;
    app.dirty = app.dirty || was_dirty;
  }
  // Window events leave the loop waiting; only the idle point sets the pacing flow.
  if (window_event) loop.set_control_flow(platform::ControlFlow::wait());
  return result;
}

common::Status run_event_loop(platform::EventLoop& loop, App& app, const EventHooks& hooks) {
  // Each event goes straight to handle_event; an error it returns is what the loop's run returns.
  return loop.run([&](const platform::Event& e, platform::EventLoop& running) {
    return handle_event(app, e, running, hooks);
  });
}

}  // namespace ossivane::app
