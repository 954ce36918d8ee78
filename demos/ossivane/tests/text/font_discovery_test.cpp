#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/files.hpp"
#include "common/process.hpp"
#include "font_test_support.hpp"
#include "support/child_process.hpp"
#include "platform/font_source.hpp"
#include "text/font_discovery.hpp"

namespace ossivane::text {
namespace {

using common::process::FakeProcess;
using namespace testing;

std::string family_of(const FontFace& face) {
  return face.parsed ? face.parsed->ft_face()->family_name : "";
}
std::string style_of(const FontFace& face) {
  return face.parsed ? face.parsed->ft_face()->style_name : "";
}
std::string describe(const FontFace& face) {
  return family_of(face) + " / " + style_of(face) + " #" + std::to_string(face.face_index);
}

TEST(FontDirectories, FollowTheTwoVariablesInOrder) {
  {
    FakeProcess env({}, {});
    EXPECT_TRUE(font_directories().empty());
  }
  {
    FakeProcess env({}, {{"WINDIR", "C:/Win"}});
    EXPECT_EQ(font_directories(), (std::vector<std::filesystem::path>{"C:/Win/Fonts"}));
  }
  {
    FakeProcess env({}, {{"LOCALAPPDATA", "/l"}});
    EXPECT_EQ(font_directories(),
              (std::vector<std::filesystem::path>{"/l/Microsoft/Windows/Fonts"}));
  }
  {
    FakeProcess env({}, {{"LOCALAPPDATA", "/l"}, {"WINDIR", "/w"}});
    EXPECT_EQ(font_directories(), (std::vector<std::filesystem::path>{
                                      "/w/Fonts", "/l/Microsoft/Windows/Fonts"}));
  }
}

TEST(FontScriptKey, OnlyWholeCodesSelectTheirOwnKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh-Hans", "zh-Hans"}, {"zh-Hant", "zh-Hant"}, {"hi", "hi"}, {"ja", "ja"}, {"ko", "ko"},
      {"es", "en"}, {"en", "en"}, {"de", "en"}, {"ru", "en"}, {"la", "en"}, {"eo", "en"},
      {"ja-JP", "en"}, {"zh", "en"}, {"", "en"}, {"JA", "en"}};
  for (auto [code, key] : cases) EXPECT_EQ(font_script_key(code), key) << code;
}

// A WINDIR whose Fonts folder holds links named like the Windows files.
struct WindowsFolder {
  TempFolder folder;
  FakeProcess env;
  explicit WindowsFolder(const std::string& name)
      : folder(name), env({}, {{"WINDIR", folder.path().string()}}) {
    std::filesystem::create_directories(folder / "Fonts");
  }
  void link(const std::string& file, const std::filesystem::path& target) const {
    folder.link("Fonts/" + file, target);
  }
  void garbage(const std::string& file) const {
    folder.write("Fonts/" + file, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  }
};

TEST(LoadFontSet, LanguageFilesFormTheSetWhenAllThreeLoad) {
  WindowsFolder win("ja-own");
  win.garbage("YuGothM.ttc");  // exists but does not parse: the next name is tried
  win.link("YuGothR.ttc", kNotoCjkRegular);
  win.link("YuGothB.ttc", kNotoCjkBold);
  win.link("segoeui.ttf", kDejaVuSans);
  win.link("segoeuib.ttf", kDejaVuSansBold);
  auto set = load_font_set("ja");
  ASSERT_TRUE(set);
  EXPECT_EQ(describe(set->regular), "Noto Sans CJK JP / Regular #0");
  EXPECT_EQ(describe(set->bold), "Noto Sans CJK JP / Bold #0");
  EXPECT_EQ(describe(set->display), "Noto Sans CJK JP / Bold #0");
  EXPECT_EQ(set->bold.bytes, set->display.bytes);
  EXPECT_NE(&set->bold.glyph_cache, &set->display.glyph_cache);
}

TEST(LoadFontSet, MissingDisplayFaceTakesTheLatinFallbackOfThatFolder) {
  WindowsFolder win("ja-meiryo");
  win.link("meiryo.ttc", kNotoCjkRegular);
  win.link("meiryob.ttc", kNotoCjkBold);
  win.link("segoeui.ttf", kDejaVuSans);
  win.link("segoeuib.ttf", kDejaVuSansBold);
  win.link("constan.ttf", kDejaVuSerifBold);
  auto set = load_font_set("ja");
  ASSERT_TRUE(set);
  EXPECT_EQ(describe(set->regular), "DejaVu Sans / Book #0");
  EXPECT_EQ(describe(set->bold), "DejaVu Sans / Bold #0");
  EXPECT_EQ(describe(set->display), "DejaVu Serif / Bold #0");
}

TEST(LoadFontSet, DisplayFallsBackToBoldAndSharesItsBytes) {
  WindowsFolder win("latin-no-display");
  win.link("segoeui.ttf", kDejaVuSans);
  win.link("segoeuib.ttf", kDejaVuSansBold);
  auto set = load_font_set("es");
  ASSERT_TRUE(set);
  EXPECT_EQ(describe(set->display), "DejaVu Sans / Bold #0");
  EXPECT_EQ(set->display.bytes, set->bold.bytes);
}

TEST(LoadFontSet, SecondFallbackListAndMissingPieces) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    const char* code;
    std::optional<std::array<std::string, 3>> expected;
  };
  const Case cases[] = {
      {"debian-names",
       {{"DejaVuSans.ttf", kDejaVuSans}, {"DejaVuSans-Bold.ttf", kDejaVuSansBold},
        {"DejaVuSerif-Bold.ttf", kDejaVuSerifBold}},
       "de",
       {{"DejaVu Sans / Book #0", "DejaVu Sans / Bold #0", "DejaVu Serif / Bold #0"}}},
      {"first-list-wins",
       {{"arial.ttf", kFreeSans}, {"DejaVuSans.ttf", kDejaVuSans},
        {"tahomabd.ttf", kFreeSansBold}, {"georgia.ttf", kFreeSerifBold}},
       "ru",
       {{"FreeSans / Regular #0", "FreeSans / Bold #0", "FreeSerif / Bold #0"}}},
      {"no-bold", {{"segoeui.ttf", kDejaVuSans}, {"constan.ttf", kDejaVuSerifBold}}, "en",
       std::nullopt},
      {"no-regular", {{"segoeuib.ttf", kDejaVuSansBold}, {"constan.ttf", kDejaVuSerifBold}},
       "en", std::nullopt},
      {"other-codes-take-latin-row",
       {{"segoeui.ttf", kDejaVuSans}, {"segoeuib.ttf", kDejaVuSansBold},
        {"cambria.ttc", kDejaVuSerifBold}},
       "pt",
       {{"DejaVu Sans / Book #0", "DejaVu Sans / Bold #0", "DejaVu Serif / Bold #0"}}},
      {"empty", {}, "ko", std::nullopt},
  };
  for (const Case& c : cases) {
    WindowsFolder win(c.name);
    for (auto& [file, target] : c.files) win.link(file, target);
    auto set = load_font_set(c.code);
    ASSERT_EQ(set.has_value(), c.expected.has_value()) << c.name;
    if (!set) continue;
    EXPECT_EQ(describe(set->regular), (*c.expected)[0]) << c.name;
    EXPECT_EQ(describe(set->bold), (*c.expected)[1]) << c.name;
    EXPECT_EQ(describe(set->display), (*c.expected)[2]) << c.name;
  }
}

