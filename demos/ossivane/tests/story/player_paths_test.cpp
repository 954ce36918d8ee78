#include "story/player_paths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/files.hpp"
#include "common/process.hpp"
#include "support/scratch.hpp"
#include "support/unprivileged.hpp"
#include "platform/project_dir.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using common::process::FakeProcess;


using testing::slurp;
using testing::TempDir;

struct PathCase {
  const char* name;
  std::map<std::string, std::string> env;
  std::string settings, gallery, continue_save;  // "@" stands for the project folder
};

TEST(PlayerPaths, SourcesInOrder) {
  const std::string project = platform::project_dir().native();
  const PathCase cases[] = {
      {"nothing set", {}, "@/data/settings.json", "@/data/gallery.json", "@/data/saves/continue.json"},
      {"appdata",
       {{"APPDATA", "/home/p/AppData"}},
       "/home/p/AppData/TamselEngine/Ossivane/settings.json",
       "/home/p/AppData/TamselEngine/Ossivane/gallery.json",
       "/home/p/AppData/TamselEngine/Ossivane/saves/continue.json"},
      {"appdata empty",
       {{"APPDATA", ""}},
       "TamselEngine/Ossivane/settings.json",
       "TamselEngine/Ossivane/gallery.json",
       "TamselEngine/Ossivane/saves/continue.json"},
      {"settings overrides appdata",
       {{"APPDATA", "/a"}, {"OSSIVANE_SETTINGS", "/cfg/s.json"}},
       "/cfg/s.json", "/a/TamselEngine/Ossivane/gallery.json",
       "/a/TamselEngine/Ossivane/saves/continue.json"},
      {"saves moves continue and gallery, not settings",
       {{"APPDATA", "/a"}, {"OSSIVANE_SAVES", "/saves"}},
       "/a/TamselEngine/Ossivane/settings.json", "/saves/gallery.json", "/saves/continue.json"},
      {"saves with trailing separator",
       {{"OSSIVANE_SAVES", "/saves/"}},
       "@/data/settings.json", "/saves/gallery.json", "/saves/continue.json"},
      {"gallery overrides saves",
       {{"OSSIVANE_SAVES", "/saves"}, {"OSSIVANE_GALLERY", "/shared/g.json"}},
       "@/data/settings.json", "/shared/g.json", "/saves/continue.json"},
      {"empty values are used as they are",
       {{"OSSIVANE_SAVES", ""}, {"OSSIVANE_SETTINGS", ""}},
       "", "gallery.json", "continue.json"},
      {"bytes that are not UTF-8 pass unchanged",
       {{"OSSIVANE_SAVES", "/s\xff"}},
       "@/data/settings.json", "/s\xff/gallery.json", "/s\xff/continue.json"},
  };
  const auto expand = [&](std::string s) {
    if (s.starts_with('@')) s = project + s.substr(1);
    return s;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProcess fake({"ossivane"}, c.env);
    EXPECT_EQ(settings_path().native(), expand(c.settings));
    EXPECT_EQ(gallery_path().native(), expand(c.gallery));
    EXPECT_EQ(continue_save_path().native(), expand(c.continue_save));
  }
}

TEST(PlayerPaths, ProjectFolderIsAbsolute) { EXPECT_TRUE(platform::project_dir().is_absolute()); }

TEST(PlayerPaths, EnvironmentIsReadAtEveryCall) {
  FakeProcess fake({"ossivane"}, {{"OSSIVANE_SAVES", "/one"}});
  EXPECT_EQ(continue_save_path(), fs::path("/one/continue.json"));
  fake.set("OSSIVANE_SAVES", "/two");
  EXPECT_EQ(continue_save_path(), fs::path("/two/continue.json"));
}

