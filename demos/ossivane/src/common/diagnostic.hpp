// Lines for whoever runs the program, on standard error. Standard error may be a full disk or
// closed: a line that cannot be written is lost, and the caller goes on as if it had been.
#pragma once

#include <fmt/format.h>

#include <string_view>
#include <utility>

namespace ossivane::common {

// Writes what it can of `line` as it stands (the caller ends it with a line break).
void write_diagnostic(std::string_view line) noexcept;

template <class... Args>
void diagnose(fmt::format_string<Args...> f, Args&&... args) noexcept {
  try {
    write_diagnostic(fmt::format(f, std::forward<Args>(args)...));
  } catch (...) {
    // Only memory can run out here; a message is not worth ending the program for.
  }
}

}  // namespace ossivane::common
