#include "app/output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/files.hpp"

namespace ossivane::app {

common::Status write_output(std::FILE* out, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0;
  if (written && flushed && !std::ferror(out)) return {};
  const int e = errno;
  std::clearerr(out);
  return std::unexpected(common::Error(common::system_message(e ? e : EIO))
                             .context("no se pudo escribir en la salida estándar"));
}

common::Status write_whole_file(const std::filesystem::path& path, std::string_view text) {
  const auto failure = [&](int e) {
    return std::unexpected(common::Error(common::system_message(e))
                               .context(fmt::format("no se pudo escribir {}", common::path_text(path))));
  };
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failure(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return failure(e);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return failure(errno);
  return {};
}

}  // namespace ossivane::app
