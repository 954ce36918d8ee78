// PNG encoding of a frame: 8-bit red, green, blue and alpha, rows from the top, done in memory
// so that a file is only replaced once the whole picture exists.
#pragma once

#include <string>

#include "common/error.hpp"
#include "pixels/frame_buffer.hpp"

namespace ossivane::images {

// The frame's 0xAARRGGBB pixels as PNG bytes; the error names what the encoder refused.
[[nodiscard]] common::Result<std::string> encode_png(const pixels::FrameBuffer& frame);

}  // namespace ossivane::images
