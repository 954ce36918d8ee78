/*
 * Tests load_saved_game. It reads continue.json, checks its format, schema and story id, fits the
 * state and rollback to the current story, and hands the playthrough to a PlayStarter. Here that
 * is FakeShell, which counts calls and keeps or refuses what it gets. Saves come either from real
 * play through played() or from SaveFile JSON written by put_save. Refused loads run in a child
 * process under a time limit and must leave the shell uncalled, the save untouched and no gallery
 * file behind.
 */
#include "story/restore.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/json_record.hpp"
#include "story/gallery_file.hpp"
#include "story/save_file.hpp"
#include "story_fixture.hpp"
#include "support/child_process.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using fixture::PlayerFolder;
using fixture::slurp;
using fixture::spit;

// Stands in for the application shell: keeps what it is handed, or refuses it.
class FakeShell : public PlayStarter {
 public:
  // Counts every call, refused ones too, so a test can tell whether the load reached the shell at
  // all.
  common::Status start_playing(Playthrough p) override {
    ++calls;
    if (refuse) return common::fail("sin pantalla");
    playing = std::move(p);
    return {};
  }
  int calls = 0;
  bool refuse = false;
  std::optional<Playthrough> playing;
};

// A story state of the fixture story standing on `node`, marked by `mark` in its variables.
StoryState state_at(std::string node, std::int64_t mark, std::string story_id = "vigil") {
  // Revision 3 is the fixture story's revision; mark distinguishes entries so their kept order can
  // be checked.
  StoryState s;
  s.story_id = std::move(story_id);
  s.story_revision = 3;
  s.node = std::move(node);
  s.variables = {{"mark", mark}};
  s.visited = {{"start", 1}};
  return s;
}

void put_save(const PlayerFolder& folder, const SaveFile& save) {
  fs::create_directories(folder.saves());
  spit(folder.continue_file(), common::json::write_pretty(save));
}

SaveFile save_of(StoryState state, std::vector<StoryState> rollback = {}) {
  // A save with the format text and schema 1 that the load accepts, carrying the given state and
  // rollback.
  return SaveFile{"tamsel-story-save", 1, 0, std::move(state), std::move(rollback)};
}

// Plays look, continue, vault with autosave on: a real continue.json at cliff with three
// rollback entries (start, hall, start).
Playthrough played() {
  // Choices 0, 0, 2 are look, continue and vault. Vault is locked, so play ends on cliff.
  auto p = new_playthrough();
  EXPECT_TRUE(p) << p.error().one_line();
  EXPECT_TRUE(restart_playthrough(*p));
  EXPECT_TRUE(choose(*p, 0));
  EXPECT_TRUE(choose(*p, 0));
  EXPECT_TRUE(choose(*p, 2));
  EXPECT_EQ(p->save_error, std::nullopt);
  return std::move(*p);
}

// The gallery file is removed first and the load writes it again from the restored state,
// unlocking the same two assets. Meanwhile continue.json is read but left byte for byte as it was.
TEST(LoadSavedGame, RestoresWhatWasPlayed) {
  PlayerFolder folder;
  const Playthrough original = played();
  const std::string file = slurp(folder.continue_file());
  fs::remove(folder.gallery_file());
  FakeShell shell;
  ASSERT_TRUE(load_saved_game(shell));
  ASSERT_TRUE(shell.playing);
  const Playthrough& p = *shell.playing;
  EXPECT_EQ(p.state, original.state);
  EXPECT_EQ(p.rollback, original.rollback);
  EXPECT_EQ(p.save_error, std::nullopt);
  EXPECT_TRUE(p.autosave);
  EXPECT_EQ(slurp(folder.continue_file()), file);  // read, never written back
  EXPECT_EQ(load_gallery_file(folder.gallery_file())->unlocked_assets,
            (common::OrderedSet{"cg_cliff", "cg_gate"}));
}

