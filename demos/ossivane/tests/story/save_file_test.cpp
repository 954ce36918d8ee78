/*
 * Tests the save file: the clock conversion used for saved_at, the exact text write_save_file puts
 * in the continue file, what read_save_file accepts and the reports it gives, and
 * has_valid_continue_save's verdict. Each test works inside a fixture PlayerFolder, writes with
 * spit and reads back with slurp. A FakeWallClock pins saved_at so the output can be compared byte
 * for byte. read_save_file does not check format or schema; has_valid_continue_save checks those
 * and also the state's story id and node against the loaded story.
 */
#include "story/save_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/clock.hpp"
#include "story/playthrough.hpp"
#include "story_fixture.hpp"

namespace ossivane::story {
namespace {

using fixture::PlayerFolder;
using fixture::slurp;
using fixture::spit;
using platform::kUnixEpochIn100ns;

// The number of 100-nanosecond ticks in one second.
constexpr std::uint64_t kSecond = 10000000;

// A playthrough standing on the fixture story's start, with autosave turned off.
Playthrough quiet_playthrough() {
  Playthrough p;
  p.story = fixture::story();
  p.state = *new_story_state(p.story);
  p.autosave = false;
  return p;
}

TEST(SaveClock, WholeSecondsSince1970) {
  // Ticks before the Unix epoch give 0, and partial seconds are cut off. For example, epoch +
  // 1700000000 s + 9999999 ticks gives 1700000000. The uint64 maximum converts without overflow.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {0, 0},
      {kUnixEpochIn100ns - 1, 0},
      {kUnixEpochIn100ns, 0},
      {kUnixEpochIn100ns + kSecond - 1, 0},
      {kUnixEpochIn100ns + kSecond, 1},
      {kUnixEpochIn100ns + 1700000000 * kSecond + 9999999, 1700000000},
      {std::numeric_limits<std::uint64_t>::max(),
       (std::numeric_limits<std::uint64_t>::max() - kUnixEpochIn100ns) / kSecond},
  };
  for (const auto& [t, seconds] : cases) EXPECT_EQ(platform::unix_seconds_from_100ns(t), seconds) << t;
  // The real clock is after 2020 and counts from 1601.
  EXPECT_GT(platform::unix_seconds_from_100ns(platform::wall_clock_100ns()), 1577836800u);
}

// The expected file after choosing look from start. The state is on hall with devotion 2 from the
// choice's effect and hall visited once, and rollback holds the state from before the choice. Keys
// are sorted, indentation is two spaces, and there is no final newline.
constexpr std::string_view kGoldenAfterOneChoice = R"({
  "format": "tamsel-story-save",
  "schema": 1,
  "saved_at": 1700000000,
  "state": {
    "story_id": "vigil",
    "story_revision": 3,
    "node": "hall",
    "variables": {
      "decree": 0,
      "devotion": 2,
      "dignity": 5,
      "fear": 1,
      "hunger": 1,
      "key": 0
    },
    "visited": {
      "hall": 1,
      "start": 1
    },
    "history": [
      {
        "node": "start",
        "choice": "look"
      }
    ]
  },
  "rollback": [
    {
      "story_id": "vigil",
      "story_revision": 3,
      "node": "start",
      "variables": {
        "decree": 0,
        "devotion": 0,
        "dignity": 5,
        "fear": 1,
        "hunger": 1,
        "key": 0
      },
      "visited": {
        "start": 1
      },
      "history": []
    }
  ]
})";

TEST(WriteSaveFile, GoldenText) {
  PlayerFolder folder;
  platform::FakeWallClock clock(kUnixEpochIn100ns + 1700000000 * kSecond + 9999999);
  Playthrough p = quiet_playthrough();
  // Choice 0 is the first visible choice at start, which is look.
  ASSERT_TRUE(choose(p, 0));
  ASSERT_TRUE(write_save_file(p));
  EXPECT_EQ(slurp(folder.continue_file()), kGoldenAfterOneChoice);
  // The same playthrough written again gives the same bytes.
  ASSERT_TRUE(write_save_file(p));
  // Writing the same playthrough a second time must give identical bytes, so the output may not
  // depend on map order or any other varying input.
  EXPECT_EQ(slurp(folder.continue_file()), kGoldenAfterOneChoice);
  // And it reads back as what was written.
  const auto back = read_save_file(kGoldenAfterOneChoice);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(back->state, p.state);
  EXPECT_EQ(back->rollback, p.rollback);
  // saved_at reads back as the whole-second value the fake clock gave, with the sub-second ticks
  // dropped.
  EXPECT_EQ(back->saved_at, 1700000000u);
}

