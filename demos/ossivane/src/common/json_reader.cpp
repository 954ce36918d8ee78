/*
 * Implements the Reader's byte-by-byte JSON scanning: whitespace, strings with escapes and UTF-8
 * checks, numbers sorted into unsigned, negative or float, the literals, and the comma and bracket
 * rules for arrays and objects. Each method advances pos_ over text_ and, on a fault, fills a
 * ReadError whose line and column are worked out from a byte offset. Nesting is counted through
 * enter and leave against kMaxDepth. Callers loop on has_next_element or has_next_key, then either
 * call end_sequence or end_object or consume the closing bracket themselves once `more` is false.
 */
#include "common/json_reader.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "common/text.hpp"

namespace ossivane::common::json {

std::string ReadError::text() const {
  return fmt::format("{} at line {} column {}", report, line, column);
}

void Reader::skip_whitespace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++pos_;
  }
}

ReadError Reader::error_at(std::size_t index, std::string report) const {
  // The column is the 1-based byte position of `index` in its line; at the end of the text
  // it is that of the last byte.
  const std::size_t upto = index < text_.size() ? index : text_.size();
  std::size_t line = 1, line_start = 0;
  // Lines are counted by scanning every byte before the index, so building an error costs time
  // linear in its offset.
  for (std::size_t i = 0; i < upto; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // For text "ab\ncd" at index 4, line is 2, line_start is 3 and column is 4 - 3 + 1 = 2. At index
  // 5, the end, column is 5 - 3 = 2, the column of the last byte.
  const std::size_t column = index < text_.size() ? index - line_start + 1 : upto - line_start;
  return ReadError{std::move(report), line, column};
}

ReadError Reader::error_here(std::string report) const { return error_at(pos_, std::move(report)); }

// At position 0 nothing has been read yet, so it points at the first byte instead of underflowing.
ReadError Reader::error_before(std::string report) const {
  return error_at(pos_ > 0 ? pos_ - 1 : 0, std::move(report));
}

bool Reader::enter(ReadError& err) {
  // The check comes before the increment, so 127 nested levels pass and the 128th fails.
  if (depth_ >= kMaxDepth) {
    err = error_here("recursion limit exceeded");
    return false;
  }
  ++depth_;
  return true;
}

bool Reader::read_hex4(std::uint32_t& out, ReadError& err) {
  out = 0;
  for (int k = 0; k < 4; ++k) {
    const int c = peek();
    if (c == kEof) {
      err = error_here("EOF while parsing a string");
      return false;
    }
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else {
      err = error_here("unexpected end of hex escape");
      return false;
    }
    // Each hex digit shifts four bits in, so "00e9" yields 0xE9.
    out = out << 4 | static_cast<std::uint32_t>(v);
    advance();
  }
  return true;
}

bool Reader::read_string(std::string& out, ReadError& err) {
  out.clear();
  advance();  // opening quote
  for (;;) {
    // Copy a run of plain bytes at once.
    std::size_t run = pos_;
    while (run < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[run]);
      // The run stops at a quote, a backslash, a control byte or any non-ASCII byte, since each
      // needs its own handling below.
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++run;
    }
    out.append(text_.substr(pos_, run - pos_));
    pos_ = run;
    const int c = peek();
    if (c == kEof) {
      err = error_here("EOF while parsing a string");
      return false;
    }
    if (c == '"') {
      advance();
      return true;
    }
    if (c < 0x20) {
      err = error_here("control character (\\u0000-\\u001F) found while parsing a string");
      return false;
    }
    if (c >= 0x80) {
      // A multi-byte UTF-8 sequence is validated as a whole and copied unchanged.
      const Utf8Step s = decode_utf8_at(text_, pos_);
      if (!s.valid) {
        err = error_here("invalid unicode code point");
        return false;
      }
      out.append(text_.substr(pos_, s.length));
      pos_ += s.length;
      continue;
    }
    // Backslash escape.
    advance();
    const int e = peek();
    if (e == kEof) {
      err = error_here("EOF while parsing a string");
      return false;
    }
    // The escape letter is consumed before the switch, so error_before in the default case points
    // at that letter.
    advance();
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        std::uint32_t cp;
        if (!read_hex4(cp, err)) return false;
        // A low surrogate with no high one before it is refused; error_before points at its last
        // hex digit.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
          err = error_before("invalid unicode code point");
          return false;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (peek() != '\\' || pos_ + 1 >= text_.size() || text_[pos_ + 1] != 'u') {
            if (at_end()) {
              err = error_here("EOF while parsing a string");
            } else {
              err = error_here("lone leading surrogate in hex escape");
            }
            return false;
          }
          advance();
          advance();
          std::uint32_t low;
          if (!read_hex4(low, err)) return false;
          if (low < 0xDC00 || low > 0xDFFF) {
            err = error_before("invalid unicode code point");
            return false;
          }
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        err = error_before("invalid escape");
        return false;
    }
  }
}

