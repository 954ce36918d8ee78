#include "story/player_paths.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "common/files.hpp"
#include "common/process.hpp"
#include "platform/project_dir.hpp"

namespace ossivane::story {
namespace {

namespace fs = std::filesystem;
using common::Error;
using common::path_text;
using common::system_message;

// One separator between folder and component, none when the folder is empty or already
// ends in one. The component is appended as written (tails keep their inner slashes).
fs::path join(fs::path folder, std::string_view component) {
  std::string s = std::move(folder).native();
  if (!s.empty() && s.back() != '/') s += '/';
  s += component;
  return fs::path(std::move(s));
}

fs::path app_data_folder(const std::string& app_data) {
  return join(join(app_data, "TamselEngine"), "Ossivane");
}

std::unexpected<Error> system_failure(std::string message, int errno_value) {
  return std::unexpected(Error(system_message(errno_value)).context(std::move(message)));
}

}  // namespace

fs::path settings_path() {
  namespace process = common::process;
  if (auto v = process::env("OSSIVANE_SETTINGS")) return fs::path(*v);
  if (auto v = process::env("APPDATA")) return join(app_data_folder(*v), "settings.json");
  return join(platform::project_dir(), "data/settings.json");
}

fs::path gallery_path() {
  namespace process = common::process;
  if (auto v = process::env("OSSIVANE_GALLERY")) return fs::path(*v);
  if (auto v = process::env("OSSIVANE_SAVES")) return join(*v, "gallery.json");
  if (auto v = process::env("APPDATA")) return join(app_data_folder(*v), "gallery.json");
  return join(platform::project_dir(), "data/gallery.json");
}

fs::path continue_save_path() {
  namespace process = common::process;
  if (auto v = process::env("OSSIVANE_SAVES")) return join(*v, "continue.json");
  if (auto v = process::env("APPDATA")) {
    return join(join(app_data_folder(*v), "saves"), "continue.json");
  }
  return join(platform::project_dir(), "data/saves/continue.json");
}

Error no_parent_folder_error(const fs::path& path) {
  return Error("ruta sin carpeta padre: " + path_text(path));
}

fs::path temporary_path(const fs::path& path) {
  const std::string& s = path.native();
  const std::size_t name_start = s.rfind('/') == std::string::npos ? 0 : s.rfind('/') + 1;
  const std::size_t dot = s.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > name_start;
  return fs::path((has_extension ? s.substr(0, dot) : s) + ".json.tmp");
}

common::Status write_text_atomically(const fs::path& path, std::string_view text) {
  // Only a root (or nothing at all) lacks a parent; a bare name lives in the current folder.
  if (path.empty() || !path.has_relative_path()) return std::unexpected(no_parent_folder_error(path));
  const fs::path parent = path.parent_path();

  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
      return std::unexpected(Error(ec.message()).context("no se pudo crear " + path_text(parent)));
    }
  }

  // rename() would put a regular file in place of a device, FIFO or socket (/dev/null as root).
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return std::unexpected(
        Error("no es un archivo normal").context("no se pudo reemplazar " + path_text(path)));
  }

  // A link at the temporary name would carry the text into the file it reaches, so the name is
  // removed and made anew; unlink() never removes a folder.
  const fs::path tmp = temporary_path(path);
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) {
    const int e = errno;
    return system_failure("no se pudo escribir " + path_text(tmp), e);
  }
  if (auto written = common::write_new_file(tmp, text); !written) {
    return std::unexpected(std::move(written).error().context("no se pudo escribir " + path_text(tmp)));
  }

  // rename() replaces a file atomically, so the old version stays until the new one is in
  // place. A folder at the target is refused here, with the new text kept in the temporary
  // file, rather than by a confusing rename error.
  if (exists && S_ISDIR(st.st_mode)) {
    return system_failure("no se pudo reemplazar " + path_text(path), EISDIR);
  }

  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    return system_failure("no se pudo confirmar " + path_text(path), errno);
  }
  return {};
}

}  // namespace ossivane::story
