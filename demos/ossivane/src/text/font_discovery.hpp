// Where the game's fonts come from: the Windows font folders when their variables are set,
// otherwise the platform's font source; the three faces of a language and the per-script
// regular faces of the options screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_face.hpp"

namespace ossivane::text {

struct FontSet {
  FontFace regular;
  FontFace bold;
  FontFace display;
};

// Script key to its regular face; a key without a face records that nothing was found.
using LanguageFontMap = std::map<std::string, std::optional<FontFace>, std::less<>>;

// %WINDIR%\Fonts, then %LOCALAPPDATA%\Microsoft\Windows\Fonts, each only when set.
std::vector<std::filesystem::path> font_directories();

// The first file of the first list, then of the second, that loads from the directory (face 0).
std::optional<FontFace> load_first_font(const std::filesystem::path& directory,
                                        std::span<const std::string_view> first,
                                        std::span<const std::string_view> second);

// "zh-Hans", "zh-Hant", "hi", "ja" and "ko" are their own keys; every other code is "en".
std::string_view font_script_key(std::string_view language_code);

// The three faces of a language, all from one directory: its own files or the Latin fallback.
std::optional<FontSet> load_font_set(std::string_view language_code);

// Adds each script key missing from the map, in the order of the interface languages.
void load_language_fonts(LanguageFontMap& fonts);

}  // namespace ossivane::text
