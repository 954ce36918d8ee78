/*
 * Tests the playthrough lifecycle. new_playthrough loads the story and stands at its start without
 * writing anything. restart_playthrough and choose move the state, push the earlier state onto a
 * bounded rollback and, while autosave is on, write continue.json and the gallery file. Each test
 * first builds a PlayerFolder, whose story, saves and gallery paths the checks read back;
 * started() and saved() wrap the common setup and the reading of the last save. A refused call is
 * checked to leave the state, the rollback, save_error and the save file exactly as they were.
 * Scene views and stat reading are checked against the fixture story's nodes.
 */
#include "story/playthrough.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "story/gallery_file.hpp"
#include "story/save_file.hpp"
#include "story_fixture.hpp"
#include "support/unprivileged.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using fixture::PlayerFolder;
using fixture::slurp;
using fixture::spit;

// Indices of the start node's visible choices while key is 0.
constexpr std::size_t kLook = 0, kDoor = 1, kVault = 2, kBlind = 3;

// Restarts as well as creating, so with autosave on a continue.json for the start node already
// exists when the test begins. It uses EXPECT rather than ASSERT because gtest's ASSERT macros
// only work in functions returning void.
Playthrough started() {
  auto p = new_playthrough();
  EXPECT_TRUE(p) << p.error().one_line();
  EXPECT_TRUE(restart_playthrough(*p));
  EXPECT_EQ(p->save_error, std::nullopt);
  return std::move(*p);
}

// Parses the continue file left by the last autosave, so a test can compare it with the live
// playthrough.
SaveFile saved(const PlayerFolder& folder) {
  auto save = read_save_file(slurp(folder.continue_file()));
  EXPECT_TRUE(save) << save.error().text();
  return std::move(*save);
}

// Creating a playthrough only reads: its state equals a fresh new_story_state, the rollback is
// empty and the saves folder is never created.
TEST(NewPlaythrough, StandsAtTheStartAndWritesNothing) {
  PlayerFolder folder;
  auto p = new_playthrough();
  ASSERT_TRUE(p) << p.error().one_line();
  EXPECT_EQ(p->story.document.id, "vigil");
  EXPECT_EQ(p->state, *new_story_state(p->story));
  EXPECT_TRUE(p->rollback.empty());
  EXPECT_EQ(p->save_error, std::nullopt);
  EXPECT_TRUE(p->autosave);
  EXPECT_FALSE(fs::exists(folder.saves()));
}

// With the story file removed, creation fails with the read message naming the story path.
TEST(NewPlaythrough, StoryErrorPassesOut) {
  PlayerFolder folder;
  fs::remove(folder.story_file());
  const auto p = new_playthrough();
  ASSERT_FALSE(p);
  EXPECT_EQ(p.error().message(), "no se pudo leer la historia " + folder.story_file().string());
}

// Only exact, case-sensitive flags turn autosave off, and any argument position counts, including
// the first one, which holds the program path. So "--Headless", "--headless=1" and "-capture"
// leave autosave on.
TEST(NewPlaythrough, ToolAndCaptureArgumentsTurnAutosaveOff) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"ossivane"}, true},
      {{"ossivane", "--headless"}, false},
      {{"ossivane", "--image-plan"}, false},
      {{"ossivane", "--storyboard-md"}, false},
      {{"ossivane", "--validate-story"}, false},
      {{"ossivane", "--capture"}, false},
      {{"ossivane", "--capture-title", "out.png"}, false},
      {{"--capture-tool"}, false},  // the program's own path counts too
      {{"ossivane", "--Headless"}, true},
      {{"ossivane", "--headless=1"}, true},
      {{"ossivane", "-capture"}, true},
  };
  for (const auto& [args, autosave] : cases) {
    PlayerFolder folder(fixture::document(), args);
    const auto p = new_playthrough();
    ASSERT_TRUE(p) << p.error().one_line();
    EXPECT_EQ(p->autosave, autosave) << fmt::format("{}", fmt::join(args, " "));
  }
}

