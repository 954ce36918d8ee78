#include "common/diagnostic.hpp"

#include <cstdio>

namespace ossivane::common {

void write_diagnostic(std::string_view line) noexcept {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // A failed write leaves the stream's error flag set; the next line tries afresh.
  std::clearerr(stderr);
}

}  // namespace ossivane::common
