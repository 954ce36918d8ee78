/*
 * Finds, checks and names the language catalogues bundled into the program. load_catalog looks up
 * a language's embedded JSON by its code through embedded_catalog. read_catalog then parses that
 * JSON and rejects a wrong format, schema or code. catalog_display_path only shapes the path those
 * error messages name, probing folders relative to the working directory before falling back to
 * the project directory.
 */
#include "story/catalog.hpp"

#include <fmt/format.h>

#include <system_error>

#include "common/embedded.hpp"
#include "common/files.hpp"
#include "platform/project_dir.hpp"

namespace ossivane::story {

namespace fs = std::filesystem;

std::optional<std::string_view> embedded_catalog(std::string_view code) {
  // Only the eleven codes name a catalogue, whatever else the table might hold.
  if (!parse_language_code(code)) return std::nullopt;
  const auto bytes = embedded::find(embedded::locale_catalogs(), code);
  if (!bytes) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

fs::path catalog_display_path(std::string_view code) {
  const auto is_folder = [](const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
  };
  fs::path folder;
  // Tries the repository-root layout, then the demo folder itself, then the project directory; a
  // failed check counts as no folder instead of throwing.
  if (is_folder("demos/ossivane/data/locales")) {
    folder = "demos/ossivane/data/locales";
  } else if (is_folder("data/locales")) {
    folder = "data/locales";
  } else {
    folder = platform::project_dir() / "data/locales";
  }
  return folder / fmt::format("{}.json", code);
}

common::Result<Catalog> read_catalog(Language language, std::string_view text) {
  const std::string_view code = language_code(language);
  auto catalog = common::json::read_record<Catalog>(text, fmt::format("catálogo inválido para {}", code));
  if (!catalog) return std::unexpected(std::move(catalog).error());
  if (catalog->format != kCatalogFormat || catalog->schema != kCatalogSchema) {
    return common::failf("catálogo incompatible en {}", common::path_text(catalog_display_path(code)));
  }
  // A catalogue whose declared code differs from the requested language is refused even when it
  // otherwise reads cleanly.
  if (catalog->code != code) {
    return common::failf("el catálogo {} declara el código {}",
                         common::path_text(catalog_display_path(code)), catalog->code);
  }
  return std::move(*catalog);
}

common::Result<Catalog> load_catalog(Language language) {
  const std::string_view code = language_code(language);
  const auto text = embedded_catalog(code);
  if (!text) return common::failf("el portable no contiene el idioma {}", code);
  return read_catalog(language, *text);
}

}  // namespace ossivane::story