TEST(WriteAtomically, TemporaryName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/continue.json", "/d/continue.json.tmp"}, {"/d/state.dat", "/d/state.json.tmp"},
      {"/d/gallery", "/d/gallery.json.tmp"},         {"/d.x/gallery", "/d.x/gallery.json.tmp"},
      {"/d/.hidden", "/d/.hidden.json.tmp"},         {"/d/a.b.c", "/d/a.b.json.tmp"},
      {"name.json", "name.json.tmp"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(temporary_path(in).native(), out) << in;
}

TEST(WriteAtomically, CreatesFoldersAndLeavesNoTemporary) {
  TempDir dir;
  const fs::path target = dir.path() / "data" / "saves" / "continue.json";
  ASSERT_TRUE(write_text_atomically(target, "{}"));
  EXPECT_EQ(slurp(target), "{}");
  EXPECT_FALSE(fs::exists(target.parent_path() / "continue.json.tmp"));
  // The second write replaces the first whole.
  ASSERT_TRUE(write_text_atomically(target, "[]"));
  EXPECT_EQ(slurp(target), "[]");
}

TEST(WriteAtomically, StaleTemporaryIsOverwritten) {
  TempDir dir;
  const fs::path target = dir.path() / "continue.json";
  std::ofstream(dir.path() / "continue.json.tmp") << "left over from a longer failed write";
  ASSERT_TRUE(write_text_atomically(target, "new"));
  EXPECT_EQ(slurp(target), "new");
  EXPECT_FALSE(fs::exists(dir.path() / "continue.json.tmp"));
}

TEST(WriteAtomically, BareNameGoesToCurrentFolder) {
  TempDir dir;
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  const auto r = write_text_atomically("continue.json", "x");
  fs::current_path(saved);
  ASSERT_TRUE(r) << r.error().one_line();
  EXPECT_EQ(slurp(dir.path() / "continue.json"), "x");
  EXPECT_FALSE(fs::exists(dir.path() / "continue.json.tmp"));
}

TEST(WriteAtomically, PathsWithoutParentFolder) {
  for (const char* p : {"", "/"}) {
    const auto r = write_text_atomically(p, "x");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().one_line(), std::string("ruta sin carpeta padre: ") + p);
  }
  EXPECT_EQ(no_parent_folder_error("/").message(), "ruta sin carpeta padre: /");
}

TEST(WriteAtomically, FolderAtTargetFailsAndKeepsEverything) {
  TempDir dir;
  const fs::path target = dir.path() / "gallery.json";
  fs::create_directory(target);
  std::ofstream(target / "inside") << "keep";
  const auto r = write_text_atomically(target, "new text");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no se pudo reemplazar " + target.string());
  EXPECT_EQ(r.error().chain().size(), 2u);
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(slurp(target / "inside"), "keep");
  EXPECT_EQ(slurp(dir.path() / "gallery.json.tmp"), "new text");
}

TEST(WriteAtomically, ParentIsAFile) {
  TempDir dir;
  std::ofstream(dir.path() / "blocker") << "a file";
  const fs::path target = dir.path() / "blocker" / "saves" / "continue.json";
  const auto r = write_text_atomically(target, "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no se pudo crear " + target.parent_path().string());
  EXPECT_EQ(r.error().chain().size(), 2u);
  EXPECT_EQ(slurp(dir.path() / "blocker"), "a file");
}

// The refusal comes from the read-only folder itself: its parent can be entered, and the
// write runs as an unprivileged user even when the tests run as root.
TEST(WriteAtomically, UnwritableFolderKeepsOldFile) {
  testing::UnprivilegedScratch dir;
  ASSERT_FALSE(dir.path().empty()) << "no scratch folder";
  const fs::path folder = dir / "ro";
  fs::create_directory(folder);
  ASSERT_TRUE(write_text_atomically(folder / "continue.json", "old"));
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const testing::StepReport step = dir.run([&] {
    const auto r = write_text_atomically(folder / "continue.json", "new");
    return r ? std::string("written") : r.error().one_line();
  });
  fs::permissions(folder, fs::perms::owner_all);
  if (step.skipped) GTEST_SKIP() << *step.skipped;
  EXPECT_EQ(step.text, "no se pudo escribir " + (folder / "continue.json.tmp").string() + ": " +
                           common::system_message(EACCES));
  EXPECT_EQ(slurp(folder / "continue.json"), "old");
  EXPECT_FALSE(fs::exists(folder / "continue.json.tmp"));
}

TEST(WriteAtomically, PathTextInMessagesReplacesInvalidBytes) {
  TempDir dir;
  std::ofstream(dir.path() / "blocker\xff") << "a file";
  const auto r = write_text_atomically(dir.path() / "blocker\xff" / "x" / "continue.json", "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(),
            "no se pudo crear " + dir.path().string() + "/blocker\xef\xbf\xbd/x");
}

}  // namespace
}  // namespace ossivane::story
