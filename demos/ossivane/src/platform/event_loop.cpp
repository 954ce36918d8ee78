/*
 * Drives the handler from SDL's queue while holding the shared VideoSession that keeps SDL up.
 * Handlers steer the loop through the LoopControl setters, whose flags run reads between steps.
 */
#include "platform/event_loop.hpp"

#include <SDL.h>

#include "platform/sdl_events.hpp"
#include "platform/video_session.hpp"

namespace ossivane::platform {

common::Result<EventLoop> EventLoop::create() {
  return EventLoop(TRY(VideoSession::start()));
}

const std::string& EventLoop::video_driver() const { return session_->driver(); }

void EventLoop::keep_video_until_exit() const { VideoSession::keep_until_exit(session_); }

common::Result<std::shared_ptr<GameWindow>> EventLoop::create_window(
    const WindowAttributes& attributes) {
  return GameWindow::open(session_, attributes);
}

common::Status EventLoop::run(const Handler& handle) {
  TRY(handle(Resumed{}, *this));
  // After this first pass the loop may block, but only while no redraw is pending.
  bool sleep = false;  // the first pass takes what is queued already
  while (!exiting_) {
    SDL_Event e;
    bool have = false;
    // A pending redraw forbids sleeping, so the redraw is not held back until some other event
    // arrives.
    if (!sleep || redraw_pending_) {
      have = SDL_PollEvent(&e) != 0;
    } else if (flow_.kind == ControlFlow::Kind::Wait) {
      if (SDL_WaitEvent(&e) == 0) {
        return std::unexpected(common::Error(SDL_GetError()).context("no se pudo esperar eventos"));
      }
      have = true;
    } else {
      // A zero wait means the instant has passed, so the queue is only polled and the loop never
      // blocks past it.
      const int ms = wait_timeout_ms(monotonic_now(), flow_.until);
      have = (ms > 0 ? SDL_WaitEventTimeout(&e, ms) : SDL_PollEvent(&e)) != 0;
    }
    sleep = true;
    // Drains the queue, stopping as soon as a handler asks to exit; events still queued are left
    // unhandled.
    for (; have && !exiting_; have = SDL_PollEvent(&e) != 0) {
      if (const std::optional<Event> ev = translate_event(e)) TRY(handle(*ev, *this));
    }
    // Exit skips both the redraw and AboutToWait for this pass.
    if (exiting_) break;
    if (redraw_pending_) {
      redraw_pending_ = false;
      TRY(handle(RedrawRequested{}, *this));
      if (exiting_) break;
    }
    TRY(handle(AboutToWait{}, *this));
  }
  return {};
}

}  // namespace ossivane::platform