bool Reader::read_number(Number& out, ReadError& err) {
  const std::size_t start = pos_;
  const bool negative = peek() == '-';
  if (negative) advance();
  const auto digit = [&] { return peek() >= '0' && peek() <= '9'; };
  if (!digit()) {
    err = at_end() ? error_here("EOF while parsing a value") : error_here("invalid number");
    return false;
  }
  bool overflow = false;
  std::uint64_t mag = 0;
  // A leading zero may not be followed by another digit: "0" and "0.5" pass, but "01" fails.
  if (peek() == '0') {
    advance();
    if (digit()) {
      err = error_here("invalid number");
      return false;
    }
  } else {
    while (digit()) {
      const std::uint64_t d = static_cast<std::uint64_t>(peek() - '0');
      // Once another digit would pass UINT64_MAX, mag stops growing and the number becomes a
      // float. For example, 18446744073709551615 fits, while 18446744073709551616 sets overflow.
      if (mag > (UINT64_MAX - d) / 10) overflow = true;
      else mag = mag * 10 + d;
      advance();
    }
  }
  bool is_float = overflow;
  if (peek() == '.') {
    is_float = true;
    advance();
    if (!digit()) {
      err = at_end() ? error_here("EOF while parsing a value") : error_here("invalid number");
      return false;
    }
    while (digit()) advance();
  }
  if (peek() == 'e' || peek() == 'E') {
    is_float = true;
    advance();
    if (peek() == '+' || peek() == '-') advance();
    if (!digit()) {
      err = at_end() ? error_here("EOF while parsing a value") : error_here("invalid number");
      return false;
    }
    while (digit()) advance();
  }
  // A negative integer fits only down to INT64_MIN, whose magnitude is INT64_MAX + 1; anything
  // larger takes the float path.
  if (!is_float && negative && mag > static_cast<std::uint64_t>(INT64_MAX) + 1) is_float = true;
  if (!is_float) {
    if (negative) {
      out.kind = Number::Kind::Negative;
      // INT64_MIN is assigned directly because negating its magnitude as an int64 would overflow.
      out.i = mag == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN
                                                                 : -static_cast<std::int64_t>(mag);
    } else {
      out.kind = Number::Kind::Unsigned;
      out.u = mag;
    }
    return true;
  }
  // The whole token, sign included, is parsed again by from_chars.
  const std::string_view token = text_.substr(start, pos_ - start);
  double value = 0;
  const auto res = std::from_chars(token.data(), token.data() + token.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Tell overflow from underflow by the decimal exponent of the leading digit.
    long long exp10 = 0;
    std::size_t i = negative ? 1 : 0;
    long long int_digits = 0, leading_frac_zeros = 0;
    bool seen_nonzero = false;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
      if (token[i] != '0') seen_nonzero = true;
      if (seen_nonzero) ++int_digits;
    }
    if (i < token.size() && token[i] == '.') {
      for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        if (!seen_nonzero && token[i] == '0') ++leading_frac_zeros;
        else seen_nonzero = true;
      }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
      ++i;
      bool eneg = false;
      if (token[i] == '+' || token[i] == '-') eneg = token[i++] == '-';
      for (; i < token.size(); ++i) {
        // The exponent stops growing past 100000000, which keeps exp10 in range for very long
        // exponents and still decides the sign of magnitude.
        if (exp10 < 100000000) exp10 = exp10 * 10 + (token[i] - '0');
      }
      if (eneg) exp10 = -exp10;
    }
    // "1e400" has one integer digit and exponent 400, so magnitude is 401 and it is out of range.
    // "0.001e-400" has two leading fraction zeros, so magnitude is -402 and it becomes a zero.
    const long long magnitude = int_digits > 0 ? int_digits + exp10 : exp10 - leading_frac_zeros;
    if (magnitude > 0) {
      err = error_before("number out of range");
      return false;
    }
    // Underflow keeps the written sign as a signed zero.
    value = negative ? -0.0 : 0.0;
  } else if (res.ec != std::errc() || !std::isfinite(value)) {
    err = error_before("number out of range");
    return false;
  }
  out.kind = Number::Kind::Float;
  out.f = value;
  return true;
}

// The caller picked the word by its first byte, so the comparison starts at the second.
bool Reader::read_literal(std::string_view word, ReadError& err) {
  advance();
  for (std::size_t k = 1; k < word.size(); ++k) {
    if (at_end()) {
      err = error_here("EOF while parsing a value");
      return false;
    }
    if (peek() != word[k]) {
      err = error_here("expected ident");
      return false;
    }
    advance();
  }
  return true;
}

std::string describe_number(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned: return fmt::format("integer `{}`", n.u);
    case Number::Kind::Negative: return fmt::format("integer `{}`", n.i);
    case Number::Kind::Float: break;
  }
  std::string s = fmt::format("{}", n.f);
  // A float printed without a point, an exponent or an 'n' (as in inf and nan) gets ".0", so 3.0
  // shows as `3.0` and not `3`.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return fmt::format("floating point `{}`", s);
}