// Revision 4 removes hall (node 1), sends start's hall choices to crypt and adds omen with value
// 2. The load accepts the revision 3 save and stamps revision 4 on the state and every kept entry,
// adding omen to each. It keeps the history even though that names hall. Of the rollback (start,
// hall, start), the hall entry is dropped, leaving the start entries with 0 and 2 history entries.
TEST(LoadSavedGame, SaveOfAnotherRevisionWithEntriesThatNoLongerFit) {
  PlayerFolder folder;
  const Playthrough original = played();
  // Revision 4 drops the hall and declares a new variable.
  StoryDocument d = fixture::document();
  d.revision = 4;
  d.variables["omen"] = 2;
  d.nodes.erase(d.nodes.begin() + 1);
  for (ChoiceSpec& c : d.nodes[0].choices) {
    if (c.to == "hall") c.to = "crypt";
  }
  folder.write_story(d);

  FakeShell shell;
  ASSERT_TRUE(load_saved_game(shell));
  const Playthrough& p = *shell.playing;
  EXPECT_EQ(p.story.document.revision, 4u);
  EXPECT_EQ(p.state.node, "cliff");
  EXPECT_EQ(p.state.story_revision, 4u);
  EXPECT_EQ(p.state.variables.at("omen"), 2);
  EXPECT_EQ(p.state.history, original.state.history);
  ASSERT_EQ(p.rollback.size(), 2u);  // the entry standing on the hall is gone
  EXPECT_EQ(p.rollback[0].history.size(), 0u);
  EXPECT_EQ(p.rollback[1].history.size(), 2u);
  for (const StoryState& s : p.rollback) {
    EXPECT_EQ(s.node, "start");
    EXPECT_EQ(s.story_revision, 4u);
    EXPECT_EQ(s.variables.at("omen"), 2);
  }
}

// 200 fitting entries keep the newest 128, marks 72 to 199 (200 - 128 = 72), in saved order.
TEST(LoadSavedGame, KeepsTheNewest128ThatFitInSavedOrder) {
  PlayerFolder folder;
  std::vector<StoryState> rollback;
  for (int i = 0; i < 200; ++i) rollback.push_back(state_at("hall", i));
  put_save(folder, save_of(state_at("start", -1), rollback));
  FakeShell shell;
  ASSERT_TRUE(load_saved_game(shell));
  const auto& kept = shell.playing->rollback;
  ASSERT_EQ(kept.size(), 128u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].variables.at("mark"), static_cast<std::int64_t>(72 + i));
  }

  // Entries of another story, or on nodes the story lacks, drop out silently; the rest keep
  // their order, and only fitting entries count towards the 128.
  rollback.clear();
  // Cycling through a foreign story, hall and the unknown torre, only the 100 hall entries fit.
  // Those are marks 1, 4, ..., 298, which is fewer than 128, so all of them are kept and their
  // marks are 3i + 1.
  for (int i = 0; i < 300; ++i) {
    rollback.push_back(i % 3 == 0   ? state_at("start", i, "otra")
                       : i % 3 == 1 ? state_at("hall", i)
                                    : state_at("torre", i));
  }
  put_save(folder, save_of(state_at("start", -1), rollback));
  FakeShell again;
  ASSERT_TRUE(load_saved_game(again));
  const auto& fitted = again.playing->rollback;
  ASSERT_EQ(fitted.size(), 100u);
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    EXPECT_EQ(fitted[i].variables.at("mark"), static_cast<std::int64_t>(3 * i + 1));
  }
}

// Each case must fail before the shell is called, with the given error chain. The file's text must
// be unchanged, a FIFO must still be a FIFO, and no gallery may be written.
TEST(LoadSavedGame, RefusedSavesLeaveTheShellAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no file
    std::vector<std::string> chain;   // "@" stands for the save's path
    bool fifo = false;                // a FIFO with no writer in the save's place
  };
  const auto text_of = [](const SaveFile& s) { return common::json::write_pretty(s); };
  SaveFile schema2 = save_of(state_at("start", 0));
  schema2.schema = 2;
  SaveFile foreign = save_of(state_at("start", 0));
  foreign.format = "otro formato";
  const Case cases[] = {
      {"no file", std::nullopt, {"no se pudo leer el guardado @", std::strerror(ENOENT)}},
      {"truncated", text_of(save_of(state_at("start", 0))).substr(0, 30),
       {"guardado corrupto en @", "EOF while parsing a string at line 2 column 28"}},
      {"wrong type", R"({"format":"tamsel-story-save","schema":"1"})",
       {"guardado corrupto en @", "invalid type: string \"1\", expected u32 at line 1 column 42"}},
      {"schema 2", text_of(schema2), {"guardado incompatible: formato=tamsel-story-save schema=2"}},
      {"foreign format", text_of(foreign), {"guardado incompatible: formato=otro formato schema=1"}},
      {"another story", text_of(save_of(state_at("start", 0, "otra"))),
       {"el guardado pertenece a otra, no a vigil"}},
      {"node gone", text_of(save_of(state_at("torre", 0))),
       {"el guardado apunta a torre", "nodo inexistente: torre"}},
      // Opened as any file, it would wait for a writer for ever, and so would the game.
      {"fifo", std::nullopt, {"no se pudo leer el guardado @", "no es un archivo normal"}, true},
  };
  for (const auto& c : cases) {
    PlayerFolder folder;
    if (c.text || c.fifo) fs::create_directories(folder.saves());
    if (c.text) spit(folder.continue_file(), *c.text);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(folder.continue_file().c_str(), 0644), 0) << std::strerror(errno);
    }
    // In a child under a limit, so that a load that blocks fails the case instead of hanging.
    const auto got = ossivane::testing::report_from_child(
        [] {
          FakeShell shell;
          const auto r = load_saved_game(shell);
          std::string out = fmt::format("calls: {}\n", shell.calls);
          if (r) return out + "loaded\n";
          for (const std::string& part : r.error().chain()) out += part + "\n";
          return out;
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(got) << c.name << ": " << got.error();
    std::vector<std::string> chain = c.chain;
    // A trailing '@' in the first chain part is replaced by this folder's continue.json path.
    if (chain[0].ends_with('@')) chain[0].replace(chain[0].size() - 1, 1, folder.continue_file().string());
    std::string expected = "calls: 0\n";
    for (const std::string& part : chain) expected += part + "\n";
    EXPECT_EQ(*got, expected) << c.name;
    if (c.text) {
      EXPECT_EQ(slurp(folder.continue_file()), *c.text) << c.name;
    }
    if (c.fifo) {
      EXPECT_TRUE(fs::is_fifo(folder.continue_file())) << c.name;
    }
    EXPECT_FALSE(fs::exists(folder.gallery_file())) << c.name;
  }
}

