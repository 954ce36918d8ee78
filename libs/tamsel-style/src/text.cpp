/*
 * Small string helpers for the style parser: ASCII-only case folding and comparison, quote
 * stripping, a separator search that skips quoted and bracketed text, and splitting on White_Space
 * decoded as UTF-8.
 */
#include "text.hpp"

#include <cstdint>
#include <cstdio>


namespace tamsel::style::detail {

bool is_blank(std::string_view text) { return trim(text).empty(); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  // Only bytes A to Z change. Any byte outside ASCII, such as part of a UTF-8 sequence, is copied
  // as it is.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Quotes need not match or pair up, because each end is trimmed on its own. So "'a'" and 'a" both
// give a.
std::string_view strip_quotes(std::string_view text) {
  const auto quote = [](char c) { return c == '"' || c == '\''; };
  while (!text.empty() && quote(text.front())) text.remove_prefix(1);
  while (!text.empty() && quote(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace tamsel::style::detail

namespace tamsel::style::detail {

std::size_t find_top_level(std::string_view text, char separator, std::size_t from) {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    switch (c) {
      case '"': case '\'': quote = c; break;
      case '(': case '[': case '{': ++depth; break;
      // A closer with no open bracket is ignored, so depth never drops below zero. For "a(b,c),d"
      // with ',' the result is 6, the comma after the closing parenthesis.
      case ')': case ']': case '}': if (depth > 0) --depth; break;
      default:
        if (c == separator && depth == 0) return i;
    }
  }
  return std::string_view::npos;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    const Utf8Step s = decode_utf8_at(text, i);
    // Bytes that fail to decode stay inside the current piece instead of splitting it. For
    // example, "a  b" gives {"a", "b"}.
    if (s.valid && is_white_space(s.code_point)) {
      if (i > start) out.push_back(text.substr(start, i - start));
      i += s.length;
      start = i;
    } else {
      i += s.length;
    }
  }
  if (i > start) out.push_back(text.substr(start, i - start));
  return out;
}

}  // namespace tamsel::style::detail
