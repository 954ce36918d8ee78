#include "platform/game_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <climits>

#include "platform/surface_paint.hpp"
#include "platform/video_session.hpp"

namespace ossivane::platform {
namespace {

int to_int(std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, INT_MAX)); }

common::Error sdl_error(std::string outer) {
  return common::Error(SDL_GetError()).context(std::move(outer));
}

void set_icon(SDL_Window* window, const WindowIcon& icon) {
  const std::uint64_t need = std::uint64_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.width > INT_MAX / 4 || icon.height > INT_MAX ||
      icon.rgba.size() < need) {
    return;
  }
  // SDL keeps a copy of the pixels, so the surface may go at once.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.rgba.data()), static_cast<int>(icon.width),
      static_cast<int>(icon.height), 32, static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

}  // namespace

common::Result<std::shared_ptr<GameWindow>> GameWindow::open(
    std::shared_ptr<VideoSession> session, const WindowAttributes& a) {
  std::shared_ptr<GameWindow> w(new GameWindow());
  w->session_ = std::move(session);
  const Uint32 flags = SDL_WINDOW_SHOWN | (a.resizable ? SDL_WINDOW_RESIZABLE : 0);
  w->window_ = SDL_CreateWindow(a.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                to_int(a.size.width), to_int(a.size.height), flags);
  if (!w->window_) return std::unexpected(sdl_error("window"));
  if (a.icon) set_icon(w->window_, *a.icon);
  if (!w->current_surface()) return std::unexpected(sdl_error("surface"));
  // After the first surface: making it may give SDL a new system window, without the old one's
  // hints. Only once: SDL also sets the window back to the size it last knew, which undoes a
  // resize it has not seen yet.
  SDL_SetWindowMinimumSize(w->window_, to_int(a.min_size.width), to_int(a.min_size.height));
  return w;
}

GameWindow::~GameWindow() {
  if (window_) SDL_DestroyWindow(window_);
}

PixelSize GameWindow::inner_size() const {
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return {};
  int w = 0;
  int h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return {static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0))};
}

SDL_Surface* GameWindow::current_surface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  const PixelSize size = s ? PixelSize{static_cast<std::uint32_t>(std::max(s->w, 0)),
                                       static_cast<std::uint32_t>(std::max(s->h, 0))}
                           : PixelSize{};
  if (s != shown_surface_ || size != shown_size_) shown_surface_ = nullptr;
  return s;
}

bool GameWindow::presentable() {
  const PixelSize size = inner_size();
  return size.width > 0 && size.height > 0 && current_surface() != nullptr;
}

PresentResult GameWindow::present(const Painter& paint) {
  SDL_Surface* s = current_surface();
  if (!s) return PresentResult::no_surface;
  const PresentResult r = paint_surface(*s, staging_, paint);
  if (r != PresentResult::shown) return r;
  if (SDL_UpdateWindowSurface(window_) != 0) return PresentResult::no_surface;
  shown_surface_ = s;
  shown_size_ = {static_cast<std::uint32_t>(s->w), static_cast<std::uint32_t>(s->h)};
  return PresentResult::shown;
}

bool GameWindow::show_again() {
  // No new surface is asked for here: a new one would hold no frame yet. SDL refuses to show
  // a surface that a size change made stale.
  if (!shown_surface_) return false;
  return SDL_UpdateWindowSurface(window_) == 0;
}

std::vector<std::uint32_t> GameWindow::surface_pixels() {
  SDL_Surface* s = current_surface();
  return s ? read_surface_argb(*s) : std::vector<std::uint32_t>{};
}

std::uint32_t GameWindow::id() const { return SDL_GetWindowID(window_); }

}  // namespace ossivane::platform