TEST(LoadFontSet, HindiTriesItsFaceIndicesInOrder) {
  {
    // A single-face file: bold and display ask for face 1 first, then take face 0.
    WindowsFolder win("hi-single");
    win.link("Nirmala.ttf", kFreeSans);
    auto set = load_font_set("hi");
    ASSERT_TRUE(set);
    for (const FontFace* f : {&set->regular, &set->bold, &set->display}) {
      EXPECT_EQ(f->face_index, 0u);
      EXPECT_EQ(f->bytes, set->regular.bytes);
    }
  }
  {
    // A collection: regular is face 0, bold and display face 1.
    WindowsFolder win("hi-collection");
    win.link("Nirmala.ttc", kNotoCjkRegular);
    auto set = load_font_set("hi");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->regular.face_index, 0u);
    EXPECT_EQ(set->bold.face_index, 1u);
    EXPECT_EQ(set->display.face_index, 1u);
  }
}

TEST(LoadFontSet, FirstFolderWithACompleteSetWins) {
  TempFolder win("win-latin"), local("local-ja");
  FakeProcess env({}, {{"WINDIR", win.path().string()}, {"LOCALAPPDATA", local.path().string()}});
  win.link("Fonts/segoeui.ttf", kDejaVuSans);
  win.link("Fonts/segoeuib.ttf", kDejaVuSansBold);
  win.link("Fonts/meiryo.ttc", kNotoCjkRegular);  // no Japanese bold here
  local.link("Microsoft/Windows/Fonts/YuGothM.ttc", kNotoCjkRegular);
  local.link("Microsoft/Windows/Fonts/YuGothB.ttc", kNotoCjkBold);
  auto set = load_font_set("ja");
  ASSERT_TRUE(set);
  EXPECT_EQ(family_of(set->regular), "DejaVu Sans");

  // Faces are never mixed across folders: without the Latin files the second folder wins.
  // (The cache would still serve the removed file's bytes while a face holds them.)
  set.reset();
  std::filesystem::remove(win / "Fonts/segoeui.ttf");
  set = load_font_set("ja");
  ASSERT_TRUE(set);
  EXPECT_EQ(family_of(set->regular), "Noto Sans CJK JP");
  EXPECT_EQ(family_of(set->bold), "Noto Sans CJK JP");
}

