// The program's arguments and environment, read through one place that main fills and tests
// can replace. Everything runs on the main thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ossivane::common::process {

// The arguments as given, the program's own path first (bytes, not necessarily UTF-8).
const std::vector<std::string>& arguments();
void set_arguments(std::vector<std::string> args);

// A variable counts as set whenever the environment holds it, even empty.
std::optional<std::string> env(std::string_view name);

// Replaces the whole environment for tests until the guard ends, and the arguments too.
class FakeProcess {
 public:
  FakeProcess(std::vector<std::string> args, std::map<std::string, std::string> environment);
  ~FakeProcess();
  FakeProcess(const FakeProcess&) = delete;
  FakeProcess& operator=(const FakeProcess&) = delete;
  void set(const std::string& name, std::string value);
  void unset(const std::string& name);

 private:
  std::vector<std::string> saved_args_;
  std::optional<std::map<std::string, std::string>> saved_env_;
};

}  // namespace ossivane::common::process
