// Files that travel inside the executable (see tamsel_embed in cmake/Tamsel.cmake).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ossivane::embedded {

struct EmbeddedFile {
  std::string_view name;
  std::span<const unsigned char> bytes;
};

// The bytes of the entry with exactly this name, if any.
inline std::optional<std::span<const unsigned char>> find(std::span<const EmbeddedFile> files,
                                                          std::string_view name) {
  for (const EmbeddedFile& f : files) {
    if (f.name == name) return f.bytes;
  }
  return std::nullopt;
}

// Tables generated at build time.
std::span<const EmbeddedFile> story_documents();  // "prologue.json"
std::span<const EmbeddedFile> locale_catalogs();  // one per language code
std::span<const EmbeddedFile> style_sheets();     // "main_menu.zcss"

}  // namespace ossivane::embedded
