/*
 * Builds and parses the style library's tagged Value: a kind plus colour, number or text fields,
 * with an owned fallback Value for var() with a default. parse_value trims a declaration's text
 * and tries, in order, var(), url(), svg(), colour, time, px, plain number, quoted string and
 * finally keyword. Colours come from named_color, hex_color or function_color, and numbers come
 * from parse_number. format_float and debug_form turn values back into text for messages and
 * stream output.
 */
#include "tamsel/style/value.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "text.hpp"

namespace tamsel::style {

using detail::trim;

// Deep copy: the fallback is cloned into a new allocation, so a copy never shares a fallback chain
// with its source.
Value::Value(const Value& other)
    : kind(other.kind),
      color(other.color),
      number(other.number),
      text(other.text),
      fallback(other.fallback ? std::make_unique<Value>(*other.fallback) : nullptr) {}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // Builds the full copy before this object is touched, then moves it in.
    Value copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Value Value::of_color(Color c) {
  Value v;
  v.kind = ValueKind::Color;
  v.color = c;
  return v;
}

static Value numeric(ValueKind kind, float n) {
  Value v;
  v.kind = kind;
  v.number = n;
  return v;
}

static Value textual(ValueKind kind, std::string text) {
  Value v;
  v.kind = kind;
  v.text = std::move(text);
  return v;
}

Value Value::px(float v) { return numeric(ValueKind::Px, v); }
Value Value::plain_number(float v) { return numeric(ValueKind::Number, v); }
Value Value::seconds(float v) { return numeric(ValueKind::Seconds, v); }
Value Value::keyword(std::string t) { return textual(ValueKind::Keyword, std::move(t)); }
Value Value::str(std::string t) { return textual(ValueKind::Str, std::move(t)); }
Value Value::var(std::string name) { return textual(ValueKind::Var, std::move(name)); }
Value Value::url(std::string path) { return textual(ValueKind::Url, std::move(path)); }
Value Value::svg(std::string name) { return textual(ValueKind::Svg, std::move(name)); }
Value Value::var_fallback(std::string name, Value fb) {
  Value v = textual(ValueKind::VarFallback, std::move(name));
  v.fallback = std::make_unique<Value>(std::move(fb));
  return v;
}

std::optional<float> Value::as_number() const {
  if (kind == ValueKind::Px || kind == ValueKind::Number || kind == ValueKind::Seconds) {
    return number;
  }
  return std::nullopt;
}

// Only the fields the kind uses are compared, so two Px values with different leftover text are
// equal. Numbers compare as floats, so a NaN never equals itself.
bool Value::operator==(const Value& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case ValueKind::Color:
      return color == o.color;
    case ValueKind::Px:
    case ValueKind::Number:
    case ValueKind::Seconds:
      return number == o.number;
    case ValueKind::VarFallback:
      if (text != o.text) return false;
      // Equal only when both lack a fallback. If one has a fallback and the other does not, they
      // compare unequal.
      if (!fallback || !o.fallback) return !fallback && !o.fallback;
      return *fallback == *o.fallback;
    default:
      return text == o.text;
  }
}

std::string debug_form(const Value& v) {
  switch (v.kind) {
    case ValueKind::Color:
      // Channels print as integers and alpha goes through format_float, e.g. Color(255, 0, 0,
      // 1.0).
      return "Color(" + std::to_string(v.color.r) + ", " + std::to_string(v.color.g) + ", " +
             std::to_string(v.color.b) + ", " + format_float(v.color.a) + ")";
    case ValueKind::Px: return "Px(" + format_float(v.number) + ")";
    case ValueKind::Number: return "Number(" + format_float(v.number) + ")";
    case ValueKind::Seconds: return "Seconds(" + format_float(v.number) + ")";
    case ValueKind::Keyword: return "Keyword(" + detail::quoted_form(v.text) + ")";
    case ValueKind::Str: return "Str(" + detail::quoted_form(v.text) + ")";
    case ValueKind::Var: return "Var(" + detail::quoted_form(v.text) + ")";
    case ValueKind::VarFallback:
      return "VarFallback(" + detail::quoted_form(v.text) + ", " +
             (v.fallback ? debug_form(*v.fallback) : std::string("?")) + ")";
    case ValueKind::Url: return "Url(" + detail::quoted_form(v.text) + ")";
    case ValueKind::Svg: return "Svg(" + detail::quoted_form(v.text) + ")";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& os, const Value& v) { return os << debug_form(v); }
std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << debug_form(Value::of_color(c));
}

