// The story tool modes, run end to end through the real executable on small stories.
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "../story/story_fixture.hpp"
#include "run_ossivane.hpp"
#include "story/catalog.hpp"
#include "story/image_plan.hpp"
#include "story/localization_keys.hpp"
#include "story/story_summary.hpp"
#include "story/story.hpp"
#include "story/storyboard.hpp"

namespace ossivane::app {
namespace {

using namespace ossivane::app::testing;
using story::StoryDocument;
namespace fixture = story::fixture;

// A valid story of one ending node.
StoryDocument single_node(std::string id, std::string node_id) {
  // Starts from the fixture document so its rooms, characters and title stay as they are; only the
  // id, release, start and node list are replaced.
  StoryDocument d = fixture::document();
  d.id = std::move(id);
  d.release = {};
  d.start = node_id;
  // The room must be one the fixture document defines ("cellar" is used elsewhere to make a story
  // invalid); the image-plan test expects "hall" and "cg_alpha" back for node alpha.
  story::NodeSpec n = fixture::node(node_id, "hall", "cg_" + node_id);
  // With no choices the lone node is marked as an ending; ValidationPassesAndNamesAMissingChoice
  // clears the flag when it gives the node a choice.
  n.ending = true;
  d.nodes = {n};
  return d;
}

// The exact text add_story writes, so every story file on disk is the pretty JSON of a
// StoryDocument.
std::string story_text(const StoryDocument& d) { return common::json::write_pretty(d); }

// A scratch folder as the current folder, a player folder that must stay empty, and stories.
class CliTest : public ::testing::Test {
 protected:
  // Returns an absolute path, but the child runs with work_ as its current folder, so tests may
  // also name a story by its bare file name.
  fs::path add_story(const std::string& name, const StoryDocument& d) {
    const fs::path p = work_ / name;
    spit(p, story_text(d));
    return p;
  }
  // std::map::merge keeps the key already present, so extra can add variables but cannot replace
  // the player's: an OSSIVANE_SETTINGS in extra would stay behind in extra and the player path
  // would win.
  RunResult run(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {},
                Streams streams = {}) {
    // The child gets only these variables and nothing inherited, which is why the game mode finds
    // no display.
    auto env = player_environment(player_.path());
    env.merge(extra);
    return run_ossivane(args, env, work_.path(), streams);
  }
  // Every run of a test must leave the player folder untouched: no settings, saves, gallery or
  // appdata written by any mode.
  void TearDown() override { EXPECT_EQ(listing(player_.path()), std::vector<std::string>{}); }

