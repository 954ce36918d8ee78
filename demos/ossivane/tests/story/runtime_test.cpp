/*
 * Tests the story runtime's free functions: exact-id lookups, effects and conditions on a variable
 * map, entering nodes with visit counts and release locks, listing visible choices, fitting an
 * older save to the current story, and walking visited assets. Most tests build the fixture story
 * and a fresh state from new_story_state, call one function, then compare the changed state or the
 * returned value. Error results are checked through their one_line or chain text, so the exact
 * wording is part of the contract. Table-driven cases stream their name or operands so a failing
 * row can be identified.
 */
#include "story/runtime.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "story_fixture.hpp"

namespace ossivane::story {
namespace {

using fixture::cond;
using fixture::effect;
using Variables = common::OrderedMap<std::int64_t>;
// The int64 bounds, used below to show that Add and Subtract clamp at the ends instead of
// wrapping.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Lookups match ids exactly: "Hall" and "crypt " (with a trailing blank) both miss. Node and room
// lookups then return an error naming the id as given, while find_character returns a null
// pointer.
TEST(Lookups, ExactIdsAndMessages) {
  const Story s = fixture::story();
  ASSERT_TRUE(find_node(s, "hall"));
  EXPECT_EQ((*find_node(s, "hall"))->id, "hall");
  EXPECT_EQ(find_node(s, "Hall").error().one_line(), "nodo inexistente: Hall");
  EXPECT_EQ((*find_room(s, "crypt"))->name, "Cripta");
  EXPECT_EQ(find_room(s, "crypt ").error().one_line(), "cuarto inexistente: crypt ");
  ASSERT_NE(find_character(s, "warden"), nullptr);
  EXPECT_EQ(find_character(s, "warden")->name, "Guardiana");
  EXPECT_EQ(find_character(s, "ghost"), nullptr);
}

TEST(Effects, KindsAndSaturation) {
  struct Case {
    const char* name;
    Variables before;
    std::vector<EffectSpec> effects;
    Variables after;
  };
  // Min and Max on an absent name leave 0, so an absent variable acts as 0: min(0, 5) is 0 and
  // max(0, -3) is 0. Subtracting kMin from 0 would be kMax + 1, so it clamps to kMax.
  const Case cases[] = {
      {"add saturates up", {{"x", kMax}}, {effect(EffectOp::Add, "x", 1)}, {{"x", kMax}}},
      {"add saturates down", {{"x", kMin}}, {effect(EffectOp::Add, "x", -1)}, {{"x", kMin}}},
      {"subtract saturates down", {{"x", kMin}}, {effect(EffectOp::Subtract, "x", 1)}, {{"x", kMin}}},
      {"subtract of the minimum from 0", {}, {effect(EffectOp::Subtract, "x", kMin)}, {{"x", kMax}}},
      {"subtract saturates up", {{"x", 1}}, {effect(EffectOp::Subtract, "x", kMin)}, {{"x", kMax}}},
      {"min on absent creates 0", {}, {effect(EffectOp::Min, "x", 5)}, {{"x", 0}}},
      {"max on absent creates 0", {}, {effect(EffectOp::Max, "x", -3)}, {{"x", 0}}},
      {"min and max", {{"a", 9}, {"b", -9}},
       {effect(EffectOp::Min, "a", 4), effect(EffectOp::Max, "b", -2)}, {{"a", 4}, {"b", -2}}},
      {"each sees the one before", {}, {effect(EffectOp::Set, "x", 5), effect(EffectOp::Add, "x", 2)},
       {{"x", 7}}},
      {"set on absent creates", {{"y", 1}}, {effect(EffectOp::Set, "x", -4)}, {{"x", -4}, {"y", 1}}},
  };
  for (const auto& c : cases) {
    // Each case starts from its own copy of the before map, so rows cannot leak state into each
    // other.
    Variables v = c.before;
    apply_effects(v, c.effects);
    // The whole map is compared, so an effect that creates or drops a key it should not also fails
    // the row.
    EXPECT_EQ(v, c.after) << c.name;
  }
}

TEST(Conditions, ComparisonsAndAbsentNames) {
  struct Case {
    ConditionOp op;
    std::int64_t value;
    bool on_5;  // with x = 5
  };
  // Each operator is tried once on each side of its boundary against x = 5. For example, Gt 4
  // holds and Gt 5 does not.
  const Case cases[] = {
      {ConditionOp::Eq, 5, true},   {ConditionOp::Eq, 4, false}, {ConditionOp::Ne, 5, false},
      {ConditionOp::Ne, 4, true},   {ConditionOp::Gt, 4, true},  {ConditionOp::Gt, 5, false},
      {ConditionOp::Gte, 5, true},  {ConditionOp::Gte, 6, false}, {ConditionOp::Lt, 6, true},
      {ConditionOp::Lt, 5, false},  {ConditionOp::Lte, 5, true}, {ConditionOp::Lte, 4, false},
  };
  const Variables v{{"x", 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(conditions_hold(v, {cond("x", c.op, c.value)}), c.on_5)
        << static_cast<int>(c.op) << " " << c.value;
  }
  // An empty condition list always holds.
  EXPECT_TRUE(conditions_hold(v, {}));
  // An absent name compares as 0, so Eq 0 holds and Gt 0 does not.
  EXPECT_TRUE(conditions_hold({}, {cond("missing", ConditionOp::Eq, 0)}));
  EXPECT_FALSE(conditions_hold({}, {cond("missing", ConditionOp::Gt, 0)}));
  // Every condition in the list must hold: Eq 5 passes but Lt 0 fails, so the list fails.
  EXPECT_FALSE(conditions_hold(v, {cond("x", ConditionOp::Eq, 5), cond("x", ConditionOp::Lt, 0)}));
  // The extreme values compare directly, without a subtraction that could overflow.
  EXPECT_TRUE(conditions_hold({{"x", kMin}}, {cond("x", ConditionOp::Lt, kMax)}));
}

// A new state already stands on start with one visit, empty history and start's effects applied.
// fear and hunger at 1 come from those effects. The story's declared variables make up the six
// entries.
TEST(EnterNode, NewStateStandsOnStartWithItsEffects) {
  const Story s = fixture::story();
  const auto state = new_story_state(s);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->story_id, "vigil");
  EXPECT_EQ(state->story_revision, 3u);
  EXPECT_EQ(state->node, "start");
  EXPECT_EQ(state->visited, (common::OrderedMap<std::uint32_t>{{"start", 1}}));
  EXPECT_TRUE(state->history.empty());
  EXPECT_EQ(state->variables.at("fear"), 1);
  EXPECT_EQ(state->variables.at("hunger"), 1);
  EXPECT_EQ(state->variables.at("dignity"), 5);
  EXPECT_EQ(state->variables.size(), 6u);
}

// Re-entering start raises its count to 2. fear stays 1 because first-visit effects do not rerun,
// and hunger goes from 1 to 2 because entry effects run on each visit. enter_node does not touch
// history.
TEST(EnterNode, FirstVisitEffectsOnceAndEntryEffectsEveryTime) {
  const Story s = fixture::story();
  StoryState state = *new_story_state(s);
  ASSERT_TRUE(enter_node(s, state, "start"));  // straight from itself still counts
  EXPECT_EQ(state.visited.at("start"), 2u);
  EXPECT_EQ(state.variables.at("fear"), 1);
  EXPECT_EQ(state.variables.at("hunger"), 2);
  EXPECT_TRUE(state.history.empty());
}

// The first-visit Set runs before the entry Add, giving 10 + 1 = 11. The other order would end at
// 10.
TEST(EnterNode, FirstVisitRunsBeforeEntry) {
  StoryDocument d = fixture::document();
  d.nodes[0].on_first_enter = {effect(EffectOp::Set, "fear", 10)};
  d.nodes[0].on_enter = {effect(EffectOp::Add, "fear", 1)};
  const Story s = fixture::parse(d);
  EXPECT_EQ(new_story_state(s)->variables.at("fear"), 11);
}

// A stored count of 0 is treated as never visited. First-visit effects run again, bringing fear
// from 0 back to 1, and the count becomes 1.
TEST(EnterNode, ZeroCountIsNotAVisit) {
  const Story s = fixture::story();
  StoryState state = *new_story_state(s);
  state.visited["start"] = 0;
  state.variables["fear"] = 0;
  ASSERT_TRUE(enter_node(s, state, "start"));
  EXPECT_EQ(state.visited.at("start"), 1u);
  EXPECT_EQ(state.variables.at("fear"), 1);
}

// The visit count saturates at the uint32 maximum instead of wrapping to 0. Wrapping would make
// the next entry look like a first visit.
TEST(EnterNode, CountAtItsLimitDoesNotWrapToUnvisited) {
  const Story s = fixture::story();
  StoryState state = *new_story_state(s);
  state.visited["start"] = std::numeric_limits<std::uint32_t>::max();
  ASSERT_TRUE(enter_node(s, state, "start"));
  EXPECT_EQ(state.visited.at("start"), std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(state.variables.at("fear"), 1);  // no second first visit
}

// apply_release_lock maps a node id to where play may go under the story's release. Locked vault
// is redirected to cliff, unlocked hall maps to itself, and an unknown id is an error.
TEST(ReleaseLock, RedirectsOrRefuses) {
  const Story s = fixture::story();
  EXPECT_EQ(*apply_release_lock(s, "vault"), "cliff");
  EXPECT_EQ(*apply_release_lock(s, "hall"), "hall");
  EXPECT_EQ(apply_release_lock(s, "nowhere").error().one_line(), "nodo inexistente: nowhere");

  StoryState state = *new_story_state(s);
  // Entering a locked node lands on its redirect. Only the target's visit is counted; vault gets
  // no entry.
  ASSERT_TRUE(enter_node(s, state, "vault"));
  EXPECT_EQ(state.node, "cliff");
  EXPECT_EQ(state.visited.count("vault"), 0u);
  EXPECT_EQ(state.visited.at("cliff"), 1u);

  StoryDocument d = fixture::document();
  // With playable_until cleared, the same lock refuses instead of redirecting.
  d.release.playable_until.reset();
  const Story strict = fixture::parse(d);
  StoryState before = *new_story_state(strict);
  StoryState after = before;
  const auto r = enter_node(strict, after, "vault");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().one_line(), "el nodo vault está bloqueado en esta versión");
  // A refused or failed entry leaves the whole state unchanged, with no partial effects or visit
  // counts.
  EXPECT_EQ(after, before);
  EXPECT_FALSE(enter_node(strict, after, "nowhere"));
  EXPECT_EQ(after, before);
}

TEST(VisibleChoices, HiddenDisabledAndReasons) {
  const Story s = fixture::story();
  StoryState state = *new_story_state(s);
  const NodeSpec& start = **find_node(s, "start");

  // Choices come out in the node's order. A choice whose visibility conditions fail is dropped. A
  // choice that is visible but not enabled stays in the list with enabled false, and carries its
  // reason if it has one.
  auto list = visible_choices("Seguir", state, start);
  ASSERT_EQ(list.size(), 4u);  // secret is hidden while key is 0
  EXPECT_EQ(list[0], (VisibleChoice{"look", "Mirar", "hall", {effect(EffectOp::Add, "devotion", 2)},
                                    std::nullopt, true}));
  EXPECT_EQ(list[1].id, "door");
  EXPECT_FALSE(list[1].enabled);
  EXPECT_EQ(list[1].disabled_reason, "Necesitas la llave");
  EXPECT_EQ(list[2].id, "vault");
  EXPECT_EQ(list[2].target, "vault");  // the lock applies when entering, not here
  EXPECT_EQ(list[3].id, "blind");
  EXPECT_FALSE(list[3].enabled);
  EXPECT_EQ(list[3].disabled_reason, std::nullopt);

  state.variables["key"] = 1;
  // Once key is 1, secret appears at index 1 and shifts the later choices down, so the door choice
  // is now at index 2.
  list = visible_choices("Seguir", state, start);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[1].id, "secret");
  EXPECT_TRUE(list[2].enabled);
  EXPECT_EQ(list[2].disabled_reason, "Necesitas la llave");  // carried while enabled too
}

TEST(VisibleChoices, ContinueChoiceAndEmptyLists) {
  const Story s = fixture::story();
  const StoryState state = *new_story_state(s);
  // A node without choices yields one synthetic "continue" choice. Its label is the default passed
  // in, and its target is the node's next.
  const auto hall = visible_choices("Seguir", state, **find_node(s, "hall"));
  ASSERT_EQ(hall.size(), 1u);
  EXPECT_EQ(hall[0], (VisibleChoice{"continue", "Seguir", "start", {}, std::nullopt, true}));

  const auto crypt = visible_choices("Seguir", state, **find_node(s, "crypt"));
  ASSERT_EQ(crypt.size(), 1u);
  // A node's own next_label overrides the default label.
  EXPECT_EQ(crypt[0].label, "Bajar");

  NodeSpec empty_label = **find_node(s, "crypt");
  empty_label.next_label = "";
  // An empty next_label is kept as empty and does not fall back to "Seguir".
  EXPECT_EQ(visible_choices("Seguir", state, empty_label)[0].label, "");

  // A node with neither choices nor a next yields an empty list.
  EXPECT_TRUE(visible_choices("Seguir", state, **find_node(s, "finale")).empty());

  NodeSpec all_hidden = **find_node(s, "cliff");
  all_hidden.choices[0].visible_if = {cond("key", ConditionOp::Eq, 99)};
  all_hidden.next = "start";  // never looked at while the node lists choices
  // If a node has choices and all of them are hidden, the result is empty, even when next is set.
  EXPECT_TRUE(visible_choices("Seguir", state, all_hidden).empty());
}

// reconcile_saved_state refuses a save of another story or one pointing at an unknown node.
// Otherwise it returns the save fitted to the current story.
TEST(Reconcile, FitsOrRefuses) {
  const Story s = fixture::story();
  const StoryState fresh = *new_story_state(s);

  StoryState other = fresh;
  other.story_id = "otra";
  EXPECT_EQ(reconcile_saved_state(s, other).error().one_line(),
            "el guardado pertenece a otra, no a vigil");

  StoryState gone = fresh;
  gone.node = "torre";
  const auto g = reconcile_saved_state(s, gone);
  ASSERT_FALSE(g);
  // The outer message says what the save points at, and the lookup error is kept beneath it as the
  // second link.
  EXPECT_EQ(g.error().chain(), (std::vector<std::string>{"el guardado apunta a torre",
                                                         "nodo inexistente: torre"}));
  EXPECT_EQ(g.error().one_line(), "el guardado apunta a torre: nodo inexistente: torre");

  StoryState old = fresh;
  old.story_revision = 1;
  old.variables.erase("key");
  old.variables["key2"] = 4;  // no longer declared: kept
  old.variables["fear"] = 7;
  old.node = "vault";         // now locked: moved without a visit
  old.history = {{"start", "vault"}};
  // The fitted save takes the current revision. A missing declared variable is added as 0,
  // undeclared and existing values are kept, and the locked node is redirected without a new
  // visit. History is kept as saved.
  const auto fitted = reconcile_saved_state(s, old);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->story_revision, 3u);
  EXPECT_EQ(fitted->node, "cliff");
  EXPECT_EQ(fitted->visited, fresh.visited);
  EXPECT_EQ(fitted->variables.at("key"), 0);
  EXPECT_EQ(fitted->variables.at("key2"), 4);
  EXPECT_EQ(fitted->variables.at("fear"), 7);
  EXPECT_EQ(fitted->history, old.history);

