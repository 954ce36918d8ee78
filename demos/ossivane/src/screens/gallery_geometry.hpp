// The gallery screen's fixed boxes and its paging, shared by the gallery painter and the
// click router (right and bottom edges included in every hit).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/rect.hpp"

namespace ossivane::screens {

inline constexpr std::uint64_t kGalleryPageSize = 8;

inline constexpr common::Rect kGallerySidebar{34, 34, 500, 1012};
inline constexpr common::Rect kGalleryCaption{580, 810, 1280, 184};
inline constexpr common::Rect kGalleryBack{68, 878, 432, 66};
inline constexpr common::Rect kGalleryPrevious{1370, 914, 205, 58};
inline constexpr common::Rect kGalleryNext{1590, 914, 250, 58};

// List row k of the page, k from 0 to 7.
[[nodiscard]] constexpr common::Rect gallery_row_box(std::size_t k) {
  return {68, static_cast<std::int32_t>(258 + 73 * k), 432, 60};
}

// The entries [begin, end) on the page of the selected index: from the index rounded down to
// a multiple of 8, at most 8, never past the entry count. An index at or past the count
// selects nothing; its page may still hold entries, or none.
struct GalleryPage {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  friend constexpr bool operator==(const GalleryPage&, const GalleryPage&) = default;
};

[[nodiscard]] constexpr GalleryPage gallery_page(std::uint64_t index, std::uint64_t count) {
  const std::uint64_t begin = index - index % kGalleryPageSize;
  if (begin >= count) return {begin, begin};
  // begin < count, so count - begin cannot wrap and the end never passes count.
  const std::uint64_t rows = count - begin < kGalleryPageSize ? count - begin : kGalleryPageSize;
  return {begin, begin + rows};
}

}  // namespace ossivane::screens
