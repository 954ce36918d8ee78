/*
 * Checks the locale catalogues embedded in the program and the reader that maps catalogue text.
 * Embedded texts are looked up by exact language code; each must load with the expected format,
 * schema, code and interface key count, write its keys and top-level members in a fixed order, use
 * placeholders only where they are filled, hold clean single-line texts and differ from Spanish.
 * read_catalog is fed faulty texts to pin each error chain, and accepted forms to pin positional
 * reading and duplicate keys. A fixture that switches the working folder shows
 * catalog_display_path only naming a file, while loading stays on the embedded text.
 */
#include "story/catalog.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/json_reader.hpp"
#include "common/text.hpp"
#include "platform/project_dir.hpp"
#include "story/validation.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;

// A code with no embedded text is recorded as a failure and yields an empty view, which the key
// walkers turn into an empty list.
std::string_view embedded_text(Language l) {
  const auto text = embedded_catalog(language_code(l));
  EXPECT_TRUE(text) << language_code(l);
  return text.value_or("");
}

// The catalogue's interface keys as the file writes them (the loaded map is byte-ordered).
std::vector<std::string> ui_keys_in_file_order(std::string_view text) {
  using common::json::Reader;
  Reader r(text);
  common::json::ReadError err;
  std::vector<std::string> keys;
  // Only a text that starts, after whitespace, with an object is walked; anything else gives no
  // keys.
  r.skip_whitespace();
  if (r.peek() != '{') return keys;
  r.advance();
  bool first = true, more = true;
  std::string key;
  while (r.has_next_key(first, more, err) && more) {
    if (!r.read_string(key, err) || !r.read_colon(err)) break;
    r.skip_whitespace();
    // Members before ui are skipped whole; the break after the inner loop stops the walk once ui
    // is read, so members after it are never parsed. A malformed value ends either loop early,
    // keeping the keys read so far.
    if (key != "ui") {
      if (!r.skip_value(err)) break;
      continue;
    }
    if (r.peek() != '{') break;
    r.advance();
    bool inner_first = true, inner_more = true;
    std::string ui_key;
    while (r.has_next_key(inner_first, inner_more, err) && inner_more) {
      if (!r.read_string(ui_key, err) || !r.read_colon(err)) break;
      keys.push_back(ui_key);
      r.skip_whitespace();
      if (!r.skip_value(err)) break;
    }
    break;
  }
  return keys;
}

// The Spanish file's ui keys in the order it writes them: every catalogue must hold this many ui
// texts and list the same keys in this same order.
const std::vector<std::string> kUiKeys = {
    "common.continue", "common.back", "common.current",
    "title.subtitle", "title.meta", "title.navigate", "title.select", "title.restart",
    "title.show_art", "title.exit", "title.save_ready", "title.no_save",
    "resume.title_ready", "resume.title_new", "resume.subtitle_ready", "resume.subtitle_new",
    "resume.autosave", "resume.no_save", "resume.continue", "resume.new", "resume.back",
    "resume.last_save", "resume.unavailable", "resume.from_start", "resume.return",
    "resume.controls", "resume.story_controls",
    "options.kicker", "options.title", "options.subtitle", "options.language",
    "options.language_help", "options.gallery", "options.gallery_help", "options.gallery_count",
    "options.open_gallery", "options.back", "options.controls",
    "play.save_error", "play.save_rollback", "play.save_active", "play.continue", "play.show_text",
    "hud.title", "stat.fear", "stat.devotion", "stat.dignity", "stat.hunger",
    "end.kicker", "end.title", "end.chapter", "end.summary", "end.gallery", "end.title_menu",
    "end.hint",
    "gallery.kicker", "gallery.title", "gallery.unlocked", "gallery.count", "gallery.empty_title",
    "gallery.empty_body", "gallery.scene", "gallery.previous", "gallery.next", "gallery.back",
    "gallery.controls",
};

TEST(EmbeddedCatalog, OneTextPerLanguageCodeAndNoneForOtherTexts) {
  // Lookup is exact: empty, unknown, upper-case, file-name-like, path-like and region-suffixed
  // codes must all find nothing.
  for (Language l : kAllLanguages) EXPECT_TRUE(embedded_catalog(language_code(l)));
  for (const char* other : {"", "fr", "EN", "zh", "es.json", "locales/es", "zh-hant"}) {
    EXPECT_FALSE(embedded_catalog(other)) << other;
  }
}

