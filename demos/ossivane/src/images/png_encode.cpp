/*
 * Turns a frame into PNG bytes in memory. It checks the frame's size, rewrites each 0xAARRGGBB
 * pixel as straight R, G, B, A bytes, then has a libspng encoder write an 8-bit RGBA picture into
 * its own buffer, which is copied into the returned string.
 */
#include "images/png_encode.hpp"

#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ossivane::images {

common::Result<std::string> encode_png(const pixels::FrameBuffer& frame) {
  // Dividing, not multiplying, tests that the pixel list backs width × height without overflow:
  // 1920x1080 needs pixels.size() / 1920 ≥ 1080.
  if (frame.width == 0 || frame.height == 0 || frame.width > UINT32_MAX ||
      frame.height > UINT32_MAX || frame.pixels.size() / frame.width < frame.height) {
    return common::failf("png: un cuadro de {}x{} no se puede codificar", frame.width,
                         frame.height);
  }
  const std::size_t count = frame.width * frame.height;
  std::vector<std::uint8_t> rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = frame.pixels[i];
    // Unpacks 0xAARRGGBB into the R, G, B, A byte order PNG expects.
    rgba[i * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
  }
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                         spng_ctx_free);
  if (!ctx) return common::fail("png: sin memoria para el codificador");
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(frame.width);
  ihdr.height = static_cast<std::uint32_t>(frame.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (int e = spng_set_ihdr(ctx.get(), &ihdr)) return common::failf("png: {}", spng_strerror(e));
  // SPNG_ENCODE_FINALIZE writes the closing chunk, so the buffer holds a whole PNG.
  if (int e = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE)) {
    return common::failf("png: {}", spng_strerror(e));
  }
  std::size_t len = 0;
  int error = 0;
  // The encoder hands over its buffer; it is freed with std::free once it has been copied.
  std::unique_ptr<void, decltype(&std::free)> png(spng_get_png_buffer(ctx.get(), &len, &error),
                                                  std::free);
  if (!png) return common::failf("png: {}", spng_strerror(error));
  return std::string(static_cast<const char*>(png.get()), len);
}

}  // namespace ossivane::images