// The story file is spoiled after start, so the restart only succeeds if it reuses p.story rather
// than reading the file again. The written save has start visited once, and the gallery unlocks
// cg_gate, the asset start shows.
TEST(RestartPlaythrough, WritesTheStartStateWithTheSameStory) {
  PlayerFolder folder;
  Playthrough p = started();
  ASSERT_TRUE(choose(p, kLook));
  spit(folder.story_file(), "not a story any more");  // a restart does not reload
  ASSERT_TRUE(restart_playthrough(p));
  EXPECT_EQ(p.state.node, "start");
  EXPECT_TRUE(p.state.history.empty());
  EXPECT_TRUE(p.rollback.empty());
  const SaveFile save = saved(folder);
  EXPECT_EQ(save.state, p.state);
  EXPECT_TRUE(save.rollback.empty());
  EXPECT_EQ(save.state.visited, (common::OrderedMap<std::uint32_t>{{"start", 1}}));
  EXPECT_EQ(load_gallery_file(folder.gallery_file())->unlocked_assets, (common::OrderedSet{"cg_gate"}));
}

// Pointing the document's start at an unknown id makes the restart fail. The state, the single
// rollback entry left by the look choice and the save file all stay as they were.
TEST(RestartPlaythrough, FailureChangesNothing) {
  PlayerFolder folder;
  Playthrough p = started();
  ASSERT_TRUE(choose(p, kLook));
  const StoryState state = p.state;
  const std::string file = slurp(folder.continue_file());
  p.story.document.start = "missing";
  const auto r = restart_playthrough(p);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().one_line(), "nodo inexistente: missing");
  EXPECT_EQ(p.state, state);
  EXPECT_EQ(p.rollback.size(), 1u);
  EXPECT_EQ(slurp(folder.continue_file()), file);
}

// start offers five choices, one of them hidden, so the visible indices run 0 to 3 and index 4 is
// already out of range. A disabled choice reports its own reason text, or a generic message when
// it has none.
TEST(Choose, RefusalsChangeNothing) {
  struct Case {
    const char* node;
    std::size_t index;
    std::string message;
  };
  const Case cases[] = {
      {"start", 4, "decisión 4 fuera de rango en start"},  // the hidden choice does not count
      {"start", 99, "decisión 99 fuera de rango en start"},
      {"start", kDoor, "decisión door deshabilitada: Necesitas la llave"},
      {"start", kBlind, "decisión blind deshabilitada: condición no cumplida"},
      {"finale", 0, "el nodo finale ya es un final"},
      {"cliff", 0, "el nodo cliff ya es un final"},  // playable_until, although it lists choices
      {"torre", 0, "nodo inexistente: torre"},
  };
  for (const auto& c : cases) {
    PlayerFolder folder;
    Playthrough p = started();
    ASSERT_TRUE(choose(p, kLook));
    // The node is set directly, bypassing choose, to reach endings and unknown ids. save_error is
    // set to "kept" to show that a refusal leaves it alone rather than clearing it.
    p.state.node = c.node;
    p.save_error = "kept";
    const StoryState state = p.state;
    const auto rollback = p.rollback;
    const std::string file = slurp(folder.continue_file());
    const auto r = choose(p, c.index);
    ASSERT_FALSE(r) << c.node << " " << c.index;
    EXPECT_EQ(r.error().one_line(), c.message);
    EXPECT_EQ(p.state, state) << c.message;
    EXPECT_EQ(p.rollback, rollback) << c.message;
    EXPECT_EQ(p.save_error, "kept") << c.message;
    EXPECT_EQ(slurp(folder.continue_file()), file) << c.message;
  }
}

