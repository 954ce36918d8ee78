/*
 * Tests the localizer, which pairs a current catalogue with a Spanish base. Interface texts look
 * in the current catalogue, then the base, then fall back to the key itself. Story texts (rooms,
 * characters, nodes, choices) come only from the current catalogue. The settings fixture points
 * OSSIVANE_SETTINGS at a temporary file. load_settings_localizer reads the language from that
 * file, reports a failed language on stderr and then tries English.
 */
#include "story/localizer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/process.hpp"
#include "story/settings.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using common::process::FakeProcess;

// Records a test failure with the alternate-formatted error when loading fails, and then returns a
// default Localizer so the caller's checks still run and fail visibly.
Localizer loaded(Language l) {
  auto r = load_localizer(l);
  EXPECT_TRUE(r) << language_code(l) << ": " << (r ? "" : fmt::format("{:#}", r.error()));
  return r ? std::move(*r) : Localizer{};
}

// A small hand-made pair of catalogues: the base holds what the current one lacks.
Localizer small_localizer() {
  // Each key shows one lookup path. common.continue and both are in both catalogues, only.base is
  // only in the base, and empty is in the current catalogue with empty text. Node text is set only
  // in the base.
  Localizer loc;
  loc.language = Language::English;
  loc.base.code = "es";
  loc.base.ui = {{"common.continue", "Continuar"}, {"only.base", "solo base"}, {"both", "ambos"}};
  loc.base.nodes = {{"n1", "texto base"}};
  loc.current.code = "en";
  loc.current.ui = {{"common.continue", "Onward"}, {"both", "both"}, {"empty", ""}};
  return loc;
}

TEST(LoadLocalizer, SpanishCurrentIsTheBase) {
  const Localizer es = loaded(Language::Spanish);
  EXPECT_EQ(es.language, Language::Spanish);
  EXPECT_EQ(es.base.code, "es");
  EXPECT_EQ(es.current, es.base);
}

TEST(LoadLocalizer, EveryLanguageOverTheSpanishBase) {
  for (Language l : kAllLanguages) {
    const Localizer loc = loaded(l);
    EXPECT_EQ(loc.language, l);
    EXPECT_EQ(loc.base.code, "es");
    EXPECT_EQ(loc.current.code, language_code(l));
  }
}

TEST(UiText, CurrentThenSpanishThenTheKey) {
  const Localizer loc = small_localizer();
  EXPECT_EQ(ui_text(loc, "both"), "both");
  EXPECT_EQ(ui_text(loc, "only.base"), "solo base");
  EXPECT_EQ(ui_text(loc, "no.such.key"), "no.such.key");
  // An entry with empty text still wins over the key fallback, so only absence triggers the next
  // source.
  EXPECT_EQ(ui_text(loc, "empty"), "") << "presence decides, not content";
  EXPECT_EQ(ui_text(loc, "Both"), "Both") << "keys match case-sensitively";

  const Localizer en = loaded(Language::English);
  EXPECT_EQ(ui_text(en, "common.continue"), "Continue");
  EXPECT_EQ(ui_text(en, "title.missing"), "title.missing");
}

TEST(UiText, BorrowsTheStoredText) {
  const Localizer loc = small_localizer();
  const std::string_view text = ui_text(loc, "both");
  // Equal data pointers show that ui_text returns a view into the catalogue's own string. The
  // result is valid only while that Localizer lives and its entry is unchanged.
  EXPECT_EQ(text.data(), loc.current.ui.at("both").data());
}

struct FormatCase {
  const char* name;
  Language language;
  const char* key;
  Placeholder first, second;
  const char* expected;
};

// The Japanese and Korean rows put the total before the other number, which shows that
// placeholders are matched by name, not by position. In the last row the key is missing, so the
// key itself is formatted: x.{total} becomes x.12.
TEST(FormatUiText, FillsBothPlaceholdersInTheCataloguesOrder) {
  const FormatCase cases[] = {
      {"english count", Language::English, "options.gallery_count", {"{unlocked}", "3"},
       {"{total}", "12"}, "3 FROM 12 UNLOCKED"},
      {"spanish count", Language::Spanish, "options.gallery_count", {"{unlocked}", "3"},
       {"{total}", "12"}, "3 DE 12 DESBLOQUEADAS"},
      {"english position", Language::English, "gallery.count", {"{current}", "2"},
       {"{total}", "9"}, "2 by 9"},
      {"japanese count names the total first", Language::Japanese, "options.gallery_count",
       {"{unlocked}", "3"}, {"{total}", "12"}, "12枚中 3枚 解放"},
      {"korean count names the total first", Language::Korean, "options.gallery_count",
       {"{unlocked}", "3"}, {"{total}", "12"}, "12개 중 3개 해금"},
      {"korean position names the total first", Language::Korean, "gallery.count",
       {"{current}", "2"}, {"{total}", "9"}, "9장 중 2번째"},
      {"unknown key is the key", Language::English, "x.{total}", {"{unlocked}", "3"},
       {"{total}", "12"}, "x.12"},
  };
  for (const FormatCase& c : cases) {
    const Localizer loc = loaded(c.language);
    EXPECT_EQ(format_ui_text(loc, c.key, c.first, c.second), c.expected) << c.name;
  }
}