  StoryDocument d = fixture::document();
  d.release.playable_until.reset();
  StoryState locked = fresh;
  locked.node = "vault";
  // Under the strict release, a save standing on a locked node is refused instead of moved.
  EXPECT_EQ(reconcile_saved_state(fixture::parse(d), locked).error().one_line(),
            "el nodo vault está bloqueado en esta versión");
}

TEST(VisitedAssets, SkipsUnknownLockedAndEmpty) {
  const Story s = fixture::story();
  StoryState state = *new_story_state(s);
  state.visited = {{"start", 1}, {"hall", 0}, {"crypt", 2}, {"vault", 1},
                   {"finale", 1}, {"removed", 3}, {"cliff", 1}};
  // The set leaves out removed (not in the story), hall (count 0) and vault (locked). Several
  // nodes may share one asset, which the set holds once.
  EXPECT_EQ(visited_assets(s, state), (common::OrderedSet{"cg_cliff", "cg_gate"}));

  // The walk yields one asset per step in key order: cliff, hall, start.
  auto pos = state.visited.cbegin();
  const auto end = state.visited.cend();
  // next_visited_asset advances pos itself and skips entries that give no asset.
  EXPECT_EQ(next_visited_asset(s, pos, end), "cg_cliff");
  EXPECT_EQ(next_visited_asset(s, pos, end), "cg_gate");
  // Unlike the set, the step-by-step walk can give the same asset twice.
  EXPECT_EQ(next_visited_asset(s, pos, end), "cg_gate");
  EXPECT_EQ(next_visited_asset(s, pos, end), std::nullopt);
  // Once pos has reached end, further calls keep returning nullopt.
  EXPECT_EQ(next_visited_asset(s, pos, end), std::nullopt);
}

}  // namespace
}  // namespace ossivane::story
