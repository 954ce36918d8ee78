// Locale catalogues: the interface texts of one language by dotted key, and the story texts
// it translates. All eleven travel inside the program; nothing is read from disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "common/json_record.hpp"
#include "common/text.hpp"
#include "story/language.hpp"

namespace ossivane::story {

inline constexpr std::string_view kCatalogFormat = "ossivane-locale";
inline constexpr std::uint32_t kCatalogSchema = 1;

using TextMap = common::OrderedMap<std::string>;

struct Catalog {
  std::string format;
  std::uint32_t schema = 0;
  std::string code;
  TextMap ui;          // interface texts by dotted key
  TextMap rooms;       // room names by room id
  TextMap characters;  // character names by character id
  TextMap nodes;       // node texts by node id
  TextMap choices;     // choice labels by "{node id}.{choice id}"
  friend bool operator==(const Catalog&, const Catalog&) = default;
};

// The embedded JSON text of a language code's catalogue; none for any other text.
std::optional<std::string_view> embedded_catalog(std::string_view code);

// Where the catalogue for `code` would lie in the project, for messages only.
std::filesystem::path catalog_display_path(std::string_view code);

// Reads and checks a catalogue text for `language` (steps after finding the text). Errors:
// "catálogo inválido para {}" over the reading error, "catálogo incompatible en {}",
// "el catálogo {} declara el código {}".
[[nodiscard]] common::Result<Catalog> read_catalog(Language language, std::string_view text);

// The language's embedded catalogue, read afresh on every call; also
// "el portable no contiene el idioma {}".
[[nodiscard]] common::Result<Catalog> load_catalog(Language language);

}  // namespace ossivane::story

namespace ossivane::common::json {

template <>
struct RecordInfo<story::Catalog> {
  using T = story::Catalog;
  static constexpr std::string_view name = "Catalog";
  static constexpr auto fields = std::make_tuple(
      required("format", &T::format), required("schema", &T::schema), required("code", &T::code),
      defaulted("ui", &T::ui), defaulted("rooms", &T::rooms),
      defaulted("characters", &T::characters), defaulted("nodes", &T::nodes),
      defaulted("choices", &T::choices));
};

}  // namespace ossivane::common::json
