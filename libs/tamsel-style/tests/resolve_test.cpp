/*
 * Covers three steps: parsing selector text, matching selectors against an ElementQuery, and
 * resolving a StyleSheet into a ComputedStyle. An ElementQuery describes one element by its tag,
 * id, classes, states and ancestors. The helpers build sheets and queries from short literals.
 * They write a computed style as name=value pairs in its iteration order, so one string comparison
 * checks both the winning values and the order the properties are kept in. The cases cover
 * specificity counts, case-sensitive matching, ancestors in order, cascade precedence, custom
 * properties from :root, var() chains, and rules rebuilt after parsing.
 */
#include "tamsel/style/resolve.hpp"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace tamsel::style {
namespace {

// A failed parse records a test failure with the parser's message and returns an empty sheet, so
// the rest of the test still runs instead of crashing.
StyleSheet sheet(std::string_view text) {
  auto r = parse_stylesheet(text);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
  return r ? std::move(*r) : StyleSheet{};
}

// Tag, id and ancestors stay unset, so a selector that needs them does not match unless the test
// fills them in.
ElementQuery element(std::vector<std::string> classes, std::vector<std::string> states = {}) {
  ElementQuery q;
  q.classes = std::move(classes);
  q.states = std::move(states);
  return q;
}

AncestorQuery ancestor(std::string cls) {
  AncestorQuery a;
  a.classes = {std::move(cls)};
  return a;
}

// Each pair is followed by a space, which is why every expected string in this file ends in a
// blank.
std::string show(const ComputedStyle& style) {
  std::string out;
  for (const auto& [name, value] : style) out += name + "=" + debug_form(value) + " ";
  return out;
}

// A missing property comes back as the keyword "<absent>" rather than dereferencing end(), so a
// failed comparison prints a readable value.
Value get(const ComputedStyle& style, const std::string& name) {
  const auto it = style.find(name);
  return it == style.end() ? Value::keyword("<absent>") : it->second;
}

TEST(ParseSelector, Compounds) {
  // Spaces and the tab split the text into three compounds. Inside each compound, ids, classes,
  // states and the optional tag are gathered separately.
  const auto c = parse_selector("  .a#b:c  button.d:e.f \t *.g ");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->size(), 3u);
  EXPECT_EQ((*c)[0], (CompoundSelector{{"b"}, {"a"}, {"c"}, std::nullopt}));
  EXPECT_EQ((*c)[1], (CompoundSelector{{}, {"d", "f"}, {"e"}, "button"}));
  EXPECT_EQ((*c)[2], (CompoundSelector{{}, {"g"}, {}, std::nullopt}));
  // Worked count: one id (b); classes a, d, f and g plus states c and e give 6 in the middle slot;
  // one tag (button).
  EXPECT_EQ(specificity_of(*c), (Specificity{1, 6, 1}));
  // Identifiers take Unicode letters and numbers, and may start with a digit or "-".
  const auto u = parse_selector(".çà-1_\u0663\u2160\u00b2 #-9");
  ASSERT_TRUE(u);
  EXPECT_EQ((*u)[0].classes[0], "çà-1_\u0663\u2160\u00b2");
  EXPECT_EQ((*u)[1].ids[0], "-9");
}

TEST(ParseSelector, InvalidForms) {
  // The rejected forms are combinators, attribute tests, a dangling "." or "#" or ":", doubled or
  // misplaced "*", quotes, "=", an empty class between dots, blank-only text and a byte that is
  // not valid UTF-8.
  for (const char* text : {"", "  ", "**", "a*", "a > b", "a+b", "a~b", "[x]", ".a[x]", "a.", "#",
                           ".a:", "'a'", "a=b", ".a..b", "\u00a0", ".\xff"}) {
    EXPECT_FALSE(parse_selector(text)) << text;
  }
  EXPECT_TRUE(parse_selector("*"));
  // A no-break space separates compounds like a blank.
  EXPECT_EQ(parse_selector(".a\u00a0.b")->size(), 2u);
}

