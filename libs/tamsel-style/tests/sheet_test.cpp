/*
 * Tests parse_stylesheet and parse_declarations. A stylesheet's text becomes a StyleSheet holding
 * rules (selector lists with a DeclarationMap), keyframes, svg definitions, imports and one merged
 * script, or parsing fails with a StyleError carrying kind, line and message. decls writes a
 * declaration map in its iteration order so that one string shows both values and their positions.
 * The cases cover comment handling, imports, declaration rules, error lines, keyframe ordering,
 * svg fields, merging script blocks, and input that must fail or succeed without crashing.
 */
#include "tamsel/style/sheet.hpp"

#include <gtest/gtest.h>

namespace tamsel::style {
namespace {

StyleSheet parse_ok(std::string_view text) {
  auto r = parse_stylesheet(text);
  EXPECT_TRUE(r.has_value()) << text << "\n" << (r ? "" : r.error().message());
  return r ? std::move(*r) : StyleSheet{};
}

// name=value pairs of a declaration map in order.
std::string decls(const DeclarationMap& map) {
  // Each pair ends in a space, matching the expected strings below.
  std::string out;
  for (const auto& [name, value] : map) out += name + "=" + debug_form(value) + " ";
  return out;
}

TEST(ParseStylesheet, EmptyTexts) {
  // The third text ends in an unclosed block comment, which simply ends the input.
  for (const char* text : {"", "  \n\t ", "/* a */ // b\n /* c"}) {
    const StyleSheet s = parse_ok(text);
    EXPECT_TRUE(s.rules.empty() && s.keyframes.empty() && s.svgs.empty() && s.imports.empty() &&
                s.script.empty())
        << text;
  }
}

TEST(ParseStylesheet, CommentsAreStrippedOutsideQuotes) {
  // Comments outside quotes are removed, but quoted text is kept as written. A "//" outside
  // quotes, even inside url(...), starts a line comment. The background value therefore stops at
  // "images", keeps the line feed, and runs on through "width: 3" up to the closing brace.
  const StyleSheet s = parse_ok(
      ".a { color: red; /* note */ }\n"
      "/* one\n two\n three */\n"
      ".b { content: '/* x */'; background: url(images//a.png);\n"
      "width: 3 }");
  ASSERT_EQ(s.rules.size(), 2u);
  EXPECT_EQ(decls(s.rules[0].declarations), "color=Keyword(\"red\") ");
  EXPECT_EQ(decls(s.rules[1].declarations),
            "content=Str(\"/* x */\") background=Keyword(\"url(images \\nwidth: 3\") ");
}

TEST(ParseStylesheet, Imports) {
  // A quoted path, a url() form with or without quotes and blanks, an empty path, and a path
  // followed by extra words are all accepted. An unclosed quote before the ";" still yields the
  // text after it.
  const StyleSheet s = parse_ok(
      "@import 'base.zcss';\n@import url('more.zcss');\n@import '';\n"
      "@import \"a.zcss\" trailing;\n@import url( \"b\" );\n@import 'c;");
  const std::vector<std::string> expected = {"base.zcss", "more.zcss", "", "a.zcss", "b", "c"};
  EXPECT_EQ(s.imports, expected);
}

TEST(ParseStylesheet, SelectorListsAndDeclarations) {
  // Empty entries between commas are dropped. Property names are lowercased unless they start with
  // "--". A repeated property keeps its first position with the last value. A ";" inside
  // parentheses or quotes does not end a declaration, and empty declarations are skipped. An
  // unknown at-rule such as @media becomes a rule whose selector is its own text.
  const StyleSheet s = parse_ok(
      "a, , b { }\n"
      ".x { COLOR: Red; --Accent: #fff; color: blue }\n"
      ".y { width: calc(1px;2px); content: 'a;b'; margin: a:b:c;; }\n"
      "@media screen { }");
  ASSERT_EQ(s.rules.size(), 4u);
  EXPECT_EQ(s.rules[0].selectors(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(s.rules[0].declarations.empty());
  EXPECT_EQ(decls(s.rules[1].declarations), "color=Keyword(\"blue\") --Accent=Color(255, 255, 255, 1.0) ");
  EXPECT_EQ(decls(s.rules[2].declarations),
            "width=Keyword(\"calc(1px;2px)\") content=Str(\"a;b\") margin=Keyword(\"a:b:c\") ");
  EXPECT_EQ(s.rules[3].selectors(), (std::vector<std::string>{"@media screen"}));
}

struct ErrorCase {
  const char* text;
  std::uint64_t line;
  const char* msg;
};

TEST(ParseStylesheet, ErrorsWithTheirLines) {
  // Lines count the line feeds before the failing statement or declaration, including those inside
  // block comments and inside a selector list that spans lines.
  const ErrorCase cases[] = {
      {".a {}\n@import foo;", 2, "bad @import `@import foo`"},
      {"@import url(;", 1, "bad @import `@import url(`"},
      {"@import;", 1, "bad @import `@import`"},
      // Quotes are not looked at: the ";" inside them ends the statement.
      {"@import 'x;y';", 1, "expected `{{` after selectors"},
      {"\n@import 'a.zcss'\n.b {}", 2, "@import needs trailing `;`"},
      {".a {}\n\nstray text", 3, "expected `{{` after selectors"},
      {" {}", 1, "empty selector"},
      {"\n , ,\n{ }", 2, "empty selector"},
      {".x { color: red", 1, "unclosed rule block"},
      {".x { content: '}' ", 1, "unclosed rule block"},
      {".x { color }", 1, "expected `property: value` in `color`"},
      {".x { : red }", 1, "empty property name"},
      {".x {\ncolor: red;\nbroken; }", 3, "expected `property: value` in `broken`"},
      {".x,\n.y {\ncolor: red;\nbroken; }", 4, "expected `property: value` in `broken`"},
      {".x {\n\n  color: red; broken }", 3, "expected `property: value` in `broken`"},
      {"/* a\nb */ .x { color }", 2, "expected `property: value` in `color`"},
      {"@svg { }", 1, "@svg needs a name"},
      {"@keyframes { }", 1, "@keyframes needs a name"},
      {"@keyframes k {\n x% { o: 1 } }", 2, "bad keyframe offset `x%`"},
      {"@keyframes k { nan { o: 1 } }", 1, "bad keyframe offset `nan`"},
      {"@keyframes k { nan% { o: 1 } }", 1, "bad keyframe offset `nan%`"},
      {"@keyframes k { { o: 1 } }", 1, "bad keyframe offset ``"},
      {"@keyframes k {\n from { o }\n}", 2, "expected `property: value` in `o`"},
      // The stop's own body never closes once its quote is counted.
      {"@keyframes k {\n\n '{' }", 3, "unclosed rule block"},
  };
  for (const ErrorCase& c : cases) {
    auto r = parse_stylesheet(c.text);
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(r.error().kind, StyleError::Kind::AtLine) << c.text;
    EXPECT_EQ(r.error().line, c.line) << c.text;
    EXPECT_EQ(r.error().msg, c.msg) << c.text;
  }
}

TEST(ParseStylesheet, ErrorForms) {
  // A plain parse error has no cause. An error inside an @script block is wrapped as Kind::Script,
  // and cause() exposes the inner ScriptError together with its own line.
  auto r = parse_stylesheet("\n.x { color }");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "style parse error at line 2: expected `property: value` in `color`");
  EXPECT_EQ(r.error().debug(), "AtLine { line: 2, msg: \"expected `property: value` in `color`\" }");
  EXPECT_EQ(r.error().cause(), nullptr);

  auto s = parse_stylesheet(".a {}\n@script {\n let a = 1;\n x = 2; }");
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().kind, StyleError::Kind::Script);
  EXPECT_EQ(s.error().message(),
            "style script error: zcss script parse at 2: expected let/fn/on at top level, got Ident(\"x\")");
  ASSERT_NE(s.error().cause(), nullptr);
  EXPECT_EQ(s.error().cause()->line, 2u);
  EXPECT_EQ(s.error().debug(),
            "Script(Parse { line: 2, msg: \"expected let/fn/on at top level, got Ident(\\\"x\\\")\" })");
}

TEST(ParseStylesheet, Keyframes) {
  // "from" and "to" are case-insensitive. Offsets are clamped to 0 to 1 (150% gives 1.0 and -10%
  // gives 0.0), and a bare 0.25 is taken as a fraction. Stops are sorted, but equal offsets keep
  // their source order. The trailing "tail" with no body is ignored. A repeated @keyframes name
  // replaces all the earlier stops while keeping the first position.
  const StyleSheet s = parse_ok(
      "@keyframes pulse { to { o: 1 } 0% { o: 0 } 50% { o: .5 } }\n"
      "@keyframes other { FROM { a: 1 } 150% { a: 2 } -10% { a: 3 } 50% { a: 4 } 50% { a: 5 } "
      "0.25 { a: 6 } tail }\n"
      "@keyframes pulse { To { o: 9 } }\n"
      "@keyframes empty { }");
  ASSERT_EQ(s.keyframes.size(), 3u);
  auto it = s.keyframes.begin();
  EXPECT_EQ(it->first, "pulse");
  ASSERT_EQ(it->second.stops.size(), 1u);
  EXPECT_EQ(it->second.stops[0].offset, 1.0f);
  EXPECT_EQ(decls(it->second.stops[0].declarations), "o=Number(9.0) ");
  ++it;
  std::string order;
  for (const KeyframeStop& stop : it->second.stops) {
    // std::to_string prints six decimals, so the first four characters, such as "0.25", are enough
    // to check the order.
    order += std::to_string(stop.offset).substr(0, 4) + ":" + debug_form(stop.declarations.begin()->second) + " ";
  }
  EXPECT_EQ(order,
            "0.00:Number(1.0) 0.00:Number(3.0) 0.25:Number(6.0) 0.50:Number(4.0) 0.50:Number(5.0) "
            "1.00:Number(2.0) ");
  ++it;
  EXPECT_EQ(it->first, "empty");
  EXPECT_TRUE(it->second.stops.empty());

  const StyleSheet first = parse_ok("@keyframes pulse { to { o: 1 } 0% { o: 0 } 50% { o: .5 } }");
  std::vector<float> offsets;
  for (const KeyframeStop& stop : first.keyframes.begin()->second.stops) offsets.push_back(stop.offset);
  EXPECT_EQ(offsets, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST(ParseStylesheet, SvgDefinitions) {
  // Entries without a colon, such as junk, are skipped. Property names are case-insensitive and
  // quotes are removed from values. "@svgtight" still defines an svg named "tight". A repeated
  // name keeps its first position, which is why icon comes first.
  const StyleSheet s = parse_ok(
      "@svg icon { d: 'M0 0 L1 1'; viewBox: 0 0 24 32; junk; Fill: \"#fff\" }\n"
      "@svg w { width: 32px; height: +12; stroke-width: 1.5; stroke: red }\n"
      "@svg v { viewbox: 0 0 0.5 abc 9 }\n"
      "@svgtight { path: x; width: 4294967296 }\n"
      "@svg icon { d: later }");
  ASSERT_EQ(s.svgs.size(), 4u);
  const SvgDef& icon = s.svgs.at("icon");
  EXPECT_EQ(s.svgs.begin()->first, "icon");
  EXPECT_EQ(icon.path, "later");
  EXPECT_EQ(icon.fill, "#ebc878");
  const SvgDef& w = s.svgs.at("w");
  EXPECT_EQ(w.width, 64u);
  EXPECT_EQ(w.height, 12u);
  EXPECT_EQ(w.stroke_width, 1.5f);
  EXPECT_EQ(w.stroke, "red");
  EXPECT_EQ(s.svgs.at("v").width, 1u);
  EXPECT_EQ(s.svgs.at("v").height, 9u);
  EXPECT_EQ(s.svgs.at("tight").width, 64u);

  // Parsed alone, viewBox supplies width 24 and height 32, and an svg with no stroke entries gets
  // stroke "none" and width 0.
  const StyleSheet one = parse_ok("@svg icon { d: 'M0 0 L1 1'; viewBox: 0 0 24 32; Fill: \"#fff\" }");
  const SvgDef& d = one.svgs.at("icon");
  EXPECT_EQ(d.path, "M0 0 L1 1");
  EXPECT_EQ(d.width, 24u);
  EXPECT_EQ(d.height, 32u);
  EXPECT_EQ(d.fill, "#fff");
  EXPECT_EQ(d.stroke, "none");
  EXPECT_EQ(d.stroke_width, 0.0f);
}

TEST(ParseStylesheet, ScriptsMergeInDocumentOrder) {
  // Two blocks merge as if they were one script: a later "let a" replaces the value in place, and
  // handlers are appended in document order. "@script" may be followed by a line feed before "{".
  const StyleSheet s = parse_ok(
      "@script { let a = 1; on('x', f); }\n.r { c: 1 }\n"
      "@script\n{ let b = 2; let a = 3; on('y', g); }");
  ASSERT_EQ(s.script.globals.size(), 2u);
  EXPECT_EQ(s.script.globals.begin()->first, "a");
  EXPECT_EQ(s.script.globals.begin()->second.number, 3.0f);
  EXPECT_EQ(s.script.handlers, (std::vector<ScriptHandler>{{"x", "f"}, {"y", "g"}}));
  // "@scripts" is no script block but a rule whose selector never matches.
  const StyleSheet t = parse_ok("@scripts { let: 1 }");
  EXPECT_EQ(t.rules.size(), 1u);
  EXPECT_TRUE(t.script.empty());
}

TEST(ParseDeclarations, LinesCountFromTheFirstLine) {
  // The line passed in numbers the first line of text, so the bad "b" two line feeds later is
  // reported at 10 + 2 = 12. A repeated name keeps the last value.
  auto r = parse_declarations("a: 1;\n\nb", 10);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().line, 12u);
  auto ok = parse_declarations("a: 1; a: 2; b: var(--c)", 1);
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(decls(*ok), "a=Number(2.0) b=Var(\"--c\") ");
}

TEST(ParseStylesheet, BadInputNeverCrashes) {
  std::string deep = ".x { a: ";
  for (int i = 0; i < 50000; ++i) deep += "var(--a, ";
  deep += "1" + std::string(50000, ')') + " }";
  auto r = parse_stylesheet(deep);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().msg, "var() fallbacks nested deeper than 256 levels");
  EXPECT_EQ(r.error().line, 1u);

  // The explicit lengths keep embedded zero bytes, which would otherwise end the string early. The
  // inputs include bytes that are not valid UTF-8, runs of unmatched braces, an unclosed comment,
  // an unclosed string of backslashes, a huge exponent and deeply nested script brackets.
  const std::string texts[] = {
      std::string("\xff\xfe.a { b: \xc3 }\x80", 14),
      std::string(100000, '{'),
      std::string(100000, '}'),
      "/*" + std::string(1000, '*'),
      "'" + std::string(1000, '\\'),
      ".a { b: " + std::string(5000, '9') + "e99999999999 }",
      "@script { " + std::string(20000, '[') + " }",
      std::string("\0.a{b:c}", 8),
  };
  for (const std::string& text : texts) {
    (void)parse_stylesheet(text);  // any answer will do, as long as it comes back
  }
  // Without the exponent, 5000 nines still parse and overflow to infinity instead of failing.
  auto huge = parse_stylesheet(".a { b: " + std::string(5000, '9') + " }");
  ASSERT_TRUE(huge.has_value());
  EXPECT_TRUE(std::isinf(huge->rules[0].declarations.at("b").number));
}

}  // namespace
}  // namespace tamsel::style
