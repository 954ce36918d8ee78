/*
 * Chooses the interface localizer. The settings source comes first; when it fails, a Spanish base
 * with English current catalogue is built from the catalogue source. A failure of that fallback
 * gets extra context.
 */
#include "app/interface_language.hpp"

#include <utility>

#include "common/diagnostic.hpp"

namespace ossivane::app {
namespace {

using story::Language;

common::Result<story::Localizer> spanish_and_english(const LocalizerSources& sources) {
  // Spanish is loaded as the base catalogue and English as the current one, in that order; an
  // error from either is returned.
  story::Catalog base = TRY(sources.catalog(Language::Spanish));
  story::Catalog current = TRY(sources.catalog(Language::English));
  return story::Localizer{std::move(base), std::move(current), Language::English};
}

}  // namespace

common::Result<story::Localizer> load_interface_localizer(FallbackNotice notice,
                                                          const LocalizerSources& sources) {
  auto localizer = sources.settings();
  // A working settings localizer is used as it is, and the catalogues are never loaded.
  if (localizer) return localizer;
  if (notice == FallbackNotice::Print) {
    common::diagnose("no se pudo cargar la localización: {:#}\n", localizer.error());
  }
  // Any catalogue error is wrapped in this context.
  return common::context(spanish_and_english(sources), "el catálogo inglés debe estar incluido");
}

}  // namespace ossivane::app
