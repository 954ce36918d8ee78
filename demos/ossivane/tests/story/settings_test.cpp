/*
 * Tests the language settings file: how read_settings_language picks a Language from the file's
 * bytes, the exact text settings_text produces, and how write_settings_language replaces the file
 * and reports failures. Each fixture test gets a fresh temporary folder and a FakeProcess whose
 * OSSIVANE_SETTINGS points at settings.json inside it, so both functions read and write there.
 * Reading never fails: any file it cannot accept yields English, and it must leave the file's
 * bytes untouched.
 */
#include "story/settings.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/files.hpp"
#include "common/process.hpp"
#include "support/child_process.hpp"
#include "support/scratch.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using common::process::FakeProcess;

using testing::slurp;
using testing::TempDir;

// Writes in binary mode so line endings and stray bytes reach the file exactly as given.
void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}


// The settings file lives wherever OSSIVANE_SETTINGS points, inside a fresh folder.
struct SettingsFixture : ::testing::Test {
  TempDir dir;
  // Declared after dir because members initialise in declaration order and this path is built from
  // dir.
  fs::path file = dir.path() / "settings.json";
  // A fake process with argument list {"ossivane"} and an environment holding only the settings
  // path.
  FakeProcess process{{"ossivane"}, {{"OSSIVANE_SETTINGS", file.native()}}};
};

struct TextCase {
  const char* name;
  std::string bytes;
  Language expected;
};

TEST_F(SettingsFixture, FileContentsDecideTheLanguage) {
  const auto obj = [](const std::string& format, const std::string& schema,
                      const std::string& language) {
    return "{\"format\": " + format + ", \"schema\": " + schema + ", \"language\": " + language + "}";
  };
  const std::string good_format = "\"ossivane-settings\"";
  // Only an exact shape is accepted: three members in any order, or a three-element array. The
  // format string must match exactly, schema must be the integer 1, and the language must be a
  // known code with exact case. Any other content, including extra or repeated members, a BOM,
  // trailing data or broken UTF-8, falls back to English.
  const TextCase cases[] = {
      {"spanish", obj(good_format, "1", "\"es\""), Language::Spanish},
      {"traditional chinese", obj(good_format, "1", "\"zh-Hant\""), Language::ChineseTraditional},
      {"written form", settings_text(Language::German), Language::German},
      {"members in another order",
       "{\"language\": \"ja\", \"schema\": 1, \"format\": \"ossivane-settings\"}", Language::Japanese},
      {"array form", "[\"ossivane-settings\", 1, \"de\"]", Language::German},
      {"blank lines after", obj(good_format, "1", "\"ko\"") + "\n\n\r\n \t", Language::Korean},
      {"blanks before", " \n\t" + obj(good_format, "1", "\"ru\""), Language::Russian},
      {"unknown code", obj(good_format, "1", "\"fr\""), Language::English},
      {"upper-case code", obj(good_format, "1", "\"ES\""), Language::English},
      {"empty code", obj(good_format, "1", "\"\""), Language::English},
      {"code with a blank", obj(good_format, "1", "\"es \""), Language::English},
      {"extra member",
       "{\"format\": \"ossivane-settings\", \"schema\": 1, \"language\": \"es\", \"volume\": 3}",
       Language::English},
      {"repeated member",
       "{\"format\": \"ossivane-settings\", \"schema\": 1, \"language\": \"es\", \"language\": \"es\"}",
       Language::English},
      {"missing member", "{\"format\": \"ossivane-settings\", \"schema\": 1}", Language::English},
      {"array of two", "[\"ossivane-settings\", 1]", Language::English},
      {"array of four", "[\"ossivane-settings\", 1, \"de\", \"de\"]", Language::English},
      {"schema 2", obj(good_format, "2", "\"es\""), Language::English},
      {"schema 1.0", obj(good_format, "1.0", "\"es\""), Language::English},
      {"schema 1e0", obj(good_format, "1e0", "\"es\""), Language::English},
      {"schema as text", obj(good_format, "\"1\"", "\"es\""), Language::English},
      {"schema null", obj(good_format, "null", "\"es\""), Language::English},
      {"schema negative", obj(good_format, "-1", "\"es\""), Language::English},
      {"schema beyond 32 bits", obj(good_format, "4294967297", "\"es\""), Language::English},
      {"language null", obj(good_format, "1", "null"), Language::English},
      {"language a number", obj(good_format, "1", "7"), Language::English},
      {"foreign format", obj("\"ossivane-gallery\"", "1", "\"es\""), Language::English},
      {"format in capitals", obj("\"OSSIVANE-SETTINGS\"", "1", "\"es\""), Language::English},
      {"byte order mark", "\xEF\xBB\xBF" + obj(good_format, "1", "\"es\""), Language::English},
      {"second object after", obj(good_format, "1", "\"es\"") + "\n{}", Language::English},
      {"trailing comma", "{\"format\": \"ossivane-settings\", \"schema\": 1, \"language\": \"es\",}",
       Language::English},
      {"cut short", "{\"format\": \"ossivane-settings\", \"schema\": 1, \"langu", Language::English},
      {"invalid UTF-8", obj(good_format, "1", "\"e\xFF\""), Language::English},
      {"empty file", "", Language::English},
      {"not JSON", "language=es", Language::English},
      {"deep nesting", std::string(5000, '['), Language::English},
  };
  for (const TextCase& c : cases) {
    // Each row overwrites the same file before reading it.
    write_bytes(file, c.bytes);
    EXPECT_EQ(read_settings_language(), c.expected) << c.name;
    EXPECT_EQ(slurp(file), c.bytes) << c.name << ": reading must leave the file alone";
  }
}

