#include "story/language.hpp"

namespace ossivane::story {
namespace {

constexpr std::array<std::string_view, kLanguageCount> kCodes{
    "es", "en", "de", "zh-Hans", "zh-Hant", "hi", "ru", "ja", "ko", "la", "eo",
};

}  // namespace

std::string_view language_code(Language language) {
  const auto index = static_cast<std::size_t>(language);
  // A value outside the enumeration can only come from a bad cast: give the base language's
  // code rather than read past the table.
  return index < kCodes.size() ? kCodes[index] : kCodes[0];
}

std::optional<Language> parse_language_code(std::string_view text) {
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (kCodes[i] == text) return kAllLanguages[i];
  }
  return std::nullopt;
}

}  // namespace ossivane::story
