/*
 * Tests where player files live and how they are written. The path functions compute their result
 * from the environment at every call. OSSIVANE_SETTINGS, OSSIVANE_GALLERY and OSSIVANE_SAVES
 * override the defaults, APPDATA supplies a per-user folder, and the project's data folder comes
 * last. write_text_atomically creates missing folders, writes a sibling temporary name and then
 * replaces the target. The tests check what stands at both names after success and after each
 * refusal; some writes run in a child process or as an unprivileged user.
 */
#include "story/player_paths.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/files.hpp"
#include "common/process.hpp"
#include "support/child_process.hpp"
#include "support/scratch.hpp"
#include "support/unprivileged.hpp"
#include "platform/project_dir.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using common::process::FakeProcess;


using testing::slurp;
using testing::TempDir;

// Holds one row of expected paths per environment; a leading @ is expanded to the project folder
// before comparison.
struct PathCase {
  const char* name;
  std::map<std::string, std::string> env;
  std::string settings, gallery, continue_save;  // "@" stands for the project folder
};

TEST(PlayerPaths, SourcesInOrder) {
  const std::string project = platform::project_dir().native();
  // The rows show the order of precedence: a file-specific variable beats OSSIVANE_SAVES, which
  // beats APPDATA, which beats the project folder. An empty APPDATA still counts and gives
  // relative paths, an empty OSSIVANE_SETTINGS gives an empty path, and OSSIVANE_SAVES never moves
  // settings.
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
    // Only a leading @ is replaced, so expected paths outside the project are compared unchanged.
    if (s.starts_with('@')) s = project + s.substr(1);
    return s;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fake process for each row supplies only that row's environment.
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
  // The result follows the variable between calls, so a caller that keeps a path sees a stale one
  // after the environment changes.
  fake.set("OSSIVANE_SAVES", "/two");
  EXPECT_EQ(continue_save_path(), fs::path("/two/continue.json"));
}

// The temporary name keeps the folder and the stem, drops the last extension and appends
// .json.tmp. For example, a.b.c becomes a.b.json.tmp, while a dotted folder or a leading-dot name
// keeps its text.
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
  // Both missing folders, data and saves, are created before the write.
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
  // The stale file is longer than the new text, so leftover trailing bytes would show in the
  // result if it were written over in place.
  std::ofstream(dir.path() / "continue.json.tmp") << "left over from a longer failed write";
  ASSERT_TRUE(write_text_atomically(target, "new"));
  EXPECT_EQ(slurp(target), "new");
  EXPECT_FALSE(fs::exists(dir.path() / "continue.json.tmp"));
}

TEST(WriteAtomically, BareNameGoesToCurrentFolder) {
  TempDir dir;
  const fs::path saved = fs::current_path();
  // The working folder is restored before any assertion, so a failed check cannot leave it changed
  // for later tests.
  fs::current_path(dir.path());
  const auto r = write_text_atomically("continue.json", "x");
  fs::current_path(saved);
  ASSERT_TRUE(r) << r.error().one_line();
  EXPECT_EQ(slurp(dir.path() / "continue.json"), "x");
  EXPECT_FALSE(fs::exists(dir.path() / "continue.json.tmp"));
}

TEST(WriteAtomically, PathsWithoutParentFolder) {
  // An empty path and the root have no parent folder to hold the temporary name, so both are
  // refused with the same message.
  for (const char* p : {"", "/"}) {
    const auto r = write_text_atomically(p, "x");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().one_line(), std::string("ruta sin carpeta padre: ") + p);
  }
  EXPECT_EQ(no_parent_folder_error("/").message(), "ruta sin carpeta padre: /");
}

// A folder at the target is refused only at the replace step. The temporary already holds the new
// text and stays, and the folder keeps its contents.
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

// Lists what a case places at a path before the write.
enum class Stands { Nothing, File, LinkToOutside, HardLinkToOutside, EmptyFolder, Fifo, Socket };

void place(Stands what, const fs::path& at, const fs::path& outside, std::string_view text) {
  switch (what) {
    case Stands::Nothing: return;
    case Stands::File: testing::spit(at, text); return;
    case Stands::LinkToOutside: fs::create_symlink(outside, at); return;
    case Stands::HardLinkToOutside: fs::create_hard_link(outside, at); return;
    case Stands::EmptyFolder: fs::create_directory(at); return;
    case Stands::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); return;
    case Stands::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // sun_path has a fixed size and needs room for the terminating NUL, so a path that is too
      // long fails the test here instead of being cut short.
      ASSERT_LT(at.native().size(), sizeof addr.sun_path);
      at.native().copy(addr.sun_path, sizeof addr.sun_path - 1);
      ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
      ::close(fd);  // the socket file stays
      return;
    }
  }
}

