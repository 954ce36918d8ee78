/*
 * Tests how Result and Error carry failures. failf builds an error from a format string, and
 * context wraps an error under a new outer message. TRY returns early with the error, or otherwise
 * yields the value. A plain "{}" prints only the outermost message, "{:#}" joins the whole chain
 * with ": ", and report() lays out the causes under the first message.
 */
#include "common/error.hpp"

#include <gtest/gtest.h>

namespace ossivane::common {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return failf("no es un dígito: {}", c);
  return c - '0';
}

Result<int> sum_digits(std::string_view s) {
  int total = 0;
  // For "1x", the '1' adds 1, then the 'x' fails. context puts "suma fallida" in front of the
  // digit error, and TRY returns that error from sum_digits.
  for (char c : s) total += TRY(context(parse_digit(c), "suma fallida"));
  return total;
}

TEST(ErrorTest, TryPropagatesAndContextWraps) {
  EXPECT_EQ(sum_digits("123").value(), 6);
  const Result<int> r = sum_digits("1x");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().chain(), (std::vector<std::string>{"suma fallida", "no es un dígito: x"}));
  EXPECT_EQ(fmt::format("{}", r.error()), "suma fallida");
  EXPECT_EQ(fmt::format("{:#}", r.error()), "suma fallida: no es un dígito: x");
}

TEST(ErrorTest, ReportLayoutByNumberOfCauses) {
  struct Case {
    std::vector<std::string> chain;
    std::string report;
  };
  const Case cases[] = {
      {{"solo"}, "Error: solo"},
      {{"fuera", "causa"}, "Error: fuera\n\nCaused by:\n    causa"},
      {{"fuera", "primera", "segunda"},
       "Error: fuera\n\nCaused by:\n    0: primera\n    1: segunda"},
  };
  for (const Case& c : cases) {
    Error e(c.chain.back());
    // Starts from the innermost message and wraps it outward. For {"fuera", "primera", "segunda"},
    // "segunda" is wrapped by "primera" and then by "fuera", so chain() gives back the list in its
    // written order.
    for (auto it = c.chain.rbegin() + 1; it != c.chain.rend(); ++it) e = std::move(e).context(*it);
    EXPECT_EQ(e.chain(), c.chain);
    EXPECT_EQ(e.report(), c.report);
  }
  // Ten or more causes keep the five-column numbers.
  Error e("c11");
  // Wraps c10 down to c0, which gives a chain from c0 to c11: one message and eleven causes,
  // numbered 0 to 10.
  for (int i = 10; i >= 0; --i) e = std::move(e).context(fmt::format("c{}", i));
  EXPECT_NE(e.report().find("\n   10: c11"), std::string::npos);
}

TEST(ErrorTest, TryOverVoidStatus) {
  auto step = [](bool ok) -> Status {
    if (!ok) return fail("paso");
    return {};
  };
  auto run = [&](bool ok) -> Status {
    TRY(step(ok));
    return {};
  };
  EXPECT_TRUE(run(true).has_value());
  EXPECT_EQ(run(false).error().message(), "paso");
}

}  // namespace
}  // namespace ossivane::common
