// The interface in one language: the Spanish base catalogue for every fallback, the current
// language's catalogue, and the lookups the painters and the shell use.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.hpp"
#include "story/catalog.hpp"
#include "story/language.hpp"
#include "story/scene_view.hpp"

namespace ossivane::story {

struct Localizer {
  Catalog base;     // always Spanish
  Catalog current;  // the catalogue of `language`; a copy of `base` for Spanish
  Language language = Language::Spanish;
  friend bool operator==(const Localizer&, const Localizer&) = default;
};

// Spanish base plus the language's catalogue; the first failure is returned unchanged.
[[nodiscard]] common::Result<Localizer> load_localizer(Language language);

// The settings' language; when that fails, one line "idioma {} no disponible: {:#}" on
// standard error and whatever English gives.
[[nodiscard]] common::Result<Localizer> load_settings_localizer();
// The same over a given loader (the real one is load_localizer).
[[nodiscard]] common::Result<Localizer> load_settings_localizer(
    const std::function<common::Result<Localizer>(Language)>& load);

// The current text for the key, else the Spanish one, else the key itself. The view stays
// valid while the localizer is unchanged (and, for the key itself, while the key lives).
std::string_view ui_text(const Localizer& localizer, std::string_view key);

// One placeholder and the text it stands for, such as {"{total}", "12"}.
using Placeholder = std::pair<std::string_view, std::string_view>;

// ui_text with every occurrence of the first placeholder replaced, then of the second.
std::string format_ui_text(const Localizer& localizer, std::string_view key, Placeholder first,
                           Placeholder second);

// The map's text for the key, else the default.
std::string catalog_text_or(const TextMap& map, std::string_view key, std::string_view fallback);

// Room, speaker and text from the current catalogue's story maps, choice labels from its
// choices map, and the continue choice's label from the interface texts.
void localize_scene_view(const Localizer& localizer, SceneView& view);

}  // namespace ossivane::story
