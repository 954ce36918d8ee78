// Where the player's files live and how a new version of one replaces the old on disk.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/error.hpp"
#include "common/json_record.hpp"

namespace ossivane::story {

// Each reads the environment anew: OSSIVANE_SETTINGS, then APPDATA, then the project folder.
std::filesystem::path settings_path();
// OSSIVANE_GALLERY, then OSSIVANE_SAVES, then APPDATA, then the project folder.
std::filesystem::path gallery_path();
// OSSIVANE_SAVES, then APPDATA, then the project folder.
std::filesystem::path continue_save_path();

// "ruta sin carpeta padre: {}"
common::Error no_parent_folder_error(const std::filesystem::path& path);

// The sibling a new version is written to first: the last extension replaced by "json.tmp".
std::filesystem::path temporary_path(const std::filesystem::path& path);

// Creates the missing folders, writes `text` to the temporary sibling and renames it over
// the target. The target is never deleted first, so a failure leaves the old file in place.
// A target that is not a regular file, a link or a folder is refused before anything is written.
[[nodiscard]] common::Status write_text_atomically(const std::filesystem::path& path, std::string_view text);

// The record in the pretty written form, stored by write_text_atomically.
template <class T>
[[nodiscard]] common::Status write_atomically(const std::filesystem::path& path, const T& document) {
  return write_text_atomically(path, common::json::write_pretty(document));
}

}  // namespace ossivane::story