TEST_F(SettingsFixture, UnreadableFileMeansEnglish) {
  // A missing file and a directory at the path both read as English instead of giving an error.
  EXPECT_EQ(read_settings_language(), Language::English) << "absent";
  fs::create_directory(file);
  EXPECT_EQ(read_settings_language(), Language::English) << "a folder";
}

TEST(SettingsText, WrittenFormForGerman) {
  // Two-space indentation, members in the order format, schema, language, and no final newline.
  EXPECT_EQ(settings_text(Language::German),
            "{\n"
            "  \"format\": \"ossivane-settings\",\n"
            "  \"schema\": 1,\n"
            "  \"language\": \"de\"\n"
            "}");
  // The written text parses back to the language it was written for.
  EXPECT_EQ(settings_language_from_text(settings_text(Language::ChineseSimplified)),
            Language::ChineseSimplified);
}

TEST_F(SettingsFixture, WriteReplacesTheFileAndLeavesNoTemporary) {
  // Unreadable existing content is simply replaced, not refused.
  write_bytes(file, "damaged");
  ASSERT_TRUE(write_settings_language(Language::German));
  EXPECT_EQ(slurp(file), settings_text(Language::German));
  // The write goes through settings.json.tmp beside the target, and the temporary file must be
  // gone once the write succeeds.
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
  EXPECT_EQ(read_settings_language(), Language::German);
}

TEST_F(SettingsFixture, WriteCreatesMissingFolders) {
  const fs::path nested = dir.path() / "a" / "b" / "settings.json";
  process.set("OSSIVANE_SETTINGS", nested.native());
  // Missing parent folders a and b are created before the file is written.
  ASSERT_TRUE(write_settings_language(Language::Latin));
  EXPECT_EQ(slurp(nested), settings_text(Language::Latin));
}

TEST_F(SettingsFixture, WriteFailures) {
  // No parent folder at all.
  process.set("OSSIVANE_SETTINGS", "/");
  auto r = write_settings_language(Language::German);
  ASSERT_FALSE(r);
  // "/" has no parent folder. {:#} formats the whole error chain on one line.
  EXPECT_EQ(fmt::format("{:#}", r.error()), "ruta sin carpeta padre: /");

  // The parent folder cannot be made: a file stands where it should be.
  const fs::path blocker = dir.path() / "blocker";
  write_bytes(blocker, "x");
  process.set("OSSIVANE_SETTINGS", (blocker / "settings.json").native());
  r = write_settings_language(Language::German);
  ASSERT_FALSE(r);
  // The outer message names the folder that could not be made, and the system cause sits beneath
  // it as a second link.
  EXPECT_EQ(r.error().message(), "no se pudo crear " + blocker.native());
  EXPECT_EQ(r.error().chain().size(), 2u);

  // The temporary file cannot be written: the bare system error, no message of its own.
  process.set("OSSIVANE_SETTINGS", file.native());
  // A directory in the temporary file's place makes the write fail with only the EISDIR system
  // message.
  fs::create_directory(dir.path() / "settings.json.tmp");
  r = write_settings_language(Language::German);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chain().size(), 1u) << fmt::format("{:#}", r.error());
  EXPECT_EQ(r.error().message(), common::system_message(EISDIR));
  fs::remove(dir.path() / "settings.json.tmp");

  // A folder at the target is not replaced, and the error is bare too.
  fs::create_directory(file);
  r = write_settings_language(Language::German);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chain().size(), 1u) << fmt::format("{:#}", r.error());
  // The directory at the target survives the failed write.
  EXPECT_TRUE(fs::is_directory(file));
  fs::remove(file);
  fs::remove(dir.path() / "settings.json.tmp");

  // A fifo at the target is refused before anything is written, with the bare cause. In a
  // child under a limit: a write that opened it would wait for a reader.
  ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0);
  const auto got = testing::report_from_child([] {
    const auto refused = write_settings_language(Language::German);
    return refused ? std::string("written") : fmt::format("{:#}", refused.error());
  });
  ASSERT_TRUE(got) << got.error();
  // The refusal reaches the child's report as the bare cause.
  EXPECT_EQ(*got, "no es un archivo normal");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file)));
  // The fifo is left as it was, and no temporary file was created beside it.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "settings.json.tmp")));
}

}  // namespace
}  // namespace ossivane::story
