/*
 * Checks the name first, encodes the frame into PNG bytes in memory, and only then touches the
 * disk through a temporary sibling that is renamed over the target. write_capture adds one context
 * message to whatever fails underneath and prints its confirmation line only after the rename has
 * succeeded.
 */
#include "app/capture_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/output.hpp"
#include "common/files.hpp"
#include "images/png_encode.hpp"

namespace ossivane::app {
namespace {

namespace fs = std::filesystem;

// extension() keeps the leading dot, so only a four-byte extension can match. Only ASCII capitals
// are lowered, so "shot.PNG" and "shot.Png" pass, while "shot.png.bak" has the extension ".bak"
// and fails.
bool is_png_name(const fs::path& path) {
  const std::string ext = path.extension().native();
  if (ext.size() != 4) return false;
  std::string lower;
  for (const char c : ext) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == ".png";
}

std::string format_error(const fs::path& path) {
  const std::string ext = path.extension().native();
  // An empty extension (no dot) and a lone "." (as in "shot.") both count as having none;
  // otherwise the dot is cut off, so "shot.jpg" reports "jpg".
  if (ext.size() <= 1) return "formato de imagen no admitido: el nombre no tiene extensión";
  return "formato de imagen no admitido: " + common::path_text(ext.substr(1));
}

// A sibling of the target that did not exist before, created empty for writing.
common::Result<std::pair<fs::path, int>> create_sibling(const fs::path& target) {
  for (unsigned attempt = 0;; ++attempt) {
    fs::path sibling = target;
    // For "out.png" and process 1234 the first try is "out.png.1234-0.tmp", so the sibling lives
    // in the target's folder and the rename stays within it.
    sibling += fmt::format(".{}-{}.tmp", ::getpid(), attempt);
    const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::pair{std::move(sibling), fd};
    // O_EXCL makes the open fail rather than reuse any existing file. Only a name clash moves on
    // to the next number, and after 100 names (attempts 0 to 99) the clash is reported like any
    // other error.
    if (errno != EEXIST || attempt == 99) return common::fail(common::system_message(errno));
  }
}

common::Status write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop resumes at `done`; an interrupted call is
    // retried, not reported.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return common::fail(common::system_message(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// The bytes in a new sibling, then the sibling renamed over the target; on any failure the
// sibling goes and the target is as it was.
common::Status replace_file(const fs::path& target, std::string_view bytes) {
  auto [sibling, fd] = TRY(create_sibling(target));
  common::Status written = write_all(fd, bytes);
  // A close error is recorded only when writing succeeded, so the first failure is the one
  // returned.
  if (::close(fd) != 0 && written) written = common::fail(common::system_message(errno));
  if (written && std::rename(sibling.c_str(), target.c_str()) != 0) {
    written = common::fail(common::system_message(errno));
  }
  // Reached with a failure from the write, the close or the rename. After a successful rename the
  // sibling's name no longer exists, so nothing is removed.
  if (!written) ::unlink(sibling.c_str());
  return written;
}

common::Status save_png(const fs::path& path, const pixels::FrameBuffer& frame) {
  // The name is checked before encoding, so a rejected name leaves no sibling behind.
  if (!is_png_name(path)) return common::fail(format_error(path));
  const std::string png = TRY(images::encode_png(frame));
  return replace_file(path, png);
}

}  // namespace

common::Status write_capture(std::string_view path, const pixels::FrameBuffer& frame,
                             std::string_view label, std::FILE* out) {
  const fs::path target{std::string(path)};
  const std::string shown = common::path_text(target);
  TRY(common::context(save_png(target, frame), fmt::format("no se pudo guardar la captura {}", shown)));
  return write_output(out, fmt::format("captura {}: {}\n", label, shown));
}

}  // namespace ossivane::app
