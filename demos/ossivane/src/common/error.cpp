/*
 * Formats an Error's message chain as text, either for one-line logs or for the program's exit
 * report.
 */
#include "common/error.hpp"

namespace ossivane::common {

std::string Error::one_line() const {
  std::string out;
  for (std::size_t i = 0; i < chain_.size(); ++i) {
    if (i) out += ": ";
    out += chain_[i];
  }
  return out;
}

std::string Error::report() const {
  std::string out = "Error: " + chain_.front();
  if (chain_.size() == 1) return out;
  out += "\n\nCaused by:";
  // A single cause is indented without a number; with several, each is numbered from 0,
  // right-aligned in five columns.
  if (chain_.size() == 2) return out + "\n    " + chain_[1];
  for (std::size_t i = 1; i < chain_.size(); ++i) {
    out += fmt::format("\n{:>5}: {}", i - 1, chain_[i]);
  }
  return out;
}

}  // namespace ossivane::common