TEST(EmbeddedCatalog, EveryCatalogueLoadsAndDeclaresItsCode) {
  for (Language l : kAllLanguages) {
    const auto catalog = load_catalog(l);
    ASSERT_TRUE(catalog) << language_code(l) << ": " << fmt::format("{:#}", catalog.error());
    EXPECT_EQ(catalog->format, "ossivane-locale");
    EXPECT_EQ(catalog->schema, 1u);
    EXPECT_EQ(catalog->code, language_code(l));
    // Only the count is compared here; which keys and their order are pinned by the file-order
    // test below.
    EXPECT_EQ(catalog->ui.size(), kUiKeys.size()) << catalog->code;
  }
  const auto es = load_catalog(Language::Spanish);
  ASSERT_TRUE(es);
  // Spanish supplies interface texts only; all four story maps stay empty.
  EXPECT_TRUE(es->rooms.empty());
  EXPECT_TRUE(es->characters.empty());
  EXPECT_TRUE(es->nodes.empty());
  EXPECT_TRUE(es->choices.empty());
}

TEST(EmbeddedCatalog, FilesListTheSpanishInterfaceKeysInOrder) {
  const auto spanish = ui_keys_in_file_order(embedded_text(Language::Spanish));
  EXPECT_EQ(spanish, kUiKeys);
  for (Language l : kAllLanguages) {
    EXPECT_EQ(ui_keys_in_file_order(embedded_text(l)), spanish) << language_code(l);
  }
}

TEST(EmbeddedCatalog, FilesWriteTheirMembersInDeclaredOrder) {
  for (Language l : kAllLanguages) {
    const std::string_view text = embedded_text(l);
    std::size_t last = 0;
    // Each member is searched as a newline, two spaces, the quoted name and a colon, so only
    // top-level members of the indented file match. Every one must lie after the previous, giving
    // format, schema, code, ui, rooms, characters, nodes, choices in that order.
    for (const char* member : {"\"format\"", "\"schema\"", "\"code\"", "\"ui\"", "\"rooms\"",
                               "\"characters\"", "\"nodes\"", "\"choices\""}) {
      const std::size_t at = text.find(std::string("\n  ") + member + ":");
      ASSERT_NE(at, std::string_view::npos) << language_code(l) << " " << member;
      EXPECT_GT(at, last) << language_code(l) << " " << member;
      last = at;
    }
  }
}

// One interface key with its expected Spanish and English text.
struct Row {
  const char* key;
  const char* spanish;
  const char* english;
};

TEST(EmbeddedCatalog, FixedSpanishAndEnglishRows) {
  const Row rows[] = {
      {"common.continue", "Continuar", "Continue"},
      {"options.gallery_count", "{unlocked} DE {total} DESBLOQUEADAS", "{unlocked} FROM {total} UNLOCKED"},
      {"gallery.count", "{current} de {total}", "{current} by {total}"},
      {"stat.fear", "Temor", "Fear"},
      {"stat.devotion", "Devoción", "Devotion"},
      {"stat.dignity", "Dignidad", "Dignity"},
      {"stat.hunger", "Hambre", "Hunger"},
  };
  const auto es = load_catalog(Language::Spanish);
  const auto en = load_catalog(Language::English);
  ASSERT_TRUE(es && en);
  for (const Row& row : rows) {
    EXPECT_EQ(es->ui.at(row.key), row.spanish) << row.key;
    EXPECT_EQ(en->ui.at(row.key), row.english) << row.key;
  }
}