TEST(FormatUiText, ReplacementRules) {
  Localizer loc;
  // There are two passes. The first replaces every occurrence of the first placeholder, and the
  // second runs over that result.
  loc.current.ui = {{"k", "{a}{a}-{b}"}, {"overlap", "{{a}}"}};
  // Every occurrence, left to right.
  EXPECT_EQ(format_ui_text(loc, "k", {"{a}", "1"}, {"{b}", "2"}), "11-2");
  // The second pass runs over the first's result.
  EXPECT_EQ(format_ui_text(loc, "k", {"{a}", "{b}"}, {"{b}", "X"}), "XX-X");
  // A value holding its own placeholder is not replaced again.
  EXPECT_EQ(format_ui_text(loc, "k", {"{a}", "{a}"}, {"{b}", ""}), "{a}{a}-");
  // Absent placeholders change nothing; an empty one neither.
  EXPECT_EQ(format_ui_text(loc, "k", {"{z}", "1"}, {"", "2"}), "{a}{a}-{b}");
  // Worked example: {{a}} with {a}→7 gives {7}, and the second pass then turns {7} into 8. The
  // first pass can therefore create a placeholder for the second.
  EXPECT_EQ(format_ui_text(loc, "overlap", {"{a}", "7"}, {"{7}", "8"}), "8");
}

// The map's text is returned whenever the key is present, even if it is empty. The default is
// returned only for an absent key, and keys match case-sensitively.
TEST(CatalogTextOr, MapTextElseDefault) {
  const TextMap map{{"room", "Hall"}, {"blank", ""}};
  EXPECT_EQ(catalog_text_or(map, "room", "Sala"), "Hall");
  EXPECT_EQ(catalog_text_or(map, "blank", "Sala"), "");
  EXPECT_EQ(catalog_text_or(map, "Room", "Sala"), "Sala");
  EXPECT_EQ(catalog_text_or({}, "room", ""), "");
}

// Builds a Spanish story view with three choices; the first has id continue and the last is
// disabled with a reason. It serves as unlocalized input and, copied and adjusted, as the expected
// result.
SceneView story_view() {
  SceneView v;
  v.node_id = "n1";
  v.room_id = "hall";
  v.room_name = "Salón";
  v.background = "void";
  v.speaker_id = "cook";
  v.speaker_name = "Cocinera";
  v.text = "Texto de la historia.";
  v.choices = {
      {"continue", "Seguir adelante", std::nullopt, true},
      {"eat", "Comer", std::nullopt, true},
      {"flee", "Huir", std::string("Tienes demasiada hambre"), false},
  };
  v.visual_asset = "native_1080p/cg/feast";
  v.ending = false;
  v.show_hud = false;
  return v;
}

TEST(LocalizeSceneView, SpanishChangesOnlyTheContinueLabel) {
  SceneView view = story_view();
  localize_scene_view(loaded(Language::Spanish), view);
  SceneView expected = story_view();
  // Even in Spanish, the continue label is replaced by the interface text common.continue.
  expected.choices[0].label = "Continuar";
  EXPECT_EQ(view, expected);
}

TEST(LocalizeSceneView, CurrentStoryMapsReplaceTheStorysTexts) {
  Localizer loc = loaded(Language::English);
  loc.current.rooms = {{"hall", "Great Hall"}};
  loc.current.characters = {{"cook", "The Cook"}};
  loc.current.nodes = {{"n1", "Story text."}};
  // n1.continue is ignored because the continue choice takes the interface text, and n2.flee
  // belongs to another node. A choice key is the node id and the choice id joined by a dot.
  loc.current.choices = {{"n1.eat", "Eat"}, {"n1.continue", "never used"}, {"n2.flee", "other node"}};
  SceneView view = story_view();
  localize_scene_view(loc, view);

  SceneView expected = story_view();
  expected.room_name = "Great Hall";
  expected.speaker_name = "The Cook";
  expected.text = "Story text.";
  expected.choices[0].label = "Continue";
  expected.choices[1].label = "Eat";
  // flee: no key for it, so the label and the disabled reason keep the story's wording.
  EXPECT_EQ(view, expected);
}

