// The options screen: a framed shell with the grid of the eleven interface languages (a code
// badge and each language's own name in its own script) and the gallery section with its two
// buttons. Its boxes are fixed frame pixels, shared with the click router.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/rect.hpp"
#include "state/app.hpp"
#include "story/language.hpp"
#include "text/text.hpp"

namespace ossivane::screens {

struct OptionsLanguage {
  story::Language language;
  std::string_view badge;
  std::string_view native_name;  // the language's name in its own script
  std::string_view script_key;   // its face in the LanguageFontMap
};

inline constexpr std::size_t kOptionsLanguageCount = story::kLanguageCount;
inline constexpr std::uint64_t kOptionsGalleryButton = 11;
inline constexpr std::uint64_t kOptionsBackButton = 12;

// The grid in the order of state::kLanguageGrid: position p lies in column p / 6 and row p % 6.
const std::array<OptionsLanguage, kOptionsLanguageCount>& options_languages();

// The box of a cursor position: 0..10 a language cell, 11 the gallery button, 12 the back
// button; nothing for any other position.
std::optional<common::Rect> options_box(std::uint64_t position);

// The position under the pointer, both edges included; nothing between the boxes, in the
// empty sixth row of the second column and for the pointer at -1, -1.
std::optional<std::uint64_t> options_hovered(std::int32_t x, std::int32_t y);

// The face a language's name is written in: its script's face from the per-language fonts,
// else the set's regular face, or its bold face for the current language.
const text::FontFace& native_name_face(const text::LanguageFontMap& language_fonts,
                                       const text::FontSet& fonts, const OptionsLanguage& entry,
                                       story::Language current);

// 21 px, or 18 px when the name is wider than 242 px at 21 px.
float native_name_size(const text::FontFace& face, std::string_view name);

// Loads the missing per-language faces, then paints every pixel of the frame.
void draw_options_screen(state::App& app);

}  // namespace ossivane::screens
