// The interface language the game starts with: the settings file's, with the settings loader's
// own fallback to English, and as a last resort Spanish and English built directly.
#pragma once

#include <functional>

#include "common/error.hpp"
#include "story/catalog.hpp"
#include "story/language.hpp"
#include "story/localizer.hpp"

namespace ossivane::app {

// Where the localizer comes from; the defaults are the settings loader and the embedded
// catalogues, tests give their own.
struct LocalizerSources {
  std::function<common::Result<story::Localizer>()> settings = [] {
    return story::load_settings_localizer();
  };
  std::function<common::Result<story::Catalog>(story::Language)> catalog = story::load_catalog;
};

// At the start the fallback is announced; a reset takes it silently.
enum class FallbackNotice { Print, Silent };

// The settings' localizer; when that fails (after "no se pudo cargar la localización: {:#}" on
// standard error with Print), Spanish base and English current catalogue, language English.
// Without those two the build is broken: "el catálogo inglés debe estar incluido" over the
// catalogue's error.
[[nodiscard]] common::Result<story::Localizer> load_interface_localizer(
    FallbackNotice notice, const LocalizerSources& sources = {});

}  // namespace ossivane::app
