#include "platform/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ossivane::platform {

void fill_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Write-only for standard input: a closed one opened by name (/dev/stdin) then reads as
    // empty, and reading descriptor 0 itself still fails. Read-only for the two outputs. The
    // lower descriptors are open by now, so open() takes this number, the lowest free one.
    if (::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) < 0) return;
  }
}

}  // namespace ossivane::platform
