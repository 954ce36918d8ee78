/*
 * Tests the UTF-8 and White_Space helpers on hand-picked byte cases and, for White_Space, against
 * ICU over every code point.
 */
#include "tamsel/text/text.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace tamsel::text {
namespace {

TEST(Utf8Test, LossyReplacesEachMaximalSubpart) {
  struct Case {
    std::string in, out;
  };
  // r is the encoded replacement character that lossy_utf8 appends once per invalid subpart.
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"abc", "abc"},
      {"ñandú 中文 🎲", "ñandú 中文 🎲"},
      {"a\x80" "b", "a" + r + "b"},                      // lone continuation byte
      {"\xC0\xAF", r + r},                               // overlong lead: never valid
      {"\xE2\x82", r},                                   // truncated three-byte form is one subpart
      {"\xE2\x82" "A", r + "A"},
      {"\xED\xA0\x80", r + r + r},                       // surrogate: ED then A0 is out of range
      {"\xF0\x9F\x8E", r},                               // truncated four-byte form
      {"\xF4\x90\x80\x80", r + r + r + r},               // above U+10FFFF
      {"\xF5", r},
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lossy_utf8(c.in), c.out) << quoted_form(c.in);
    // Input is valid exactly when lossy conversion leaves it unchanged, which ties is_valid_utf8
    // to the same decoder.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << quoted_form(c.in);
  }
}

TEST(WhiteSpaceTest, TableAgreesWithIcu) {
  int count = 0;
  // Covers surrogates and every plane, so any missing or extra table entry fails; ASSERT stops at
  // the first mismatch instead of flooding the output.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool icu = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
    ASSERT_EQ(is_white_space(c), icu) << std::hex << static_cast<unsigned>(c);
    count += icu;
  }
  EXPECT_EQ(count, 25);
}

TEST(WhiteSpaceTest, TrimBothEnds) {
  EXPECT_EQ(trim_white_space(" \t\n a b \r"), "a b");
  EXPECT_EQ(trim_white_space("\u00A0\u3000texto\u2029"), "texto");
  EXPECT_EQ(trim_white_space("\u00A0\u3000 \u200A"), "");
  EXPECT_EQ(trim_white_space(""), "");
  EXPECT_EQ(trim_white_space("\u200Bx\u200B"), "\u200Bx\u200B");  // zero width space is no blank
  // An invalid byte is never blank, so it halts the trim from both ends.
  EXPECT_EQ(trim_white_space(" \xFF "), "\xFF");
}

TEST(QuotedTest, EscapesAndNonPrinting) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"id", "\"id\""},
      {"con \"comillas\" y \\", "\"con \\\"comillas\\\" y \\\\\""},
      {"a\tb\r\n", "\"a\\tb\\r\\n\""},
      {std::string("x\0y", 3), "\"x\\0y\""},
      {"\x01\x7F", "\"\\u{1}\\u{7f}\""},
      {"ñ á 中 Ã", "\"ñ á 中 Ã\""},
      {"a\u00A0b\u200Bc", "\"a\\u{a0}b\\u{200b}c\""},
      {"\u0301", "\"\\u{301}\""},
      {"\xFF", "\"\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_form(c.in), c.out);
}

}  // namespace
}  // namespace tamsel::text
