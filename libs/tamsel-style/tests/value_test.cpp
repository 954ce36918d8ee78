/*
 * Table-driven tests fix the exact results of the style value parser and its helpers, from typing
 * whole value texts down to number syntax, float formatting and colour forms. Each row pairs an
 * input with the value it must equal. Text the parser cannot type is expected back as a keyword
 * holding that text, so keyword rows double as rejection cases.
 */
#include "tamsel/style/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamsel::style {
namespace {

struct ValueCase {
  const char* text;
  Value expected;
};

// Builds a colour Value with alpha defaulting to opaque, so most rows can omit the fourth
// argument.
Value color(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a = 1.0f) {
  return Value::of_color({r, g, b, a});
}

// Rows show that var names gain leading dashes up to two (accent becomes --accent, -x becomes
// ---x), that an empty fallback is dropped, that fallbacks nest and quoted commas do not split
// them, that 180ms is stored as 0.18 seconds, that units are lowercase only and may follow a
// space, and that a bare exponent such as 1e3 stays a keyword while 1e3px is 1000 px.
TEST(ParseValue, TypesEachForm) {
  const ValueCase cases[] = {
      {"var(--accent)", Value::var("--accent")},
      {"var(accent)", Value::var("--accent")},
      {"var(-x)", Value::var("---x")},
      {"var( '--a' , #fff )", Value::var_fallback("--a", color(255, 255, 255))},
      {"var(--a, )", Value::var("--a")},
      {"var(--a, rgb(1, 2, 3))", Value::var_fallback("--a", color(1, 2, 3))},
      {"var(--a, var(--b, 4px))", Value::var_fallback("--a", Value::var_fallback("--b", Value::px(4)))},
      {"var(--a, 'x,y')", Value::var_fallback("--a", Value::str("x,y"))},
      {"var()", Value::keyword("var()")},
      {"var(, x)", Value::keyword("var(, x)")},
      {"180ms", Value::seconds(0.18f)},
      {"2s", Value::seconds(2)},
      {"2 s", Value::seconds(2)},
      {"ms", Value::keyword("ms")},
      {"s", Value::keyword("s")},
      {"12px", Value::px(12)},
      {"12 px", Value::px(12)},
      {"1e3px", Value::px(1000)},
      {"px", Value::keyword("px")},
      {"5PX", Value::keyword("5PX")},
      {"0.88", Value::plain_number(0.88f)},
      {"-5", Value::plain_number(-5)},
      {"+.5", Value::plain_number(0.5f)},
      {"5.", Value::plain_number(5)},
      {".", Value::keyword(".")},
      {"1e3", Value::keyword("1e3")},
      {"inf", Value::keyword("inf")},
      {"opacity 180ms cubic_out", Value::keyword("opacity 180ms cubic_out")},
      {"arcane", Value::keyword("arcane")},
      {"Navy", color(10, 12, 22)},
      {"'a b'", Value::str("a b")},
      {"\"it\\\"s\"", Value::str("it\\\"s")},
      {"'", Value::keyword("'")},
      {"'a\"", Value::keyword("'a\"")},
      {"url('img/a.png')", Value::url("img/a.png")},
      {"url( \" a \" )", Value::url(" a ")},
      {"url('')", Value::keyword("url('')")},
      {"svg(icon)", Value::svg("icon")},
      {"  7 ;; ", Value::plain_number(7)},
      {"5; ;", Value::keyword("5;")},
      {"", Value::keyword("")},
      {"#ggg", Value::keyword("#ggg")},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(parse_value(c.text), c.expected) << "text: " << c.text;
  }
}

// 100000 nested fallbacks must not exhaust the stack: the parser sets too_deep yet still returns
// the outer VarFallback rather than a keyword.
TEST(ParseValue, DeepFallbacksStopAtTheLimit) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "var(--a, ";
  text += "1";
  // Closing every level keeps the text balanced, so only the depth triggers the limit.
  text += std::string(100000, ')');
  bool too_deep = false;
  const Value v = parse_value(text, too_deep);
  EXPECT_TRUE(too_deep);
  EXPECT_EQ(v.kind, ValueKind::VarFallback);

  // The same flag is reused, so this checks that a shallow parse resets it to false.
  parse_value("var(--a, var(--b, 1))", too_deep);
  EXPECT_FALSE(too_deep);
}

// Only the whole string counts, with no blanks, digit separators or hex; overflow gives signed
// infinity and underflow zero, and 3.4028236e38, just past the largest float, must round up to
// infinity.
TEST(ParseNumber, Syntax) {
  struct Case {
    const char* text;
    std::optional<float> expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"5", 5.0f},         {"5.", 5.0f},       {".5", 0.5f},       {"-.5e1", -5.0f},
      {"+2E+2", 200.0f},   {"1e-2", 0.01f},    {"INF", inf},       {"-Infinity", -inf},
      {"1e39", inf},       {"-1e39", -inf},    {"1e-50", 0.0f},    {"1e999999999999999999", inf},
      {"0e999999", 0.0f},  {"3.4028236e38", inf},
      {".", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"1e", std::nullopt},
      {"1 ", std::nullopt}, {" 1", std::nullopt}, {"1_000", std::nullopt}, {"0x10", std::nullopt},
      {"++1", std::nullopt}, {"infinit", std::nullopt}, {"1.2.3", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_number(c.text), c.expected) << "text: " << c.text;
  }
  // NaN compares unequal to itself, so the optional is unwrapped and checked with isnan instead of
  // EXPECT_EQ.
  const auto nan = parse_number("NaN");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
  // Correct rounding to the nearest float, also for denormals.
  EXPECT_EQ(parse_number("0.1"), 0.1f);
  // 1.4e-45 is nearest to the smallest denormal, so the result must land on denorm_min rather than
  // flush to zero.
  EXPECT_EQ(parse_number("1.4e-45"), std::numeric_limits<float>::denorm_min());
}

