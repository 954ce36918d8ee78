// The public JSON parsing test suite read as story documents: invalid JSON always fails, valid
// JSON never fails with a syntax report, and every failure says where it stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "story/document.hpp"

namespace ossivane::story {
namespace {

const char* const kMappingReports[] = {
    "missing field `", "duplicate field `", "unknown field `", "invalid length ",
    "unknown variant `", "invalid type: ", "invalid value: ", "trailing characters",
    "expected value", "key must be a string",
};

bool is_mapping_report(const std::string& report) {
  for (const char* prefix : kMappingReports) {
    if (report.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(JsonSuiteTest, EveryFileEndsInAClearVerdict) {
  const std::filesystem::path dir =
      std::filesystem::path(TAMSEL_TESTDATA_DIR) / "json-test-suite" / "test_parsing";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no test suite at " << dir;
  const std::regex position(" at line [0-9]+ column [0-9]+$");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string bytes = buf.str();
    const auto result = read_story_document(bytes);
    ++files;
    ASSERT_FALSE(result.has_value()) << name << " reads as a whole story document";
    const std::string text = result.error().text();
    EXPECT_TRUE(std::regex_search(text, position)) << name << ": " << text;
    if (name.starts_with("y_")) {
      EXPECT_TRUE(is_mapping_report(result.error().report)) << name << ": " << text;
    }
    // The syntax layer alone, reading any value: valid files pass, invalid ones fail.
    common::json::Reader r(bytes);
    common::json::ReadError err;
    r.skip_whitespace();
    const bool syntax_ok = r.skip_value(err) && (r.skip_whitespace(), r.at_end());
    if (name.starts_with("y_")) {
      EXPECT_TRUE(syntax_ok) << name << ": " << err.text();
    } else if (name.starts_with("n_")) {
      EXPECT_FALSE(syntax_ok) << name;
    }
  }
  EXPECT_GT(files, 300);
}

}  // namespace
}  // namespace ossivane::story
