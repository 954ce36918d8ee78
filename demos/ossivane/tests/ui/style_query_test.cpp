/*
 * Tests the embedded menu style sheet and the query helpers built on it. The sheet tests cover its
 * rule and selector counts, its custom properties and which rules use them, its layout boxes, and
 * the cascaded values for title items, choice rows, buttons and footer keys. Small sheets written
 * inline check how element queries turn into states, ids, tags and ancestors, and how numbers,
 * integers and colours are read back. menu() parses the sheet once and shares it. hex and num
 * build expected values, and get reports an absent property as a sentinel keyword so that it
 * compares unequal to any real value.
 */
#include "ui/style_query.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

namespace ossivane::ui {
namespace {

namespace style = tamsel::style;

const StyleSheet& menu() {
  // A function-local static, so the sheet is parsed on the first call and every later test reuses
  // it.
  static const StyleSheet sheet = load_menu_style();
  return sheet;
}

// The parse result is dereferenced without a check, so it must only be given valid colour texts.
style::Value hex(const char* text) { return style::Value::of_color(*style::parse_color(text)); }
style::Value num(float v) { return style::Value::plain_number(v); }

style::Value get(const ComputedStyle& s, const std::string& name) {
  const auto it = s.find(name);
  // The sentinel keyword also shows up in failure messages, which makes a missing property easy to
  // tell apart from a wrong value.
  return it == s.end() ? style::Value::keyword("<absent>") : it->second;
}

using Expect = std::vector<std::pair<std::string, style::Value>>;

void expect_values(const ComputedStyle& s, const Expect& expected, const std::string& what) {
  // `what` names the case in the failure message, because many cases check the same property
  // names.
  for (const auto& [name, value] : expected) EXPECT_EQ(get(s, name), value) << what << " " << name;
}

TEST(MenuSheet, ShapeOfTheText) {
  const StyleSheet& s = menu();
  // 54 rules but 67 selectors, so some rules carry a comma-separated selector list.
  ASSERT_EQ(s.rules.size(), 54u);
  std::size_t selectors = 0;
  for (const style::Rule& r : s.rules) {
    selectors += r.selectors().size();
    for (const std::string& sel : r.selectors()) {
      // Classes, ids and states only: no selector names a tag.
      const auto compounds = style::parse_selector(sel);
      // :root is exempted from both the parse check and the no-tag check.
      if (sel == ":root") continue;
      ASSERT_TRUE(compounds) << sel;
      for (const auto& c : *compounds) EXPECT_FALSE(c.tag) << sel;
    }
  }
  EXPECT_EQ(selectors, 67u);
  // The first rule is :root with 14 declarations, one per custom property listed in the next test.
  EXPECT_EQ(s.rules[0].selectors(), std::vector<std::string>{":root"});
  EXPECT_EQ(s.rules[0].declarations.size(), 14u);
  EXPECT_TRUE(s.imports.empty() && s.keyframes.empty() && s.svgs.empty() && s.script.empty());
}

// Which (selector, property) pairs refer to each custom property.
std::map<std::string, std::set<std::string>> references() {
  std::map<std::string, std::set<std::string>> out;
  for (const style::Rule& r : menu().rules) {
    for (const auto& [name, value] : r.declarations) {
      // Only var() values count. Each is keyed by the variable's name and recorded under the
      // rule's first selector only, so a rule with a selector list counts once per declaration.
      if (value.kind == style::ValueKind::Var) out[value.text].insert(r.selectors()[0] + " " + name);
    }
  }
  return out;
}

TEST(MenuSheet, CustomPropertiesAndTheirReferences) {
  const Expect root = {
      {"--rose", hex("#ff9fc7")}, {"--rose-muted", hex("#bc6d8d")}, {"--gold", hex("#f3bd73")},
      {"--wine", hex("#250718de")}, {"--text", hex("#fff1f7")}, {"--text-disabled", hex("#8f7d89")},
      {"--chrome-surface-top", hex("#241027ed")}, {"--chrome-surface-bottom", hex("#0d0714f2")},
      {"--chrome-edge", hex("#d96c9f")}, {"--chrome-edge-inner", hex("#7e315f")},
      {"--chrome-gold", hex("#e8b36f")}, {"--chrome-gem", hex("#b741cf")},
      {"--chrome-gem-core", hex("#ffe2f4")}, {"--chrome-glow", hex("#ff76b4")},
  };
  const style::DeclarationMap& decls = menu().rules[0].declarations;
  std::size_t i = 0;
  // The walk compares position by position, so it fixes the declaration order as well as the
  // values.
  for (auto it = decls.begin(); it != decls.end(); ++it, ++i) {
    EXPECT_EQ(it->first, root[i].first);
    EXPECT_EQ(it->second, root[i].second) << it->first;
  }
  auto refs = references();
  // --rose-muted is declared in :root but no rule refers to it.
  EXPECT_FALSE(refs.contains("--rose-muted"));
  EXPECT_EQ(refs["--chrome-surface-top"], std::set<std::string>{".dialogue-panel background"});
  EXPECT_EQ(refs["--text-disabled"], std::set<std::string>{".title-menu .menu-item:disabled color"});
  EXPECT_EQ(refs["--rose"], (std::set<std::string>{".title-menu .menu-item:focus glow", ".options-menu .menu-item glow"}));
  EXPECT_EQ(refs["--chrome-edge-inner"],
            (std::set<std::string>{".dialogue-panel inner-border-color", ".prologue-end-panel inner-border-color"}));
  EXPECT_EQ(refs["--chrome-edge"],
            (std::set<std::string>{
                ".dialogue-panel border-color", ".dialogue-panel ornament-color",
                ".stats-hud border-color", ".stats-hud ornament-color",
                ".prologue-end-panel border-color", ".prologue-end-panel ornament-color",
                ".speaker-plate ornament-color", ".stats-hud-title ornament-color",
                ".prologue-end-title ornament-color"}));
  EXPECT_EQ(refs["--gold"], (std::set<std::string>{".title-footer accent-color", ".title-footer ornament-secondary-color",
                                                   ".hub-choices .choice-item:primary marker-border-color"}));
  // Two properties the painters read are set by no rule.
  for (const style::Rule& r : menu().rules) {
    // Neither property appears in any rule's declarations, so a painter that reads them always
    // falls back to its default.
    EXPECT_FALSE(r.declarations.contains("rail-center-gap"));
    EXPECT_FALSE(r.declarations.contains("background-image"));
  }
}

TEST(MenuSheet, LayoutBoxes) {
  // Every default is negative, so a field that falls back is easy to spot: the panels' fifth field
  // of -5 comes from here, and an unknown class returns d whole.
  const LayoutBox d{-1, -2, -3, -4, -5};
  const std::pair<const char*, LayoutBox> boxes[] = {
      {"title-menu", {660, 705, 600, 69, 14}},       {"title-footer", {18, 998, 1884, 64, 17}},
      {"options-menu", {735, 645, 450, 72, 0}},       {"dialogue-panel", {115, 842, 1690, 212, -5}},
      {"speaker-plate", {220, 808, 510, 70, -5}},     {"story-choices", {340, 0, 1240, 92, 12}},
      {"resume-choices", {330, 405, 1260, 94, 18}},   {"story-choice-single", {480, 0, 960, 84, 15}},
      {"story-choice-pair", {390, 0, 1140, 84, 15}},  {"hub-choices", {345, 0, 1230, 93, 15}},
      {"stats-hud", {28, 38, 438, 220, -5}},          {"prologue-end-panel", {300, 210, 1320, 690, -5}},
      {"no-such-class", d},
  };
  for (const auto& [cls, box] : boxes) EXPECT_EQ(layout_box(menu(), cls, d), box) << cls;
}

TEST(MenuSheet, DialoguePanelWithAndWithoutTheSheet) {
  const LayoutBox painter_default{218, 750, 1485, 248, 0};
  // The sheet sets four fields of the dialogue panel, and the fifth keeps the painter's 0.
  EXPECT_EQ(layout_box(menu(), "dialogue-panel", painter_default), (LayoutBox{115, 842, 1690, 212, 0}));
  // A parse error leaves an empty sheet and one stderr line naming the sheet's label and the
  // error.
  testing::internal::CaptureStderr();
  const StyleSheet broken = parse_menu_style(".dialogue-panel { x: 1");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "menu style fallback (" + menu_style_label() +
                     "): style parse error at line 1: unclosed rule block\n");
  EXPECT_TRUE(menu_style_label().ends_with("/data/styles/main_menu.zcss"));
  // Every query against the empty sheet then returns its default or an empty style.
  EXPECT_TRUE(broken.rules.empty());
  EXPECT_EQ(layout_box(broken, "dialogue-panel", painter_default), painter_default);
  EXPECT_TRUE(element_style(broken, "dialogue-panel", "panel").empty());
  EXPECT_TRUE(choice_item_style(broken, "story-choices", 0, true, true, true, true).empty());
  EXPECT_TRUE(selectable_button_style(broken, "language-option", "en", true, false, false).empty());
  EXPECT_TRUE(action_button_style(broken, "gallery-action", "back", true, true).empty());
  EXPECT_TRUE(footer_key_style(broken, "select").empty());
  // The embedded sheet parses silently.
  testing::internal::CaptureStderr();
  (void)load_menu_style();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Builds a query for a button of class menu-item with the given id under a title-menu ancestor,
// adding the states in the order given.
ElementQuery title_item(const char* id, std::vector<const char*> states) {
  ElementQuery q = with_ancestor(element_query("menu-item"), "title-menu");
  q.tag = "button";
  q.id = id;
  for (const char* s : states) q = with_state(std::move(q), s);
  return q;
}

TEST(MenuSheet, TitleMenuItems) {
  const std::vector<std::vector<const char*>> state_sets = {
      {}, {"hover"}, {"selected", "focus"}, {"active"}, {"disabled"}, {"selected", "focus", "hover", "active", "disabled"}};
  // The quit item's colour stays the same in every state set, including all five states together.
  for (const auto& states : state_sets) {
    const ComputedStyle s = style::resolve_style(menu(), title_item("quit", states));
    EXPECT_EQ(get(s, "color"), hex("#eacbd8")) << states.size();
  }
  const auto item = [](std::vector<const char*> states) {
    return style::resolve_style(menu(), title_item("new-game", states));
  };
  // The base values with no state. Each check that follows lists only the properties its state
  // changes.
  expect_values(item({}), {{"background", hex("#250718de")}, {"color", hex("#fff1f7")}, {"font-size", num(27)},
                           {"opacity", num(0.88f)}, {"scale", num(0.965f)}, {"glow", hex("#ff3f9a")},
                           {"glow-strength", num(0)}, {"shadow-opacity", num(0.72f)},
                           {"transition", style::Value::keyword("opacity 180ms cubic_out")}},
                "base");
  expect_values(item({"hover"}), {{"opacity", num(1)}, {"scale", num(0.985f)}, {"glow-strength", num(0.35f)}}, "hover");
  expect_values(item({"selected", "focus"}), {{"color", hex("#ffffff")}, {"glow", hex("#ff9fc7")}, {"glow-strength", num(0.78f)}}, "focus");
  // Active's values win over those that hover sets.
  expect_values(item({"hover", "active"}), {{"scale", num(0.975f)}, {"glow-strength", num(1)}, {"opacity", num(1)}}, "active");
  // Disabled overrides the selected and focus colour and glow, and its opacity, scale and
  // glow-strength apply.
  expect_values(item({"selected", "focus", "disabled"}),
                {{"color", hex("#8f7d89")}, {"opacity", num(0.42f)}, {"scale", num(0.955f)}, {"glow-strength", num(0)}},
                "disabled");
}

TEST(MenuSheet, ChoiceRowSelected) {
  const ComputedStyle s = choice_item_style(menu(), "story-choices", 0, true, true, false, false);
  EXPECT_EQ(get(s, "background"), hex("#4b1738f8"));
  EXPECT_EQ(get(s, "marker-border-color"), hex("#ffe0aa"));
  EXPECT_EQ(get(s, "ornament-secondary-color"), hex("#e8b36f"));
  EXPECT_EQ(get(s, "transition"), style::Value::keyword("opacity 180ms cubic_out"));
  // The hub's primary rules never match: no primary state, no hub-choices ancestor.
  EXPECT_EQ(get(s, "scale"), style::Value::keyword("<absent>"));
  auto it = s.begin();
  // The first 14 entries are the custom properties inherited from :root, and the entry after them
  // is an ordinary property.
  for (int i = 0; i < 14; ++i, ++it) EXPECT_TRUE(it->first.starts_with("--")) << it->first;
  EXPECT_FALSE(it->first.starts_with("--"));
}

TEST(MenuSheet, ChoiceRowSelectedAndDisabled) {
  const ComputedStyle s = choice_item_style(menu(), "resume-choices", 3, false, true, false, false);
  // Where the disabled and selected rules both set a property, the expected value is the disabled
  // one; the marker and inner border keep their selected values.
  expect_values(s,
                {{"background", hex("#171018dc")}, {"background-bottom", hex("#0b080ddd")},
                 {"border-color", hex("#6d5260")}, {"color", hex("#9d8994")},
                 {"ornament-opacity", num(0.28f)}, {"glow-strength", num(0)}, {"opacity", num(0.46f)},
                 // What the disabled rule leaves alone stays selected.
                 {"marker-background", hex("#8d2857")}, {"marker-border-color", hex("#ffe0aa")},
                 {"marker-color", hex("#ffffff")}, {"inner-border-color", hex("#e793b8")}},
                "selected+disabled");
}

TEST(MenuSheet, ChoiceRowPressed) {
  const ComputedStyle s = choice_item_style(menu(), "story-choices", 1, true, false, true, true);
  expect_values(s,
                {{"background", hex("#641b45fa")}, {"background-bottom", hex("#240b2cfa")},
                 {"glow-strength", num(0.68f)}, {"border-color", hex("#eb78a8")},
                 {"inner-border-color", hex("#a84b78")}, {"marker-background", hex("#3b1029")},
                 {"marker-border-color", hex("#f1c184")}, {"ornament-opacity", num(0.88f)}},
                "hover+active");
  // The same row without the last two flags shows the plain chrome values that the pressed state
  // replaces.
  const ComputedStyle plain = choice_item_style(menu(), "story-choices", 1, true, false, false, false);
  expect_values(plain,
                {{"background", hex("#251022f2")}, {"glow", hex("#ff76b4")}, {"gem-color", hex("#b741cf")},
                 {"marker-border-color", hex("#e8b36f")}, {"corner-cut", num(22)}, {"chrome", style::Value::keyword("arcane")}},
                "plain");
}

TEST(MenuSheet, ButtonsAndKeyCaps) {
  const ComputedStyle base = selectable_button_style(menu(), "options-action", "back", false, false, false);
  const ComputedStyle selected = selectable_button_style(menu(), "options-action", "back", true, false, false);
  // Selection changes an options button's background, and that background matches the
  // action-button query with hover set.
  EXPECT_NE(get(base, "background"), get(selected, "background"));
  EXPECT_EQ(get(selected, "background"),
            get(action_button_style(menu(), "options-action", "back", true, false), "background"));
  // Gallery and prologue end buttons answer to hover and active only.
  const ComputedStyle gallery = action_button_style(menu(), "gallery-action", "back", false, false);
  const ComputedStyle gallery_hover = action_button_style(menu(), "gallery-action", "back", true, false);
  // A gallery button at rest matches the options button at rest, and with hover it matches the
  // selected one.
  EXPECT_EQ(get(gallery, "background"), get(base, "background"));
  EXPECT_EQ(get(gallery_hover, "background"), get(selected, "background"));
  // The end-action button with hover and active set gets a different glow-strength than the
  // gallery button with hover alone.
  EXPECT_NE(get(action_button_style(menu(), "end-action", "x", true, true), "glow-strength"),
            get(gallery_hover, "glow-strength"));

  expect_values(footer_key_style(menu(), "select"),
                {{"color", hex("#fff7fb")}, {"secondary-color", hex("#efd3df")}, {"height", num(29)}, {"key-padding-x", num(9)}},
                "select");
  expect_values(footer_key_style(menu(), "age"),
                {{"height", num(24)}, {"color", hex("#ffd99a")}, {"font-size", num(11.5f)}, {"key-padding-x", num(7)}},
                "age");
  expect_values(footer_key_style(menu(), "exit"), {{"color", hex("#fff1f7")}, {"secondary-color", hex("#bfa7b4")}}, "exit");
  expect_values(element_style(menu(), "title-footer", "panel"),
                {{"accent-color", hex("#f3bd73")}, {"ornament-secondary-color", hex("#f3bd73")}, {"font-size", num(15.5f)}},
                "footer");
  // The stats track is queried with the progress-bar tag; its highlight colour is translucent
  // white (alpha 0x70).
  expect_values(element_style(menu(), "stats-track", "progress-bar"),
                {{"background", hex("#120812e8")}, {"highlight-color", hex("#ffffff70")}}, "track");
}

TEST(StyleQueries, BuildersAppendStatesInOrder) {
  // with_state and with_ancestor append, so states and ancestors keep the order of the calls, with
  // the outer ancestor first.
  ElementQuery q = with_state(with_state(element_query("a"), "hover"), "active");
  q = with_ancestor(with_ancestor(std::move(q), "outer"), "inner");
  EXPECT_EQ(q.states, (std::vector<std::string>{"hover", "active"}));
  ASSERT_EQ(q.ancestors.size(), 2u);
  EXPECT_EQ(q.ancestors[0].classes, std::vector<std::string>{"outer"});
  EXPECT_EQ(q.ancestors[1].classes, std::vector<std::string>{"inner"});
  EXPECT_FALSE(q.tag || q.id);

  // The states that reach the cascade, seen through a sheet that echoes each one.
  auto r = style::parse_stylesheet(
      ":selected { s1: 1 } :focus { s2: 1 } :hover { s3: 1 } :active { s4: 1 } :disabled { s5: 1 }\n"
      "#choice-0 { first: 1 } #choice-12 { twelfth: 1 } button.choice-item { tag: 1 }\n"
      ".list .choice-item { in-list: 1 } #empty, # { never: 1 }");
  ASSERT_TRUE(r.has_value());
  const auto names = [](const ComputedStyle& s) {
    std::string out;
    for (const auto& [name, value] : s) out += name + " ";
    return out;
  };
  // Row 0 under class list with these flags matches all five states, the button tag, the list
  // ancestor and the id choice-0.
  EXPECT_EQ(names(choice_item_style(*r, "list", 0, false, true, true, true)),
            "s1 s2 s3 s4 s5 tag in-list first ");
  // Index 12 gives the id choice-12; with no list ancestor and these flags, no state rule matches.
  EXPECT_EQ(names(choice_item_style(*r, "other", 12, true, false, false, false)), "tag twelfth ");
  // An empty id matches no id rule.
  EXPECT_EQ(names(selectable_button_style(*r, "x", "", true, false, true)), "s1 s2 s4 ");
  // Here the first flag maps to :hover, and the id is taken as given.
  EXPECT_EQ(names(action_button_style(*r, "x", "choice-0", true, false)), "s3 first ");
}

TEST(StyleQueries, ReadingNumbersIntegersAndColours) {
  auto r = style::parse_stylesheet(
      ".a { x: 12.5; y: -12.5; width: 3e9px; height: -3e9px; gap: 20px }\n"
      ".b { x: 2s; y: 250ms; width: auto; height: '5'; gap: nan px }\n"
      ".c { x: #fff; y: var(--missing); width: 0.5; height: -0.5; gap: 2.5 }\n"
      ".d { width: 640 }\n"
      ".e { c1: gold; c2: 'gold'; c3: arcane; c4: #01020380; c5: var(--none); c6: 3 }");
  ASSERT_TRUE(r.has_value());
  const LayoutBox d{7, 8, 9, 10, 11};
  // Integer fields round halves away from zero (12.5 gives 13, -12.5 gives -13). 3e9px saturates
  // to 2147483647, and -3e9px to -2147483648.
  EXPECT_EQ(layout_box(*r, "a", d), (LayoutBox{13, -13, 2147483647, -2147483647 - 1, 20}));
  // 2s reads as 2 and 250ms as 0; auto and the quoted '5' keep their defaults 9 and 10, and "nan
  // px" reads as 0.
  EXPECT_EQ(layout_box(*r, "b", d), (LayoutBox{2, 0, 9, 10, 0}));
  // A colour and an unresolved var() keep the defaults 7 and 8, while 0.5, -0.5 and 2.5 round to
  // 1, -1 and 3.
  EXPECT_EQ(layout_box(*r, "c", d), (LayoutBox{7, 8, 1, -1, 3}));
  EXPECT_EQ(layout_box(*r, "d", d), (LayoutBox{7, 8, 640, 10, 11}));

  const ComputedStyle e = style::resolve_style(*r, element_query("e"));
  const style::Color dflt{9, 9, 9, 0.5f};
  // The bare keyword gold reads as a colour. The quoted string, an unknown keyword, an unresolved
  // var(), a plain number and a missing property all give the default.
  EXPECT_EQ(style_color(e, "c1", dflt), (style::Color{235, 200, 120, 1}));
  EXPECT_EQ(style_color(e, "c2", dflt), dflt);
  EXPECT_EQ(style_color(e, "c3", dflt), dflt);
  // The fourth hex pair is alpha, scaled from 0..255 to 0..1.
  EXPECT_EQ(style_color(e, "c4", dflt), (style::Color{1, 2, 3, 128.0f / 255.0f}));
  EXPECT_EQ(style_color(e, "c5", dflt), dflt);
  EXPECT_EQ(style_color(e, "c6", dflt), dflt);
  EXPECT_EQ(style_color(e, "absent", dflt), dflt);
  // style_number takes the plain number and falls back on a colour, and style_integer falls back
  // on a colour too.
  EXPECT_EQ(style_number(e, "c6", 1.5f), 3.0f);
  EXPECT_EQ(style_number(e, "c1", 1.5f), 1.5f);
  EXPECT_EQ(style_integer(e, "c4", 4), 4);

}

}  // namespace
}  // namespace ossivane::ui