// ---- numbers ----

std::optional<float> parse_number(std::string_view text) {
  // The sign is removed by hand because std::from_chars does not accept a leading plus. Only the
  // body is parsed, and the sign is applied at the end.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::string_view body = text.substr(i);
  constexpr float inf = std::numeric_limits<float>::infinity();
  // inf, infinity and nan are matched ignoring ASCII case, with an optional sign. They are checked
  // before the digit scan, which would reject them.
  if (detail::ascii_iequals(body, "inf") || detail::ascii_iequals(body, "infinity")) {
    return negative ? -inf : inf;
  }
  if (detail::ascii_iequals(body, "nan")) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return negative ? -nan : nan;
  }
  // Decimal exponent of the first non-zero digit, to tell overflow from underflow.
  long long lead_exp = 0;
  bool seen_nonzero = false;
  std::size_t digits = 0;
  std::size_t j = 0;
  long long int_digits_after_lead = 0;
  // lead_exp ends as the power of ten of the first non-zero digit, and any exponent is then added
  // to it. For example, "123" gives 2, "0.001" gives -3 and "12e40" gives 41.
  while (j < body.size() && detail::is_ascii_digit(body[j])) {
    if (seen_nonzero) {
      ++int_digits_after_lead;
    } else if (body[j] != '0') {
      seen_nonzero = true;
    }
    ++digits, ++j;
  }
  if (seen_nonzero) lead_exp = int_digits_after_lead;
  if (j < body.size() && body[j] == '.') {
    ++j;
    long long frac_pos = 0;
    while (j < body.size() && detail::is_ascii_digit(body[j])) {
      ++frac_pos;
      if (!seen_nonzero && body[j] != '0') {
        seen_nonzero = true;
        lead_exp = -frac_pos;
      }
      ++digits, ++j;
    }
  }
  // At least one digit must appear before or after the point, so "." and "e5" are rejected.
  if (digits == 0) return std::nullopt;
  if (j < body.size() && (body[j] == 'e' || body[j] == 'E')) {
    ++j;
    bool exp_negative = false;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) {
      exp_negative = body[j] == '-';
      ++j;
    }
    std::size_t exp_digits = 0;
    long long e = 0;
    while (j < body.size() && detail::is_ascii_digit(body[j])) {
      // Exponent digits past a billion are consumed but no longer accumulated, so e cannot
      // overflow on a very long exponent.
      if (e < 1'000'000'000) e = e * 10 + (body[j] - '0');
      ++exp_digits, ++j;
    }
    if (exp_digits == 0) return std::nullopt;
    lead_exp += exp_negative ? -e : e;
  }
  // Any trailing character, such as a unit, rejects the whole text. parse_value_at strips units
  // before calling.
  if (j != body.size()) return std::nullopt;
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // Out of range is settled by the scan above: a positive lead exponent means overflow to
  // infinity, otherwise underflow to zero. So "1e39" gives inf and "1e-50" gives 0.
  if (ec == std::errc::result_out_of_range) {
    value = lead_exp > 0 ? inf : 0.0f;
  } else if (ec != std::errc() || end != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Takes the shortest round-trip digits from std::to_chars and lays them out again. Magnitudes from
// 1e-4 up to 1e16 print as plain decimals with at least one digit after the point. Others print as
// mantissa, e and exponent, with no plus sign or leading zeros.
std::string format_float(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // signbit keeps the sign of negative zero, which prints as -0.0.
  std::string sign = std::signbit(v) ? "-" : "";
  const float mag = std::fabs(v);
  if (mag == 0.0f) return sign + "0.0";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos)) {
    if (c != '.') digits += c;
  }
  int exp = 0;
  // from_chars takes no plus sign, so it is skipped. For example, "1.2345e+03" yields the digits
  // 12345 and exp 3.
  std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0),
                  sci.data() + sci.size(), exp);
  if (mag >= 1e16f || mag < 1e-4f) {
    std::string out = sign;
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    out.append(std::to_string(exp));
    return out;
  }
  std::string out = sign;
  // For 1234.5, int_len is 4, giving 1234.5. For 100, the digit 1 is padded with zeros to 100.0.
  // For 0.05 (exp -2), one zero follows "0.", giving 0.05.
  if (exp >= 0) {
    const std::size_t int_len = static_cast<std::size_t>(exp) + 1;
    if (digits.size() <= int_len) {
      out.append(digits);
      out.append(int_len - digits.size(), '0');
      out.append(".0");
    } else {
      out.append(digits, 0, int_len);
      out.push_back('.');
      out.append(digits, int_len);
    }
  } else {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out.append(digits);
  }
  return out;
}