TEST(LoadLanguageFonts, FillsEachKeyOnceInLanguageOrder) {
  WindowsFolder win("language-fonts");
  win.link("segoeui.ttf", kDejaVuSans);
  win.link("msjh.ttc", kNotoCjkRegular);
  win.link("YuGothR.ttc", kNotoCjkRegular);  // after the broken YuGothM.ttc
  win.garbage("YuGothM.ttc");
  LanguageFontMap fonts;
  load_language_fonts(fonts);
  ASSERT_EQ(fonts.size(), 6u);
  EXPECT_EQ(family_of(*fonts.at("en")), "DejaVu Sans");
  EXPECT_EQ(family_of(*fonts.at("ja")), "Noto Sans CJK JP");
  EXPECT_EQ(family_of(*fonts.at("zh-Hant")), "Noto Sans CJK JP");  // face 0 of the link
  EXPECT_FALSE(fonts.at("zh-Hans"));
  EXPECT_FALSE(fonts.at("hi"));
  EXPECT_FALSE(fonts.at("ko"));
  // The Latin fallback names are not used for the options screen.
  EXPECT_EQ(fonts.at("en")->bytes, FontFileCache::instance().live_bytes(win.folder / "Fonts/segoeui.ttf"));

  // Present keys, with or without a face, are never loaded again.
  win.link("malgun.ttf", kNotoCjkRegular);
  const FontFace* en = &*fonts.at("en");
  load_language_fonts(fonts);
  EXPECT_FALSE(fonts.at("ko"));
  EXPECT_EQ(&*fonts.at("en"), en);
}

TEST(LoadLanguageFonts, EmptyFolderStoresAllKeysWithoutFaces) {
  WindowsFolder win("language-empty");
  win.link("DejaVuSans.ttf", kDejaVuSans);  // only on the fallback list
  LanguageFontMap fonts;
  load_language_fonts(fonts);
  ASSERT_EQ(fonts.size(), 6u);
  for (auto& [key, face] : fonts) EXPECT_FALSE(face) << key;
}

