#include "app/windowed_game.hpp"

#include "app/app_builder.hpp"
#include "app/click_routing.hpp"
#include "app/key_bindings.hpp"
#include "app/paint_screen.hpp"
#include "app/wheel_steps.hpp"
#include "platform/event_loop.hpp"

namespace ossivane::app {

EventHooks game_hooks() {
  EventHooks h;
  h.paint = paint_screen;
  h.key = handle_key;
  h.click = handle_click;
  h.wheel_step = take_wheel_step;
  h.reset = reset_app;
  return h;
}

common::Status run_windowed_game() {
  platform::EventLoop loop = TRY(platform::EventLoop::create());
  // Declared after the loop so that it goes first: the window before SDL itself.
  state::App app = TRY(new_app());
  common::Status result = run_event_loop(loop, app, game_hooks());
  loop.keep_video_until_exit();
  return result;
}

}  // namespace ossivane::app
