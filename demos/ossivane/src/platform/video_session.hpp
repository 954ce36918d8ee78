// SDL's video subsystem, started for as long as an event loop or a window holds the session:
// the last holder to go shuts SDL down, so a window never outlives it.
#pragma once

#include <memory>
#include <string>

#include "common/error.hpp"

namespace ossivane::platform {

class VideoSession {
 public:
  // Starts SDL's video subsystem only, or hands out the session already running. When
  // SDL_VIDEODRIVER is unset, a driver that shows nothing (offscreen, dummy) means there is no
  // display, and that is an error rather than a game running invisibly.
  [[nodiscard]] static common::Result<std::shared_ptr<VideoSession>> start();
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;

  // For a process that ends after its game: SDL is never shut down, and the system frees the
  // window and the display connection. On X, SDL's shutdown waits for the server's answers on
  // the second connection it wakes its waits with; a wake-up that reached the server after the
  // window went comes back as an error, and Xlib then ends the process with status 1.
  static void keep_until_exit(std::shared_ptr<VideoSession> session);

  // The name of SDL's video driver in use ("x11", "wayland", "dummy", ...).
  const std::string& driver() const { return driver_; }

 private:
  explicit VideoSession(std::string driver) : driver_(std::move(driver)) {}
  std::string driver_;
};

}  // namespace ossivane::platform