TEST(EmbeddedCatalog, PlaceholdersOnlyWhereFilledAndInEachLanguagesOrder) {
  for (Language l : kAllLanguages) {
    const auto catalog = load_catalog(l);
    ASSERT_TRUE(catalog);
    const std::string& code = catalog->code;
    for (const auto& [key, text] : catalog->ui) {
      // These two keys are the only texts allowed any brace; in every other text a '{' or '}'
      // fails.
      if (key == "options.gallery_count" || key == "gallery.count") continue;
      EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << code << " " << key;
    }
    const std::string& count = catalog->ui.at("options.gallery_count");
    const std::string& position = catalog->ui.at("gallery.count");
    for (const auto& [text, a] : {std::pair{&count, "{unlocked}"}, std::pair{&position, "{current}"}}) {
      // Each placeholder once, and no stray brace besides them.
      EXPECT_EQ(text->find(a), text->rfind(a)) << code;
      EXPECT_EQ(text->find("{total}"), text->rfind("{total}")) << code;
      ASSERT_NE(text->find(a), std::string::npos) << code << " " << *text;
      ASSERT_NE(text->find("{total}"), std::string::npos) << code << " " << *text;
      std::string rest = *text;
      rest.erase(rest.find(a), std::string_view(a).size());
      rest.erase(rest.find("{total}"), 7);
      EXPECT_EQ(rest.find_first_of("{}"), std::string::npos) << code << " " << *text;
    }
    // Japanese and Korean put {total} before {unlocked}, only Korean puts it before {current}, and
    // every other language puts the filled count first.
    const bool total_first_count = l == Language::Japanese || l == Language::Korean;
    const bool total_first_position = l == Language::Korean;
    EXPECT_EQ(count.find("{total}") < count.find("{unlocked}"), total_first_count) << code << " " << count;
    EXPECT_EQ(position.find("{total}") < position.find("{current}"), total_first_position)
        << code << " " << position;
  }
}

TEST(EmbeddedCatalog, EveryTextIsCleanReadableText) {
  for (Language l : kAllLanguages) {
    const auto catalog = load_catalog(l);
    ASSERT_TRUE(catalog);
    // All five maps of each catalogue are checked, story maps included.
    for (const TextMap* map :
         {&catalog->ui, &catalog->rooms, &catalog->characters, &catalog->nodes, &catalog->choices}) {
      for (const auto& [key, text] : *map) {
        const std::string where = catalog->code + " " + key;
        EXPECT_TRUE(common::is_valid_utf8(text)) << where;
        EXPECT_FALSE(common::trim_white_space(text).empty()) << where;
        EXPECT_EQ(text, common::trim_white_space(text)) << where << ": blanks at an end";
        EXPECT_EQ(text.find_first_of("\n\r\t"), std::string::npos) << where;
        const auto clean = check_text(where, text);
        // check_text from validation is applied last, on top of the UTF-8, blank and
        // control-character checks above.
        EXPECT_TRUE(clean) << (clean ? "" : clean.error().message());
      }
    }
  }
}

TEST(EmbeddedCatalog, InterfaceTextsAreTranslated) {
  // A text left in Spanish is a missed translation, except the game's own name and the few
  // words that really are the same (Latin shares some with Spanish).
  const auto es = load_catalog(Language::Spanish);
  ASSERT_TRUE(es);
  for (Language l : kAllLanguages) {
    if (l == Language::Spanish) continue;
    const auto catalog = load_catalog(l);
    ASSERT_TRUE(catalog);
    std::size_t same = 0;
    // Counts interface texts identical, key by key, to the Spanish one; at() throws if a catalogue
    // holds a key Spanish lacks.
    for (const auto& [key, text] : catalog->ui) same += text == es->ui.at(key);
    EXPECT_LE(same, 2u) << catalog->code;
  }
}

// Catalogue texts that fail one check each; the messages name the catalogue and the reason.
struct BadCatalog {
  const char* name;
  std::string text;
  std::string expected;  // the whole chain, "@" standing for the display path
};

TEST(ReadCatalog, EachCheckReportsWhichAndWhy) {
  // "@" in an expected message is replaced with the display path for de, which depends on the
  // folders present in the working directory.
  const std::string path = catalog_display_path("de").native();
  // Syntax and mapping faults come back as "catálogo inválido para de:" with the parser's line and
  // column; a wrong format or schema is reported as incompatible at the path; a code other than
  // de, even one differing only in case, is named as the code the catalogue declares.
  const BadCatalog cases[] = {
      {"not JSON", "nope", "catálogo inválido para de: expected ident at line 1 column 2"},
      {"unknown member",
       R"({"format": "ossivane-locale", "schema": 1, "code": "de", "extra": {}})",
       "catálogo inválido para de: unknown field `extra`, expected one of `format`, `schema`, "
       "`code`, `ui`, `rooms`, `characters`, `nodes`, `choices` at line 1 column 64"},
      {"null map", R"({"format": "ossivane-locale", "schema": 1, "code": "de", "ui": null})",
       "catálogo inválido para de: invalid type: null, expected a map at line 1 column 67"},
      {"map of numbers", R"({"format": "ossivane-locale", "schema": 1, "code": "de", "ui": {"a": 1}})",
       "catálogo inválido para de: invalid type: integer `1`, expected a string at line 1 column 70"},
      {"missing code", R"({"format": "ossivane-locale", "schema": 1})",
       "catálogo inválido para de: missing field `code` at line 1 column 42"},
      {"array too short", R"(["ossivane-locale", 1])",
       "catálogo inválido para de: invalid length 2, expected struct Catalog with 8 elements at "
       "line 1 column 22"},
      {"wrong format", R"({"format": "ossivane-gallery", "schema": 1, "code": "de"})",
       "catálogo incompatible en @"},
      {"wrong schema", R"({"format": "ossivane-locale", "schema": 2, "code": "de"})",
       "catálogo incompatible en @"},
      {"another language's code", R"({"format": "ossivane-locale", "schema": 1, "code": "en"})",
       "el catálogo @ declara el código en"},
      {"code in another case", R"({"format": "ossivane-locale", "schema": 1, "code": "DE"})",
       "el catálogo @ declara el código DE"},
  };
  for (const BadCatalog& c : cases) {
    // Every text is read as German, so de is the only code accepted.
    const auto r = read_catalog(Language::German, c.text);
    ASSERT_FALSE(r) << c.name;
    std::string expected = c.expected;
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path);
    // {:#} formats the whole error chain into one line.
    EXPECT_EQ(fmt::format("{:#}", r.error()), expected) << c.name;
  }
}

