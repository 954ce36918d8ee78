#include "story/gallery_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "story/playthrough.hpp"
#include "story_fixture.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using fixture::PlayerFolder;
using fixture::slurp;
using fixture::spit;

Playthrough quiet_playthrough(const StoryDocument& d = fixture::document()) {
  Playthrough p;
  p.story = fixture::parse(d);
  p.state = *new_story_state(p.story);
  p.autosave = false;
  return p;
}

void put_gallery(const PlayerFolder& folder, std::string_view text) {
  fs::create_directories(folder.saves());
  spit(folder.gallery_file(), text);
}

TEST(WriteGalleryFile, GoldenTextOfAFirstGame) {
  PlayerFolder folder;
  ASSERT_TRUE(write_gallery_file(quiet_playthrough()));
  EXPECT_EQ(slurp(folder.gallery_file()), R"({
  "format": "ossivane-gallery",
  "schema": 1,
  "unlocked_assets": [
    "cg_gate"
  ]
})");
  EXPECT_FALSE(fs::exists(folder.saves() / "gallery.json.tmp"));
}

TEST(WriteGalleryFile, EmptySetWhenTheStartShowsNothing) {
  PlayerFolder folder;
  StoryDocument d = fixture::document();
  d.nodes[0].visual.asset.reset();
  ASSERT_TRUE(write_gallery_file(quiet_playthrough(d)));
  EXPECT_EQ(slurp(folder.gallery_file()),
            "{\n  \"format\": \"ossivane-gallery\",\n  \"schema\": 1,\n  \"unlocked_assets\": []\n}");
}

TEST(WriteGalleryFile, MergesSortedAndKeepsEverythingItHad) {
  PlayerFolder folder;
  put_gallery(folder, R"({"format":"ossivane-gallery","schema":1,"unlocked_assets":["zz_other","cg_old","zz_other"]})");
  Playthrough p = quiet_playthrough();
  // Locked, empty-asset and unknown nodes add nothing; two nodes sharing a picture add it once.
  p.state.visited = {{"start", 1}, {"hall", 1}, {"crypt", 1}, {"vault", 1}, {"gone", 1}};
  ASSERT_TRUE(write_gallery_file(p));
  EXPECT_EQ(slurp(folder.gallery_file()), R"({
  "format": "ossivane-gallery",
  "schema": 1,
  "unlocked_assets": [
    "cg_gate",
    "cg_old",
    "zz_other"
  ]
})");
  // A new game unlocks less, but the file never shrinks.
  ASSERT_TRUE(write_gallery_file(quiet_playthrough()));
  EXPECT_EQ(load_gallery_file(folder.gallery_file())->unlocked_assets,
            (common::OrderedSet{"cg_gate", "cg_old", "zz_other"}));
}

TEST(WriteGalleryFile, SharedFileNamedByTheEnvironment) {
  PlayerFolder folder;
  const fs::path shared = folder.saves().parent_path() / "shared" / "g.json";
  folder.process().set("OSSIVANE_GALLERY", shared.native());
  fs::create_directories(shared.parent_path());
  spit(shared, R"({"format":"ossivane-gallery","schema":1,"unlocked_assets":["variant_b"]})");
  ASSERT_TRUE(write_gallery_file(quiet_playthrough()));
  EXPECT_EQ(load_gallery_file(shared)->unlocked_assets, (common::OrderedSet{"cg_gate", "variant_b"}));
  EXPECT_FALSE(fs::exists(folder.gallery_file()));
}

TEST(LoadGalleryFile, UnreadableIsEmpty) {
  PlayerFolder folder;
  const GalleryFile empty{"ossivane-gallery", 1, {}};
  EXPECT_EQ(*load_gallery_file(folder.gallery_file()), empty);
  fs::create_directories(folder.gallery_file());
  EXPECT_EQ(*load_gallery_file(folder.gallery_file()), empty);
  const auto r = write_gallery_file(quiet_playthrough());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no se pudo reemplazar " + folder.gallery_file().string());
  EXPECT_TRUE(fs::is_directory(folder.gallery_file()));
}

TEST(LoadGalleryFile, Forms) {
  PlayerFolder folder;
  const std::pair<const char*, common::OrderedSet> cases[] = {
      {R"({"format":"ossivane-gallery","schema":1})", {}},
      {R"({"unlocked_assets":["b","a","b"],"schema":1,"format":"ossivane-gallery"})", {"a", "b"}},
      {R"(["ossivane-gallery",1])", {}},
      {R"(["ossivane-gallery",1,["x"]])", {"x"}},
  };
  for (const auto& [text, assets] : cases) {
    put_gallery(folder, text);
    const auto g = load_gallery_file(folder.gallery_file());
    ASSERT_TRUE(g) << text << ": " << g.error().one_line();
    EXPECT_EQ(g->unlocked_assets, assets) << text;
  }
}

TEST(LoadGalleryFile, CorruptOrIncompatibleIsNeverOverwritten) {
  struct Case {
    std::string text;
    std::string outer;  // "corrupta" or "incompatible"
    std::string cause;  // the reading report, when there is one
  };
  const Case cases[] = {
      {R"({"format":"ossivane-gallery","schema":1,"extra":0})", "corrupta",
       "unknown field `extra`, expected one of `format`, `schema`, `unlocked_assets`"},
      {R"({"format":"ossivane-gallery","schema":1,"unlocked_assets":null})", "corrupta",
       "invalid type: null, expected a sequence"},
      {R"({"format":"ossivane-gallery","schema":1,"unlocked_assets":["a",1]})", "corrupta",
       "invalid type: integer `1`, expected a string"},
      {R"({"format":"ossivane-gallery","schema":1,"unlocked_assets":["a")", "corrupta",
       "EOF while parsing a list"},
      {R"({"format":"ossivane-gallery"})", "corrupta", "missing field `schema`"},
      {R"({"format":"ossivane-gallery","schema":2})", "incompatible", ""},
      {R"({"format":"Ossivane-Gallery","schema":1})", "incompatible", ""},
  };
  for (const auto& c : cases) {
    PlayerFolder folder;
    put_gallery(folder, c.text);
    const auto loaded = load_gallery_file(folder.gallery_file());
    ASSERT_FALSE(loaded) << c.text;
    EXPECT_EQ(loaded.error().message(), "galería " + c.outer + " en " + folder.gallery_file().string());
    if (c.cause.empty()) {
      EXPECT_EQ(loaded.error().chain().size(), 1u) << c.text;
    } else {
      ASSERT_EQ(loaded.error().chain().size(), 2u) << c.text;
      EXPECT_TRUE(loaded.error().chain()[1].starts_with(c.cause + " at line "))
          << loaded.error().chain()[1];
    }
    const auto written = write_gallery_file(quiet_playthrough());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), loaded.error());
    EXPECT_EQ(slurp(folder.gallery_file()), c.text);
  }
}

}  // namespace
}  // namespace ossivane::story
