#include "story/gallery_file.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "common/files.hpp"
#include "story/player_paths.hpp"
#include "story/runtime.hpp"

namespace ossivane::story {
namespace {

common::Result<GalleryFile> gallery_from_bytes(const std::filesystem::path& path, std::string_view bytes) {
  GalleryFile gallery = TRY(
      common::json::read_record<GalleryFile>(bytes, "galería corrupta en " + common::path_text(path)));
  if (gallery.format != kGalleryFormat || gallery.schema != kGallerySchema) {
    return common::fail("galería incompatible en " + common::path_text(path));
  }
  return gallery;
}

// The merge rewrites the file whole: taking a file it cannot read for the empty gallery would
// replace every picture unlocked before. Only an absent file is empty; a folder is left to the
// replacement, which refuses it.
common::Result<GalleryFile> load_gallery_for_merge(const std::filesystem::path& path) {
  auto bytes = common::read_file(path, common::FileKinds::RegularOnly);
  if (bytes) return gallery_from_bytes(path, *bytes);
  struct stat st {};
  const int found = ::stat(path.c_str(), &st);
  const bool absent = found != 0 && (errno == ENOENT || errno == ENOTDIR);  // a dangling link too
  if (absent || (found == 0 && S_ISDIR(st.st_mode))) return GalleryFile{};
  return std::unexpected(
      std::move(bytes).error().context("no se pudo leer la galería " + common::path_text(path)));
}

}  // namespace

common::Result<GalleryFile> load_gallery_file(const std::filesystem::path& path) {
  const auto bytes = common::read_file(path, common::FileKinds::RegularOnly);
  if (!bytes) return GalleryFile{};
  return gallery_from_bytes(path, *bytes);
}

common::Status write_gallery_file(const Playthrough& p) {
  const auto path = gallery_path();
  GalleryFile gallery = TRY(load_gallery_for_merge(path));
  gallery.unlocked_assets.merge(visited_assets(p.story, p.state));
  return write_atomically(path, gallery);
}

}  // namespace ossivane::story
