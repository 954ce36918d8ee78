// The game's pictures as composed scenes, each seeded by its name.
#pragma once

#include <string_view>

#include "canvas.hpp"

namespace art {

// The picture of a table name at its size. Full-frame pictures come out opaque; the title overlay
// keeps its transparency.
Canvas paint_picture(std::string_view name, int width, int height);
// The 256x256 window icon.
Canvas paint_window_icon();

}  // namespace art
