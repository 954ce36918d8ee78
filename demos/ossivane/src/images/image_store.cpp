/*
 * Turns picture names into decoded RGBA8 images cached in an ImageStore. load_image keys on the
 * caller's name and form and returns any cached entry. Otherwise it normalises the name, fetches
 * bytes from the store's source or the embedded table, decodes PNG or JPEG by signature, and trims
 * when asked. It caches the result, a failure included. Both decoders check the size limits before
 * allocating pixels.
 */
#include "images/image_store.hpp"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "images/picture_table.hpp"

namespace ossivane::images {
namespace {

// Larger pictures are refused rather than allocated: nothing the game ships comes close.
constexpr std::uint64_t kMaxSide = 16384;
// 2^26 is 67,108,864 pixels, or 256 MiB of RGBA8.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr unsigned char kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

bool starts_with(std::span<const unsigned char> bytes, std::span<const unsigned char> sig) {
  return bytes.size() >= sig.size() && std::memcmp(bytes.data(), sig.data(), sig.size()) == 0;
}

// Zero sides are refused too. For example, 16384x4096 makes exactly 2^26 and passes, but
// 16384x4097 fails.
bool size_acceptable(std::uint64_t w, std::uint64_t h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

common::Result<DecodedImage> decode_png(std::span<const unsigned char> bytes) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
  if (!ctx) return common::fail("png decoder unavailable");
  spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide);
  // Chunk size and the chunk cache are each capped at 64 MiB before any data is parsed.
  spng_set_chunk_limits(ctx.get(), 64u << 20, 64u << 20);
  if (int e = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()))
    return common::failf("png: {}", spng_strerror(e));
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) return common::failf("png: {}", spng_strerror(e));
  if (!size_acceptable(ihdr.width, ihdr.height))
    return common::failf("png: {}x{} is too large", ihdr.width, ihdr.height);
  std::size_t size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size))
    return common::failf("png: {}", spng_strerror(e));
  DecodedImage out;
  out.width = ihdr.width;
  out.height = ihdr.height;
  // The buffer must hold exactly width × height × 4 bytes, because trim_to_alpha indexes rows as
  // width × 4 bytes.
  if (size != out.width * out.height * 4) return common::fail("png: unexpected decoded size");
  out.rgba.resize(size);
  // SPNG_DECODE_TRNS applies a tRNS chunk, so palette or colour-key transparency lands in the
  // alpha channel.
  if (int e = spng_decode_image(ctx.get(), out.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
    return common::failf("png: {}", spng_strerror(e));
  return out;
}

common::Result<DecodedImage> decode_jpeg(std::span<const unsigned char> bytes) {
  std::unique_ptr<void, decltype(&tjDestroy)> tj(tjInitDecompress(), &tjDestroy);
  if (!tj) return common::fail("jpeg decoder unavailable");
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h,
                          &subsamp, &colorspace) != 0)
    return common::failf("jpeg: {}", tjGetErrorStr2(tj.get()));
  if (w <= 0 || h <= 0 || !size_acceptable(std::uint64_t(w), std::uint64_t(h)))
    return common::failf("jpeg: {}x{} is too large", w, h);
  DecodedImage out;
  out.width = std::uint64_t(w);
  out.height = std::uint64_t(h);
  out.rgba.resize(out.width * out.height * 4);
  // Pitch 0 means tightly packed rows of w × 4 bytes. An error that TurboJPEG reports as non-fatal
  // still returns the decoded image.
  if (tjDecompress2(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), out.rgba.data(),
                    w, 0, h, TJPF_RGBA, 0) != 0 &&
      tjGetErrorCode(tj.get()) == TJERR_FATAL)
    return common::failf("jpeg: {}", tjGetErrorStr2(tj.get()));
  return out;
}

std::optional<std::span<const unsigned char>> embedded_source(std::string_view name) {
  return embedded_picture_bytes(name);
}

}  // namespace

std::string_view variant_name(ArtVariant variant) {
  return variant == ArtVariant::OriginalTrimmed ? "OriginalTrimmed" : "Original";
}

std::string image_key(std::string_view name, ArtVariant variant) {
  std::string key(name);
  key += '#';
  key += variant_name(variant);
  return key;
}

std::string normalise_picture_name(std::string_view name) {
  std::string out(name);
  const std::size_t slash = name.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // The search starts after the first character, so a leading dot is not an extension. For
  // example, "bg\\room" becomes "bg/room.png", ".hidden" becomes ".hidden.png", and "a.jpg" stays
  // as it is.
  const std::size_t dot = last.find('.', 1);
  if (dot == std::string_view::npos || last == "..") out += ".png";
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

common::Result<DecodedImage> decode_picture(std::span<const unsigned char> bytes) {
  if (starts_with(bytes, kPngSignature)) return decode_png(bytes);
  if (starts_with(bytes, kJpegSignature)) return decode_jpeg(bytes);
  return common::fail("not a PNG or JPEG picture");
}

DecodedImage trim_to_alpha(const DecodedImage& image) {
  const std::uint64_t w = image.width, h = image.height;
  // A buffer shorter than its stated size is returned unchanged rather than scanned.
  if (image.rgba.size() < w * h * 4) return image;
  std::uint64_t x0 = w, y0 = h, x1 = 0, y1 = 0;
  bool found = false;
  for (std::uint64_t y = 0; y < h; ++y) {
    const std::uint8_t* row = image.rgba.data() + y * w * 4;
    for (std::uint64_t x = 0; x < w; ++x) {
      if (row[x * 4 + 3] >= 5) {
        found = true;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  if (!found) return image;
  DecodedImage out;
  // Opaque pixels spanning x 3..7 and y 2..4 give a 5×3 picture, copied row by row from (3,2).
  out.width = x1 - x0 + 1;
  out.height = y1 - y0 + 1;
  out.rgba.resize(out.width * out.height * 4);
  for (std::uint64_t y = 0; y < out.height; ++y) {
    const std::uint8_t* from = image.rgba.data() + ((y0 + y) * w + x0) * 4;
    std::copy(from, from + out.width * 4, out.rgba.data() + y * out.width * 4);
  }
  return out;
}

const DecodedImage* load_image(ImageStore& store, std::string_view name, ArtVariant variant) {
  std::string key = image_key(name, variant);
  if (auto it = store.entries.find(key); it != store.entries.end())
    return it->second ? &*it->second : nullptr;

  std::optional<DecodedImage> entry;
  const std::string normalised = normalise_picture_name(name);
  // Only the source sees the normalised name; the key keeps the caller's spelling, so "a" and
  // "a.png" are cached apart.
  const auto bytes = store.source ? store.source(normalised) : embedded_source(normalised);
  if (bytes) {
    if (auto decoded = decode_picture(*bytes)) {
      entry = variant == ArtVariant::OriginalTrimmed ? trim_to_alpha(*decoded) : std::move(*decoded);
    }
  }
  auto [it, inserted] = store.entries.emplace(std::move(key), std::move(entry));
  // Pointers into an unordered_map's elements survive later insertions and rehashing, so earlier
  // results stay valid.
  return it->second ? &*it->second : nullptr;
}

}  // namespace ossivane::images
