// Starting a new instance of the game: our own executable, found through /proc/self/exe and
// started with posix_spawn (never a shell or a PATH search), not waited for.
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "common/error.hpp"

namespace ossivane::platform {

// The path of the running executable.
[[nodiscard]] common::Result<std::filesystem::path> own_executable();

// Starts `exe` with no arguments besides its own path, in the current folder, with this
// process's environment and standard streams; every descriptor above 2 is closed in the child.
// Returns the child's id; nobody waits for it.
[[nodiscard]] common::Result<pid_t> start_detached(const std::filesystem::path& exe);

// own_executable, then start_detached.
[[nodiscard]] common::Status start_own_executable();

}  // namespace ossivane::platform
