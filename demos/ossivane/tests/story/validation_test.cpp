// Validation messages in their order, and where a story comes from.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/process.hpp"
#include "story/story.hpp"
#include "story/validation.hpp"
#include "support/scratch.hpp"

namespace ossivane::story {
namespace {

// Every choice gets the same label, Ir, so a case that breaks a label must change it itself.
ChoiceSpec choice(std::string id, std::string to) {
  ChoiceSpec c;
  c.id = std::move(id);
  c.label = "Ir";
  c.to = std::move(to);
  return c;
}

// Room r and speaker c match the one room and the one character that base() declares.
NodeSpec node(std::string id) {
  NodeSpec n;
  n.id = std::move(id);
  n.room = "r";
  n.speaker = "c";
  n.text = "texto";
  n.visual.description = "desc";
  n.visual.shot = "plano";
  return n;
}

// a -> b -> (choice k) -> e, which ends.
StoryDocument base() {
  StoryDocument d;
  d.format = "tamsel-story";
  d.schema = 1;
  d.revision = 1;
  d.id = "historia";
  d.title = "Título";
  d.start = "a";
  // x is the only declared variable, so an effect or condition on any other name is undeclared.
  d.variables = {{"x", 0}};
  d.rooms = {{"r", "Sala", "void", "Una sala"}};
  d.characters = {{"c", "Cora", "guía", "alta"}};
  NodeSpec a = node("a");
  a.next = "b";
  NodeSpec b = node("b");
  b.choices.push_back(choice("k", "e"));
  NodeSpec e = node("e");
  e.ending = true;
  d.nodes = {a, b, e};
  return d;
}

// Each call starts from a fresh base(), so cases never affect each other. Success becomes "ok"
// whether or not warnings came back; failure becomes the error's one-line form.
std::string message_of(const std::function<void(StoryDocument&)>& change) {
  StoryDocument d = base();
  change(d);
  auto r = validate_story_document(d);
  return r ? "ok" : r.error().one_line();
}

// Index 0 is a, 1 is b and 2 is e, as base() lays them out.
NodeSpec& N(StoryDocument& d, std::size_t i) { return d.nodes[i]; }

TEST(ValidationTest, BaseStoryIsValidWithoutWarnings) {
  auto r = validate_story_document(base());
  ASSERT_TRUE(r) << r.error().one_line();
  // The success value is the list of warnings, empty here because every node is reachable.
  EXPECT_TRUE(r->empty());
}

TEST(ValidationTest, MessagesInOrder) {
  struct Case {
    std::function<void(StoryDocument&)> change;
    std::string message;
  };
  // Several cases break two things at once, so the message shows which check runs first. A bad
  // format with schema 2 reports format, schema 2 with an empty id reports schema, and empty text
  // with an unknown room reports text. Ids allow only ASCII letters, digits, _ and -, so "Señal"
  // fails. Whitespace-only text, including no-break and ideographic spaces, counts as empty. A
  // room may share its id with the start node.
  const Case cases[] = {
      {[](auto& d) { d.format = "Tamsel-story"; }, "format debe ser \"tamsel-story\""},
      {[](auto& d) { d.format = "tamsel-story "; d.schema = 2; }, "format debe ser \"tamsel-story\""},
      {[](auto& d) { d.schema = 2; d.id = ""; }, "schema 2 no compatible; este runtime acepta 1"},
      {[](auto& d) { d.id = "mi historia"; }, "story.id debe usar solo a-z, A-Z, 0-9, _ o -: \"mi historia\""},
      {[](auto& d) { d.id = ""; }, "story.id debe usar solo a-z, A-Z, 0-9, _ o -: \"\""},
      {[](auto& d) { d.id = "Señal"; }, "story.id debe usar solo a-z, A-Z, 0-9, _ o -: \"Señal\""},
      {[](auto& d) { d.id = "Az09_-x"; }, "ok"},
      {[](auto& d) { d.title = " \t\n\u00A0\u3000"; }, "story.title no puede estar vacío"},
      {[](auto& d) { d.title = "  con espacios  "; }, "ok"},
      {[](auto& d) { d.title = "dâ y Ã"; }, "story.title contiene texto UTF-8 dañado (\"Ã\")"},
      {[](auto& d) { d.title = "pâté Â"; }, "story.title contiene texto UTF-8 dañado (\"Â\")"},
      {[](auto& d) { d.title = "\uFFFD"; }, "story.title contiene texto UTF-8 dañado (\"\uFFFD\")"},
      {[](auto& d) { d.start = " "; }, "story.start no puede estar vacío"},
      {[](auto& d) { d.continue_label = ""; }, "story.continue_label no puede estar vacío"},
      {[](auto& d) { d.rooms.clear(); d.characters.clear(); d.nodes.clear(); }, "rooms no puede estar vacío"},
      {[](auto& d) { d.characters.clear(); d.nodes.clear(); }, "characters no puede estar vacío"},
      {[](auto& d) { d.nodes.clear(); }, "nodes no puede estar vacío"},
      {[](auto& d) { d.rooms.push_back(d.rooms[0]); }, "room id duplicado: r"},
      {[](auto& d) { d.rooms.push_back({"mala id", "n", "b", "d"}); d.rooms.push_back(d.rooms[0]); },
       "room debe usar solo a-z, A-Z, 0-9, _ o -: \"mala id\""},
      {[](auto& d) { d.characters.push_back(d.characters[0]); }, "character id duplicado: c"},
      {[](auto& d) { d.nodes.push_back(node("b")); }, "node id duplicado: b"},
      {[](auto& d) { d.rooms[0].id = d.start; for (auto& n : d.nodes) n.room = d.start; }, "ok"},
      {[](auto& d) { d.start = "zz"; }, "start apunta a nodo inexistente: zz"},
      {[](auto& d) { d.release.playable_until = "zz"; }, "release.playable_until apunta a nodo inexistente: zz"},
      {[](auto& d) { d.release = {"b", {"act1"}}; N(d, 1).tags = {"x", "act1"}; },
       "release.playable_until no puede estar bloqueado: b"},
      {[](auto& d) { d.release.locked_tags = {"act1", " "}; }, "release.locked_tags no puede estar vacío"},
      {[](auto& d) { d.release.locked_tags = {"act1"}; N(d, 0).tags = {"act1"}; },
       "start no puede pertenecer a un bloque cerrado de release"},
      {[](auto& d) { d.release = {"e", {"act1"}}; N(d, 0).tags = {"act1"}; },
       "start no puede pertenecer a un bloque cerrado de release"},
      {[](auto& d) { d.rooms[0].name = ""; }, "room r.name no puede estar vacío"},
      {[](auto& d) { d.rooms[0].background = "\n"; }, "room r.background no puede estar vacío"},
      {[](auto& d) { d.rooms[0].description = "Ã"; }, "room r.description contiene texto UTF-8 dañado (\"Ã\")"},
      {[](auto& d) { d.characters[0].name = ""; }, "character c.name no puede estar vacío"},
      {[](auto& d) { d.characters[0].role = ""; }, "character c.role no puede estar vacío"},
      {[](auto& d) { d.characters[0].visual_description = ""; }, "character c.visual_description no puede estar vacío"},
      {[](auto& d) { N(d, 0).text = ""; N(d, 0).room = "q"; }, "node a.text no puede estar vacío"},
      {[](auto& d) { N(d, 1).room = "q"; }, "node b usa cuarto inexistente: q"},
      {[](auto& d) { N(d, 1).speaker = "q"; }, "node b usa personaje inexistente: q"},
      {[](auto& d) { N(d, 1).visual.description = ""; }, "node b.visual.description no puede estar vacío"},
      {[](auto& d) { N(d, 1).visual.shot = ""; }, "node b.visual.shot no puede estar vacío"},
      {[](auto& d) { N(d, 1).visual.characters = {"c", "q"}; }, "node b.visual usa personaje inexistente: q"},
      {[](auto& d) {
         // Seven more choices next to k make eight, the most a node may have.
         for (int i = 1; i < 8; ++i) N(d, 1).choices.push_back(choice(fmt::format("k{}", i), "e"));
       }, "ok"},
      {[](auto& d) {
         // Eight more make nine, one over the limit, and the message gives that count.
         for (int i = 1; i < 9; ++i) N(d, 1).choices.push_back(choice(fmt::format("k{}", i), "e"));
       }, "node b tiene 9 elecciones; máximo 8"},
      {[](auto& d) { N(d, 1).next = "e"; N(d, 1).ending = true; }, "node b no puede tener next y choices a la vez"},
      {[](auto& d) { N(d, 2).next = "a"; }, "node final e no puede tener transiciones"},
      {[](auto& d) { N(d, 2).choices = N(d, 1).choices; }, "node final e no puede tener transiciones"},
      {[](auto& d) { N(d, 0).next.reset(); }, "node a queda sin next, choices ni ending"},
      {[](auto& d) { N(d, 0).next = "q"; }, "node a.next apunta a q inexistente"},
      {[](auto& d) { N(d, 0).on_enter = {{EffectOp::Add, "x", 1}, {EffectOp::Add, "y", 1}}; },
       "node a.on_enter usa variable no declarada: y"},
      {[](auto& d) { N(d, 0).on_first_enter = {{EffectOp::Set, "z", 1}}; },
       "node a.on_first_enter usa variable no declarada: z"},
      {[](auto& d) { N(d, 1).choices[0].id = "k k"; }, "node b choice.id debe usar solo a-z, A-Z, 0-9, _ o -: \"k k\""},
      {[](auto& d) { N(d, 1).choices.push_back(N(d, 1).choices[0]); }, "node b repite choice id k"},
      {[](auto& d) { N(d, 2).ending = false; N(d, 2).choices = N(d, 1).choices; N(d, 2).choices[0].to = "b"; }, "ok"},
      {[](auto& d) { N(d, 1).choices[0].label = " "; }, "node b choice k.label no puede estar vacío"},
      {[](auto& d) { N(d, 1).choices[0].to = "q"; }, "node b choice k apunta a q inexistente"},
      {[](auto& d) { N(d, 1).choices[0].visible_if = {{"v", ConditionOp::Eq, 1}}; },
       "node b choice k.visible_if usa variable no declarada: v"},
      {[](auto& d) { N(d, 1).choices[0].enabled_if = {{"v", ConditionOp::Eq, 1}}; },
       "node b choice k.enabled_if usa variable no declarada: v"},
      {[](auto& d) { N(d, 1).choices[0].effects = {{EffectOp::Add, "v", 1}}; },
       "node b choice k.effects usa variable no declarada: v"},
  };
  // Among the cases, turning e into a node whose choice leads back to b passes, so a loop is not
  // an error. b given a next while it has choices, with ending also set, reports next with
  // choices.
  for (const Case& c : cases) EXPECT_EQ(message_of(c.change), c.message);
}

// Reachability follows every next and choice from start, whatever their conditions, and counts
// locked nodes. locked is reached through never, a choice that x > 100 keeps hidden since x starts
// at 0. Zed's next does not make alpha reachable, because Zed itself is never reached.
TEST(ValidationTest, UnreachableNodesWarnInByteOrder) {
  StoryDocument d = base();
  NodeSpec lower = node("alpha");
  lower.ending = true;
  NodeSpec upper = node("Zed");
  upper.next = "alpha";
  d.nodes.push_back(lower);
  d.nodes.push_back(upper);
  // Reached through a choice that can never show, and a locked node: both count as reached.
  NodeSpec locked = node("locked");
  locked.tags = {"act1"};
  locked.ending = true;
  d.nodes.push_back(locked);
  d.release.locked_tags = {"act1"};
  ChoiceSpec never = choice("never", "locked");
  never.visible_if = {{"x", ConditionOp::Gt, 100}};
  d.nodes[1].choices.push_back(never);
  auto r = validate_story_document(d);
  ASSERT_TRUE(r) << r.error().one_line();
  // Unreachable nodes give a warning, not an error, and the names are sorted by bytes: Z (0x5A)
  // sorts before a (0x61), so Zed comes first although alpha was added first.
  EXPECT_EQ(*r, std::vector<std::string>{"nodos no alcanzables desde a: Zed, alpha"});
}

// parse_story reports bad JSON with its position: in {"format": } the closing brace is column 12.
TEST(StoryLoadTest, ParseStoryWrapsReadingAndValidation) {
  auto bad_json = parse_story("{\"format\": }", "mi.json");
  ASSERT_FALSE(bad_json);
  EXPECT_EQ(bad_json.error().one_line(), "JSON inválido en mi.json: expected value at line 1 column 12");
  auto unknown_key = parse_story("{\"fromat\": 1}", "x");
  ASSERT_FALSE(unknown_key);
  // An unknown key, fromat here, is rejected as invalid JSON. message() gives only the outer line,
  // without the detail that one_line() adds.
  EXPECT_EQ(unknown_key.error().message(), "JSON inválido en x");
  auto invalid = parse_story(R"({"format":"tamsel-story","schema":1,"revision":1,"id":"s","title":"t",
    "start":"a","rooms":[{"id":"r","name":"n","background":"b","description":"d"}],
    "characters":[{"id":"c","name":"n","role":"r","visual_description":"v"}],"nodes":[]})",
                             kEmbeddedStoryLabel);
  ASSERT_FALSE(invalid);
  // A well-formed document that fails validation is wrapped: the outer error names the source
  // label, and the inner one is the validation message. These are two entries in the chain, which
  // one_line() joins with ": ".
  EXPECT_EQ(invalid.error().one_line(), "historia inválida en historia incrustada: nodes no puede estar vacío");
  EXPECT_EQ(invalid.error().chain().size(), 2u);
}

