#include "story/gallery_file.hpp"

#include "common/files.hpp"
#include "story/player_paths.hpp"
#include "story/runtime.hpp"

namespace ossivane::story {

common::Result<GalleryFile> load_gallery_file(const std::filesystem::path& path) {
  const auto bytes = common::read_file(path, common::FileKinds::RegularOnly);
  if (!bytes) return GalleryFile{};
  GalleryFile gallery = TRY(
      common::json::read_record<GalleryFile>(*bytes, "galería corrupta en " + common::path_text(path)));
  if (gallery.format != kGalleryFormat || gallery.schema != kGallerySchema) {
    return common::fail("galería incompatible en " + common::path_text(path));
  }
  return gallery;
}

common::Status write_gallery_file(const Playthrough& p) {
  const auto path = gallery_path();
  GalleryFile gallery = TRY(load_gallery_file(path));
  gallery.unlocked_assets.merge(visited_assets(p.story, p.state));
  return write_atomically(path, gallery);
}

}  // namespace ossivane::story
