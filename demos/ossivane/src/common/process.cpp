/*
 * Keeps the arguments and an optional replacement environment in function-local statics. env reads
 * the replacement whenever one is installed, and the real environment otherwise. FakeProcess swaps
 * in both on construction and puts the previous values back on destruction, so nested guards
 * unwind in reverse order.
 */
#include "common/process.hpp"

#include <cstdlib>
#include <utility>

namespace ossivane::common::process {
namespace {

std::vector<std::string>& args_store() {
  static std::vector<std::string> args;
  return args;
}

std::optional<std::map<std::string, std::string>>& fake_env() {
  static std::optional<std::map<std::string, std::string>> env;
  return env;
}

}  // namespace

const std::vector<std::string>& arguments() { return args_store(); }

void set_arguments(std::vector<std::string> args) { args_store() = std::move(args); }

std::optional<std::string> env(std::string_view name) {
  // An installed replacement hides the real environment completely: a name missing from it reads
  // as unset even where getenv would find it.
  if (const auto& fake = fake_env()) {
    auto it = fake->find(std::string(name));
    if (it == fake->end()) return std::nullopt;
    return it->second;
  }
  if (const char* v = std::getenv(std::string(name).c_str())) return std::string(v);
  return std::nullopt;
}

FakeProcess::FakeProcess(std::vector<std::string> args,
                         std::map<std::string, std::string> environment)
    : saved_args_(std::exchange(args_store(), std::move(args))),
      saved_env_(std::exchange(fake_env(), std::move(environment))) {}

FakeProcess::~FakeProcess() {
  args_store() = std::move(saved_args_);
  fake_env() = std::move(saved_env_);
}

void FakeProcess::set(const std::string& name, std::string value) {
  (*fake_env())[name] = std::move(value);
}

void FakeProcess::unset(const std::string& name) { fake_env()->erase(name); }

}  // namespace ossivane::common::process