// Traces look, continue, vault. Look goes to hall with devotion 2, and continue returns to start.
// Start's entry effect runs again (hunger 2) but its first-visit effect does not (fear stays 1).
// Vault is locked, so the choice lands on cliff, the release's playable_until node, and applies
// decree 9. Three choices give three history entries and three rollback snapshots. The first
// snapshot is the state before look, and the gallery gains cg_cliff.
TEST(Choose, EffectsHistorySnapshotAndSave) {
  PlayerFolder folder;
  Playthrough p = started();
  const StoryState before = p.state;
  ASSERT_TRUE(choose(p, kLook));
  EXPECT_EQ(p.state.node, "hall");
  EXPECT_EQ(p.state.variables.at("devotion"), 2);
  EXPECT_EQ(p.state.history, (std::vector<HistoryEntry>{{"start", "look"}}));
  EXPECT_EQ(p.rollback, std::vector<StoryState>{before});

  ASSERT_TRUE(choose(p, 0));  // hall's continue choice
  EXPECT_EQ(p.state.node, "start");
  EXPECT_EQ(p.state.history.back(), (HistoryEntry{"hall", "continue"}));
  EXPECT_EQ(p.state.variables.at("hunger"), 2);  // start's entry effect ran again
  EXPECT_EQ(p.state.variables.at("fear"), 1);    // its first-visit effect did not

  ASSERT_TRUE(choose(p, kVault));  // locked: entered as the release's last node
  EXPECT_EQ(p.state.node, "cliff");
  EXPECT_EQ(p.state.variables.at("decree"), 9);
  EXPECT_EQ(p.state.history.back(), (HistoryEntry{"start", "vault"}));

  const SaveFile save = saved(folder);
  EXPECT_EQ(save.state, p.state);
  EXPECT_EQ(save.state.history.size(), 3u);
  ASSERT_EQ(save.rollback.size(), 3u);
  EXPECT_EQ(save.rollback, p.rollback);
  EXPECT_EQ(save.rollback.front(), before);
  EXPECT_EQ(p.save_error, std::nullopt);
  EXPECT_EQ(load_gallery_file(folder.gallery_file())->unlocked_assets,
            (common::OrderedSet{"cg_cliff", "cg_gate"}));
}

// Without playable_until, a locked target has nowhere to land, so the choice is refused. It is
// tried twice to show that the first refusal leaves nothing behind that would change the second.
TEST(Choose, TargetThatCannotBeEnteredLeavesEverythingAsBefore) {
  StoryDocument d = fixture::document();
  d.release.playable_until.reset();
  PlayerFolder folder(d);
  Playthrough p = started();
  ASSERT_TRUE(choose(p, kLook));
  ASSERT_TRUE(choose(p, 0));
  const StoryState state = p.state;
  const auto rollback = p.rollback;
  const std::string file = slurp(folder.continue_file());
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto r = choose(p, kVault);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().one_line(), "el nodo vault está bloqueado en esta versión");
    EXPECT_EQ(p.state, state);  // no effects, no history entry, however often it is tried
    EXPECT_EQ(p.rollback, rollback);
    EXPECT_EQ(slurp(folder.continue_file()), file);
  }
}

// Autosave is off to avoid 129 file writes. Index 0 alternates look and continue. The 129 choices
// push 129 snapshots; only the newest 128 are kept, so before[0] is dropped, the front is
// before[1] and the back is before[128].
TEST(Choose, RollbackKeepsTheLatest128) {
  PlayerFolder folder;
  Playthrough p = started();
  p.autosave = false;
  std::vector<StoryState> before;
  for (int i = 0; i < 129; ++i) {
    before.push_back(p.state);
    ASSERT_TRUE(choose(p, 0)) << i;  // look, continue, look, ...
  }
  ASSERT_EQ(p.rollback.size(), kRollbackLimit);
  EXPECT_EQ(p.rollback.front(), before[1]);
  EXPECT_EQ(p.rollback.back(), before[128]);
  EXPECT_EQ(p.state.history.size(), 129u);  // history is never trimmed
}

// Even without writing, a successful restart or choice resets save_error to nullopt.
TEST(Persist, AutosaveOffWritesNothingAndClearsTheError) {
  PlayerFolder folder;
  auto made = new_playthrough();
  ASSERT_TRUE(made);
  Playthrough p = std::move(*made);
  p.autosave = false;
  p.save_error = "old";
  ASSERT_TRUE(restart_playthrough(p));
  EXPECT_EQ(p.save_error, std::nullopt);
  p.save_error = "old";
  ASSERT_TRUE(choose(p, kLook));
  EXPECT_EQ(p.save_error, std::nullopt);
  EXPECT_FALSE(fs::exists(folder.saves()));
}