class StorySourceTest : public ::testing::Test {
 protected:
  // Two valid stories are ready before each test, one.json with id one and two.json with id two,
  // so a loaded id shows which file was read.
  void SetUp() override {
    write("one.json", "one");
    write("two.json", "two");
  }

  // A valid story whose id names the file.
  void write(const std::string& name, const std::string& id) {
    // Braces in the JSON are doubled for fmt::format; the only {} is the id.
    std::ofstream(dir_ / name) << fmt::format(
        R"({{"format":"tamsel-story","schema":1,"revision":1,"id":"{}","title":"t","start":"a",
        "rooms":[{{"id":"r","name":"n","background":"b","description":"d"}}],
        "characters":[{{"id":"c","name":"n","role":"r","visual_description":"v"}}],
        "nodes":[{{"id":"a","room":"r","speaker":"c","text":"t","visual":{{"description":"d","shot":"s"}},"ending":true}}]}})",
        id);
  }
  std::string p(const std::string& name) { return (dir_ / name).string(); }

  // The story id loaded, or the error's one-line form.
  std::string load(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), "ossivane");
    common::process::FakeProcess fake(args, env);
    auto r = load_story();
    return r ? r->document.id : r.error().one_line();
  }

  testing::TempDir scratch_;
  // dir_ refers into scratch_, so scratch_ must stay declared first, since members are initialised
  // in declaration order.
  const std::filesystem::path& dir_ = scratch_.path();
};

