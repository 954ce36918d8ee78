/*
 * Decodes, validates and re-encodes UTF-8 one step at a time and builds trimming and quoting on
 * that step. decode_utf8_at is the single decoder: validation, lossy conversion, trimming and
 * quoting all advance by the length it returns, so they agree on where an invalid subpart ends.
 * Printability for quoting comes from ICU general categories.
 */
#include "tamsel/text/text.hpp"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>

namespace tamsel::text {

// Requires pos < text.size(), since the lead byte is read unchecked. Each lead range fixes how
// many continuation bytes follow, and special leads narrow the first continuation range to exclude
// overlongs (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
Utf8Step decode_utf8_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {0xFFFD, 1, false};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // On failure length k covers the lead plus the good continuations, so the offending byte
    // starts the next step: E2 82 41 yields one replacement for two bytes, then A.
    if (pos + k >= text.size()) return {0xFFFD, k, false};
    const unsigned char b = byte(pos + k);
    if (b < lo || b > hi) return {0xFFFD, k, false};
    cp = (cp << 6) | (b & 0x3F);
    // Only the first continuation byte has a narrowed range; later ones accept 80..BF.
    lo = 0x80, hi = 0xBF;
  }
  return {cp, need + 1, true};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step s = decode_utf8_at(text, i);
    if (!s.valid) return false;
    i += s.length;
  }
  return true;
}

// Writes 1 to 4 bytes by magnitude; for U+00F1 the bytes are C0|3 = C3 and 80|31 = B1.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  // Only a starting capacity, since a single invalid byte grows to three output bytes.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Step s = decode_utf8_at(bytes, i);
    if (s.valid) {
      // Valid sequences are copied from the input rather than re-encoded.
      out.append(bytes.substr(i, s.length));
    } else {
      append_utf8(out, 0xFFFD);
    }
    i += s.length;
  }
  return out;
}

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680:
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005:
    case 0x2006: case 0x2007: case 0x2008: case 0x2009: case 0x200A:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[begin]);
    if (b < 0x80) {  // fast path for ASCII
      if (!is_white_space(b)) break;
      ++begin;
      continue;
    }
    const Utf8Step s = decode_utf8_at(text, begin);
    if (!s.valid || !is_white_space(s.code_point)) break;
    begin += s.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const unsigned char b = static_cast<unsigned char>(text[end - 1]);
    if (b < 0x80) {
      if (!is_white_space(b)) break;
      --end;
      continue;
    }
    // Find the start of the last character, then check that it is one whole blank.
    std::size_t start = end - 1;
    // Steps back over at most three continuation bytes and never past begin, so the scan stays
    // inside the untrimmed part.
    while (start > begin && end - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    const Utf8Step s = decode_utf8_at(text, start);
    // The decoded character must end exactly at end; otherwise stray continuation bytes would be
    // mistaken for the tail of a blank.
    if (!s.valid || start + s.length != end || !is_white_space(s.code_point)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

namespace {

// Space counts as printing though it is a space separator; other separators, controls, format,
// surrogate, private-use and unassigned code points, and grapheme extenders such as combining
// marks, are escaped.
bool prints(char32_t c) {
  if (c == ' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR: case U_FORMAT_CHAR: case U_SURROGATE: case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED: case U_SPACE_SEPARATOR: case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return false;
    default:
      return !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND);
  }
}

}  // namespace

std::string quoted_form(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step s = decode_utf8_at(text, i);
    const char32_t c = s.code_point;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case 0: out += "\\0"; break;
      default:
        // An invalid step returns U+FFFD, which prints, so invalid bytes come out as the
        // replacement character.
        if (prints(c)) {
          append_utf8(out, c);
        } else {
          char buf[16];
          // Lowercase hex without padding; the 16-byte buffer fits the longest form of six digits
          // inside the braces.
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
          out += buf;
        }
    }
    i += s.length;
  }
  out += '"';
  return out;
}

}  // namespace tamsel::text
