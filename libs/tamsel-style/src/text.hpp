// Text helpers private to the style library: UTF-8 stepping, White_Space, ASCII case and the
// quoted form used in messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamsel::style::detail {

struct Utf8Step {
  char32_t code_point;  // U+FFFD for an invalid spot
  std::size_t length;   // at least 1; an invalid spot is one maximal subpart
  bool valid;
};
Utf8Step decode_utf8_at(std::string_view text, std::size_t pos);
void append_utf8(std::string& out, char32_t c);

// The 25 code points of the Unicode White_Space property.
bool is_white_space(char32_t c);
std::string_view trim(std::string_view text);
bool is_blank(std::string_view text);  // empty or White_Space only

std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Every single and double quote removed from both ends.
std::string_view strip_quotes(std::string_view text);

// Text between double quotes with \" \\ \t \r \n \0 escaped and \u{hex} for characters that
// do not print; invalid bytes show as U+FFFD.
std::string quoted_form(std::string_view text);

}  // namespace tamsel::style::detail

#include <vector>

namespace tamsel::style::detail {

// The pieces between runs of White_Space, empty pieces dropped.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace tamsel::style::detail
