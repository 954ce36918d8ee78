// Text helpers private to the style library: UTF-8 stepping, White_Space, ASCII case and the
// quoted form used in messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tamsel/text/text.hpp"

namespace tamsel::style::detail {

using tamsel::text::append_utf8;
using tamsel::text::decode_utf8_at;
using tamsel::text::is_white_space;
using tamsel::text::quoted_form;
using tamsel::text::Utf8Step;
inline std::string_view trim(std::string_view text) { return tamsel::text::trim_white_space(text); }
bool is_blank(std::string_view text);  // empty or White_Space only

std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Every single and double quote removed from both ends.
std::string_view strip_quotes(std::string_view text);

}  // namespace tamsel::style::detail

#include <vector>

namespace tamsel::style::detail {

// Index of the first `separator` at or after `from` that stands outside quotes (a backslash
// escapes the next character inside them) and outside brackets, or npos.
std::size_t find_top_level(std::string_view text, char separator, std::size_t from = 0);

// The pieces between runs of White_Space, empty pieces dropped.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace tamsel::style::detail
