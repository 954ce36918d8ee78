/*
 * Writes a string as a quoted JSON string literal onto the output, escaping quotes, backslashes
 * and control bytes, and copies every other byte unchanged.
 */
#include <fmt/format.h>

#include "common/json_record.hpp"

namespace ossivane::common::json::detail {

void write_string(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) out += fmt::format("\\u{:04x}", c);
        else out += ch;
    }
  }
  out += '"';
}

}  // namespace ossivane::common::json::detail