// The built-in story is the embedded document, which parses without warnings; the cases below
// compare against its id or a file's id.
TEST_F(StorySourceTest, ArgumentEnvironmentOrBuiltIn) {
  const std::string builtin = load({});
  auto embedded = parse_story(embedded_story_document(), kEmbeddedStoryLabel);
  ASSERT_TRUE(embedded) << embedded.error().one_line();
  EXPECT_TRUE(embedded->warnings.empty());
  EXPECT_EQ(builtin, embedded->document.id);

  EXPECT_EQ(load({"--story", p("one.json")}), "one");
  // With --story given twice, the first one wins.
  EXPECT_EQ(load({"--story", p("one.json"), "--story", p("two.json")}), "one");
  // A --headless before --story does not stop it, and the argument takes precedence over
  // OSSIVANE_STORY.
  EXPECT_EQ(load({"--headless", "--story", p("two.json")}, {{"OSSIVANE_STORY", p("one.json")}}), "two");
  // A --story with no value after it is ignored. The loader falls back to the environment or, with
  // no environment either, to the built-in story.
  EXPECT_EQ(load({"--story"}, {{"OSSIVANE_STORY", p("one.json")}}), "one");
  EXPECT_EQ(load({"--story"}), builtin);
  // Only the exact, separate --story form counts: --story=path and --STORY fall back to the
  // built-in story.
  EXPECT_EQ(load({"--story=" + p("one.json")}), builtin);
  EXPECT_EQ(load({"--STORY", p("one.json")}), builtin);
  // Here the second --story is taken as the path to read.
  EXPECT_EQ(load({"--story", "--story"}),
            "no se pudo leer la historia --story: No such file or directory");
  // An OSSIVANE_STORY that is set but empty is still used as a path, so loading fails instead of
  // falling back.
  EXPECT_EQ(load({}, {{"OSSIVANE_STORY", ""}}),
            "no se pudo leer la historia : No such file or directory");
  EXPECT_EQ(load({"--story", p("none.json")}),
            fmt::format("no se pudo leer la historia {}: No such file or directory", p("none.json")));
  EXPECT_EQ(load({"--story", dir_.string()}),
            fmt::format("no se pudo leer la historia {}: Is a directory", dir_.string()));
  std::ofstream(dir_ / "bad.json") << "{\n  \"format\": ?x\n}";
  EXPECT_EQ(load({"--story", p("bad.json")}),
            fmt::format("JSON inválido en {}: expected value at line 2 column 13", p("bad.json")));
  // A path that is not valid UTF-8 shows U+FFFD in messages.
  EXPECT_EQ(load({"--story", p("x\xff.json")}),
            fmt::format("no se pudo leer la historia {}: No such file or directory", p("x\uFFFD.json")));
}

}  // namespace
}  // namespace ossivane::story
