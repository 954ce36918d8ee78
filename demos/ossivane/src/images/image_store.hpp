// Decoded embedded pictures, decoded at most once per name and form for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/error.hpp"
#include "pixels/frame_buffer.hpp"

namespace ossivane::images {

// The store hands out the frame's picture record.
using pixels::DecodedImage;

// The form in which a picture is held.
enum class ArtVariant : std::uint8_t {
  OriginalTrimmed = 0,  // cropped to the pixels of alpha 5 or more
  Original = 1,         // as decoded
};

std::string_view variant_name(ArtVariant variant);

// Where the store finds a picture's encoded bytes by normalised name.
using PictureSource = std::function<std::optional<std::span<const unsigned char>>(std::string_view)>;

struct ImageStore {
  // Key: the name as the caller wrote it, "#", the variant name. An empty value is a final miss.
  std::unordered_map<std::string, std::optional<DecodedImage>> entries;
  // The embedded picture table unless a test gives its own.
  PictureSource source;
};

// The store's key for a name and form.
std::string image_key(std::string_view name, ArtVariant variant);

// Appends ".png" when the last path component has no extension, then turns "\" into "/".
std::string normalise_picture_name(std::string_view name);

// Decodes PNG or JPEG bytes, told apart by their signature, into straight RGBA8.
[[nodiscard]] common::Result<DecodedImage> decode_picture(std::span<const unsigned char> bytes);

// The smallest rectangle holding every pixel of alpha 5 or more; the whole picture when none.
DecodedImage trim_to_alpha(const DecodedImage& image);

// The picture of a name in a form, or nullptr when the name is unknown or does not decode.
// Entries are never replaced or removed, so the picture stays valid as long as the store.
const DecodedImage* load_image(ImageStore& store, std::string_view name, ArtVariant variant);

}  // namespace ossivane::images
