// Filling an SDL surface from a painter that writes 0xAARRGGBB rows: straight into the surface
// when its format and pitch are exactly that, otherwise into a staging buffer that is then
// converted. Also the way back, for reading what a surface shows.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/game_window.hpp"

namespace ossivane::platform {

// Whether 0xAARRGGBB rows of the surface's width can be written into its pixels as they are.
bool takes_argb_rows(const SDL_Surface& surface);

// Runs the painter over the surface's pixels (w x h); `staging` is kept by the caller so its
// storage is reused from one frame to the next. no_surface when the surface cannot be locked
// or converted into; rejected when the painter returns false.
PresentResult paint_surface(SDL_Surface& surface, std::vector<std::uint32_t>& staging,
                            const GameWindow::Painter& paint);

// The surface's pixels as 0xAARRGGBB rows; empty when they cannot be read.
std::vector<std::uint32_t> read_surface_argb(SDL_Surface& surface);

}  // namespace ossivane::platform