TEST(LocalizeSceneView, StoryTextsNeverComeFromTheBase) {
  Localizer loc = small_localizer();
  loc.base.rooms = {{"hall", "base room"}};
  loc.base.choices = {{"n1.eat", "base label"}};
  SceneView view = story_view();
  view.speaker_id = "ghost";
  view.speaker_name = "ghost";  // a speaker who is no character shows the id
  localize_scene_view(loc, view);
  // Base rooms and choices are present but unused. Story texts the current catalogue lacks keep
  // the story's wording, while the continue label still comes from the current interface text.
  EXPECT_EQ(view.room_name, "Salón");
  EXPECT_EQ(view.text, "Texto de la historia.");
  EXPECT_EQ(view.speaker_name, "ghost");
  EXPECT_EQ(view.choices[1].label, "Comer");
  EXPECT_EQ(view.choices[0].label, "Onward");
}

TEST(LocalizeSceneView, ContinueLabelFallsBackLikeAnyInterfaceText) {
  Localizer loc = small_localizer();
  // With the key removed from the current catalogue, lookup falls to the base; with it removed
  // from both, the label becomes the key.
  loc.current.ui.erase("common.continue");
  SceneView view = story_view();
  localize_scene_view(loc, view);
  EXPECT_EQ(view.choices[0].label, "Continuar");
  loc.base.ui.erase("common.continue");
  view = story_view();
  localize_scene_view(loc, view);
  EXPECT_EQ(view.choices[0].label, "common.continue");
}

// Gives each test its own temporary settings file, named through OSSIVANE_SETTINGS. TearDown
// removes the folder whatever the test left in it.
class SettingsLocalizer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "ossivane-localizer-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
    file_ = dir_ / "settings.json";
    process_.set("OSSIVANE_SETTINGS", file_.native());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

  FakeProcess process_{{"ossivane"}, {}};
  fs::path dir_, file_;
};

TEST_F(SettingsLocalizer, TakesTheSettingsLanguage) {
  write(settings_text(Language::Russian));
  testing::internal::CaptureStderr();
  auto loc = load_settings_localizer();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->language, Language::Russian);
  EXPECT_EQ(loc->current.code, "ru");
}

TEST_F(SettingsLocalizer, UnknownLanguageIsEnglishSilently) {
  // An unsupported code falls back to English with nothing on stderr, unlike a language whose
  // catalogue fails to load.
  write(R"({"format": "ossivane-settings", "schema": 1, "language": "fr"})");
  testing::internal::CaptureStderr();
  auto loc = load_settings_localizer();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->language, Language::English);
  EXPECT_EQ(loc->current.code, "en");
  EXPECT_EQ(loc->base.code, "es");
}

TEST_F(SettingsLocalizer, FailedLanguageIsReportedThenEnglishIsTried) {
  write(settings_text(Language::Hindi));
  std::vector<Language> asked;
  // This injected loader fails for Hindi and records each language asked for. The report line
  // joins the language, the context and the cause with colons.
  const auto broken_hindi = [&](Language l) -> common::Result<Localizer> {
    asked.push_back(l);
    if (l == Language::Hindi) {
      return std::unexpected(common::Error("unexpected end").context("catálogo inválido para hi"));
    }
    return load_localizer(l);
  };
  testing::internal::CaptureStderr();
  auto loc = load_settings_localizer(broken_hindi);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "idioma hi no disponible: catálogo inválido para hi: unexpected end\n");
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->language, Language::English);
  EXPECT_EQ(asked, (std::vector<Language>{Language::Hindi, Language::English}));
}

TEST_F(SettingsLocalizer, EnglishFailingToo) {
  // With no settings the language is English; its failure is still reported once, and the
  // second attempt's error is what comes back.
  int calls = 0;
  // Each call fails with a counted message. The returned failure 2 shows that the error of the
  // English retry comes back, not the first one.
  const auto broken = [&](Language) -> common::Result<Localizer> {
    return common::failf("failure {}", ++calls);
  };
  testing::internal::CaptureStderr();
  auto loc = load_settings_localizer(broken);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "idioma en no disponible: failure 1\n");
  ASSERT_FALSE(loc);
  EXPECT_EQ(loc.error().message(), "failure 2");
}

}  // namespace
}  // namespace ossivane::story
