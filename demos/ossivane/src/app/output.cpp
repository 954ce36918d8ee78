/*
 * Turns failed writes, to a stream or to a whole file, into errors that carry the system's message
 * under a Spanish context line.
 */
#include "app/output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/files.hpp"

namespace ossivane::app {

common::Status write_output(std::FILE* out, std::string_view text) {
  // Cleared first so that a stale errno from an earlier call is not reported as this write's
  // cause.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0;
  if (written && flushed && !std::ferror(out)) return {};
  // A failure that left errno at 0 is reported as EIO.
  const int e = errno;
  // Clearing the stream's error flag lets a later write on it be judged on its own.
  std::clearerr(out);
  return std::unexpected(common::Error(common::system_message(e ? e : EIO))
                             .context("no se pudo escribir en la salida estándar"));
}

common::Status write_whole_file(const std::filesystem::path& path, std::string_view text) {
  return common::context(common::write_file(path, text),
                         fmt::format("no se pudo escribir {}", common::path_text(path)));
}

}  // namespace ossivane::app