// OSSIVANE_GALLERY moves the gallery into its own folder so it can fail apart from the save. A
// folder at continue.json makes the replace fail with EISDIR. A "{}" gallery lacks its format
// field, so reading it fails. When both fail, save_error holds the save's message.
TEST(Persist, WhichErrorIsKept) {
  struct Case {
    const char* name;
    bool save_fails, gallery_fails;
  };
  const Case cases[] = {
      {"both succeed", false, false},
      {"save fails", true, false},
      {"gallery fails", false, true},
      {"both fail", true, true},
  };
  for (const auto& c : cases) {
    PlayerFolder folder;
    const fs::path gallery = folder.saves().parent_path() / "g" / "gallery.json";
    folder.process().set("OSSIVANE_GALLERY", gallery.native());
    fs::create_directories(gallery.parent_path());
    fs::create_directories(folder.saves());
    if (c.save_fails) fs::create_directories(folder.continue_file());
    if (c.gallery_fails) spit(gallery, "{}");
    Playthrough p = *new_playthrough();
    p.save_error = "stale";
    persist_playthrough(p);
    const std::string save_error =
        "no se pudo reemplazar " + folder.continue_file().string() + ": " + strerror(EISDIR);
    const std::string gallery_error =
        "galería corrupta en " + gallery.string() + ": missing field `format` at line 1 column 2";
    // The save failure takes precedence, then the gallery failure; with neither, the stale "stale"
    // text must have been cleared.
    const auto expected = c.save_fails      ? std::optional(save_error)
                          : c.gallery_fails ? std::optional(gallery_error)
                                            : std::nullopt;
    EXPECT_EQ(p.save_error, expected) << c.name;
    // The gallery is attempted even after a failed save.
    EXPECT_EQ(fs::is_regular_file(gallery) && slurp(gallery) != "{}", !c.gallery_fails) << c.name;
  }
}

// A folder at continue.json.tmp makes the write fail, yet choose still succeeds and moves to hall.
// The message names the temporary path, and continue.json keeps its earlier bytes because no
// rename took place.
TEST(Persist, FailedAutosaveKeepsThePreviousSave) {
  PlayerFolder folder;
  Playthrough p = started();
  const std::string previous = slurp(folder.continue_file());
  // A folder squatting on the temporary name makes the write fail before any rename.
  fs::create_directories(folder.saves() / "continue.json.tmp");
  ASSERT_TRUE(choose(p, kLook));  // the choice itself stands
  EXPECT_EQ(p.state.node, "hall");
  ASSERT_TRUE(p.save_error);
  EXPECT_TRUE(p.save_error->starts_with("no se pudo escribir " +
                                        (folder.saves() / "continue.json.tmp").string() + ": "))
      << *p.save_error;
  EXPECT_EQ(slurp(folder.continue_file()), previous);
}

// A regular file named blocker stands where a folder is needed, so creating blocker/saves fails
// and the message names that path.
TEST(Persist, MissingFolderThatCannotBeMade) {
  PlayerFolder folder;
  const fs::path blocker = folder.saves().parent_path() / "blocker";
  spit(blocker, "file");
  folder.process().set("OSSIVANE_SAVES", (blocker / "saves").native());
  Playthrough p = *new_playthrough();
  persist_playthrough(p);
  ASSERT_TRUE(p.save_error);
  EXPECT_TRUE(p.save_error->starts_with("no se pudo crear " + (blocker / "saves").string() + ": "))
      << *p.save_error;
}

// The choice is made as an unprivileged user, even when the tests run as root, so the saves
// folder's own permissions refuse the autosave.
TEST(Persist, ReadOnlyFolderKeepsThePreviousSave) {
  PlayerFolder folder;
  // A scratch folder owned by the unprivileged user, so the permission change below binds even
  // when the tests run as root.
  ossivane::testing::UnprivilegedScratch player;
  ASSERT_FALSE(player.path().empty()) << "no scratch folder";
  const fs::path saves = player / "saves";
  folder.process().set("OSSIVANE_SAVES", saves.native());
  Playthrough p = started();
  const std::string previous = slurp(saves / "continue.json");
  const std::string gallery = slurp(saves / "gallery.json");
  ASSERT_NE(previous, "");
  ASSERT_NE(gallery, "");
  // Read and search only: creating continue.json.tmp inside saves then fails with EACCES, while
  // the existing files stay readable.
  fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
  // The choice runs as the unprivileged user, and its outcome comes back as one line of text that
  // is compared after the permissions are restored.
  const ossivane::testing::StepReport step = player.run([&] {
    if (auto r = choose(p, kLook); !r) return "choice failed: " + r.error().one_line();
    return fmt::format("at {}, autosave: {}", p.state.node, p.save_error.value_or("saved"));
  });
  // Write permission is restored before a possible skip, so the folder can still be cleaned up
  // afterwards.
  fs::permissions(saves, fs::perms::owner_all);
  if (step.skipped) GTEST_SKIP() << *step.skipped;
  EXPECT_EQ(step.text, fmt::format("at hall, autosave: no se pudo escribir {}: {}",
                                   (saves / "continue.json.tmp").string(), std::strerror(EACCES)));
  EXPECT_EQ(slurp(saves / "continue.json"), previous);
  EXPECT_EQ(slurp(saves / "gallery.json"), gallery);
}