bool Reader::describe_value(std::string& found, ReadError& err) {
  switch (peek()) {
    case kEof:
      err = error_here("EOF while parsing a value");
      return false;
    case 'n':
      if (!read_literal("null", err)) return false;
      found = "null";
      return true;
    case 't':
      if (!read_literal("true", err)) return false;
      found = "boolean `true`";
      return true;
    case 'f':
      if (!read_literal("false", err)) return false;
      found = "boolean `false`";
      return true;
    case '"': {
      std::string s;
      if (!read_string(s, err)) return false;
      found = "string " + quoted_form(s);
      return true;
    }
    // Containers are only peeked at, not consumed.
    case '[':
      found = "sequence";
      return true;
    case '{':
      found = "map";
      return true;
    default:
      if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
        Number n;
        if (!read_number(n, err)) return false;
        found = describe_number(n);
        return true;
      }
      err = error_here("expected value");
      return false;
  }
}

// The comma rules shared by arrays and objects.
struct ContainerRules {
  // The closing bracket and the two reports that differ between lists and objects.
  char close;
  const char* eof;
  const char* expected_comma;
};

namespace {
constexpr ContainerRules kList{']', "EOF while parsing a list", "expected `,` or `]`"};
constexpr ContainerRules kObject{'}', "EOF while parsing an object", "expected `,` or `}`"};
}  // namespace

// Before the next element or key: false at the closing bracket, else past the comma.
bool Reader::step_container(const ContainerRules& c, bool& first, bool& more, ReadError& err) {
  skip_whitespace();
  const int next = peek();
  // The closing bracket is not consumed here; the caller advances past it.
  if (next == c.close) {
    more = false;
    return true;
  }
  if (next == kEof) {
    err = error_here(c.eof);
    return false;
  }
  // The first member needs no comma; every later one must follow one.
  if (first) {
    first = false;
  } else if (next == ',') {
    advance();
    skip_whitespace();
  } else {
    err = error_here(c.expected_comma);
    return false;
  }
  // A comma directly followed by the close, as in [1,], is a trailing comma.
  if (peek() == c.close) {
    err = error_here("trailing comma");
    return false;
  }
  if (at_end()) {
    err = error_here("EOF while parsing a value");
    return false;
  }
  more = true;
  return true;
}

// After the last wanted member: the closing bracket, or a fault.
bool Reader::close_container(const ContainerRules& c, ReadError& err) {
  skip_whitespace();
  const int next = peek();
  if (next == c.close) {
    advance();
    return true;
  }
  // A comma where the end was expected means further members follow that were not wanted; this is
  // reported as trailing characters unless the close comes right after the comma.
  if (next == ',') {
    advance();
    skip_whitespace();
    err = peek() == c.close ? error_here("trailing comma") : error_here("trailing characters");
    return false;
  }
  err = next == kEof ? error_here(c.eof) : error_here("trailing characters");
  return false;
}

bool Reader::has_next_element(bool& first, bool& more, ReadError& err) {
  return step_container(kList, first, more, err);
}

bool Reader::end_sequence(ReadError& err) { return close_container(kList, err); }

bool Reader::has_next_key(bool& first, bool& more, ReadError& err) {
  if (!step_container(kObject, first, more, err)) return false;
  if (more && peek() != '"') {
    err = error_here("key must be a string");
    return false;
  }
  return true;
}

bool Reader::end_object(ReadError& err) { return close_container(kObject, err); }

bool Reader::read_colon(ReadError& err) {
  skip_whitespace();
  if (peek() == ':') {
    advance();
    return true;
  }
  err = at_end() ? error_here("EOF while parsing an object") : error_here("expected `:`");
  return false;
}

bool Reader::skip_value(ReadError& err) {
  skip_whitespace();
  const int c = peek();
  // Nested containers recurse through skip_value within enter's depth limit. Here the closing
  // bracket that has_next_element stopped at is consumed.
  if (c == '[') {
    if (!enter(err)) return false;
    advance();
    bool first = true, more = true;
    for (;;) {
      if (!has_next_element(first, more, err)) return false;
      if (!more) break;
      if (!skip_value(err)) return false;
    }
    advance();
    leave();
    return true;
  }
  if (c == '{') {
    if (!enter(err)) return false;
    advance();
    bool first = true, more = true;
    std::string key;
    for (;;) {
      if (!has_next_key(first, more, err)) return false;
      if (!more) break;
      if (!read_string(key, err) || !read_colon(err) || !skip_value(err)) return false;
    }
    advance();
    leave();
    return true;
  }
  // Scalars are read whole by describe_value, and its text is thrown away.
  std::string found;
  return describe_value(found, err);
}

}  // namespace ossivane::common::json