TEST(WriteSaveFile, KeysComeOutSortedAndEscaped) {
  PlayerFolder folder;
  platform::FakeWallClock clock(kUnixEpochIn100ns);
  // Variables arrive out of order and with a quote, a tab and a control character in one key, and
  // a backslash in a visited key.
  auto save = read_save_file(
      R"({"format":"tamsel-story-save","schema":1,"saved_at":0,)"
      R"("state":{"story_id":"vigil","story_revision":3,"node":"start",)"
      R"("variables":{"b":-2,"a":1,"q\"t\tn\u0001":3},"visited":{"z\\":1}}})");
  ASSERT_TRUE(save) << save.error().text();
  Playthrough p = quiet_playthrough();
  p.state = save->state;
  ASSERT_TRUE(write_save_file(p));
  const std::string text = slurp(folder.continue_file());
  EXPECT_NE(text.find("      \"a\": 1,\n      \"b\": -2,\n      \"q\\\"t\\tn\\u0001\": 3\n"),
            std::string::npos)
      << text;
  // The backslash in the visited key comes out doubled.
  EXPECT_NE(text.find("\"z\\\\\": 1"), std::string::npos) << text;
}

TEST(WriteSaveFile, FailureNamesThePath) {
  PlayerFolder folder;
  // A plain file where the saves folder should be makes folder creation fail, and the error
  // message names that path.
  spit(folder.saves(), "a file where the folder should be");
  Playthrough p = quiet_playthrough();
  const auto r = write_save_file(p);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no se pudo crear " + folder.saves().string());
}

// A minimal save around one state text.
std::string save_with_state(std::string_view state, std::string_view rest = "") {
  // Doubled braces are literal braces for fmt. rest is spliced in after the state, so it must
  // start with its own comma.
  return fmt::format(R"({{"format":"tamsel-story-save","schema":1,"saved_at":5,"state":{}{}}})",
                     state, rest);
}
// The smallest state read_save_file accepts: visited and history are absent.
constexpr std::string_view kState =
    R"({"story_id":"vigil","story_revision":3,"node":"start","variables":{}})";

TEST(ReadSaveFile, AcceptedForms) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The reader is lenient in several ways. Members may come in any order. Unknown keys inside
  // states and history entries are skipped, even repeated ones. Positional arrays stand for
  // objects. saved_at may be the full u64 range. Surrounding whitespace is allowed, and format and
  // schema are not checked.
  const Case cases[] = {
      {"members in another order",
       std::string(R"({"state":)") + std::string(kState) +
           R"(,"rollback":[],"saved_at":5,"schema":1,"format":"tamsel-story-save"})"},
      {"unknown keys inside states and history entries",
       save_with_state(R"({"x":[1,{"y":null}],"story_id":"vigil","story_revision":3,"node":"start",)"
                       R"("variables":{},"history":[{"node":"a","why":1,"choice":"b","why":2}]})",
                       std::string(R"(,"rollback":[{"extra":true,)") + std::string(kState.substr(1)) + "]")},
      {"positional forms",
       R"(["tamsel-story-save",1,5,["vigil",3,"start",{},{},[["a","b"]]],[["vigil",3,"start",{}]]])"},
      {"largest saved_at",
       R"({"format":"tamsel-story-save","schema":1,"saved_at":18446744073709551615,"state":)" +
           std::string(kState) + "}"},
      {"blanks around", " \n\t" + save_with_state(kState) + "\r\n "},
      {"foreign format and schema still read",
       R"({"format":"Tamsel-Story-Save ","schema":2,"saved_at":5,"state":)" + std::string(kState) + "}"},
  };
  for (const auto& c : cases) {
    const auto r = read_save_file(c.text);
    EXPECT_TRUE(r) << c.name << ": " << (r ? "" : r.error().text());
  }
}

// rollback, visited and history default to empty when absent. A repeated variable key keeps the
// last value, so a ends as 2.
TEST(ReadSaveFile, DefaultsAndRepeatedMapKeys) {
  const auto r = read_save_file(save_with_state(
      R"({"story_id":"vigil","story_revision":3,"node":"start","variables":{"a":1,"a":2}})"));
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_TRUE(r->rollback.empty());
  EXPECT_TRUE(r->state.visited.empty());
  EXPECT_TRUE(r->state.history.empty());
  EXPECT_EQ(r->state.variables.at("a"), 2);
}

