// Saving a captured frame as a PNG file. The picture is encoded in memory, written to a new
// sibling of the target and renamed over it, so a capture that fails or is cut short never
// leaves a half-written file where a good one stood.
#pragma once

#include <cstdio>
#include <string_view>

#include "common/error.hpp"
#include "pixels/frame_buffer.hpp"

namespace ossivane::app {

// Writes the frame to the file at `path` (only a ".png" name, in any letter case) and prints
// "captura {label}: {path}" to `out`. Every failure comes under "no se pudo guardar la
// captura {path}" with the path as given; an unsupported name creates and changes nothing,
// and no folder is ever created.
[[nodiscard]] common::Status write_capture(std::string_view path, const pixels::FrameBuffer& frame,
                                           std::string_view label, std::FILE* out);

}  // namespace ossivane::app
