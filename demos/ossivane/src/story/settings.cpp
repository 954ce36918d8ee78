/*
 * Reads and writes the language setting. Reading turns a missing or unreadable file, a wrong
 * format or schema, or an unknown code into English. Writing produces a fresh record and strips
 * the step message that the shared atomic write adds.
 */
#include "story/settings.hpp"

#include <array>

#include "common/files.hpp"
#include "story/player_paths.hpp"

namespace ossivane::story {

Language settings_language_from_text(std::string_view bytes) {
  const auto file = common::json::read_document<SettingsFile>(bytes);
  if (!file || file->format != kSettingsFormat || file->schema != kSettingsSchema) {
    return Language::English;
  }
  return parse_language_code(file->language).value_or(Language::English);
}

Language read_settings_language() {
  const auto bytes = common::read_file(settings_path(), common::FileKinds::RegularOnly);
  if (!bytes) return Language::English;
  return settings_language_from_text(*bytes);
}

std::string settings_text(Language language) {
  const SettingsFile file{std::string(kSettingsFormat), kSettingsSchema,
                          std::string(language_code(language))};
  return common::json::write_pretty(file);
}

common::Status write_settings_language(Language language) {
  auto written = write_text_atomically(settings_path(), settings_text(language));
  if (written) return written;
  // The shared replacement names the file at its write, replace and rename steps; the
  // settings write reports those as the system's own error, with no message of its own.
  const common::Error& e = written.error();
  static constexpr std::array<std::string_view, 3> kStepMessages{
      "no se pudo escribir ", "no se pudo reemplazar ", "no se pudo confirmar "};
  // Only chain()[0] is dropped and the rest is rebuilt from the innermost link outward. For a
  // chain of step message, middle context and system error, the result is the middle context over
  // the system error; with two links only the system error remains. A message that does not start
  // with a step prefix is returned unchanged.
  if (e.chain().size() >= 2) {
    for (std::string_view prefix : kStepMessages) {
      if (e.message().starts_with(prefix)) {
        common::Error bare(e.chain().back());
        for (std::size_t i = e.chain().size() - 1; i-- > 1;) bare = std::move(bare).context(e.chain()[i]);
        return std::unexpected(std::move(bare));
      }
    }
  }
  return written;
}

}  // namespace ossivane::story
