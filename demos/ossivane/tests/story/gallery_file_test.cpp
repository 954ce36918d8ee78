#include "story/gallery_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "common/files.hpp"
#include "story/playthrough.hpp"
#include "story_fixture.hpp"
#include "support/unprivileged.hpp"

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

// The merge writes the file back whole, so a gallery it cannot read must stay as it is; the
// gallery screen still reads it as the empty gallery. The merge runs as an unprivileged user
// even when the tests run as root, so that another user's file is refused as a player meets it.
TEST(WriteGalleryFile, GalleryThatCannotBeReadIsNeverReplaced) {
  const std::string valid = R"({"format":"ossivane-gallery","schema":1,"unlocked_assets":["cg_old"]})";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string cause;
  };
  const Case cases[] = {
      {"padded past the read limit",
       [&](const fs::path& g) {
         spit(g, valid);
         ASSERT_EQ(::truncate(g.c_str(), static_cast<off_t>(common::kReadLimit) + 1), 0);  // sparse
       },
       "archivo demasiado grande: 268435457 bytes (máximo 268435456)"},
      // The merge runs in a bounded child: a read that opened the fifo would wait for a writer.
      {"a fifo", [](const fs::path& g) { ASSERT_EQ(::mkfifo(g.c_str(), 0666), 0); },
       "no es un archivo normal"},
      // Root's file when the tests run as root; without root, the test's own file that its owner
      // may not read stands in for it.
      {"another user's file of mode 0600",
       [&](const fs::path& g) {
         spit(g, valid);
         fs::permissions(g, ::geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write
                                             : fs::perms::none);
       },
       common::system_message(EACCES)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerFolder folder;
    // The gallery's folder goes to the unprivileged user before the gallery is made in it, so
    // the folder is the player's and the file stays the test's own.
    testing::UnprivilegedScratch files;
    testing::UnprivilegedScratch player;
    const testing::StepReport handed = files.run([] { return std::string(); });
    if (handed.skipped) GTEST_SKIP() << *handed.skipped;
    const fs::path g = files / "gallery.json";
    folder.process().set("OSSIVANE_GALLERY", g.native());
    c.make(g);
    struct stat before {};
    ASSERT_EQ(::lstat(g.c_str(), &before), 0);

    const testing::StepReport step = player.run([&] {
      const auto loaded = load_gallery_file(g);
      const auto merged = write_gallery_file(quiet_playthrough());
      std::string report = loaded && *loaded == GalleryFile{} ? "empty" : "not empty";
      if (merged) return report + "\nwritten";
      for (const std::string& m : merged.error().chain()) report += "\n" + m;
      return report;
    });
    if (step.skipped) GTEST_SKIP() << *step.skipped;
    EXPECT_EQ(step.text, "empty\nno se pudo leer la galería " + g.native() + "\n" + c.cause);
    struct stat after {};
    ASSERT_EQ(::lstat(g.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_FALSE(fs::exists(files / "gallery.json.tmp"));
  }
}

// Only a path with nothing behind it is the empty gallery to the merge.
TEST(WriteGalleryFile, AbsentGallery) {
  PlayerFolder folder;
  const fs::path dir = folder.saves().parent_path();
  fs::create_directories(folder.saves());

  // A dangling link is absent: the new file replaces the link, and the link's end stays absent.
  fs::create_symlink(dir / "nowhere.json", folder.gallery_file());
  ASSERT_TRUE(write_gallery_file(quiet_playthrough()));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.gallery_file())));
  EXPECT_EQ(load_gallery_file(folder.gallery_file())->unlocked_assets, (common::OrderedSet{"cg_gate"}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "nowhere.json")));

  // So is a path below a file: the write then fails to make the folder.
  spit(dir / "blocker", "a file");
  folder.process().set("OSSIVANE_GALLERY", (dir / "blocker" / "gallery.json").native());
  const auto r = write_gallery_file(quiet_playthrough());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no se pudo crear " + (dir / "blocker").native());
  EXPECT_EQ(slurp(dir / "blocker"), "a file");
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
