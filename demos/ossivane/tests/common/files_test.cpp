#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "support/child_process.hpp"
#include "support/scratch.hpp"

namespace ossivane::common {
namespace {

using testing::TempDir;

// What a read gave, as one line: the bytes, or the error.
std::string outcome(const Result<std::string>& r) {
  return r ? "bytes: " + *r : "error: " + r.error().one_line();
}

void sparse_file(const std::filesystem::path& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);  // no disk is used
  ::close(fd);
}

TEST(ReadFile, KindsOfFilesAndTheSizeLimit) {
  TempDir dir;
  testing::spit(dir / "save.json", "{\"a\": 1}");
  testing::spit(dir / "empty.json", "");
  testing::spit(dir / "four", "abcd");
  testing::spit(dir / "five", "abcde");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  sparse_file(dir / "huge", static_cast<off_t>(kReadLimit) + 1);

  const std::string too_big_by_size =
      "error: archivo demasiado grande: 268435457 bytes (máximo 268435456)";
  struct Case {
    const char* what;
    std::filesystem::path path;
    FileKinds kinds;
    std::uint64_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {"regular", dir / "save.json", FileKinds::RegularOnly, kReadLimit, "bytes: {\"a\": 1}"},
      {"regular, any kind", dir / "save.json", FileKinds::Any, kReadLimit, "bytes: {\"a\": 1}"},
      {"empty", dir / "empty.json", FileKinds::RegularOnly, kReadLimit, "bytes: "},
      {"missing", dir / "none.json", FileKinds::RegularOnly, kReadLimit,
       "error: No such file or directory"},
      {"folder", dir / "folder", FileKinds::RegularOnly, kReadLimit, "error: Is a directory"},
      {"folder, any kind", dir / "folder", FileKinds::Any, kReadLimit, "error: Is a directory"},
      // Refused at the open, with no writer ever coming.
      {"fifo", dir / "fifo", FileKinds::RegularOnly, kReadLimit, "error: no es un archivo normal"},
      {"device", "/dev/zero", FileKinds::RegularOnly, kReadLimit, "error: no es un archivo normal"},
      {"one byte over the limit", dir / "huge", FileKinds::RegularOnly, kReadLimit, too_big_by_size},
      {"one byte over the limit, any kind", dir / "huge", FileKinds::Any, kReadLimit, too_big_by_size},
      {"exactly the limit", dir / "four", FileKinds::RegularOnly, 4, "bytes: abcd"},
      {"one over a small limit", dir / "five", FileKinds::RegularOnly, 4,
       "error: archivo demasiado grande: 5 bytes (máximo 4)"},
      // Reports size 0 and holds more: refused once the read passes the limit.
      {"size 0 but more inside", "/proc/self/maps", FileKinds::RegularOnly, 64,
       "error: archivo demasiado grande: más de 64 bytes"},
      {"size 0 but more inside, any kind", "/proc/self/maps", FileKinds::Any, 64,
       "error: archivo demasiado grande: más de 64 bytes"},
  };
  for (const Case& c : cases) {
    // In a child under a limit, so that a read that blocks fails the case instead of hanging.
    const auto got = testing::report_from_child(
        [&] { return outcome(read_file(c.path, c.kinds, c.limit)); }, std::chrono::seconds(20));
    ASSERT_TRUE(got) << c.what << ": " << got.error();
    EXPECT_EQ(*got, c.expected) << c.what;
  }
  // Reading refused a file, but touched none of them.
  EXPECT_EQ(std::filesystem::file_size(dir / "huge"), kReadLimit + 1);
}

TEST(ReadFile, AnyKindReadsAPipeAndRegularOnlyRefusesIt) {
  // As `cat story.json | ossivane --storyboard-md /dev/stdin` does.
  for (const FileKinds kinds : {FileKinds::Any, FileKinds::RegularOnly}) {
    const auto got = testing::report_from_child(
        [&] {
          int fds[2];
          if (::pipe(fds) != 0) return std::string("pipe failed");
          if (::write(fds[1], "piped", 5) != 5) return std::string("write failed");
          ::close(fds[1]);
          return outcome(read_file("/dev/fd/" + std::to_string(fds[0]), kinds));
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, kinds == FileKinds::Any ? "bytes: piped" : "error: no es un archivo normal");
  }
}

// write_file creates or truncates (an exported storyboard replaces the last one); write_new_file
// writes only where nothing stands, and never through a link.
TEST(WriteFile, WhatStandsAtThePath) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& at, const std::filesystem::path& outside)> make;
    std::string write_file_gives, write_new_file_gives;  // the error, or the file's text afterwards
  };
  const Case cases[] = {
      {"nothing", [](auto&, auto&) {}, "text: new", "text: new"},
      {"a longer file", [](auto& at, auto&) { testing::spit(at, "older and longer"); }, "text: new",
       "error: File exists"},
      {"a dangling link", [](auto& at, auto& outside) { std::filesystem::create_symlink(outside, at); },
       "text: new", "error: File exists"},
  };
  for (const Case& c : cases) {
    for (const bool new_only : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (new_only ? ", write_new_file" : ", write_file"));
      TempDir dir;
      c.make(dir / "f", dir / "outside");
      const Status r = new_only ? write_new_file(dir / "f", "new") : write_file(dir / "f", "new");
      EXPECT_EQ(r ? "text: " + testing::slurp(dir / "f") : "error: " + r.error().one_line(),
                new_only ? c.write_new_file_gives : c.write_file_gives);
      if (new_only) {
        EXPECT_FALSE(std::filesystem::exists(dir / "outside"));
      }
    }
  }
}

}  // namespace
}  // namespace ossivane::common
