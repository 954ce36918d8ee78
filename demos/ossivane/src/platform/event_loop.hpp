// The game's event loop on SDL. It starts with one Resumed; then each pass hands over every
// queued event, a RedrawRequested when one was requested, and AboutToWait once the queue is
// drained, and sleeps as the control flow says until the next event.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/error.hpp"
#include "platform/loop_control.hpp"
#include "platform/window_event.hpp"

namespace ossivane::platform {

class VideoSession;

class EventLoop final : public LoopControl {
 public:
  // The handler's error ends the loop and is what run returns.
  using Handler = std::function<common::Status(const Event&, EventLoop&)>;

  // Starts SDL's video subsystem ("no hay pantalla" when there is no display to show on).
  [[nodiscard]] static common::Result<EventLoop> create();
  EventLoop(EventLoop&&) = default;
  EventLoop& operator=(EventLoop&&) = default;
  ~EventLoop() override = default;

  // Runs until the handler calls exit or fails.
  [[nodiscard]] common::Status run(const Handler& handler);

  void set_control_flow(ControlFlow flow) override { flow_ = flow; }
  void request_redraw() override { redraw_pending_ = true; }
  void exit() override { exiting_ = true; }
  [[nodiscard]] common::Result<std::shared_ptr<GameWindow>> create_window(
      const WindowAttributes& attributes) override;

  // Once the game is over and the process ends: SDL stays up until the exit
  // (VideoSession::keep_until_exit says why).
  void keep_video_until_exit() const;

  ControlFlow control_flow() const { return flow_; }
  bool exiting() const { return exiting_; }
  // SDL's video driver ("x11", "wayland", "dummy", ...).
  const std::string& video_driver() const;

 private:
  explicit EventLoop(std::shared_ptr<VideoSession> session) : session_(std::move(session)) {}

  std::shared_ptr<VideoSession> session_;
  ControlFlow flow_;
  bool redraw_pending_ = false;
  bool exiting_ = false;
};

}  // namespace ossivane::platform
