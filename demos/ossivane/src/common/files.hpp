// Whole-file reading and the text form of paths in messages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"

namespace ossivane::common {

// No outside file is read past this: a hostile file must not fill memory.
inline constexpr std::uint64_t kReadLimit = 268435456;  // 256 MiB

enum class FileKinds {
  Any,          // whatever the path names, pipes included (an author's story on standard input)
  RegularOnly,  // the player's files and fonts: a FIFO, socket or device is refused without blocking
};

// The whole file as bytes; the error is the system's own message (a folder included), or says
// the file is not a regular one, or is larger than `limit` (by its size, or while read).
[[nodiscard]] Result<std::string> read_file(const std::filesystem::path& path,
                                            FileKinds kinds = FileKinds::Any,
                                            std::uint64_t limit = kReadLimit);
[[nodiscard]] Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path,
                                                                FileKinds kinds = FileKinds::Any,
                                                                std::uint64_t limit = kReadLimit);

// Writes every byte (creating or truncating the file) and closes it, checking each step; the
// error is the system's own message.
[[nodiscard]] Status write_file(const std::filesystem::path& path, std::string_view bytes);
// The same for a file that must not exist yet: anything at the path, a link included, is
// "File exists", and no link is followed.
[[nodiscard]] Status write_new_file(const std::filesystem::path& path, std::string_view bytes);

// A path as text for messages: parts that are not valid UTF-8 show as U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The system's message for an errno value.
std::string system_message(int errno_value);

}  // namespace ossivane::common
