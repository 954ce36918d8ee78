// Playing the story without a window along one of three fixed routes, for CI.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "common/error.hpp"

namespace ossivane::app {

// How many choices a route may take before it counts as not converging.
inline constexpr std::uint64_t kHeadlessStepLimit = 256;

// Route r takes, at every node, enabled choice number r (wrapping around), prints each step
// and, at the ending, the stats and the success line.
[[nodiscard]] common::Status run_headless_route(std::uint64_t route, std::FILE* out);

// ".headless-ok" in the project folder fixed at build time.
std::filesystem::path headless_marker_path();
[[nodiscard]] common::Status write_headless_marker(const std::filesystem::path& path);

// The whole mode: drops an earlier marker, plays the route and writes the marker only when
// the route succeeded (a marker that cannot be written is no failure).
[[nodiscard]] common::Status run_headless(std::uint64_t route, std::FILE* out);

}  // namespace ossivane::app
