// The gallery file: every illustration the player has unlocked, across playthroughs. It only
// grows; a new game never clears it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "common/json_record.hpp"
#include "common/text.hpp"
#include "story/playthrough.hpp"

namespace ossivane::story {

inline constexpr std::string_view kGalleryFormat = "ossivane-gallery";
inline constexpr std::uint32_t kGallerySchema = 1;

struct GalleryFile {
  std::string format{kGalleryFormat};
  std::uint32_t schema = kGallerySchema;
  common::OrderedSet unlocked_assets;
  friend bool operator==(const GalleryFile&, const GalleryFile&) = default;
};

// A missing or unreadable file is the empty gallery; a file that does not parse is
// "galería corrupta en {}", another format or schema "galería incompatible en {}".
[[nodiscard]] common::Result<GalleryFile> load_gallery_file(const std::filesystem::path& path);
// Merges the playthrough's unlocked assets into the file at gallery_path(). A file that fails
// to load is left untouched.
[[nodiscard]] common::Status write_gallery_file(const Playthrough& p);

}  // namespace ossivane::story

namespace ossivane::common::json {

template <>
struct RecordInfo<story::GalleryFile> {
  using T = story::GalleryFile;
  static constexpr std::string_view name = "GalleryFile";
  static constexpr auto fields =
      std::make_tuple(required("format", &T::format), required("schema", &T::schema),
                      defaulted("unlocked_assets", &T::unlocked_assets));
};

}  // namespace ossivane::common::json
