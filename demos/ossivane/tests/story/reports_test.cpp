// The authors' reports: image plan, summary, localisation keys and the gallery list.
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "story/gallery_list.hpp"
#include "story/image_plan.hpp"
#include "story/localization_keys.hpp"
#include "story/story_summary.hpp"
#include "story_fixture.hpp"

namespace ossivane::story {
namespace {

using fixture::node;

// A story built without validation, for the fallbacks validation never lets through.
Story unvalidated(StoryDocument d) {
  // Each index maps an id to its position in the document, as validation would, but nothing is
  // checked, so unknown speakers reach the builders.
  Story s;
  s.document = std::move(d);
  for (std::size_t i = 0; i < s.document.rooms.size(); ++i) s.room_index[s.document.rooms[i].id] = i;
  for (std::size_t i = 0; i < s.document.characters.size(); ++i) {
    s.character_index[s.document.characters[i].id] = i;
  }
  for (std::size_t i = 0; i < s.document.nodes.size(); ++i) s.node_index[s.document.nodes[i].id] = i;
  return s;
}

// Node a has no asset, written as null; node b has an empty asset, written as "". Quotes, newlines
// and backslashes are escaped, while ñ is written raw. b's shot "plano" and description "desc"
// come from the fixture's node defaults. b's unknown speaker falls back to its id, and b is
// planned even though its act2 tag is locked.
TEST(ImagePlan, WritesEveryNodeInStoryOrderWithTheExactLayout) {
  StoryDocument d = fixture::document();
  NodeSpec a = node("a", "hall", std::nullopt);
  a.visual.description = "Dice \"no\"\nluego\\calla";
  a.visual.shot = "plano ñandú";
  a.next = "b";
  NodeSpec b = node("b", "crypt", "");
  b.visual.characters = {"warden", "ghost"};
  b.visual.status = VisualStatus::Ready;
  b.speaker = "ghost";  // no such character: the id stands in
  b.ending = true;
  b.tags = {"act2"};  // locked nodes are still planned
  d.nodes = {a, b};
  const Story story = unvalidated(d);

  const auto plan = build_image_plan(story);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].speaker, "Guardiana");
  EXPECT_EQ(plan[1].speaker, "ghost");

  auto json = write_image_plan_json(plan);
  ASSERT_TRUE(json);
  EXPECT_EQ(*json,
            "[\n"
            "  {\n"
            "    \"node\": \"a\",\n"
            "    \"room\": \"hall\",\n"
            "    \"speaker\": \"Guardiana\",\n"
            "    \"asset\": null,\n"
            "    \"status\": \"needed\",\n"
            "    \"shot\": \"plano ñandú\",\n"
            "    \"characters\": [],\n"
            "    \"description\": \"Dice \\\"no\\\"\\nluego\\\\calla\"\n"
            "  },\n"
            "  {\n"
            "    \"node\": \"b\",\n"
            "    \"room\": \"crypt\",\n"
            "    \"speaker\": \"ghost\",\n"
            "    \"asset\": \"\",\n"
            "    \"status\": \"ready\",\n"
            "    \"shot\": \"plano\",\n"
            "    \"characters\": [\n"
            "      \"warden\",\n"
            "      \"ghost\"\n"
            "    ],\n"
            "    \"description\": \"desc\"\n"
            "  }\n"
            "]");
}

// An empty plan is written as "[]" on one line, not as an opened and closed block.
TEST(ImagePlan, EmptyListIsAnEmptyArray) {
  auto json = write_image_plan_json({});
  ASSERT_TRUE(json);
  EXPECT_EQ(*json, "[]");
}

// Each status name is written in lowercase.
TEST(ImagePlan, StatusNamesFollowTheStory) {
  StoryDocument d = fixture::document();
  const std::pair<VisualStatus, std::string_view> cases[] = {{VisualStatus::Ready, "ready"},
                                                              {VisualStatus::Reference, "reference"},
                                                              {VisualStatus::Optional, "optional"},
                                                              {VisualStatus::Needed, "needed"}};
  for (const auto& [status, name] : cases) {
    d.nodes[0].visual.status = status;
    EXPECT_EQ(build_image_plan(fixture::parse(d))[0].status, name);
  }
}

// The fixture has six nodes, the locked vault among them. Each of the six gets an image brief,
// matching the plan's length, and the summary copies the story's warnings.
TEST(StorySummary, CountsEveryNodeLockedOnesIncluded) {
  const Story story = fixture::story();
  const StorySummary s = build_story_summary(story);
  EXPECT_EQ(s.id, "vigil");
  EXPECT_EQ(s.title, "Vigilia");
  EXPECT_EQ(s.revision, 3u);
  EXPECT_EQ(s.rooms, 2u);
  EXPECT_EQ(s.characters, 1u);
  EXPECT_EQ(s.nodes, 6u);
  EXPECT_EQ(s.image_briefs, 6u);
  EXPECT_EQ(s.warnings, story.warnings);
  EXPECT_EQ(build_image_plan(story).size(), 6u);
}

