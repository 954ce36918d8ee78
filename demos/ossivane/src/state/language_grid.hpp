// The order of the options screen's language grid: English first, then Spanish, then the rest
// in their own order. Painters draw it, the keys walk it and picking a cell sets the language.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "story/language.hpp"

namespace ossivane::state {

inline constexpr std::array<story::Language, story::kLanguageCount> kLanguageGrid{
    story::Language::English,           story::Language::Spanish,  story::Language::German,
    story::Language::ChineseSimplified, story::Language::ChineseTraditional,
    story::Language::Hindi,             story::Language::Russian,  story::Language::Japanese,
    story::Language::Korean,            story::Language::Latin,    story::Language::Esperanto,
};

// The language of a grid cell; none past the last cell.
constexpr std::optional<story::Language> language_at_grid(std::uint64_t position) {
  if (position >= kLanguageGrid.size()) return std::nullopt;
  return kLanguageGrid[position];
}

// The cell of a language.
constexpr std::uint64_t grid_position(story::Language language) {
  for (std::uint64_t i = 0; i < kLanguageGrid.size(); ++i) {
    if (kLanguageGrid[i] == language) return i;
  }
  return 0;
}

}  // namespace ossivane::state