TEST(ReadSaveFile, Refused) {
  struct Case {
    const char* name;
    std::string text;
    std::string report;
  };
  const std::string st(kState);
  // The reader is strict in other ways. An unknown top-level key is refused, though unknown keys
  // inside a state are not. So are a repeated declared field and null where a map, sequence or
  // state is expected. A fault inside a skipped value, including nesting past the limit, also
  // fails. One bad rollback entry fails the whole read. A leading byte-order mark is not accepted.
  const Case cases[] = {
      {"unknown top-level key", save_with_state(kState, R"(,"extra":1)"),
       "unknown field `extra`, expected one of `format`, `schema`, `saved_at`, `state`, `rollback`"},
      {"no saved_at", R"({"format":"tamsel-story-save","schema":1,"state":)" + st + "}",
       "missing field `saved_at`"},
      {"negative saved_at", R"({"format":"f","schema":1,"saved_at":-1,"state":)" + st + "}",
       "invalid value: integer `-1`, expected u64"},
      {"fractional saved_at", R"({"format":"f","schema":1,"saved_at":1.5,"state":)" + st + "}",
       "invalid type: floating point `1.5`, expected u64"},
      {"visit count too large",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"s","variables":{},"visited":{"s":4294967296}})"),
       "invalid value: integer `4294967296`, expected u32"},
      {"negative visit count",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"s","variables":{},"visited":{"s":-1}})"),
       "invalid value: integer `-1`, expected u32"},
      {"null rollback", save_with_state(kState, R"(,"rollback":null)"),
       "invalid type: null, expected a sequence"},
      {"null state", save_with_state("null"), "invalid type: null, expected struct StoryState"},
      {"null variables",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"s","variables":null})"),
       "invalid type: null, expected a map"},
      {"null history",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"s","variables":{},"history":null})"),
       "invalid type: null, expected a sequence"},
      {"declared key twice in a state",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"s","node":"t","variables":{}})"),
       "duplicate field `node`"},
      {"state without variables",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"s"})"),
       "missing field `variables`"},
      {"history entry without choice",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"s","variables":{},"history":[{"node":"a"}]})"),
       "missing field `choice`"},
      {"syntax fault inside a skipped value",
       save_with_state(R"({"junk":[1,,2],"story_id":"vigil","story_revision":3,"node":"s","variables":{}})"),
       "expected value"},
      {"nesting too deep inside a skipped value",
       save_with_state("{\"junk\":" + std::string(300, '[') + std::string(300, ']') +
                       R"(,"story_id":"vigil","story_revision":3,"node":"s","variables":{}})"),
       "recursion limit exceeded"},
      {"fault in a rollback entry fails the whole reading",
       save_with_state(kState, R"(,"rollback":[)" + st + R"(,{"story_id":"vigil"}])"),
       "missing field `story_revision`"},
      {"byte-order mark", "\xEF\xBB\xBF" + save_with_state(kState), "expected value"},
      {"empty file", "", "EOF while parsing a value"},
      {"only blanks", "  \n ", "EOF while parsing a value"},
      {"truncated", save_with_state(kState).substr(0, 40), "EOF while parsing an object"},
      {"trailing bytes", save_with_state(kState) + "x", "trailing characters"},
  };
  for (const auto& c : cases) {
    const auto r = read_save_file(c.text);
    ASSERT_FALSE(r) << c.name;
    // The report text is compared exactly. text() is streamed only to show more detail when a row
    // fails.
    EXPECT_EQ(r.error().report, c.report) << c.name << ": " << r.error().text();
  }
}

TEST(HasValidContinueSave, Table) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file at all
    bool valid;
  };
  const std::string st(kState);
  const std::string other_story =
      R"({"story_id":"otra","story_revision":3,"node":"start","variables":{}})";
  // Only the main state is checked against the story, not rollback entries. An older revision is
  // accepted. format must match exactly, with no trailing blank and no case difference, and schema
  // must be 1.
  const Case cases[] = {
      {"no file", "", false},
      {"this story", save_with_state(kState), true},
      {"older revision", save_with_state(R"({"story_id":"vigil","story_revision":1,"node":"hall","variables":{}})"), true},
      {"a rollback entry of another story", save_with_state(kState, ",\"rollback\":[" + other_story + "]"), true},
      {"another story", save_with_state(other_story), false},
      {"node the story lacks",
       save_with_state(R"({"story_id":"vigil","story_revision":3,"node":"torre","variables":{}})"), false},
      {"format with a trailing blank",
       R"({"format":"tamsel-story-save ","schema":1,"saved_at":5,"state":)" + st + "}", false},
      {"format in another case",
       R"({"format":"Tamsel-Story-Save","schema":1,"saved_at":5,"state":)" + st + "}", false},
      {"schema 2", R"({"format":"tamsel-story-save","schema":2,"saved_at":5,"state":)" + st + "}", false},
      {"corrupt", "{\"format\":", false},
  };
  for (const auto& c : cases) {
    // Each row gets a fresh folder. An empty text means no file is written at all.
    PlayerFolder folder;
    if (!c.text.empty()) {
      std::filesystem::create_directories(folder.saves());
      spit(folder.continue_file(), c.text);
    }
    EXPECT_EQ(has_valid_continue_save(), c.valid) << c.name;
    if (!c.text.empty()) {
      // Checking a save must never change the file's bytes.
      EXPECT_EQ(slurp(folder.continue_file()), c.text) << c.name << " changed the file";
    }
  }
}

TEST(HasValidContinueSave, FalseWhenTheStoryDoesNotLoadOrTheSaveIsAFolder) {
  PlayerFolder folder;
  std::filesystem::create_directories(folder.saves());
  spit(folder.continue_file(), save_with_state(kState));
  ASSERT_TRUE(has_valid_continue_save());
  // A story file that fails to parse makes the check false, even though the save itself was valid
  // a moment before.
  spit(folder.story_file(), "{");
  EXPECT_FALSE(has_valid_continue_save());

  PlayerFolder other;
  // A directory standing at the continue file's path counts as no valid save.
  std::filesystem::create_directories(other.continue_file());
  EXPECT_FALSE(has_valid_continue_save());
}

}  // namespace
}  // namespace ossivane::story