TEST(ReadCatalog, AcceptedForms) {
  // The positional form leaves the maps it does not reach empty.
  auto r = read_catalog(Language::Korean, R"(["ossivane-locale", 1, "ko", {"a": "b"}])");
  ASSERT_TRUE(r) << fmt::format("{:#}", r.error());
  EXPECT_EQ(r->ui.at("a"), "b");
  EXPECT_TRUE(r->nodes.empty());

  // A key given twice keeps the later text; maps are walked in byte order.
  r = read_catalog(Language::Korean,
                   R"({"code": "ko", "schema": 1, "format": "ossivane-locale",
                       "nodes": {"b": "1", "a": "2", "b": "3", "B": "4"}})");
  ASSERT_TRUE(r) << fmt::format("{:#}", r.error());
  // Byte order puts "B" (0x42) before "a" and "b"; the second "b" replaced the first, so its text
  // is "3".
  std::vector<std::pair<std::string, std::string>> nodes(r->nodes.begin(), r->nodes.end());
  EXPECT_EQ(nodes, (std::vector<std::pair<std::string, std::string>>{{"B", "4"}, {"a", "2"}, {"b", "3"}}));
}

// Runs the body with the current folder switched to a fresh one, then switches back.
class InFreshFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::string templ = (fs::temp_directory_path() / "ossivane-locales-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of templ in place and creates the folder, so each run gets its
    // own empty directory.
    dir_ = mkdtemp(templ.data());
    fs::current_path(dir_);
  }
  // The old working folder is restored before removal; remove_all takes an error_code so a failed
  // cleanup does not throw.
  void TearDown() override {
    fs::current_path(saved_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path saved_, dir_;
};

// The steps show the search order: demos/ossivane/data/locales relative to the working folder,
// then data/locales, then the project's data/locales. A regular file at the first path is passed
// over, and once a folder replaces it, that folder wins over data/locales.
TEST_F(InFreshFolder, DisplayPathTakesTheFirstLocalesFolderThatExists) {
  const fs::path built_in = platform::project_dir() / "data/locales/ja.json";
  EXPECT_EQ(catalog_display_path("ja"), built_in) << "neither folder";

  fs::create_directories("demos/ossivane/data");
  std::ofstream("demos/ossivane/data/locales") << "a file, not a folder";
  EXPECT_EQ(catalog_display_path("ja"), built_in) << "a file is not a folder";

  fs::create_directories("data/locales");
  EXPECT_EQ(catalog_display_path("ja"), fs::path("data/locales/ja.json"));

  fs::remove("demos/ossivane/data/locales");
  fs::create_directories("demos/ossivane/data/locales");
  EXPECT_EQ(catalog_display_path("ja"), fs::path("demos/ossivane/data/locales/ja.json"));

  // Only named in messages: the embedded text is what loads, whatever lies in the folder.
  std::ofstream("demos/ossivane/data/locales/ja.json") << "garbage";
  const auto ja = load_catalog(Language::Japanese);
  ASSERT_TRUE(ja);
  EXPECT_EQ(ja->code, "ja");
}

}  // namespace
}  // namespace ossivane::story
