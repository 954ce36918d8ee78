// Checks the fuzz targets make on what the engine hands back: a broken promise stops the run
// with the reason, so that libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/json_reader.hpp"

namespace ossivane::fuzz {

inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// One JSON value and nothing else, as a report writer must produce.
inline bool well_formed_json(std::string_view text) {
  common::json::Reader r(text);
  common::json::ReadError err;
  if (!r.skip_value(err)) return false;
  r.skip_whitespace();
  return r.at_end();
}

}  // namespace ossivane::fuzz
