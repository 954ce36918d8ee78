// Writing the tool modes' results. A result that cannot be written (a closed or full standard
// output, a missing folder) is a failure, never a silent success.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "common/error.hpp"

namespace ossivane::app {

// Writes and flushes; "no se pudo escribir en la salida estándar" over the system's message.
[[nodiscard]] common::Status write_output(std::FILE* out, std::string_view text);

// Creates or truncates the file and writes the whole text, checking every write and the close.
// The system's message comes under "no se pudo escribir {}" with the path.
[[nodiscard]] common::Status write_whole_file(const std::filesystem::path& path, std::string_view text);

}  // namespace ossivane::app
