/*
 * Loads the Spanish base catalogue and the chosen language's catalogue into a Localizer, and looks
 * interface texts up in the current catalogue first and the base second. The settings loader falls
 * back to English when the configured language fails. localize_scene_view overwrites a built
 * scene's names, text and choice labels with catalogue entries.
 */
#include "story/localizer.hpp"

#include <fmt/format.h>

#include "common/diagnostic.hpp"
#include "story/settings.hpp"

namespace ossivane::story {
namespace {

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  // An empty placeholder is never searched for, because find would match at every position and the
  // loop would never end.
  if (placeholder.empty()) return;  // nothing to find, and no endless loop
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, from)) {
    // The result is built in a separate string, and each search starts past the last replacement.
    // A value that contains the placeholder is therefore not expanded again: "{n}" replaced by
    // "{n}{n}" in "a{n}" gives "a{n}{n}".
    out.append(text, from, at - from);
    out += value;
    from = at + placeholder.size();
  }
  // When nothing was found the text is left as it is, without a copy.
  if (from == 0) return;
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

}  // namespace

common::Result<Localizer> load_localizer(Language language) {
  Catalog base = TRY(load_catalog(Language::Spanish));
  // Spanish copies the base instead of loading the same catalogue twice.
  Catalog current = language == Language::Spanish ? base : TRY(load_catalog(language));
  return Localizer{std::move(base), std::move(current), language};
}

common::Result<Localizer> load_settings_localizer() { return load_settings_localizer(load_localizer); }

common::Result<Localizer> load_settings_localizer(
    const std::function<common::Result<Localizer>(Language)>& load) {
  const Language language = read_settings_language();
  auto localizer = load(language);
  if (localizer) return localizer;
  common::diagnose("idioma {} no disponible: {:#}\n", language_code(language), localizer.error());
  // The English result is returned as it is, error included; there is no further fallback.
  return load(Language::English);
}

std::string_view ui_text(const Localizer& localizer, std::string_view key) {
  if (const auto it = localizer.current.ui.find(key); it != localizer.current.ui.end()) {
    return it->second;
  }
  if (const auto it = localizer.base.ui.find(key); it != localizer.base.ui.end()) return it->second;
  return key;
}

std::string format_ui_text(const Localizer& localizer, std::string_view key, Placeholder first,
                           Placeholder second) {
  std::string result(ui_text(localizer, key));
  replace_all(result, first.first, first.second);
  replace_all(result, second.first, second.second);
  return result;
}

std::string catalog_text_or(const TextMap& map, std::string_view key, std::string_view fallback) {
  const auto it = map.find(key);
  return std::string(it != map.end() ? std::string_view(it->second) : fallback);
}

void localize_scene_view(const Localizer& localizer, SceneView& view) {
  // Story texts come from the current catalogue only, with no Spanish fallback; a missing entry
  // keeps what the scene already had.
  const Catalog& current = localizer.current;
  view.room_name = catalog_text_or(current.rooms, view.room_id, view.room_name);
  view.speaker_name = catalog_text_or(current.characters, view.speaker_id, view.speaker_name);
  view.text = catalog_text_or(current.nodes, view.node_id, view.text);
  for (SceneChoice& choice : view.choices) {
    // The continue choice is labelled from the interface texts, which do fall back to Spanish,
    // rather than from the choices map.
    if (choice.id == "continue") {
      choice.label = std::string(ui_text(localizer, "common.continue"));
      continue;
    }
    const std::string key = fmt::format("{}.{}", view.node_id, choice.id);
    if (const auto it = current.choices.find(key); it != current.choices.end()) {
      choice.label = it->second;
    }
  }
}

}  // namespace ossivane::story
