/*
 * Turns the build-time folder macro into a path once, on the first call, and returns that same
 * object afterwards.
 */
#include "platform/project_dir.hpp"

namespace ossivane::platform {

const std::filesystem::path& project_dir() {
  static const std::filesystem::path dir(OSSIVANE_PROJECT_DIR);
  return dir;
}

}  // namespace ossivane::platform
