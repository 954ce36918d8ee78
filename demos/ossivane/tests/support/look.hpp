// Pictures the tests paint for a person to look at: written as PNG under the build folder,
// in build/looks/.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/files.hpp"
#include "images/png_encode.hpp"

namespace ossivane::testing {

// The path written, or an empty path when encoding or writing failed.
inline std::filesystem::path write_look(const pixels::FrameBuffer& frame, std::string_view name) {
  const std::filesystem::path dir = std::filesystem::path(TAMSEL_BINARY_DIR) / "looks";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path path = dir / (std::string(name) + ".png");
  auto png = images::encode_png(frame);
  if (!png || !common::write_file(path, *png)) return {};
  return path;
}

}  // namespace ossivane::testing