TEST(MatchSelector, CompoundTests) {
  ElementQuery q = element({"c", "extra"}, {"hover"});
  q.tag = "button";
  q.id = "go";
  ElementQuery bare = element({"c"});
  struct Case {
    const char* selector;
    const ElementQuery* query;
    std::optional<Specificity> expected;
  };
  // A null expected value means no match. Tag, class, state and :root names all compare
  // case-sensitively. A repeated id counts twice toward specificity. ":root .c" fails here because
  // bare has no ancestors.
  const Case cases[] = {
      {"*", &bare, Specificity{0, 0, 0}},
      {"*.c", &bare, Specificity{0, 1, 0}},
      {"*.d", &bare, std::nullopt},
      {"button", &q, Specificity{0, 0, 1}},
      {"button", &bare, std::nullopt},
      {"Button", &q, std::nullopt},
      {"#go", &q, Specificity{1, 0, 0}},
      {"#go#go", &q, Specificity{2, 0, 0}},
      {"#go#other", &q, std::nullopt},
      {"#go", &bare, std::nullopt},
      {"button#go.c:hover", &q, Specificity{1, 2, 1}},
      {".c:active", &q, std::nullopt},
      {".C", &q, std::nullopt},
      {":root", &bare, Specificity{0, 0, 0}},
      {"  :root\t", &bare, Specificity{0, 0, 0}},
      {":ROOT", &bare, std::nullopt},
      {":root .c", &bare, std::nullopt},
      {"a > .c", &bare, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(match_selector(c.selector, *c.query), c.expected) << c.selector;
  }
}

TEST(MatchSelector, AncestorsInOrder) {
  ElementQuery q = element({"c"});
  // Ancestors are listed outermost first, matching the left-to-right order of the selector. A
  // compound may skip unrelated ancestors, as x is skipped for ".a .b .c". Two equal compounds
  // need two distinct ancestors, which is why ".a .a .c" fails until a second "a" ancestor is
  // added.
  q.ancestors = {ancestor("a"), ancestor("x"), ancestor("b")};
  EXPECT_TRUE(match_selector(".a .b .c", q));
  EXPECT_TRUE(match_selector(".x .c", q));
  EXPECT_FALSE(match_selector(".b .a .c", q));
  EXPECT_FALSE(match_selector(".a .a .c", q));
  q.ancestors = {ancestor("a"), ancestor("a")};
  EXPECT_TRUE(match_selector(".a .a .c", q));
  // The element itself is no ancestor.
  EXPECT_FALSE(match_selector(".c .c", element({"c"})));
  // ":root" before a compound tests an ancestor state.
  AncestorQuery root;
  root.states = {"root"};
  q.ancestors = {root};
  EXPECT_TRUE(match_selector(":root .c", q));
}

TEST(ResolveStyle, CascadeOrder) {
  // For p1, the id rule {1,0,0} beats ".c.d:hover" {0,3,0}, which beats the tag rule {0,0,1}. For
  // p4, the two rules have equal specificity, so the later rule wins. For p5, the selector list
  // matches twice but sets the same value.
  const StyleSheet s = sheet(
      "#go { p1: id; }\n"
      ".c.d:hover { p1: classes; p2: classes; }\n"
      "button { p1: tag; p2: tag; p3: tag; }\n"
      ".c { p4: first; }\n"
      ".d { p4: second; }\n"
      ".c, .d { p5: twice; }\n");
  ElementQuery q = element({"c", "d"}, {"hover"});
  q.tag = "button";
  q.id = "go";
  const ComputedStyle style = resolve_style(s, q);
  // Positions follow the first application (tag rule first), values the highest match.
  EXPECT_EQ(show(style),
            "p1=Keyword(\"id\") p2=Keyword(\"classes\") p3=Keyword(\"tag\") "
            "p4=Keyword(\"second\") p5=Keyword(\"twice\") ");
}

TEST(ResolveStyle, RootContributesCustomPropertiesOnly) {
  // From :root, only names starting with "--" are kept, including the bare "--"; its color is
  // dropped. Element z matches no rule yet still gets those custom properties.
  const StyleSheet s = sheet(
      ":root { --a: #fff; color: red; --: 1; }\n"
      ".x { --a: #000; }\n"
      ".y { color: var(--a); }\n");
  EXPECT_EQ(show(resolve_style(s, element({"z"}))), "--a=Color(255, 255, 255, 1.0) --=Number(1.0) ");
  // .x overrides --a, and var(--a) in .y then resolves against that overriding value (#000), not
  // the :root one. An empty sheet yields an empty style even for a classed element.
  EXPECT_EQ(show(resolve_style(s, element({"x", "y"}))),
            "--a=Color(0, 0, 0, 1.0) --=Number(1.0) color=Color(0, 0, 0, 1.0) ");
  EXPECT_TRUE(resolve_style(StyleSheet{}, element({"x"})).empty());
}

TEST(ResolveStyle, CustomPropertyReferences) {
  // A reference that cannot be resolved (a cycle, a self reference or a missing name) stays as a
  // Var value, while a fallback is used when one is given. Nested fallbacks resolve in turn. A
  // quoted 'var(--c)' is plain text. --hidden is never seen because only rules matching the
  // element contribute custom properties.
  const StyleSheet s = sheet(
      ".e { --a: var(--b); --b: var(--a); --self: var(--self); --c: 5px;\n"
      "     p-cycle: var(--a); p-self: var(self); p-fb: var(--a, gold);\n"
      "     p-missing: var(--nope); p-missing-fb: var(--nope, #010203);\n"
      "     p-chain: var(--c); p-nested: var(--nope, var(--c)); p-str: 'var(--c)'; }\n"
      ".other { --hidden: 1; }\n"
      ".e { p-hidden: var(--hidden); }\n");
  const ComputedStyle style = resolve_style(s, element({"e"}));
  EXPECT_EQ(get(style, "--a"), Value::var("--b"));
  EXPECT_EQ(get(style, "--b"), Value::var("--a"));
  EXPECT_EQ(get(style, "--self"), Value::var("--self"));
  EXPECT_EQ(get(style, "p-cycle"), Value::var("--a"));
  EXPECT_EQ(get(style, "p-self"), Value::var("--self"));
  EXPECT_EQ(get(style, "p-fb"), Value::of_color({235, 200, 120, 1}));
  EXPECT_EQ(get(style, "p-missing"), Value::var("--nope"));
  EXPECT_EQ(get(style, "p-missing-fb"), Value::of_color({1, 2, 3, 1}));
  EXPECT_EQ(get(style, "p-chain"), Value::px(5));
  EXPECT_EQ(get(style, "p-nested"), Value::px(5));
  EXPECT_EQ(get(style, "p-str"), Value::str("var(--c)"));
  EXPECT_EQ(get(style, "p-hidden"), Value::var("--hidden"));
}

// For length 3 this builds ".e { --p1: var(--p2); --p2: var(--p3); --p3: #102030; out: var(--p1);
// }", so reaching the color from "out" takes length lookups.
std::string chain_sheet(int length) {
  std::string text = ".e { ";
  for (int i = 1; i < length; ++i) {
    text += "--p" + std::to_string(i) + ": var(--p" + std::to_string(i + 1) + "); ";
  }
  text += "--p" + std::to_string(length) + ": #102030; out: var(--p1); }";
  return text;
}

TEST(ResolveStyle, ReferenceChainsStopAfterNineLookups) {
  // Length 9 resolves all the way to the color. Length 10 gives up and leaves out as the
  // unresolved reference to --p1.
  EXPECT_EQ(get(resolve_style(sheet(chain_sheet(9)), element({"e"})), "out"),
            Value::of_color({16, 32, 48, 1}));
  EXPECT_EQ(get(resolve_style(sheet(chain_sheet(10)), element({"e"})), "out"), Value::var("--p1"));
}

TEST(ResolveStyle, InvalidSelectorsSkipOnlyThemselves) {
  // ".a > .b" is dropped from its list while ".b" still applies. ".b[x]" is that rule's only
  // selector, so the whole rule contributes nothing, and y never appears.
  const StyleSheet s = sheet(".a > .b, .b { x: 1 }\n.b[x] { y: 2 }");
  EXPECT_EQ(show(resolve_style(s, element({"b"}))), "x=Number(1.0) ");
}

// A parsed selector cannot be edited in place, so the cascade never matches by a plan worked
// out for other text; a selector changes only with a new rule, which works it out again.
static_assert(!std::is_assignable_v<decltype(std::declval<Rule&>().selectors()[0]), std::string>);
static_assert(!std::is_assignable_v<decltype(std::declval<Rule&>().selectors()),
                                    std::vector<std::string>>);

TEST(ResolveStyle, HandBuiltAndReplacedRulesMatchTheirOwnSelectors) {
  StyleSheet s = sheet(".a { x: 1 }\n#i { x: 2 }");
  ElementQuery q = element({"a"});
  q.id = "i";
  EXPECT_EQ(show(resolve_style(s, q)), "x=Number(2.0) ");

  // The replacement Rule is built from new selector text, so q (class a, id i) no longer matches
  // it and .a's x=1 wins. Adding class b makes ".b" match, and the later rule wins the tie at
  // {0,1,0}.
  s.rules[1] = Rule({".b", "#j"}, s.rules[1].declarations);
  EXPECT_EQ(show(resolve_style(s, q)), "x=Number(1.0) ");
  q.classes.push_back("b");
  EXPECT_EQ(show(resolve_style(s, q)), "x=Number(2.0) ");

  // In a hand-built :root rule, y is dropped just like a parsed one, and z resolves var(--c) to
  // 3px. --c comes first because the :root rule is applied first.
  DeclarationMap root;
  root.insert({"--c", Value::px(3)});
  root.insert({"y", Value::px(4)});
  s.rules.push_back(Rule({":root"}, root));
  DeclarationMap uses;
  uses.insert({"z", Value::var("--c")});
  s.rules.push_back(Rule({"button.b"}, uses));
  q.tag = "button";
  EXPECT_EQ(show(resolve_style(s, q)), "--c=Px(3.0) x=Number(2.0) z=Px(3.0) ");
}

}  // namespace
}  // namespace tamsel::style
