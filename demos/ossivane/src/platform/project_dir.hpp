// The project folder fixed at build time: where the player's files live when APPDATA is unset.
#pragma once

#include <filesystem>

namespace ossivane::platform {

// An absolute folder path chosen by the build (a cache variable packagers may change).
const std::filesystem::path& project_dir();

}  // namespace ossivane::platform
