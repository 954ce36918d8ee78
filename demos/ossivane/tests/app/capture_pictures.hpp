// Reading a capture file back with the game's own decoder, and comparing frames with a short
// account of where they differ.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "images/image_store.hpp"
#include "pixels/frame_buffer.hpp"
#include "support/scratch.hpp"

namespace ossivane::app::testing {

// The file's pixels as 0xAARRGGBB, or none when it does not decode.
inline std::optional<pixels::FrameBuffer> read_capture(const std::filesystem::path& path) {
  const std::string bytes = ossivane::testing::slurp(path);
  auto decoded = images::decode_picture(std::span<const unsigned char>(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  if (!decoded) return std::nullopt;
  pixels::FrameBuffer frame(decoded->width, decoded->height, 0);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const std::uint8_t* p = decoded->rgba.data() + i * 4;
    frame.pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                      std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]};
  }
  return frame;
}

// Empty when the frames are equal; else their sizes, or how many pixels differ and the first.
inline std::string frame_difference(const pixels::FrameBuffer& got,
                                    const pixels::FrameBuffer& want) {
  if (got.width != want.width || got.height != want.height) {
    return fmt::format("{}x{} instead of {}x{}", got.width, got.height, want.width, want.height);
  }
  std::size_t count = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < got.pixels.size(); ++i) {
    if (got.pixels[i] == want.pixels[i]) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return {};
  return fmt::format("{} pixels differ, first at ({}, {}): {:08X} instead of {:08X}", count,
                     first % got.width, first / got.width, got.pixels[first], want.pixels[first]);
}

// Whether every pixel has alpha 0xFF.
inline bool opaque(const pixels::FrameBuffer& frame) {
  for (const std::uint32_t p : frame.pixels) {
    if (p >> 24 != 0xFF) return false;
  }
  return true;
}

}  // namespace ossivane::app::testing
