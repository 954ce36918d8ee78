/*
 * Paints and reads back SDL surfaces as 0xAARRGGBB. paint_surface and read_surface_argb each hold
 * a SurfaceLock for as long as they touch pixels. paint_surface asks takes_argb_rows whether to
 * give the painter the surface's own pixels, or the caller's staging buffer that SDL_ConvertPixels
 * then copies in. A zero-sized surface, a failed lock or a failed conversion shows up as
 * no_surface or as an empty vector.
 */
#include "platform/surface_paint.hpp"

#include <span>

namespace ossivane::platform {
namespace {

// Holds a surface's lock for one scope when the surface needs one.
class SurfaceLock {
 public:
  // ok_ is true when no lock is needed or the lock succeeded. locked_ records only a lock actually
  // taken, so the destructor never unlocks a surface it did not lock.
  explicit SurfaceLock(SDL_Surface& s) : s_(s) {
    ok_ = !SDL_MUSTLOCK(&s_) || SDL_LockSurface(&s_) == 0;
    locked_ = ok_ && SDL_MUSTLOCK(&s_);
  }
  ~SurfaceLock() {
    if (locked_) SDL_UnlockSurface(&s_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
  // A surface that locks but has no pixel memory also counts as not ok.
  bool ok() const { return ok_ && s_.pixels != nullptr; }

 private:
  SDL_Surface& s_;
  bool ok_ = false;
  bool locked_ = false;
};

}  // namespace

bool takes_argb_rows(const SDL_Surface& surface) {
  if (!surface.format || surface.w <= 0) return false;
  // XRGB8888 ignores the top byte, so it has the same layout as far as showing goes.
  const Uint32 f = surface.format->format;
  const bool layout = f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
  // The pitch must equal the width times 4 exactly, so rows lie back to back. A 1920-wide surface
  // needs pitch 7680; a padded pitch of 7936 goes through staging instead.
  return layout && static_cast<std::int64_t>(surface.pitch) == std::int64_t{surface.w} * 4;
}

PresentResult paint_surface(SDL_Surface& surface, std::vector<std::uint32_t>& staging,
                            const GameWindow::Painter& paint) {
  if (surface.w <= 0 || surface.h <= 0 || !surface.format) return PresentResult::no_surface;
  const auto w = static_cast<std::uint32_t>(surface.w);
  const auto h = static_cast<std::uint32_t>(surface.h);
  // Computed in size_t from unsigned values, so width times height does not overflow int.
  const std::size_t n = std::size_t{w} * h;
  SurfaceLock lock(surface);
  if (!lock.ok()) return PresentResult::no_surface;
  if (takes_argb_rows(surface)) {
    const std::span<std::uint32_t> pixels(static_cast<std::uint32_t*>(surface.pixels), n);
    return paint(pixels, w, h) ? PresentResult::shown : PresentResult::rejected;
  }
  // resize keeps the vector's existing capacity, so frames of an unchanged size do not allocate
  // again.
  staging.resize(n);
  if (!paint(staging, w, h)) return PresentResult::rejected;
  if (SDL_ConvertPixels(surface.w, surface.h, SDL_PIXELFORMAT_ARGB8888, staging.data(),
                        surface.w * 4, surface.format->format, surface.pixels,
                        surface.pitch) != 0) {
    return PresentResult::no_surface;
  }
  return PresentResult::shown;
}

std::vector<std::uint32_t> read_surface_argb(SDL_Surface& surface) {
  if (surface.w <= 0 || surface.h <= 0 || !surface.format) return {};
  SurfaceLock lock(surface);
  if (!lock.ok()) return {};
  // The result is packed at w*4 bytes per row, whatever the surface's own pitch.
  std::vector<std::uint32_t> out(std::size_t{static_cast<std::uint32_t>(surface.w)} *
                                 static_cast<std::uint32_t>(surface.h));
  if (SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels,
                        surface.pitch, SDL_PIXELFORMAT_ARGB8888, out.data(),
                        surface.w * 4) != 0) {
    return {};
  }
  return out;
}

}  // namespace ossivane::platform