TEST(FontFileCache, FacesOfOneFileShareBytesUntilTheLastEnds) {
  TempFolder folder("cache");
  const std::uint32_t both[] = {0};
  folder.link("a.ttf", kDejaVuSans);
  auto first = load_font_face(folder / "a.ttf", both);
  auto second = load_font_face(folder.path().string() + "//a.ttf", both);  // the same components
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->bytes, second->bytes);

  // While a face lives the file is not read again, even when it changes on disk.
  std::filesystem::remove(folder / "a.ttf");
  folder.link("a.ttf", kFreeSans);
  auto third = load_font_face(folder / "a.ttf", both);
  ASSERT_TRUE(third);
  EXPECT_EQ(family_of(*third), "DejaVu Sans");

  // When every face is gone the entry is dead and the next load reads the file again.
  first.reset();
  second.reset();
  third.reset();
  EXPECT_EQ(FontFileCache::instance().live_bytes(folder / "a.ttf"), nullptr);
  auto fourth = load_font_face(folder / "a.ttf", both);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(family_of(*fourth), "FreeSans");
  EXPECT_EQ(FontFileCache::instance().live_bytes(folder / "a.ttf"), fourth->bytes);
}

TEST(LoadFontFace, UnreadableOrUnparsableFilesGiveNothing) {
  TempFolder folder("bad");
  folder.write("garbage.ttf", {1, 2, 3, 4, 5, 6, 7, 8});
  folder.write("empty.ttf", {});
  std::filesystem::create_directories(folder / "folder.ttf");
  ASSERT_EQ(::mkfifo((folder / "fifo.ttf").c_str(), 0666), 0);
  // A real font at its start, then zeros past the read limit (sparse: no disk is used).
  std::filesystem::copy_file(kDejaVuSans, folder / "huge.ttf");
  std::filesystem::resize_file(folder / "huge.ttf", common::kReadLimit + 1);
  const std::uint32_t indices[] = {0, 1, 2};
  for (const char* name :
       {"garbage.ttf", "empty.ttf", "folder.ttf", "missing.ttf", "fifo.ttf", "huge.ttf"}) {
    // In a child under a limit: a FIFO must be skipped, not waited on for ever.
    const auto loaded = ossivane::testing::report_from_child(
        [&] { return std::string(load_font_face(folder / name, indices) ? "a face" : "nothing"); },
        std::chrono::seconds(20));
    ASSERT_TRUE(loaded) << name << ": " << loaded.error();
    EXPECT_EQ(*loaded, "nothing") << name;
  }
  // A file that parses at none of the indices asked for: its bytes are not kept alive.
  const std::uint32_t beyond[] = {5, 9};
  folder.link("one.ttf", kDejaVuSans);
  EXPECT_FALSE(load_font_face(folder / "one.ttf", beyond));
  EXPECT_EQ(FontFileCache::instance().live_bytes(folder / "one.ttf"), nullptr);
  // Face indices are tried in order.
  const std::uint32_t order[] = {40, 3, 1};
  auto face = load_font_face(kNotoCjkRegular, order);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->face_index, 3u);
}

