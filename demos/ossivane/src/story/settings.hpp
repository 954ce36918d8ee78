// settings.json: the player's interface language, the only thing the file holds. Reading
// never fails and never reports; every problem means English.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "common/json_record.hpp"
#include "story/language.hpp"

namespace ossivane::story {

inline constexpr std::string_view kSettingsFormat = "ossivane-settings";
inline constexpr std::uint32_t kSettingsSchema = 1;

struct SettingsFile {
  std::string format;
  std::uint32_t schema = 0;
  std::string language;
  friend bool operator==(const SettingsFile&, const SettingsFile&) = default;
};

// The language a settings document's bytes name, or English for anything unusable.
Language settings_language_from_text(std::string_view bytes);

// The language of the file at settings_path(), or English.
Language read_settings_language();

// The written form for a language: the pretty record, no line break at the end.
std::string settings_text(Language language);

// Stores the written form at settings_path() by atomic replacement. Errors: "ruta sin carpeta
// padre: {}", "no se pudo crear {}" over the system error, otherwise the bare system error.
[[nodiscard]] common::Status write_settings_language(Language language);

}  // namespace ossivane::story

namespace ossivane::common::json {

template <>
struct RecordInfo<story::SettingsFile> {
  using T = story::SettingsFile;
  static constexpr std::string_view name = "SettingsFile";
  static constexpr auto fields = std::make_tuple(
      required("format", &T::format), required("schema", &T::schema), required("language", &T::language));
};

}  // namespace ossivane::common::json
