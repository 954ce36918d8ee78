/*
 * Checks the language table. Each code in index order maps to its enum value and back. Parsing
 * accepts only those exact strings and refuses case changes, regions, prefixes, padding, embedded
 * NUL bytes and other bytes.
 */
#include "story/language.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ossivane::story {
namespace {

TEST(Language, CodesInIndexOrderAndBackAgain) {
  const char* codes[] = {"es", "en", "de", "zh-Hans", "zh-Hant", "hi", "ru", "ja", "ko", "la", "eo"};
  // The literal list must cover every language, so a new language without a code here fails first.
  ASSERT_EQ(std::size(codes), kLanguageCount);
  for (std::size_t i = 0; i < kLanguageCount; ++i) {
    const Language l = kAllLanguages[i];
    EXPECT_EQ(static_cast<std::size_t>(l), i);
    EXPECT_EQ(language_code(l), codes[i]);
    EXPECT_EQ(parse_language_code(codes[i]), l) << codes[i];
  }
  EXPECT_EQ(language_code(Language::ChineseTraditional), "zh-Hant");
  EXPECT_EQ(language_code(Language::Esperanto), "eo");
}

TEST(Language, OnlyExactCodesParse) {
  const std::string refused[] = {"",   "EN",  "En",    "zh-hans", "ZH-HANS",
                                 "en-US", "zh", "zh-Han", " en",  "en ",
                                 "en\n", "fr", std::string("es\0", 3), "\xC3\xA9s"};
  for (const std::string& text : refused) {
    EXPECT_EQ(parse_language_code(text), std::nullopt) << "[" << text << "]";
  }
}

}  // namespace
}  // namespace ossivane::story
