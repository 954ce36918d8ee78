// The built-in story: its fixed figures, the catalogues that translate it, and the three
// headless routes played through the story engine.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/json_reader.hpp"
#include "common/process.hpp"
#include "story/catalog.hpp"
#include "story/language.hpp"
#include "story/playthrough.hpp"
#include "story/story.hpp"
#include "story/validation.hpp"

namespace ossivane::story {
namespace {

// Parses the embedded story text under kEmbeddedStoryLabel and moves the parsed Story out to the
// caller; a parse failure is recorded with the error's one-line text.
Story builtin() {
  auto story = parse_story(embedded_story_document(), kEmbeddedStoryLabel);
  EXPECT_TRUE(story) << story.error().one_line();
  return std::move(*story);
}

// The keys of a top-level object member in the order the text writes them.
std::vector<std::string> raw_member_keys(std::string_view text, std::string_view member) {
  // Takes the first quoted occurrence of the member name anywhere in the text and reads from the
  // next '{' after it, so the name must first appear as the top-level member and its value must be
  // an object.
  const std::size_t at = text.find(fmt::format("\"{}\"", member));
  if (at == std::string_view::npos) return {};
  common::json::Reader r(text.substr(text.find('{', at)));
  common::json::ReadError err;
  std::vector<std::string> keys;
  // advance steps past the opening brace; has_next_key then handles the commas through first and
  // more, and the loop ends at the closing brace (more false) or at the first read error,
  // returning whatever keys were gathered.
  r.advance();
  bool first = true, more = true;
  std::string key;
  while (r.has_next_key(first, more, err) && more) {
    // Each value is consumed whole by skip_value, so keys of nested objects never reach the list.
    if (!r.read_string(key, err) || !r.read_colon(err) || !r.skip_value(err)) break;
    keys.push_back(key);
  }
  return keys;
}

TEST(BuiltinStoryTest, Figures) {
  const Story story = builtin();
  const StoryDocument& d = story.document;
  EXPECT_TRUE(story.warnings.empty());
  EXPECT_EQ(d.schema_ref, "schema.json");
  EXPECT_EQ(d.format, "tamsel-story");
  EXPECT_EQ(d.schema, 1u);
  EXPECT_EQ(d.revision, 3u);
  EXPECT_EQ(d.id, "ossivane-prologue");
  EXPECT_NE(d.title.find("Ossivane"), std::string::npos);
  EXPECT_NE(d.title.find("Prólogo"), std::string::npos);
  EXPECT_EQ(d.start, "p01_buffet_intro");
  EXPECT_EQ(d.continue_label, "Continuar");
  EXPECT_EQ(d.release.playable_until, "prologue_end");
  EXPECT_EQ(d.release.locked_tags, std::vector<std::string>{"act1"});

  // Listed in the order the text writes them: the parsed map is checked by lookup and size, while
  // raw_member_keys checks that same order in the raw document.
  const std::vector<std::pair<std::string, std::int64_t>> variables = {
      {"fear", 0},         {"devotion", 0},       {"dignity", 10},  {"hunger", 75},
      {"decree", -1},      {"seal_awake", 0},     {"maids_trust", 0}, {"medic_relation", 0},
      {"pip_fear", 0},     {"authority", 0},      {"seal_control", 0}, {"info", 0}};
  std::vector<std::string> names;
  for (const auto& [name, value] : variables) {
    names.push_back(name);
    EXPECT_EQ(d.variables.at(name), value) << name;
  }
  EXPECT_EQ(d.variables.size(), variables.size());
  EXPECT_EQ(raw_member_keys(embedded_story_document(), "variables"), names);

  EXPECT_EQ(d.rooms.size(), 7u);
  EXPECT_EQ(d.characters.size(), 13u);
  ASSERT_EQ(d.nodes.size(), 106u);
  // by_next counts nodes with a next link; two and three count nodes offering that many choices,
  // and no node may offer more than three.
  int by_next = 0, two = 0, three = 0, endings = 0, locked = 0;
  const NodeSpec* first_locked = nullptr;
  for (const NodeSpec& n : d.nodes) {
    by_next += n.next.has_value();
    two += n.choices.size() == 2;
    three += n.choices.size() == 3;
    EXPECT_LE(n.choices.size(), 3u) << n.id;
    endings += n.ending;
    // A node is locked when one of its tags is in release.locked_tags; each locked node must carry
    // exactly the tag act1, and the first one in document order is kept for the link check below.
    if (any_tag_locked(n.tags, d.release.locked_tags)) {
      ++locked;
      if (!first_locked) first_locked = &n;
      EXPECT_EQ(n.tags, std::vector<std::string>{"act1"}) << n.id;
    }
    // The one ending node lies past the release boundary, so no ending is reachable inside the
    // playable part.
    if (n.ending) {
      EXPECT_TRUE(any_tag_locked(n.tags, d.release.locked_tags)) << n.id;
    }
  }
  EXPECT_EQ(by_next, 89);
  EXPECT_EQ(two, 12);
  EXPECT_EQ(three, 4);
  EXPECT_EQ(endings, 1);
  EXPECT_EQ(locked, 18);
  // prologue_end is not flagged as an ending, yet it is where play stops: its next link points at
  // the first locked node, so it is the seam between the playable prologue and act1.
  const NodeSpec* end = find_node_spec(d.nodes, "prologue_end");
  ASSERT_NE(end, nullptr);
  ASSERT_NE(first_locked, nullptr);
  EXPECT_EQ(end->tags, (std::vector<std::string>{"prologue", "end"}));
  EXPECT_FALSE(end->ending);
  EXPECT_EQ(end->next, first_locked->id);
}

TEST(BuiltinStoryTest, CataloguesTranslateExactlyThePlayableStory) {
  const Story story = builtin();
  const StoryDocument& d = story.document;
  std::set<std::string> rooms, characters, nodes, choices;
  for (const RoomSpec& r : d.rooms) rooms.insert(r.id);
  for (const CharacterSpec& c : d.characters) characters.insert(c.id);
  for (const NodeSpec& n : d.nodes) {
    if (any_tag_locked(n.tags, d.release.locked_tags)) continue;
    nodes.insert(n.id);
    for (const ChoiceSpec& c : n.choices) choices.insert(fmt::format("{}.{}", n.id, c.id));
  }
  // 106 nodes minus 18 locked leaves 88 playable ones; choices are keyed as node id, a dot, then
  // choice id, giving 10 among them.
  EXPECT_EQ(nodes.size(), 88u);
  EXPECT_EQ(choices.size(), 10u);
  const auto keys = [](const TextMap& m) {
    std::set<std::string> out;
    for (const auto& [k, v] : m) out.insert(k);
    return out;
  };
  for (Language language : kAllLanguages) {
    auto catalog = load_catalog(language);
    ASSERT_TRUE(catalog) << catalog.error().one_line();
    // Spanish must have all four story maps empty; every other language must translate exactly the
    // rooms, characters, playable nodes and playable choices, with no key missing and none extra.
    const bool spanish = language == Language::Spanish;
    const auto want = [&](const std::set<std::string>& s) {
      return spanish ? std::set<std::string>{} : s;
    };
    EXPECT_EQ(keys(catalog->rooms), want(rooms)) << catalog->code;
    EXPECT_EQ(keys(catalog->characters), want(characters)) << catalog->code;
    EXPECT_EQ(keys(catalog->nodes), want(nodes)) << catalog->code;
    EXPECT_EQ(keys(catalog->choices), want(choices)) << catalog->code;
  }
}

// Route r takes the (r mod n)-th enabled choice; every route must reach the end of the
// prologue well before the headless limit, and the three must differ.
TEST(BuiltinStoryTest, ThreeRoutesReachTheEndOfThePrologue) {
  // The routes run under a fake process whose command line is ossivane --headless.
  common::process::FakeProcess fake({"ossivane", "--headless"}, {});
  std::set<std::vector<std::string>> paths;
  for (std::size_t route = 0; route < 3; ++route) {
    auto p = new_playthrough();
    ASSERT_TRUE(p) << p.error().one_line();
    // A fresh playthrough must not autosave, so the routes leave no save behind; restart then puts
    // it at the story's start.
    ASSERT_FALSE(p->autosave);
    ASSERT_TRUE(restart_playthrough(*p));
    std::vector<std::string> path;
    int steps = 0;
    for (;; ++steps) {
      // Capping each route at 200 steps makes a cycle in the story fail the test instead of
      // looping forever.
      ASSERT_LT(steps, 200) << "route " << route;
      auto view = build_scene_view(*p);
      ASSERT_TRUE(view) << view.error().one_line();
      // The view reports the end of play at prologue_end even though that node's own ending field
      // is false, as Figures checks.
      if (view->ending) {
        EXPECT_EQ(view->node_id, "prologue_end") << "route " << route;
        break;
      }
      std::vector<std::size_t> enabled;
      for (std::size_t i = 0; i < view->choices.size(); ++i) {
        if (view->choices[i].enabled) enabled.push_back(i);
      }
      ASSERT_FALSE(enabled.empty()) << "dead end at " << view->node_id;
      // Route r takes enabled[r mod count]: with three enabled choices route 2 takes the third,
      // with two it takes the first (2 mod 2 = 0), and a lone choice is taken by every route.
      const std::size_t k = enabled[route % enabled.size()];
      path.push_back(view->choices[k].id);
      ASSERT_TRUE(choose(*p, k)) << view->node_id;
    }
    paths.insert(path);
  }
  // The set drops identical paths, so a size of 3 means each route chose differently somewhere.
  EXPECT_EQ(paths.size(), 3u);
}

}  // namespace
}  // namespace ossivane::story
