#include "platform/video_session.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <string_view>

namespace ossivane::platform {
namespace {

std::weak_ptr<VideoSession>& running() {
  static std::weak_ptr<VideoSession> session;
  return session;
}

}  // namespace

common::Result<std::shared_ptr<VideoSession>> VideoSession::start() {
  if (std::shared_ptr<VideoSession> s = running().lock()) return s;
  // SDL reads the variable itself, so ask the same environment it does.
  const bool driver_chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  // The game draws every pixel itself: SDL's plain framebuffer starts no renderer threads and
  // keeps the window's own size hints. At the default priority, so the player's
  // SDL_FRAMEBUFFER_ACCELERATION still decides.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // Video only: other subsystems (joysticks, sensors) would make SDL poll while it waits.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return std::unexpected(common::Error(SDL_GetError()).context("no hay pantalla"));
  }
  const char* name = SDL_GetCurrentVideoDriver();
  const std::string driver = name ? name : "";
  if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    return std::unexpected(
        common::Error(fmt::format("SDL solo encontró el controlador de vídeo \"{}\", que no "
                                  "muestra nada (ni DISPLAY ni WAYLAND_DISPLAY llevan a una "
                                  "pantalla)",
                                  driver))
            .context("no hay pantalla"));
  }
  std::shared_ptr<VideoSession> s(new VideoSession(driver));
  running() = s;
  return s;
}

void VideoSession::keep_until_exit(std::shared_ptr<VideoSession> session) {
  // Never destroyed, and reachable to the end, so not a leak either.
  static auto* kept = new std::shared_ptr<VideoSession>;
  *kept = std::move(session);
}

VideoSession::~VideoSession() { SDL_Quit(); }

}  // namespace ossivane::platform