// A save standing on the locked vault is moved to cliff, and visited still lists only start.
// Without playable_until the same save is refused and the shell is never called.
TEST(LoadSavedGame, SaveOnANodeThatIsNowLocked) {
  PlayerFolder folder;
  put_save(folder, save_of(state_at("vault", 0)));
  FakeShell shell;
  ASSERT_TRUE(load_saved_game(shell));
  EXPECT_EQ(shell.playing->state.node, "cliff");
  EXPECT_EQ(shell.playing->state.visited, (common::OrderedMap<std::uint32_t>{{"start", 1}}));

  StoryDocument d = fixture::document();
  d.release.playable_until.reset();
  folder.write_story(d);
  FakeShell strict;
  const auto r = load_saved_game(strict);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().one_line(), "el nodo vault está bloqueado en esta versión");
  EXPECT_EQ(strict.calls, 0);
}

// A corrupt gallery does not stop the load. Its message becomes save_error and the file keeps its
// "[" content.
TEST(LoadSavedGame, CorruptGalleryBecomesTheSaveError) {
  PlayerFolder folder;
  put_save(folder, save_of(state_at("start", 0)));
  spit(folder.gallery_file(), "[");
  FakeShell shell;
  ASSERT_TRUE(load_saved_game(shell));
  ASSERT_TRUE(shell.playing->save_error);
  EXPECT_TRUE(shell.playing->save_error->starts_with("galería corrupta en " +
                                                     folder.gallery_file().string() + ": "))
      << *shell.playing->save_error;
  EXPECT_EQ(slurp(folder.gallery_file()), "[");
}

// With --headless, autosave is off, so the load writes no gallery and reports no save error.
TEST(LoadSavedGame, WithoutAutosaveNothingIsWritten) {
  PlayerFolder folder(fixture::document(), {"ossivane", "--headless"});
  put_save(folder, save_of(state_at("start", 0)));
  FakeShell shell;
  ASSERT_TRUE(load_saved_game(shell));
  EXPECT_FALSE(shell.playing->autosave);
  EXPECT_EQ(shell.playing->save_error, std::nullopt);
  EXPECT_FALSE(fs::exists(folder.gallery_file()));
}

// The shell's refusal passes out after its one call. A broken story file fails before the shell is
// reached, with zero calls.
TEST(LoadSavedGame, ErrorsOfTheStoryAndOfTheShellPassOut) {
  PlayerFolder folder;
  put_save(folder, save_of(state_at("start", 0)));
  FakeShell refusing;
  refusing.refuse = true;
  EXPECT_EQ(load_saved_game(refusing).error().one_line(), "sin pantalla");
  EXPECT_EQ(refusing.calls, 1);

  spit(folder.story_file(), "{}");
  FakeShell shell;
  const auto r = load_saved_game(shell);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "JSON inválido en " + folder.story_file().string());
  EXPECT_EQ(shell.calls, 0);
}

// A folder in place of continue.json fails with the read message followed by EISDIR's text.
TEST(LoadSavedGame, SaveThatIsAFolder) {
  PlayerFolder folder;
  fs::create_directories(folder.continue_file());
  FakeShell shell;
  const auto r = load_saved_game(shell);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chain(),
            (std::vector<std::string>{"no se pudo leer el guardado " + folder.continue_file().string(),
                                      std::strerror(EISDIR)}));
}

}  // namespace
}  // namespace ossivane::story
