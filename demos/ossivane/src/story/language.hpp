// The eleven interface languages, in their fixed order, with the codes that the settings
// file, the catalogues and the capture modes use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ossivane::story {

enum class Language : std::uint8_t {
  Spanish = 0,
  English = 1,
  German = 2,
  ChineseSimplified = 3,
  ChineseTraditional = 4,
  Hindi = 5,
  Russian = 6,
  Japanese = 7,
  Korean = 8,
  Latin = 9,
  Esperanto = 10,
};

inline constexpr std::size_t kLanguageCount = 11;

// Every language in index order.
inline constexpr std::array<Language, kLanguageCount> kAllLanguages{
    Language::Spanish,           Language::English, Language::German,
    Language::ChineseSimplified, Language::ChineseTraditional, Language::Hindi,
    Language::Russian,           Language::Japanese, Language::Korean,
    Language::Latin,             Language::Esperanto,
};

// "es", "en", "de", "zh-Hans", "zh-Hant", "hi", "ru", "ja", "ko", "la", "eo".
std::string_view language_code(Language language);

// Exact, case-sensitive match against the eleven codes; anything else gives none.
std::optional<Language> parse_language_code(std::string_view text);

}  // namespace ossivane::story
