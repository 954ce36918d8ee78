// Reading story documents: both written forms, defaults, and every report of the mapping.
#include "story/document.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace ossivane::story {
namespace {

// A complete minimal document; tests splice faults into it.
std::string doc(std::string_view nodes = R"([{"id":"a","room":"r","speaker":"c","text":"t",
  "visual":{"description":"d","shot":"s"}, "ending":true}])",
                std::string_view extra = "") {
  // extra is spliced in right after start, so members such as variables or release sit before
  // rooms; nodes replaces the whole nodes array. Doubled braces are fmt escapes, and the default
  // single node a is an ending so start names an existing node.
  return fmt::format(R"({{"format":"tamsel-story","schema":1,"revision":3,"id":"x","title":"T",
"start":"a"{},"rooms":[{{"id":"r","name":"n","background":"b","description":"d"}}],
"characters":[{{"id":"c","name":"n","role":"r","visual_description":"v"}}],
"nodes":{}}})",
                     extra, nodes);
}

// Gives "ok" on success; otherwise only the error's report, which in the cases below carries no
// line and column, unlike text() in the syntax test.
std::string report(std::string_view text) {
  auto r = read_story_document(text);
  if (r) return "ok";
  return r.error().report;
}

TEST(StoryDocumentTest, DefaultsOfOmittedFields) {
  auto r = read_story_document(doc());
  ASSERT_TRUE(r) << r.error().text();
  const StoryDocument& d = *r;
  // Omitted optional fields are read as absent, continue_label defaults to Continuar, show_hud to
  // true and the visual status to Needed.
  EXPECT_FALSE(d.schema_ref);
  EXPECT_EQ(d.continue_label, "Continuar");
  EXPECT_FALSE(d.release.playable_until);
  EXPECT_TRUE(d.release.locked_tags.empty());
  EXPECT_TRUE(d.variables.empty());
  const NodeSpec& n = d.nodes.at(0);
  EXPECT_TRUE(n.ending);
  EXPECT_TRUE(n.show_hud);
  EXPECT_EQ(n.visual.status, VisualStatus::Needed);
  EXPECT_FALSE(n.next);
  EXPECT_FALSE(n.next_label);
  EXPECT_FALSE(n.visual.asset);
  EXPECT_TRUE(n.choices.empty() && n.tags.empty() && n.on_enter.empty());
}

TEST(StoryDocumentTest, PositionalFormEqualsObjectForm) {
  // The node array stops after its ending flag and the visual after shot, so show_hud, tags and
  // the missing visual fields take their defaults; equality with the object form proves the two
  // forms map to the same document.
  const std::string positional = R"([null,"tamsel-story",1,3,"x","T","a","Continuar",[],{},
    [["r","n","b","d"]],[["c","n","r","v"]],
    [["a","r","c","t",[null,"d","s"],null,null,[],[],[],true]]])";
  auto p = read_story_document(positional);
  auto o = read_story_document(doc());
  ASSERT_TRUE(p) << p.error().text();
  ASSERT_TRUE(o);
  EXPECT_EQ(*p, *o);
}

TEST(StoryDocumentTest, VariablesOrderedByBytesLaterValueWins) {
  auto r = read_story_document(doc(R"([{"id":"a","room":"r","speaker":"c","text":"t",
    "visual":{"description":"d","shot":"s"},"ending":true}])",
                                   R"(,"variables":{"b":1,"a":2,"":3,"b":-4})"));
  ASSERT_TRUE(r) << r.error().text();
  std::vector<std::pair<std::string, std::int64_t>> got(r->variables.begin(), r->variables.end());
  // An empty key is a valid variable name, the second "b" overrides the first, and iteration runs
  // in byte order, "" before "a" before "b".
  EXPECT_EQ(got, (decltype(got){{"", 3}, {"a", 2}, {"b", -4}}));
}