// The platform's font source, used when neither folder variable is set.
TEST(SystemFonts, EachLanguageGetsItsListedFamilies) {
  FakeProcess env({}, {});
  const std::pair<const char*, std::array<std::string, 3>> cases[] = {
      {"es", {"DejaVu Sans / Book", "DejaVu Sans / Bold", "DejaVu Serif / Bold"}},
      {"ru", {"DejaVu Sans / Book", "DejaVu Sans / Bold", "DejaVu Serif / Bold"}},
      {"ja", {"Noto Sans CJK JP / Regular", "Noto Sans CJK JP / Bold", "Noto Sans CJK JP / Bold"}},
      {"ko", {"Noto Sans CJK KR / Regular", "Noto Sans CJK KR / Bold", "Noto Sans CJK KR / Bold"}},
      {"zh-Hans",
       {"Noto Sans CJK SC / Regular", "Noto Sans CJK SC / Bold", "Noto Sans CJK SC / Bold"}},
      {"zh-Hant",
       {"Noto Sans CJK TC / Regular", "Noto Sans CJK TC / Bold", "Noto Sans CJK TC / Bold"}},
      {"hi", {"FreeSans / Regular", "FreeSans / Bold", "FreeSerif / Bold"}},
  };
  for (auto& [code, expected] : cases) {
    auto set = load_font_set(code);
    ASSERT_TRUE(set) << code;
    EXPECT_EQ(family_of(set->regular) + " / " + style_of(set->regular), expected[0]) << code;
    EXPECT_EQ(family_of(set->bold) + " / " + style_of(set->bold), expected[1]) << code;
    EXPECT_EQ(family_of(set->display) + " / " + style_of(set->display), expected[2]) << code;
  }
  // Faces of one collection share its bytes.
  auto ja = load_font_set("ja");
  auto ko = load_font_set("ko");
  ASSERT_TRUE(ja && ko);
  EXPECT_EQ(ja->regular.bytes, ko->regular.bytes);
  EXPECT_NE(ja->regular.face_index, ko->regular.face_index);

  LanguageFontMap fonts;
  load_language_fonts(fonts);
  ASSERT_EQ(fonts.size(), 6u);
  for (auto& [key, face] : fonts) EXPECT_TRUE(face) << key;
  EXPECT_EQ(family_of(*fonts.at("zh-Hant")), "Noto Sans CJK TC");
  EXPECT_EQ(family_of(*fonts.at("hi")), "FreeSans");
}

TEST(SystemFonts, OnlyTheListedFamilyIsAccepted) {
  // fontconfig answers every question with some face; the answer is checked.
  using platform::FontRole;
  for (auto role : {FontRole::regular, FontRole::bold, FontRole::display}) {
    for (const char* key : {"en", "ja", "ko", "zh-Hans", "zh-Hant", "hi"}) {
      auto file = platform::find_system_font(key, role);
      ASSERT_TRUE(file) << key;
      const std::uint32_t index[] = {file->face_index};
      auto face = load_font_face(file->path, index);
      ASSERT_TRUE(face) << file->path;
      EXPECT_EQ(family_of(*face), platform::system_font_family(key, role).family) << key;
    }
  }
}

// A machine without DejaVu Serif Bold: the display face falls back to the bold family, for
// the Latin languages and for a language whose own families are missing. fontconfig is set up
// once per process, so the check runs in a child that sees only the two DejaVu Sans files.
TEST(SystemFonts, DisplayFallsBackToBoldWithoutTheSerifFamily) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto check = [] {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) /
                                       ("ossivane-fc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::create_symlink(kDejaVuSans, root / "fonts/DejaVuSans.ttf");
    std::filesystem::create_symlink(kDejaVuSansBold, root / "fonts/DejaVuSans-Bold.ttf");
    {
      std::ofstream conf(root / "fonts.conf");
      conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << (root / "fonts").string()
           << "</dir>\n  <cachedir>" << (root / "cache").string() << "</cachedir>\n</fontconfig>\n";
    }
    ::setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
    FakeProcess env({}, {});
    bool ok = true;
    for (const char* code : {"en", "ja"}) {
      auto set = load_font_set(code);
      ok = ok && set && describe(set->regular) == "DejaVu Sans / Book #0" &&
           describe(set->bold) == "DejaVu Sans / Bold #0" &&
           describe(set->display) == "DejaVu Sans / Bold #0" &&
           set->display.bytes == set->bold.bytes;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::_Exit(ok ? 0 : 1);  // no exit-time work in the child
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ossivane::text
