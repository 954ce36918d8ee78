/*
 * Reads and writes whole files through POSIX descriptors, turning each failing system call into an
 * Error that carries the system's message. Both readers share one template: it opens the file,
 * checks its kind and reported size, then reads in 64 KiB chunks while keeping to a byte limit.
 * Both writers share one routine that differs only in its create flags.
 */
#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/text.hpp"

namespace ossivane::common {

std::string system_message(int errno_value) {
  return std::strerror(errno_value);
}

namespace {

// Closes the descriptor on every path out.
struct Descriptor {
  // A negative value means nothing was opened, and the destructor then closes nothing.
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

template <class Bytes>
Result<Bytes> read_into(const std::filesystem::path& path, FileKinds kinds, std::uint64_t limit) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes.
  const bool regular_only = kinds == FileKinds::RegularOnly;
  const Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0))};
  if (d.fd < 0) return fail(system_message(errno));
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return fail(system_message(errno));
  if (S_ISDIR(st.st_mode)) return fail(system_message(EISDIR));
  if (regular_only) {
    if (!S_ISREG(st.st_mode)) return fail("no es un archivo normal");
    const int flags = ::fcntl(d.fd, F_GETFL);
    // Once the descriptor is known to be regular, blocking mode is restored, so the reads below
    // wait as ordinary reads do.
    if (flags < 0 || ::fcntl(d.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(system_message(errno));
  }
  // A negative st_size counts as 0. The size only pre-sizes the buffer and refuses files already
  // known to be too big; the loop below still enforces the limit.
  const std::uint64_t reported = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (reported > limit) return failf("archivo demasiado grande: {} bytes (máximo {})", reported, limit);
  Bytes out;
  out.reserve(static_cast<std::size_t>(reported));
  // A file can hold more than its reported size (files under /proc report 0) or grow while it is
  // read: one byte past the limit is enough to refuse it.
  char buf[65536];
  for (;;) {
    const std::uint64_t left = limit - out.size();
    // Asks for at most one byte past what the limit still allows. With limit 10 and 10 bytes
    // already read, left is 0 and want is 1, so any further byte pushes the size over the limit
    // and the file is refused.
    const std::size_t want = left < sizeof buf ? static_cast<std::size_t>(left) + 1 : sizeof buf;
    const ssize_t n = ::read(d.fd, buf, want);
    if (n < 0) {
      // A read interrupted by a signal is retried instead of failing.
      if (errno == EINTR) continue;
      return fail(system_message(errno));
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
    if (out.size() > limit) return failf("archivo demasiado grande: más de {} bytes", limit);
  }
  return out;
}

}  // namespace

Result<std::string> read_file(const std::filesystem::path& path, FileKinds kinds, std::uint64_t limit) {
  return read_into<std::string>(path, kinds, limit);
}

Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path, FileKinds kinds,
                                                  std::uint64_t limit) {
  return read_into<std::vector<std::uint8_t>>(path, kinds, limit);
}

namespace {

Status write_with(const std::filesystem::path& path, std::string_view bytes, int create_flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | create_flags, 0666);
  if (fd < 0) return fail(system_message(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved before close, which may overwrite it.
      const int e = errno;
      ::close(fd);
      return fail(system_message(e));
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a deferred write error, so its result is checked as well.
  if (::close(fd) != 0) return fail(system_message(errno));
  return {};
}

}  // namespace

Status write_file(const std::filesystem::path& path, std::string_view bytes) {
  return write_with(path, bytes, O_CREAT | O_TRUNC);
}

Status write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  return write_with(path, bytes, O_CREAT | O_EXCL);
}

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace ossivane::common
