// Typed declaration values and colours.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel::style {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  float a = 1.0f;  // 0 transparent .. 1 opaque
  bool operator==(const Color&) const = default;
};

enum class ValueKind { Color, Px, Number, Seconds, Keyword, Str, Var, VarFallback, Url, Svg };

// One typed value. `color` is the payload of Color, `number` of Px, Number and Seconds;
// `text` holds the text of Keyword, Str, Url and Svg and the name of Var and VarFallback;
// `fallback` is set only for VarFallback. Copies are deep.
struct Value {
  ValueKind kind = ValueKind::Keyword;
  Color color{};
  float number = 0.0f;
  std::string text;
  std::unique_ptr<Value> fallback;

  Value() = default;
  Value(const Value& other);
  Value(Value&&) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&&) noexcept = default;
  ~Value() = default;

  static Value of_color(Color c);
  static Value px(float v);
  static Value plain_number(float v);
  static Value seconds(float v);
  static Value keyword(std::string text);
  static Value str(std::string text);
  static Value var(std::string name);
  static Value var_fallback(std::string name, Value fallback);
  static Value url(std::string path);
  static Value svg(std::string name);

  bool is_reference() const { return kind == ValueKind::Var || kind == ValueKind::VarFallback; }
  // The float of a Px, Number or Seconds value; nothing for the other kinds.
  std::optional<float> as_number() const;

  // Exact comparison (floats compared with ==, so a NaN payload never equals itself).
  bool operator==(const Value& other) const;
};

// Debug form, for messages and test output: Px(12.0), Color(10, 20, 30, 0.5), Keyword("a").
std::string debug_form(const Value& v);
std::ostream& operator<<(std::ostream& os, const Value& v);
std::ostream& operator<<(std::ostream& os, const Color& c);

// Fallbacks nested deeper than this stop being parsed as references.
inline constexpr int kMaxValueDepth = 256;

Value parse_value(std::string_view text);
// As parse_value; `too_deep` is set when var() fallbacks nest beyond kMaxValueDepth (the
// innermost text is then kept as a Keyword).
Value parse_value(std::string_view text, bool& too_deep);
std::optional<Color> parse_color(std::string_view text);
std::optional<Color> named_color(std::string_view name);
std::optional<Color> value_color(const Value& v);

// The one number syntax of style texts: optional sign, digits with an optional point and
// fraction and an optional exponent, or inf / infinity / nan in any case. Rounded to the
// nearest float; beyond the float range gives infinity, below it zero.
std::optional<float> parse_number(std::string_view text);

// The shortest decimal that reads back to the same float: plain form with ".0" on whole
// values (3.0, 0.5), exponent form from 1e16 up and below 0.0001 (1e16, 2.5e-5), inf, NaN.
std::string format_float(float v);

}  // namespace tamsel::style
