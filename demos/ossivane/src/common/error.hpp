// The one error type: an outer message over its chain of causes, returned as
// std::expected<T, Error>. `{}` prints the outer message, `{:#}` the whole chain on one line.
#pragma once

#include <fmt/format.h>

#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace ossivane::common {

class Error {
 public:
  explicit Error(std::string message) { chain_.push_back(std::move(message)); }

  // This error becomes the cause of a new outer message.
  [[nodiscard]] Error context(std::string outer) && {
    chain_.insert(chain_.begin(), std::move(outer));
    return std::move(*this);
  }

  const std::string& message() const { return chain_.front(); }
  // Outer message first, then each cause.
  const std::vector<std::string>& chain() const { return chain_; }

  // The messages joined by ": ".
  std::string one_line() const;
  // The report of the program entry (without a trailing line break after the last line):
  //   Error: <outer>
  //
  //   Caused by:
  //       <cause>
  std::string report() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  std::vector<std::string> chain_;
};

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error(std::move(message)));
}

template <class... Args>
[[nodiscard]] std::unexpected<Error> failf(fmt::format_string<Args...> f, Args&&... args) {
  return std::unexpected(Error(fmt::format(f, std::forward<Args>(args)...)));
}

// Wraps a failed result's error under an outer message; success passes through.
template <class T>
[[nodiscard]] std::expected<T, Error> context(std::expected<T, Error> r, std::string outer) {
  if (!r) return std::unexpected(std::move(r).error().context(std::move(outer)));
  return r;
}

}  // namespace ossivane::common

// Evaluates a std::expected; on error returns it from the enclosing function, else yields the
// value. A GNU statement expression, as g++ and clang both accept.
#define TRY(...)                                                          \
  ({                                                                      \
    auto&& tamsel_try_result_ = (__VA_ARGS__);                            \
    if (!tamsel_try_result_)                                              \
      return std::unexpected(std::move(tamsel_try_result_).error());      \
    std::move(tamsel_try_result_).value();                                \
  })

template <>
struct fmt::formatter<ossivane::common::Error> {
  bool alternate = false;
  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '#') {
      alternate = true;
      ++it;
    }
    return it;
  }
  template <class Ctx>
  auto format(const ossivane::common::Error& e, Ctx& ctx) const {
    return fmt::format_to(ctx.out(), "{}", alternate ? e.one_line() : e.message());
  }
};
