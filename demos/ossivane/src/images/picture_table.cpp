#include "images/picture_table.hpp"

namespace ossivane::images {
namespace {

constexpr bool names_unique() {
  for (std::size_t i = 0; i < kPictureTable.size(); ++i) {
    for (std::size_t j = i + 1; j < kPictureTable.size(); ++j) {
      if (kPictureTable[i].name == kPictureTable[j].name) return false;
    }
  }
  return true;
}

// A second name must point at an entry that owns its picture and has the same shape.
constexpr bool aliases_sound() {
  for (const PictureEntry& e : kPictureTable) {
    if (e.alias_of.empty()) continue;
    const PictureEntry* owner = find_picture(e.alias_of);
    if (owner == nullptr || !owner->alias_of.empty()) return false;
    if (owner->width != e.width || owner->height != e.height || owner->alpha != e.alpha) return false;
  }
  return true;
}

constexpr std::size_t alpha_picture_count() {
  std::size_t n = 0;
  for (const PictureEntry& e : kPictureTable) n += e.alias_of.empty() && e.alpha ? 1 : 0;
  return n;
}

constexpr std::size_t names_in(std::string_view folder) {
  std::size_t n = 0;
  for (const PictureEntry& e : kPictureTable) {
    const bool inside = e.name.starts_with(folder) && e.name.find('/', folder.size()) == std::string_view::npos;
    n += inside && e.name.ends_with(".png") ? 1 : 0;
  }
  return n;
}

// A name written without its ".png", as the painters ask for it.
constexpr bool names_bare(std::string_view bare) {
  for (const PictureEntry& e : kPictureTable) {
    if (e.name.size() == bare.size() + 4 && e.name.starts_with(bare) && e.name.ends_with(".png")) {
      return true;
    }
  }
  return false;
}

// g++ 12 cannot evaluate these under -fsanitize=undefined; every other build checks them.
#ifndef TAMSEL_SANITIZED
static_assert(names_unique());
static_assert(names_in("native_1080p/bg/") == 6);
static_assert(names_in("native_1080p/title/") == 11);
static_assert(names_in("title/") == 1);
static_assert(names_in("native_1080p/cg/") == 86);
static_assert(aliases_sound());
static_assert(distinct_picture_count() == 99);
static_assert(alpha_picture_count() == 11);
static_assert(find_picture(kTitleArtFallback) != nullptr);
static_assert(names_bare(kTitleOverlay));
#endif

}  // namespace
}  // namespace ossivane::images
