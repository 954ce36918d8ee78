// Whole-file reading and the text form of paths in messages.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace ossivane::common {

// The whole file as bytes; the error is the system's own message (a folder included).
[[nodiscard]] Result<std::string> read_file(const std::filesystem::path& path);

// Writes every byte (creating or truncating the file) and closes it, checking each step; the
// error is the system's own message.
[[nodiscard]] Status write_file(const std::filesystem::path& path, std::string_view bytes);

// A path as text for messages: parts that are not valid UTF-8 show as U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The system's message for an errno value.
std::string system_message(int errno_value);

}  // namespace ossivane::common
