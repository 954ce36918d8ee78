// SDL tests run on its dummy video driver: no display needed, and the same in every process.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace ossivane::testing {

// Sets (or, with nothing, unsets) an environment variable until the guard ends.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) saved_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// For the length of one test: SDL's video driver is the dummy one.
struct DummyVideo {
  EnvVar driver{"SDL_VIDEODRIVER", "dummy"};
};

}  // namespace ossivane::testing