// The start view resolves room and speaker names and lists only the visible choices. door is
// disabled with its reason, blind is disabled without one, and the hidden choice is absent. crypt
// has an empty asset text and no HUD. Both endings show no choices, cliff included even though it
// lists some.
TEST(SceneView, FromTheCurrentNode) {
  PlayerFolder folder;
  Playthrough p = *new_playthrough();
  auto view = build_scene_view(p);
  ASSERT_TRUE(view) << view.error().one_line();
  EXPECT_EQ(view->node_id, "start");
  EXPECT_EQ(view->room_id, "hall");
  EXPECT_EQ(view->room_name, "Gran salón");
  EXPECT_EQ(view->background, "bg_hall");
  EXPECT_EQ(view->speaker_id, "warden");
  EXPECT_EQ(view->speaker_name, "Guardiana");
  EXPECT_EQ(view->text, "Texto de start");
  EXPECT_EQ(view->visual_asset, "cg_gate");
  EXPECT_FALSE(view->ending);
  EXPECT_TRUE(view->show_hud);
  EXPECT_EQ(view->choices, (std::vector<SceneChoice>{
                               {"look", "Mirar", std::nullopt, true},
                               {"door", "Puerta", "Necesitas la llave", false},
                               {"vault", "Bóveda", std::nullopt, true},
                               {"blind", "A ciegas", std::nullopt, false},
                           }));

  p.state.node = "crypt";
  view = build_scene_view(p);
  EXPECT_EQ(view->visual_asset, std::nullopt);  // an empty asset text shows nothing
  EXPECT_FALSE(view->show_hud);
  EXPECT_EQ(view->choices, (std::vector<SceneChoice>{{"continue", "Bajar", std::nullopt, true}}));

  for (const char* ending : {"cliff", "finale"}) {
    p.state.node = ending;
    view = build_scene_view(p);
    EXPECT_TRUE(view->ending) << ending;
    EXPECT_TRUE(view->choices.empty()) << ending;
  }
}

// An unknown speaker id is shown as its own name, while an unknown room or node fails the whole
// view.
TEST(SceneView, SpeakerFallbackAndLookupErrors) {
  PlayerFolder folder;
  Playthrough p = *new_playthrough();
  p.story.document.nodes[0].speaker = "ghost";
  EXPECT_EQ(build_scene_view(p)->speaker_name, "ghost");
  p.story.document.nodes[0].room = "attic";
  EXPECT_EQ(build_scene_view(p).error().one_line(), "cuarto inexistente: attic");
  p.state.node = "torre";
  EXPECT_EQ(build_scene_view(p).error().one_line(), "nodo inexistente: torre");
}

// With no variables every stat is zero. Only the five exact names count, in the order fear 3,
// devotion 2, dignity 5, hunger -4, decree 9; "Fear" and "key" are ignored.
TEST(ReadStats, FiveNamesOrZero) {
  EXPECT_EQ(*read_stats({}), (StoryStats{0, 0, 0, 0, 0}));
  EXPECT_EQ(*read_stats({{"hunger", -4}, {"fear", 3}, {"decree", 9}, {"key", 7}, {"Fear", 1},
                         {"devotion", 2}, {"dignity", 5}}),
            (StoryStats{3, 2, 5, -4, 9}));
}

}  // namespace
}  // namespace ossivane::story