TEST(StoryDocumentTest, MappingReports) {
  // The thirteen NodeSpec field names, matching the thirteen elements the positional form reports.
  const std::string node_keys =
      "one of `id`, `room`, `speaker`, `text`, `visual`, `next`, `next_label`, `choices`, "
      "`on_enter`, `on_first_enter`, `ending`, `show_hud`, `tags`";
  const std::string v = R"("visual":{"description":"d","shot":"s"})";
  // node builds one node a with room, speaker and text filled, plus the given body; choice adds
  // the visual and one choice k leading back to a, with the given extra fields.
  const auto node = [&](std::string_view body) {
    return doc(fmt::format(R"([{{"id":"a","room":"r","speaker":"c","text":"t",{}}}])", body));
  };
  const auto choice = [&](std::string_view body) {
    return node(v + fmt::format(R"(,"choices":[{{"id":"k","label":"l","to":"a",{}}}])", body));
  };
  struct Case {
    std::string text, report;
  };
  // Each text must fail with exactly this report. Among them: schema must fit u32, so -1 and
  // 4294967296 fail, and floats fail even when whole, 1e2 being shown as 100.0; effect values must
  // fit i64, so 2^63 fails; a comparison op is either a variant name or a one-key object whose
  // value is null; a leading byte-order mark is refused.
  const Case cases[] = {
      {"{}", "missing field `format`"},
      {R"({"format":"tamsel-story"})", "missing field `schema`"},
      {R"({"format":"f","schema":1,"revision":1,"id":"x","title":"t","start":"s","rooms":[]})",
       "missing field `characters`"},
      {"[]", "invalid length 1, expected struct StoryDocument with 13 elements"},
      {node(R"("visual":[])"), "invalid length 1, expected struct VisualSpec with 5 elements"},
      {doc(R"([["a","r","c","t"]])"), "invalid length 4, expected struct NodeSpec with 13 elements"},
      {doc(R"([["a","r","c","t",[null,"d","s"],null,null,[],[],[],false,true,[],1]])"),
       "trailing characters"},
      {doc(R"([["a","r","c","t",[null,"d","s"],null,null,[],[],[],false,true,[],]])"),
       "trailing comma"},
      {node(v + R"(,"ID":"a")"), "unknown field `ID`, expected " + node_keys},
      {node(v + R"(,"label":"a")"), "unknown field `label`, expected " + node_keys},
      {doc(R"([{"id":"a","room":"r","speaker":"c","text":"t","visual":{"description":"d","shot":"s"}}])",
           R"(,"release":{"x":1})"),
       "unknown field `x`, expected `playable_until` or `locked_tags`"},
      {node(v + R"(,"ending":true,"ending":true)"), "duplicate field `ending`"},
      {doc(R"([])", R"(,"continue_label":null)"), "invalid type: null, expected a string"},
      {doc(R"([])", R"(,"variables":null)"), "invalid type: null, expected a map"},
      {doc(R"([])", R"(,"release":null)"), "invalid type: null, expected struct ReleaseSpec"},
      {node(v + R"(,"tags":null)"), "invalid type: null, expected a sequence"},
      {node(v + R"(,"show_hud":1)"), "invalid type: integer `1`, expected a boolean"},
      {node(v + R"(,"next":5)"), "invalid type: integer `5`, expected a string"},
      {node(v + R"(,"text":"x")"), "duplicate field `text`"},
      {node(R"("visual":{"description":"d","shot":"s","status":null})"), "expected value"},
      {node(R"("visual":{"description":"d","shot":"s","status":"Ready"})"),
       "unknown variant `Ready`, expected one of `ready`, `reference`, `optional`, `needed`"},
      {choice(R"("visible_if":[{"var":"x","op":{"eq":1},"value":1}])"),
       "invalid type: integer `1`, expected unit"},
      {choice(R"("visible_if":[{"var":"x","op":"equals","value":1}])"),
       "unknown variant `equals`, expected one of `eq`, `ne`, `gt`, `gte`, `lt`, `lte`"},
      {choice(R"("visible_if":[{"var":"x","op":"add","value":1}])"),
       "unknown variant `add`, expected one of `eq`, `ne`, `gt`, `gte`, `lt`, `lte`"},
      {choice(R"("visible_if":[{"var":"x","op":3,"value":1}])"), "expected value"},
      {choice(R"("visible_if":[{"var":"x","op":{},"value":1}])"), "expected value"},
      {choice(R"("visible_if":[{"var":"x","op":{"eq":null,"ne":null},"value":1}])"),
       "expected value"},
      {choice(R"("visible_if":[{"var":"x","op":{1:null},"value":1}])"), "key must be a string"},
      {choice(R"("effects":[{"op":"add","var":"x","value":9223372036854775808}])"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {choice(R"("effects":[{"op":"add","var":"x","value":1.5}])"),
       "invalid type: floating point `1.5`, expected i64"},
      {R"({"format":"f","schema":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"format":"f","schema":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"format":"f","schema":3.0})", "invalid type: floating point `3.0`, expected u32"},
      {R"({"format":"f","schema":1e2})", "invalid type: floating point `100.0`, expected u32"},
      {R"({"format":"f","schema":"1"})", "invalid type: string \"1\", expected u32"},
      {R"({"format":[1]})", "invalid type: sequence, expected a string"},
      {R"({"format":{}})", "invalid type: map, expected a string"},
      {R"("story")", "invalid type: string \"story\", expected struct StoryDocument"},
      {doc() + " x", "trailing characters"},
      {"\xEF\xBB\xBF" + doc(), "expected value"},
      // The first fault in text order wins; a missing field only at the closing brace.
      {node(R"("bogus":1,"visual":5)"), "unknown field `bogus`, expected " + node_keys},
      {doc(R"([{"room":"r","speaker":"c","text":"t","visual":{"description":"d","shot":"s"},"ending":"x"}])"),
       "invalid type: string \"x\", expected a boolean"},
      {doc(R"([{"room":"r","speaker":"c","text":"t","visual":{"description":"d","shot":"s"}}])"),
       "missing field `id`"},
  };
  // The message names the text that failed, so a mismatch points straight at its case.
  for (const Case& c : cases) EXPECT_EQ(report(c.text), c.report) << c.text;
}

TEST(StoryDocumentTest, AcceptedEdgeValues) {
  const auto effect = [&](std::string_view value) {
    // The effect uses the object form of the op, {"max":null}, with the given value.
    return doc(fmt::format(R"([{{"id":"a","room":"r","speaker":"c","text":"t","visual":{{"description":"d","shot":"s"}},
      "choices":[{{"id":"k","label":"l","to":"a","effects":[{{"op":{{"max":null}},"var":"x","value":{}}}]}}]}}])",
                           value));
  };
  // Both i64 bounds, 2^63-1 and -2^63, are accepted.
  EXPECT_EQ(report(effect("9223372036854775807")), "ok");
  EXPECT_EQ(report(effect("-9223372036854775808")), "ok");
  // Spaces, tabs, carriage returns and newlines around the document are accepted.
  EXPECT_EQ(report(" \t\r\n" + doc() + "\n\r\t "), "ok");
  // Optional fields written as an explicit null are accepted the same as omitted ones.
  EXPECT_EQ(report(doc(R"([{"id":"a","room":"r","speaker":"c","text":"t","visual":{"asset":null,"description":"d","shot":"s"},
    "next":null,"next_label":null,"choices":[{"id":"k","label":"l","to":"a","disabled_reason":null}]}])",
                   R"(,"$schema":null,"release":{"playable_until":null})")),
            "ok");
}