  // Current folder of every run; stories and exported files land here.
  ScratchDir work_;
  // Target of the player environment; checked empty in TearDown.
  ScratchDir player_;
};

TEST_F(CliTest, ImagePlanIsTheJsonAndOneLineBreak) {
  const fs::path a = add_story("a.json", single_node("aa", "alpha"));
  // The story is given as the path after the option, with no --story.
  const RunResult r = run({"--image-plan", a.string()});
  EXPECT_EQ(r.status, 0);
  // Standard error holds exactly the banner on success; the plan goes to standard output alone.
  EXPECT_EQ(r.err, kBanner);
  // Speaker, shot and description come from fixture::node; the printed JSON ends with a single
  // line break.
  EXPECT_EQ(r.out,
            "[\n"
            "  {\n"
            "    \"node\": \"alpha\",\n"
            "    \"room\": \"hall\",\n"
            "    \"speaker\": \"Guardiana\",\n"
            "    \"asset\": \"cg_alpha\",\n"
            "    \"status\": \"needed\",\n"
            "    \"shot\": \"plano\",\n"
            "    \"characters\": [],\n"
            "    \"description\": \"desc\"\n"
            "  }\n"
            "]\n");
}

TEST_F(CliTest, StorySourceIsThePathThenTheStoryOptionThenTheEnvironment) {
  const fs::path a = add_story("a.json", single_node("aa", "alpha"));
  const fs::path b = add_story("b.json", single_node("bb", "beta"));
  const fs::path c = add_story("c.json", single_node("cc", "gamma"));
  // Each story holds one node with its own name, so the name found in the output tells which
  // source was read.
  const std::map<std::string, std::string> env_c{{"OSSIVANE_STORY", c.string()}};
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string node;
  };
  // The order of the two options on the command line does not matter: a path after the mode beats
  // --story, which beats OSSIVANE_STORY.
  const Case cases[] = {
      {{"--image-plan", a.string(), "--story", b.string()}, env_c, "alpha"},
      {{"--story", b.string(), "--image-plan", a.string()}, env_c, "alpha"},
      {{"--image-plan", "--story", b.string()}, env_c, "beta"},
      {{"--image-plan"}, env_c, "gamma"},
      {{"--storyboard-md", "--story", b.string()}, env_c, "beta"},
      {{"--storyboard-md"}, env_c, "gamma"},
      {{"--export-storyboard", "o.md", "--story", b.string()}, env_c, "beta"},
      {{"--export-storyboard", "o.md"}, env_c, "gamma"},
      // Story validation reports the first node key the catalogues lack.
      {{"--validate-story", a.string(), "--story", b.string()}, env_c, "alpha"},
      {{"--validate-story", "--story", b.string()}, env_c, "beta"},
      {{"--validate-story"}, env_c, "gamma"},
  };
  for (const Case& k : cases) {
    const RunResult r = run(k.args, k.env);
    // The node name can surface in three places: standard output for the plan and storyboard,
    // standard error for a failed validation, and o.md for the export.
    const std::string text = r.out + r.err + slurp(work_ / "o.md");
    EXPECT_NE(text.find(k.node), std::string::npos) << fmt::format("{}", fmt::join(k.args, " "));
  }
}

TEST_F(CliTest, BuiltInStoryWhenNoSourceIsGiven) {
  // Parsed in process so the expected texts come from the same builders the executable uses.
  auto story = story::parse_story(story::embedded_story_document(), story::kEmbeddedStoryLabel);
  ASSERT_TRUE(story) << story.error().one_line();
  const RunResult plan = run({"--image-plan"});
  EXPECT_EQ(plan.status, 0);
  EXPECT_EQ(plan.err, kBanner);
  // The image plan is the written JSON plus one line break, while the storyboard below is compared
  // with no break added.
  EXPECT_EQ(plan.out, *story::write_image_plan_json(story::build_image_plan(*story)) + "\n");
  const RunResult board = run({"--storyboard-md"});
  EXPECT_EQ(board.status, 0);
  EXPECT_EQ(board.out, story::build_storyboard_markdown(*story));

  // The built-in story and the eleven catalogues agree.
  const auto keys = story::collect_localization_keys(*story);
  // The report is the summary JSON, a line break, then the localisation line counting the node and
  // choice keys collected from the story.
  const RunResult valid = run({"--validate-story"});
  EXPECT_EQ(valid.status, 0);
  EXPECT_EQ(valid.err, kBanner);
  EXPECT_EQ(valid.out, fmt::format("{}\nlocalización: 11 idiomas · {} escenas · {} decisiones\n",
                                   story::story_summary_json(story::build_story_summary(*story)),
                                   keys.node_keys.size(), keys.choice_keys.size()));
}

TEST_F(CliTest, StoryboardIsPrintedUnchanged) {
  StoryDocument d = fixture::document();
  const fs::path a = add_story("a.json", d);
  const RunResult r = run({"--storyboard-md", a.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner);
  EXPECT_EQ(r.out, story::build_storyboard_markdown(fixture::parse(d)));
  // The Markdown already ends in a separator and a blank line, and the tool adds nothing after it.
  EXPECT_TRUE(r.out.ends_with("---\n\n"));
}

TEST_F(CliTest, BadStoryFilesGiveTheirMessageChain) {
  // The text stops after 26 characters ({, "format", colon, space, "tamsel-story", comma), so the
  // parser hits EOF at column 26.
  spit(work_ / "broken.json", "{\"format\": \"tamsel-story\",");
  // This 14-character object is well-formed JSON, so the missing `schema` field is reported at its
  // last column, 14.
  spit(work_ / "wrong.json", "{\"format\":\"x\"}");
  StoryDocument no_room = single_node("aa", "alpha");
  // A room the fixture does not define makes the story parse but fail validation.
  no_room.nodes[0].room = "cellar";
  add_story("invalid.json", no_room);
  // A story valid in itself whose node alpha is in no catalogue; only validation checks
  // catalogues.
  add_story("plain.json", single_node("aa", "alpha"));
  // A folder with a story's name, so reading fails with "Is a directory".
  fs::create_directory(work_ / "folder.json");
  struct Case {
    std::string file;
    std::string report;
  };
  const Case cases[] = {
      {"missing.json",
       "Error: no se pudo leer la historia missing.json\n\nCaused by:\n    No such file or directory\n"},
      // Bytes that are not UTF-8 reach the file system unchanged and show as U+FFFD.
      {"\xff.json",
       "Error: no se pudo leer la historia \xEF\xBF\xBD.json\n\nCaused by:\n    No such file or "
       "directory\n"},
      {"folder.json",
       "Error: no se pudo leer la historia folder.json\n\nCaused by:\n    Is a directory\n"},
      {"broken.json",
       "Error: JSON inválido en broken.json\n\nCaused by:\n    EOF while parsing a value at line 1 "
       "column 26\n"},
      {"wrong.json",
       "Error: JSON inválido en wrong.json\n\nCaused by:\n    missing field `schema` at line 1 column "
       "14\n"},
      {"invalid.json",
       "Error: historia inválida en invalid.json\n\nCaused by:\n    node alpha usa cuarto "
       "inexistente: cellar\n"},
      // A story whose nodes no catalogue translates: an error without causes.
      {"plain.json", "Error: en carece del nodo alpha\n"},
  };
  for (const Case& c : cases) {
    for (const std::string option : {"--validate-story", "--image-plan", "--storyboard-md"}) {
      // The plan and storyboard modes accept plain.json, so only validation is expected to fail on
      // it.
      if (c.file == "plain.json" && option != "--validate-story") continue;
      const RunResult r = run({option, c.file});
      // Each failure writes nothing to standard output and the banner followed by the report to
      // standard error, with exit status 1.
      EXPECT_EQ(r.status, 1) << option << " " << c.file;
      EXPECT_EQ(r.out, "") << option << " " << c.file;
      EXPECT_EQ(r.err, std::string(kBanner) + c.report) << option << " " << c.file;
    }
    // The export and the headless route take the same story through --story.
    const RunResult r = run({"--export-storyboard", "out.md", "--story", c.file});
    // plain.json is skipped here too; keep it last in the table, since an export of it may leave
    // out.md behind for the exists check of any later case.
    if (c.file != "plain.json") {
      EXPECT_EQ(r.status, 1) << c.file;
      EXPECT_EQ(r.err, std::string(kBanner) + c.report) << c.file;
      // A story that fails to load must leave no output file.
      EXPECT_FALSE(fs::exists(work_ / "out.md")) << c.file;
    }
  }
}

// A node key that every non-Spanish catalogue holds, if the catalogues translate any node.
std::optional<std::string> node_key_in_every_catalogue() {
  // Empty until the first catalogue is read, meaning no key filter yet.
  std::optional<common::OrderedSet> common_keys;
  for (const story::Language l : story::kAllLanguages) {
    if (l == story::Language::Spanish) continue;
    auto catalog = story::load_catalog(l);
    // Any catalogue that fails to load means no key is known to be shared, and the calling test
    // skips.
    if (!catalog) return std::nullopt;
    common::OrderedSet keys;
    for (const auto& [k, v] : catalog->nodes) {
      // The first catalogue contributes all its node keys; each later one keeps only keys already
      // in the set, so {a,b,c} then {b,c,d} leaves {b,c}.
      if (!common_keys || common_keys->contains(k)) keys.insert(k);
    }
    common_keys = std::move(keys);
  }
  if (!common_keys || common_keys->empty()) return std::nullopt;
  // Whichever shared key the set yields first.
  return *common_keys->begin();
}

TEST_F(CliTest, ValidationPassesAndNamesAMissingChoice) {
  const auto key = node_key_in_every_catalogue();
  if (!key) GTEST_SKIP() << "the embedded catalogues translate no story node yet";
  // Naming the node after a key every catalogue translates lets validation pass.
  StoryDocument d = single_node("aa", *key);
  add_story("pass.json", d);
  const RunResult pass = run({"--validate-story", "pass.json"});
  EXPECT_EQ(pass.status, 0);
  EXPECT_EQ(pass.err, kBanner);
  // Title, revision, rooms and characters come from the fixture document; one node gives one scene
  // and one image brief, and no choices give 0 decisions.
  EXPECT_EQ(pass.out, fmt::format("{{\n"
                                  "  \"id\": \"aa\",\n"
                                  "  \"title\": \"Vigilia\",\n"
                                  "  \"revision\": 3,\n"
                                  "  \"rooms\": 2,\n"
                                  "  \"characters\": 1,\n"
                                  "  \"nodes\": 1,\n"
                                  "  \"image_briefs\": 1,\n"
                                  "  \"warnings\": []\n"
                                  "}}\n"
                                  "localización: 11 idiomas · 1 escenas · 0 decisiones\n"));

  d.nodes[0].ending = false;
  // The choice key is the node id, a dot and the choice id, as the error below shows; the choice
  // loops back to the same node.
  d.nodes[0].choices = {fixture::choice("zz_untranslated", "Otra vez", *key)};
  add_story("choice.json", d);
  const RunResult missing = run({"--validate-story", "choice.json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            fmt::format("{}Error: en carece de la selección {}.zz_untranslated\n", kBanner, *key));
}

// Validation reads its story once, so a story on a pipe gives the report it gives from a file;
// a closed standard input read by name is an empty story.
TEST_F(CliTest, ValidationReadsAStoryFromAPipe) {
  // The embedded story is the input here because it is known to validate against the catalogues.
  const std::string text(story::embedded_story_document());
  ASSERT_FALSE(text.empty());
  spit(work_ / "prologue.json", text);
  const RunResult from_file = run({"--validate-story", "prologue.json"});
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  ASSERT_NE(from_file.out.find("localización: 11 idiomas"), std::string::npos) << from_file.out;

  // A separate writer child fills the pipe; see run_ossivane.
  const Streams piped{.in = Stdin::Pipe, .input = text};
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  };
  // The same /dev/stdin reached as a path after the mode, through --story, and through
  // OSSIVANE_STORY.
  const Case cases[] = {
      {{"--validate-story", "/dev/stdin"}, {}},
      {{"--validate-story", "--story", "/dev/stdin"}, {}},
      {{"--validate-story"}, {{"OSSIVANE_STORY", "/dev/stdin"}}},
  };
  for (const Case& c : cases) {
    const std::string name = fmt::format("{}", fmt::join(c.args, " "));
    const RunResult r = run(c.args, c.env, piped);
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.err, kBanner) << name;
    EXPECT_EQ(r.out, from_file.out) << name;
  }

  // With standard input closed, the expected report is the JSON error for empty input, EOF at
  // column 0, not a read error.
  const RunResult closed = run({"--validate-story", "/dev/stdin"}, {}, {.in = Stdin::Closed});
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.out, "");
  EXPECT_EQ(closed.err, fmt::format("{}Error: JSON inválido en /dev/stdin\n\nCaused by:\n"
                                    "    EOF while parsing a value at line 1 column 0\n",
                                    kBanner));
}

TEST_F(CliTest, ExportWritesTheStoryboardCreatingItsFolders) {
  const StoryDocument d = fixture::document();
  const fs::path a = add_story("a.json", d);
  const std::string board = story::build_storyboard_markdown(fixture::parse(d));
  // A nested target whose folders do not exist yet, a bare name and a ./ prefix; standard output
  // repeats the target as given.
  for (const std::string target : {"out/dir/board.md", "board.md", "./flat.md"}) {
    const RunResult r = run({"--export-storyboard", target}, {{"OSSIVANE_STORY", a.string()}});
    EXPECT_EQ(r.status, 0) << target;
    EXPECT_EQ(r.err, kBanner) << target;
    EXPECT_EQ(r.out, fmt::format("storyboard Markdown: {}\n", target));
    EXPECT_EQ(slurp(work_ / target), board) << target;
  }
  // An existing file is replaced as a whole.
  spit(work_ / "board.md", std::string(board.size() * 2, 'x'));
  EXPECT_EQ(run({"--export-storyboard", "board.md"}, {{"OSSIVANE_STORY", a.string()}}).status, 0);
  EXPECT_EQ(slurp(work_ / "board.md"), board);
}

TEST_F(CliTest, ExportFailuresAreReported) {
  const fs::path a = add_story("a.json", fixture::document());
  // A file where the export would need a folder, so creating blocker/sub fails with "Not a
  // directory".
  spit(work_ / "blocker", "a file where a folder should be");
  fs::create_directory(work_ / "taken.md");
  const std::map<std::string, std::string> env{{"OSSIVANE_STORY", a.string()}};
  // A path that begins with "--" is read as a missing path, and no file of that name may be
  // written.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--export-storyboard"}, "Error: --export-storyboard requiere una ruta de salida\n"},
      {{"--export-storyboard", "--out.md"}, "Error: --export-storyboard requiere una ruta de salida\n"},
      {{"--export-storyboard", "blocker/sub/board.md"},
       "Error: no se pudo crear la carpeta blocker/sub\n\nCaused by:\n    Not a directory\n"},
      {{"--export-storyboard", "taken.md"},
       "Error: no se pudo escribir taken.md\n\nCaused by:\n    Is a directory\n"},
  };
  for (const auto& [args, report] : cases) {
    const RunResult r = run(args, env);
    // The last argument names the case in a failure message.
    EXPECT_EQ(r.status, 1) << args.back();
    EXPECT_EQ(r.out, "") << args.back();
    EXPECT_EQ(r.err, std::string(kBanner) + report) << args.back();
  }
  EXPECT_FALSE(fs::exists(work_ / "--out.md"));
}

TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailure) {
  const fs::path a = add_story("a.json", fixture::document());
  // Writing to /dev/full fails with ENOSPC, and to a closed descriptor with EBADF; both become the
  // same error with the system message as cause.
  const std::pair<Stdout, std::string> sinks[] = {{Stdout::Full, "No space left on device"},
                                                  {Stdout::Closed, "Bad file descriptor"}};
  // The export writes its confirmation line to standard output, so it fails on a bad sink too.
  const std::vector<std::string> modes[] = {
      {"--image-plan", a.string()},
      {"--storyboard-md", a.string()},
      {"--export-storyboard", "board.md", "--story", a.string()},
  };
  for (const auto& [sink, message] : sinks) {
    for (const auto& args : modes) {
      const RunResult r = run(args, {}, {.out = sink});
      EXPECT_EQ(r.status, 1) << args.front() << " " << message;
      EXPECT_EQ(r.err, fmt::format("{}Error: no se pudo escribir en la salida estándar\n\n"
                                   "Caused by:\n    {}\n",
                                   kBanner, message))
          << args.front();
    }
  }
}

TEST_F(CliTest, FirstOptionOfTheTableChoosesTheMode) {
  const fs::path a = add_story("a.json", single_node("aa", "alpha"));
  // The mode follows the table's order, not the arguments' order: --image-plan wins over
  // --capture-play and --headless before it.
  const RunResult plan = run({"--capture-play", "--headless", "--image-plan", a.string()});
  EXPECT_EQ(plan.status, 0);
  EXPECT_TRUE(plan.out.starts_with("[\n  {\n    \"node\": \"alpha\""));
  // --storyboard-md wins over --export-storyboard, so b.md must not be written.
  const RunResult board = run({"--headless", "--export-storyboard", "b.md", "--storyboard-md", a.string()});
  EXPECT_EQ(board.status, 0);
  EXPECT_TRUE(board.out.starts_with("# Vigilia — Guion y storyboard\n"));
  EXPECT_FALSE(fs::exists(work_ / "b.md"));
  // Only whole arguments count.
  const RunResult none = run({"--image-plan=x", "--IMAGE-PLAN"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
}

// Without any tool option the game opens its window; with no display to open it on, it ends
// at once with an error saying so (SDL's own words as the cause) and writes nothing.
TEST_F(CliTest, GameWithoutADisplayEndsWithTheNoDisplayError) {
  // Even a story path that does not exist is expected to give the display error.
  const std::vector<std::string> cases[] = {{}, {"--story", "x.json"}};
  for (const auto& args : cases) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with(kBanner)) << r.err;
    EXPECT_NE(r.err.find("Error: no hay pantalla\n\nCaused by:\n    "), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
  }
  // Nothing may be written in the current folder either.
  EXPECT_EQ(listing(work_.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace ossivane::app
