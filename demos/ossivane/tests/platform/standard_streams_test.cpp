// The descriptors a program was started without, filled before it opens anything.
#include "platform/standard_streams.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/child_process.hpp"

namespace ossivane::platform {
namespace {

// What stands at a descriptor: closed, or the device and its direction, and whether it is
// standard input's /dev/null in the other direction.
std::string describe(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno == EBADF ? "closed" : std::strerror(errno);
  struct stat st {}, null {};
  if (::fstat(fd, &st) != 0 || ::stat("/dev/null", &null) != 0) return "unknown";
  const bool is_null = S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
  const int mode = flags & O_ACCMODE;
  return fmt::format("{} {}", is_null ? "null" : "other",
                     mode == O_RDONLY ? "read" : mode == O_WRONLY ? "write" : "both");
}

TEST(StandardStreams, ClosedOnesGetNullTheWayTheirStreamDoesNotGo) {
  struct Case {
    const char* name;
    bool close[3];
    const char* expected;  // descriptors 0, 1, 2 afterwards, then where the next file lands
  };
  const Case cases[] = {
      {"all closed", {true, true, true}, "null write|null read|null read|above"},
      {"only standard error closed", {false, false, true}, "other both|other both|null read|above"},
      {"standard input and output closed", {true, true, false}, "null write|null read|other both|above"},
      {"none closed", {false, false, false}, "other both|other both|other both|above"},
  };
  for (const Case& c : cases) {
    const auto report = testing::report_from_child([&]() -> std::string {
      // An open stream is one end of a socket pair, open both ways: not what the fill gives.
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return "socketpair failed";
      const int kept = ::fcntl(pair[0], F_DUPFD, 10);
      for (int fd = 0; fd < 3; ++fd) ::close(fd);
      ::close(pair[0]);
      ::close(pair[1]);
      for (int fd = 0; fd < 3; ++fd) {
        if (!c.close[fd] && ::dup2(kept, fd) != fd) return "dup2 failed";
      }
      ::close(kept);
      fill_closed_standard_streams();
      std::string r;
      for (int fd = 0; fd < 3; ++fd) r += describe(fd) + "|";
      const int next = ::open("/proc/self/exe", O_RDONLY);
      r += next > 2 ? "above" : std::to_string(next);
      // The closed streams still fail through their descriptors.
      char byte = 0;
      if (c.close[0] && ::read(0, &byte, 1) != -1) r += " read(0) worked";
      if (c.close[1] && ::write(1, "x", 1) != -1) r += " write(1) worked";
      if (c.close[2] && ::write(2, "x", 1) != -1) r += " write(2) worked";
      return r;
    });
    ASSERT_TRUE(report) << c.name << ": " << report.error();
    EXPECT_EQ(*report, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace ossivane::platform