// Integral values keep a trailing .0 and stay positional through 1e15, while 1e16 and above use an
// exponent with no plus sign; 0.0001 stays positional but 2.5e-5 does not.
TEST(FormatFloat, ShortestFormInTheTokenLayout) {
  const std::pair<float, const char*> cases[] = {
      {3.0f, "3.0"},     {0.5f, "0.5"},         {1e16f, "1e16"},   {2.5e-5f, "2.5e-5"},
      {0.0001f, "0.0001"}, {123456.0f, "123456.0"}, {0.1f, "0.1"},   {1.5e17f, "1.5e17"},
      {1e13f, "10000000000000.0"},     {0.0f, "0.0"},
      {std::numeric_limits<float>::infinity(), "inf"}, {16777216.0f, "16777216.0"},
      {1e15f, "1000000000000000.0"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(format_float(v), text);
}

// Short hex repeats each digit (#abc is 170,187,204), alpha is clamped to 0..1 with NaN giving 0
// and a missing or unreadable alpha giving 1, and extra arguments are ignored; channels outside
// 0..255, missing channels, an uppercase function name or an unclosed parenthesis are rejected.
TEST(ParseColor, Forms) {
  struct Case {
    const char* text;
    std::optional<Color> expected;
  };
  const Case cases[] = {
      {"#f3bd73", Color{243, 189, 115, 1}},
      {"#abc", Color{170, 187, 204, 1}},
      {"#000000ff", Color{0, 0, 0, 1}},
      {"#00000080", Color{0, 0, 0, 128.0f / 255.0f}},
      {"#+f+f+f", Color{15, 15, 15, 1}},
      {"#  abc  ", Color{170, 187, 204, 1}},
      {" gold ", Color{235, 200, 120, 1}},
      {"TRANSPARENT", Color{0, 0, 0, 0}},
      {"rgba(10, 20, 30, 0.5)", Color{10, 20, 30, 0.5f}},
      {"rgb(10,20,30,2)", Color{10, 20, 30, 1}},
      {"rgb(10,20,30,-2)", Color{10, 20, 30, 0}},
      {"rgba(1,2,3)", Color{1, 2, 3, 1}},
      {"rgb(1,2,3,x)", Color{1, 2, 3, 1}},
      {"rgb(1,2,3,0.5,junk)", Color{1, 2, 3, 0.5f}},
      {"rgb(+007, 0, 255)", Color{7, 0, 255, 1}},
      {"rgba(1,2,3,nan)", Color{1, 2, 3, 0}},
      {"#abcd", std::nullopt},
      {"#", std::nullopt},
      {"#+f+f+", std::nullopt},
      {"#+ab", std::nullopt},
      {"rgb(256,0,0)", std::nullopt},
      {"rgb(-1,0,0)", std::nullopt},
      {"rgb(1,2)", std::nullopt},
      {"rgb(1,,3)", std::nullopt},
      {"RGB(1,2,3)", std::nullopt},
      {"rgb(1,2,3", std::nullopt},
      {"gold!", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_color(c.text), c.expected) << "text: " << c.text;
  }
}

// Lookups ignore case but not blanks, and names outside the table such as red are absent.
TEST(NamedColor, TableAndCase) {
  EXPECT_EQ(named_color("GOLD"), (Color{235, 200, 120, 1}));
  EXPECT_EQ(named_color("navy"), (Color{10, 12, 22, 1}));
  EXPECT_EQ(named_color("Neon"), (Color{170, 100, 255, 1}));
  EXPECT_EQ(named_color("purple"), (Color{120, 60, 180, 1}));
  EXPECT_EQ(named_color("magenta"), (Color{220, 80, 220, 1}));
  EXPECT_EQ(named_color(" gold"), std::nullopt);
  EXPECT_EQ(named_color(""), std::nullopt);
  EXPECT_EQ(named_color("red"), std::nullopt);
}

// Only Color values and keywords naming a table colour convert; strings and var references yield
// nothing even when their text is a colour name.
TEST(ValueColor, OnlyColoursAndKeywords) {
  EXPECT_EQ(value_color(Value::str("gold")), std::nullopt);
  EXPECT_EQ(value_color(Value::keyword("Navy")), (Color{10, 12, 22, 1}));
  EXPECT_EQ(value_color(Value::keyword("arcane")), std::nullopt);
  EXPECT_EQ(value_color(Value::of_color({1, 2, 3, 0.5f})), (Color{1, 2, 3, 0.5f}));
  EXPECT_EQ(value_color(Value::var("--gold")), std::nullopt);
}

// Copying must clone the whole chain: changing the inner text in a leaves b with x, and the
// inequality shows that equality compares nested fallbacks too.
TEST(ValueCopy, FallbackIsDeep) {
  Value a = Value::var_fallback("--a", Value::var_fallback("--b", Value::keyword("x")));
  Value b = a;
  a.fallback->fallback->text = "changed";
  EXPECT_EQ(b.fallback->fallback->text, "x");
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tamsel::style