// The largest 32-bit revision is written in full, and the guillemets stay unescaped. Empty
// warnings are written inline as [], while non-empty ones get one escaped string per line.
TEST(StorySummary, JsonKeepsTheKeyOrderAndWritesWarnings) {
  StorySummary s{.id = "vigil", .title = "Vigilia «1»", .revision = 4294967295u, .rooms = 2,
                 .characters = 1, .nodes = 6, .image_briefs = 6, .warnings = {}};
  EXPECT_EQ(story_summary_json(s),
            "{\n"
            "  \"id\": \"vigil\",\n"
            "  \"title\": \"Vigilia «1»\",\n"
            "  \"revision\": 4294967295,\n"
            "  \"rooms\": 2,\n"
            "  \"characters\": 1,\n"
            "  \"nodes\": 6,\n"
            "  \"image_briefs\": 6,\n"
            "  \"warnings\": []\n"
            "}");
  s.warnings = {"nodos no alcanzables desde start: x", "dos \"b\""};
  EXPECT_EQ(story_summary_json(s),
            "{\n"
            "  \"id\": \"vigil\",\n"
            "  \"title\": \"Vigilia «1»\",\n"
            "  \"revision\": 4294967295,\n"
            "  \"rooms\": 2,\n"
            "  \"characters\": 1,\n"
            "  \"nodes\": 6,\n"
            "  \"image_briefs\": 6,\n"
            "  \"warnings\": [\n"
            "    \"nodos no alcanzables desde start: x\",\n"
            "    \"dos \\\"b\\\"\"\n"
            "  ]\n"
            "}");
}

// Choice keys join node id and choice id with a dot. They include the hidden choice (start.secret)
// and cliff.back, even though cliff ends the story.
TEST(LocalizationKeys, SkipLockedNodesAndTheContinueChoice) {
  const LocalizationKeys keys = collect_localization_keys(fixture::story());
  // vault carries the locked tag; hall and crypt go on by next and add no choice keys.
  EXPECT_EQ(keys.node_keys, (std::vector<std::string>{"start", "hall", "crypt", "cliff", "finale"}));
  EXPECT_EQ(keys.choice_keys,
            (std::vector<std::string>{"start.look", "start.secret", "start.door", "start.vault",
                                      "start.blind", "cliff.back"}));
}

// A node is left out when any one of its tags is locked. playable_until is reset because cliff,
// carrying act3, could not be locked otherwise; dropping cliff also drops cliff.back, so the list
// ends at start.blind.
TEST(LocalizationKeys, AnyLockedTagAmongSeveralLeavesTheNodeOut) {
  StoryDocument d = fixture::document();
  d.release.locked_tags = {"act2", "act3"};
  d.nodes[3].tags = {"mood", "act3"};  // cliff is playable_until: may not be locked
  d.release.playable_until.reset();
  const LocalizationKeys keys = collect_localization_keys(fixture::parse(d));
  EXPECT_EQ(keys.node_keys, (std::vector<std::string>{"start", "hall", "crypt", "finale"}));
  EXPECT_EQ(keys.choice_keys.back(), "start.blind");
}

// Statuses and assets over the fixture's nodes:
//   start ready cg_gate, hall ready cg_gate (the same picture), crypt ready "" (empty),
//   cliff needed cg_end, vault ready cg_vault (locked), finale ready cg_end.
StoryDocument gallery_document() {
  // The ghost character is added so finale's speaker resolves. Every node is made ready except
  // cliff, which is needed and shares cg_end with finale.
  StoryDocument d = fixture::document();
  d.characters.push_back({"ghost", "Espectro", "eco", "niebla"});
  for (NodeSpec& n : d.nodes) n.visual.status = VisualStatus::Ready;
  d.nodes[3].visual.status = VisualStatus::Needed;
  d.nodes[3].visual.asset = "cg_end";
  d.nodes[5].visual.asset = "cg_end";
  d.nodes[5].speaker = "ghost";
  return d;
}

// total is always 2, the distinct ready, non-empty assets of unlocked nodes: cg_gate and cg_end.
// cg_vault's node is locked and crypt's asset is empty. Each unlocked asset yields one entry for
// the first ready node showing it, so cg_end maps to finale, not to the needed cliff before it.
TEST(GalleryList, CountsDistinctReadyPicturesOfTheOpenStory) {
  const Story story = fixture::parse(gallery_document());
  struct Case {
    common::OrderedSet unlocked;
    std::vector<std::string> nodes;
  };
  const Case cases[] = {
      {{}, {}},
      {{"cg_gate"}, {"start"}},                      // the first of the two nodes showing it
      {{"cg_end"}, {"finale"}},                      // the earlier needed node does not count
      {{"cg_vault", "", "cg_unknown"}, {}},          // locked, empty and unknown keys
      {{"cg_end", "cg_gate", "cg_vault"}, {"start", "finale"}},
  };
  for (const Case& c : cases) {
    const GalleryList list = build_gallery_entries(story, c.unlocked);
    EXPECT_EQ(list.total, 2u);
    std::vector<std::string> nodes;
    for (const GalleryEntry& e : list.entries) nodes.push_back(e.node);
    EXPECT_EQ(nodes, c.nodes) << fmt::format("{}", fmt::join(c.unlocked, ","));
  }
}

// Entries carry the resolved room and speaker names and the node text. On an unvalidated story, an
// unknown speaker falls back to its id.
TEST(GalleryList, EntryCarriesTheNamesOfRoomAndSpeaker) {
  const Story story = fixture::parse(gallery_document());
  const GalleryList list = build_gallery_entries(story, {"cg_end", "cg_gate"});
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0], (GalleryEntry{"start", "cg_gate", "hall", "Gran salón", "warden",
                                           "Guardiana", "Texto de start"}));
  EXPECT_EQ(list.entries[1], (GalleryEntry{"finale", "cg_end", "crypt", "Cripta", "ghost",
                                           "Espectro", "Texto de finale"}));

  StoryDocument d = gallery_document();
  d.nodes[0].speaker = "nobody";
  const GalleryList raw = build_gallery_entries(unvalidated(d), {"cg_gate"});
  ASSERT_EQ(raw.entries.size(), 1u);
  EXPECT_EQ(raw.entries[0].speaker_name, "nobody");
}

}  // namespace
}  // namespace ossivane::story
