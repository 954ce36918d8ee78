// Text primitives shared by the engine and the game: UTF-8 stepping with one replacement
// policy, the Unicode White_Space property, and the quoted form of messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamsel::text {

// One step of UTF-8 decoding. An invalid spot is one maximal subpart (the longest prefix of a
// well-formed sequence, at least one byte) and decodes as U+FFFD.
struct Utf8Step {
  char32_t code_point;
  std::size_t length;  // bytes consumed, at least 1
  bool valid;
};
Utf8Step decode_utf8_at(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);
// Each maximal invalid subpart replaced by U+FFFD; valid text comes back unchanged.
std::string lossy_utf8(std::string_view bytes);
void append_utf8(std::string& out, char32_t code_point);

// The 25 code points of White_Space.
bool is_white_space(char32_t c);
// Removes White_Space characters from both ends (invalid bytes are never blank).
std::string_view trim_white_space(std::string_view text);

// The quoted form: between double quotes, with \" \\ \t \r \n \0 and \u{hex} for characters
// that do not print. Invalid bytes show as U+FFFD.
std::string quoted_form(std::string_view text);

}  // namespace tamsel::text