// ---- colours ----

std::optional<Color> named_color(std::string_view name) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr Named table[] = {
      {"gold", {235, 200, 120, 1.0f}},   {"navy", {10, 12, 22, 1.0f}},
      {"neon", {170, 100, 255, 1.0f}},   {"black", {0, 0, 0, 1.0f}},
      {"white", {255, 255, 255, 1.0f}},  {"purple", {120, 60, 180, 1.0f}},
      {"magenta", {220, 80, 220, 1.0f}}, {"transparent", {0, 0, 0, 0.0f}},
  };
  // Names match ignoring ASCII case, so GOLD and Gold both resolve.
  for (const Named& n : table) {
    if (detail::ascii_iequals(name, n.name)) return n.color;
  }
  return std::nullopt;
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint8_t> hex_pair(std::string_view p) {
  if (p[0] == '+') {
    const int d = hex_digit(p[1]);
    if (d < 0) return std::nullopt;
    return static_cast<std::uint8_t>(d);
  }
  const int hi = hex_digit(p[0]), lo = hex_digit(p[1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<std::uint8_t>(hi * 16 + lo);
}

std::optional<std::uint8_t> unsigned_byte(std::string_view t) {
  // Accepts an optional plus sign, then decimal digits only. The value is checked after each
  // digit, so 256 or a long run of digits fails before it can overflow.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : t) {
    if (!detail::is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

std::optional<Color> hex_color(std::string_view rest) {
  Color c;
  if (rest.size() == 3) {
    std::uint8_t ch[3];
    for (int k = 0; k < 3; ++k) {
      const int d = hex_digit(rest[static_cast<std::size_t>(k)]);
      if (d < 0) return std::nullopt;
      // The short form repeats each digit, and d * 17 equals d * 16 + d: f gives 255 and 8 gives
      // 136.
      ch[k] = static_cast<std::uint8_t>(d * 17);
    }
    return Color{ch[0], ch[1], ch[2], 1.0f};
  }
  if (rest.size() != 6 && rest.size() != 8) return std::nullopt;
  // Alpha defaults to opaque and is read only from eight digits, where ff000080 gives alpha
  // 128/255.
  std::uint8_t ch[4] = {0, 0, 0, 255};
  for (std::size_t k = 0; k * 2 < rest.size(); ++k) {
    const auto v = hex_pair(rest.substr(k * 2, 2));
    if (!v) return std::nullopt;
    ch[k] = *v;
  }
  c = {ch[0], ch[1], ch[2], rest.size() == 8 ? static_cast<float>(ch[3]) / 255.0f : 1.0f};
  return c;
}

std::optional<Color> function_color(std::string_view t) {
  std::size_t start;
  // Prefixes are case-sensitive, so RGB( is not a colour.
  if (t.starts_with("rgba(")) {
    start = 5;
  } else if (t.starts_with("rgb(")) {
    start = 4;
  } else {
    return std::nullopt;
  }
  if (t.size() <= start || t.back() != ')') return std::nullopt;
  std::string_view arg = t.substr(start, t.size() - 1 - start);
  std::string_view parts[4];
  std::size_t count = 0;
  // Every comma-separated piece is counted, but only the first four are kept. A fifth or later
  // piece is ignored rather than rejected.
  while (true) {
    const std::size_t comma = arg.find(',');
    if (count < 4) parts[count] = trim(arg.substr(0, comma));
    ++count;
    if (comma == std::string_view::npos) break;
    arg.remove_prefix(comma + 1);
  }
  if (count < 3) return std::nullopt;
  const auto r = unsigned_byte(parts[0]), g = unsigned_byte(parts[1]), b = unsigned_byte(parts[2]);
  if (!r || !g || !b) return std::nullopt;
  float a = 1.0f;
  if (count >= 4) {
    // An alpha that does not parse leaves the colour opaque. One that parses is clamped to 0..1,
    // so 1.5 gives 1.
    if (const auto n = parse_number(parts[3])) {
      // A NaN alpha never reaches a colour.
      a = std::isnan(*n) ? 0.0f : std::fmin(std::fmax(*n, 0.0f), 1.0f);
    }
  }
  return Color{*r, *g, *b, a};
}

}  // namespace

std::optional<Color> parse_color(std::string_view text) {
  const std::string_view t = trim(text);
  if (auto c = named_color(t)) return c;
  // Space after the hash is trimmed, so "# fff" reads as #fff.
  if (t.starts_with('#')) return hex_color(trim(t.substr(1)));
  return function_color(t);
}

std::optional<Color> value_color(const Value& v) {
  if (v.kind == ValueKind::Color) return v.color;
  // A keyword counts as a colour only when it names an entry in the table.
  if (v.kind == ValueKind::Keyword) return named_color(v.text);
  return std::nullopt;
}

// ---- values ----

namespace {

// The trimmed argument of name(...) when s has that shape.
std::optional<std::string_view> function_argument(std::string_view s, std::string_view name) {
  if (s.size() > name.size() && s.starts_with(name) && s.back() == ')') {
    return trim(s.substr(name.size(), s.size() - name.size() - 1));
  }
  return std::nullopt;
}

bool has_ascii_letter(std::string_view s) {
  for (char c : s) {
    if (detail::is_ascii_letter(c)) return true;
  }
  return false;
}

Value parse_value_at(std::string_view text, int depth, bool& too_deep) {
  std::string_view s = trim(text);
  while (!s.empty() && s.back() == ';') s.remove_suffix(1);
  s = trim(s);

  if (const auto arg = function_argument(s, "var(")) {
    const std::size_t comma = detail::find_top_level(*arg, ',');
    const std::string_view name = detail::strip_quotes(trim(arg->substr(0, comma)));
    if (!name.empty()) {
      // Names are stored with a leading --, which is added if absent, so var(accent) and
      // var(--accent) give the same Var.
      std::string stored = name.starts_with("--") ? std::string(name) : "--" + std::string(name);
      if (comma != std::string_view::npos) {
        const std::string_view rest = arg->substr(comma + 1);
        if (!detail::is_blank(rest)) {
          // At the depth limit, the fallback text is kept unparsed as a keyword and too_deep is
          // set, instead of recursing further.
          if (depth + 1 >= kMaxValueDepth) {
            too_deep = true;
            return Value::var_fallback(std::move(stored), Value::keyword(std::string(trim(rest))));
          }
          // For example, var(a, var(b, #fff)) gives VarFallback(--a, VarFallback(--b, Color)).
          return Value::var_fallback(std::move(stored), parse_value_at(rest, depth + 1, too_deep));
        }
      }
      return Value::var(std::move(stored));
    }
  }
  // A var() whose name is empty reaches these checks instead, and none of them match, so it ends
  // as a keyword.
  if (const auto arg = function_argument(s, "url(")) {
    const std::string_view inner = detail::strip_quotes(*arg);
    if (!inner.empty()) return Value::url(std::string(inner));
  }
  if (const auto arg = function_argument(s, "svg(")) {
    const std::string_view inner = detail::strip_quotes(*arg);
    if (!inner.empty()) return Value::svg(std::string(inner));
  }
  // Colours are tried before numbers and units, so names like gold and hex forms never become
  // keywords.
  if (const auto c = parse_color(s)) return Value::of_color(*c);
  // ms is tested as its own suffix, because the s branch alone would try to read 180m and fail.
  // 180ms gives 0.18 seconds.
  if (s.ends_with("ms")) {
    if (const auto n = parse_number(trim(s.substr(0, s.size() - 2)))) {
      return Value::seconds(*n / 1000.0f);
    }
  }
  if (s.ends_with("s")) {
    if (const auto n = parse_number(trim(s.substr(0, s.size() - 1)))) return Value::seconds(*n);
  }
  // The plain-number branch requires text with no ASCII letter. So nan and inf become keywords
  // here, while "nan px" still gives a NaN Px.
  if (s.ends_with("px")) {
    if (const auto n = parse_number(trim(s.substr(0, s.size() - 2)))) return Value::px(*n);
  } else if (!has_ascii_letter(s)) {
    if (const auto n = parse_number(s)) return Value::plain_number(*n);
  }
  // A string needs the same quote at both ends. 'a" does not match and becomes a keyword.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return Value::str(std::string(s.substr(1, s.size() - 2)));
  }
  return Value::keyword(std::string(s));
}

}  // namespace

Value parse_value(std::string_view text, bool& too_deep) {
  // Reset here so that a flag left set by an earlier call does not carry into this one.
  too_deep = false;
  return parse_value_at(text, 0, too_deep);
}

Value parse_value(std::string_view text) {
  bool too_deep = false;
  return parse_value_at(text, 0, too_deep);
}

}  // namespace tamsel::style
