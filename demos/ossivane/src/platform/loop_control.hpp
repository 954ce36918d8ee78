// What an event handler may do to the loop that is running it.
#pragma once

#include <memory>

#include "common/error.hpp"
#include "platform/control_flow.hpp"
#include "platform/game_window.hpp"

namespace ossivane::platform {

class LoopControl {
 public:
  virtual ~LoopControl() = default;

  // How long the loop may sleep after this pass; the latest call counts.
  virtual void set_control_flow(ControlFlow flow) = 0;
  // A pending flag: one RedrawRequested on the next pass, however often it was asked for.
  virtual void request_redraw() = 0;
  // The loop ends after the current event, for good.
  virtual void exit() = 0;
  // The game's window (errors "window" and "surface").
  [[nodiscard]] virtual common::Result<std::shared_ptr<GameWindow>> create_window(
      const WindowAttributes& attributes) = 0;
};

}  // namespace ossivane::platform
