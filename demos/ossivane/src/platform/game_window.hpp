// The game's one window with its pixel-buffer surface, held as one object so they come and go
// together. Sizes are physical pixels: the window is made without high-DPI scaling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/error.hpp"

struct SDL_Window;
struct SDL_Surface;

namespace ossivane::platform {

class VideoSession;

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// Straight 8-bit RGBA rows.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct WindowAttributes {
  std::string title;
  PixelSize size;      // the inner area
  PixelSize min_size;  // the inner area
  bool resizable = false;
  std::optional<WindowIcon> icon;  // none, or one the system refuses: a window without an icon
};

enum class PresentResult : std::uint8_t {
  no_surface,  // nothing to present into (the window has no usable surface)
  rejected,    // the painter declined; nothing was shown
  shown,
};

class GameWindow {
 public:
  // Fills `pixels`, rows of `width` 0xAARRGGBB values, `height` rows; false shows nothing.
  using Painter = std::function<bool(std::span<std::uint32_t> pixels, std::uint32_t width,
                                     std::uint32_t height)>;

  // Errors: "window" or "surface", with the system's message as the cause.
  [[nodiscard]] static common::Result<std::shared_ptr<GameWindow>> open(
      std::shared_ptr<VideoSession> session, const WindowAttributes& attributes);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The inner area; 0 x 0 while the window is minimised or hidden, as there is nothing to
  // show a frame in then.
  PixelSize inner_size() const;

  // Whether a frame could be shown now: a non-zero inner area and a surface to be had.
  bool presentable();

  // Paints the window's surface, for its current size, and shows it.
  PresentResult present(const Painter& paint);

  // Shows the last presented surface again, unchanged; false when there is none any more (the
  // window changed size since) or it cannot be shown.
  bool show_again();

  // What the surface holds, as 0xAARRGGBB rows of inner_size's width; empty without a surface.
  std::vector<std::uint32_t> surface_pixels();

  // The system's id of the window.
  std::uint32_t id() const;

 private:
  GameWindow() = default;
  // The window's surface for its current size: SDL makes a new one after every size change and
  // frees the old, so it is asked again each time rather than kept.
  SDL_Surface* current_surface();

  std::shared_ptr<VideoSession> session_;
  SDL_Window* window_ = nullptr;
  std::vector<std::uint32_t> staging_;
  // The surface last presented and its size, until SDL replaces it.
  SDL_Surface* shown_surface_ = nullptr;
  PixelSize shown_size_;
};

}  // namespace ossivane::platform