TEST(StoryDocumentTest, SyntaxReportsWithPosition) {
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"format)", "EOF while parsing a string at line 1 column 8"},
      {R"({"format" "x"})", "expected `:` at line 1 column 11"},
      {R"({"format":"x" "schema":1})", "expected `,` or `}` at line 1 column 15"},
      {"[null null]", "expected `,` or `]` at line 1 column 7"},
      {"[nul]", "expected ident at line 1 column 5"},
      {"[nulx]", "expected ident at line 1 column 5"},
      {"[#]", "expected value at line 1 column 2"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {R"({"format":"x",})", "trailing comma at line 1 column 15"},
      {R"(["\q"])", "invalid escape at line 1 column 4"},
      {R"(["\u12"])", "unexpected end of hex escape at line 1 column 7"},
      {R"(["\ud800x"])", "lone leading surrogate in hex escape at line 1 column 9"},
      {R"(["\ud800\u0041"])", "invalid unicode code point at line 1 column 14"},
      {"[\"\xff\"]", "invalid unicode code point at line 1 column 3"},
      {"[\"a\tb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
      {"[-]", "invalid number at line 1 column 3"},
      {"[01]", "invalid number at line 1 column 3"},
      {"[1.]", "invalid number at line 1 column 4"},
      {"[1e400]", "number out of range at line 1 column 6"},
      {"\n\n  [\"x", "EOF while parsing a string at line 3 column 5"},
  };
  for (const Case& c : cases) {
    auto r = read_story_document(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().text(), c.error) << c.text;
  }
}

TEST(StoryDocumentTest, RecursionLimit) {
  // Records refuse a nested array by its type before reading into it.
  EXPECT_EQ(report(std::string(200000, '[')), "invalid type: sequence, expected a string");
  // Skipped values count their nesting: 127 levels are read, the 128th is refused.
  const auto skip = [](std::size_t levels) {
    const std::string text = std::string(levels, '[') + std::string(levels, ']');
    common::json::Reader r(text);
    common::json::ReadError err;
    return r.skip_value(err) ? std::string("ok") : err.text();
  };
  EXPECT_EQ(skip(127), "ok");
  EXPECT_EQ(skip(128), "recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(skip(100000), "recursion limit exceeded at line 1 column 128");
}

}  // namespace
}  // namespace ossivane::story