// What stands at `p`, without following a link.
std::string standing(const fs::path& p) {
  // lstat reports a link as a link, and a dangling link is not mistaken for nothing.
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "nothing";
  if (S_ISREG(st.st_mode)) return "file: " + slurp(p);
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISDIR(st.st_mode)) return "folder";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISSOCK(st.st_mode)) return "socket";
  return "something else";
}

// Only a regular file, a link or a folder may stand at the target, and whatever stands at the
// temporary name is replaced, never written through.
TEST(WriteAtomically, WhatStandsAtTheTargetAndAtTheTemporaryName) {
  // error is the expected message chain, with @ standing for the target path. target_after and
  // tmp_after are what standing reports afterwards.
  struct Case {
    const char* name;
    Stands target, tmp;
    std::vector<std::string> error;  // the message chain; empty when the write succeeds
    std::string target_after, tmp_after;
  };
  const std::string refused = "no se pudo reemplazar @";
  const std::string new_file = "file: new";
  // Links at either name are replaced, never written through. A folder at the target fails after
  // the temporary is written and leaves it. A fifo or socket is refused before the temporary name
  // is touched. A folder at the temporary name fails the write and keeps the old target.
  const Case cases[] = {
      {"nothing", Stands::Nothing, Stands::Nothing, {}, new_file, "nothing"},
      {"a file", Stands::File, Stands::Nothing, {}, new_file, "nothing"},
      {"a link is replaced, not followed", Stands::LinkToOutside, Stands::Nothing, {}, new_file, "nothing"},
      {"a folder", Stands::EmptyFolder, Stands::Nothing, {refused, common::system_message(EISDIR)}, "folder",
       new_file},
      {"a fifo", Stands::Fifo, Stands::Nothing, {refused, "no es un archivo normal"}, "fifo", "nothing"},
      {"a socket", Stands::Socket, Stands::Nothing, {refused, "no es un archivo normal"}, "socket", "nothing"},
      {"a stale temporary", Stands::File, Stands::File, {}, new_file, "nothing"},
      {"a link at the temporary name", Stands::File, Stands::LinkToOutside, {}, new_file, "nothing"},
      {"a hard link at the temporary name", Stands::File, Stands::HardLinkToOutside, {}, new_file, "nothing"},
      {"a hard link, no target", Stands::Nothing, Stands::HardLinkToOutside, {}, new_file, "nothing"},
      {"a folder at the temporary name", Stands::File, Stands::EmptyFolder,
       {"no se pudo escribir @.tmp", common::system_message(EISDIR)}, "file: old", "folder"},
      {"a fifo is refused before the temporary is touched", Stands::Fifo, Stands::LinkToOutside,
       {refused, "no es un archivo normal"}, "fifo", "link"},
      {"a folder, with a link at the temporary name", Stands::EmptyFolder, Stands::LinkToOutside,
       {refused, common::system_message(EISDIR)}, "folder", new_file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path target = dir / "gallery.json";
    const fs::path outside = dir / "elsewhere.json";
    testing::spit(outside, "outside");
    place(c.target, target, outside, "old");
    place(c.tmp, dir / "gallery.json.tmp", outside, "stale");
    // In a child under a limit: a write that opened the fifo would wait for a reader.
    const auto got = testing::report_from_child([&] {
      const auto r = write_text_atomically(target, "new");
      std::string chain;
      if (!r) {
        for (const std::string& m : r.error().chain()) chain += m + "\n";
      }
      return chain;
    });
    ASSERT_TRUE(got) << got.error();
    std::string expected;
    for (std::string m : c.error) {
      // Each expected message holds at most one @, so replacing the first one suffices; @.tmp
      // becomes the temporary name.
      if (const auto at = m.find('@'); at != std::string::npos) m.replace(at, 1, target.native());
      expected += m + "\n";
    }
    EXPECT_EQ(*got, expected);
    EXPECT_EQ(standing(target), c.target_after);
    EXPECT_EQ(standing(dir / "gallery.json.tmp"), c.tmp_after);
    // outside is the far end of every link in these cases, so its unchanged text shows that no
    // write went through a link.
    EXPECT_EQ(slurp(outside), "outside");
  }
}

// A regular file in the path makes folder creation fail. The message names the deepest folder
// wanted, blocker/saves, its cause is the second entry, and the blocking file is untouched.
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
  // With read and enter permission but no write permission, the unprivileged writer cannot create
  // the temporary, so the error names the .tmp path with the access-denied message.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const testing::StepReport step = dir.run([&] {
    const auto r = write_text_atomically(folder / "continue.json", "new");
    return r ? std::string("written") : r.error().one_line();
  });
  // Write permission is restored before any skip or check, so the scratch folder can still be
  // cleaned up.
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
  // The folder name holds a byte that is not valid UTF-8. The message shows it replaced by a fixed
  // three-byte sequence, while the path itself still works on disk.
  EXPECT_EQ(r.error().message(),
            "no se pudo crear " + dir.path().string() + "/blocker\xef\xbf\xbd/x");
}

}  // namespace
}  // namespace ossivane::story
