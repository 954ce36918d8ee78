// The shared child report of the test helpers: what the parent learns from a child whose step
// failed, and a standard error captured beside the report.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "support/child_process.hpp"

namespace ossivane::app {
namespace {

using ::testing::HasSubstr;
using ossivane::testing::report_and_stderr_from_child;
using ossivane::testing::report_from_child;

// Runs `run` here; should the step's exception come out of the helper in the child, the child
// would go on in this test's code, so there it ends at once with a status of its own, and the
// parent sees that instead of a child running the rest of the test program.
constexpr int kEscaped = 99;

template <class Run>
auto guarded(Run&& run) {
  const pid_t parent = ::getpid();
  try {
    return run();
  } catch (...) {
    if (::getpid() != parent) {
      std::fputs("the step's exception came out of the helper\n", stderr);
      ::_exit(kEscaped);
    }
    throw;
  }
}

TEST(ChildReport, AFailedStepIsAnErrorNamingTheExitWithItsStandardError) {
  struct Case {
    const char* name;
    std::function<std::string()> step;
    const char* exit;  // how the error names the child's end
    const char* err;   // part of what the child wrote to standard error
  };
  const Case cases[] = {
      {"std::exception", []() -> std::string { throw std::runtime_error("the step broke"); },
       "ended with exit status 1 ", "the step broke\n"},
      {"anything else", []() -> std::string { throw 7; }, "ended with exit status 1 ",
       "unknown exception\n"},
      {"its own exit", []() -> std::string {
         std::fputs("out of luck\n", stderr);
         ::_exit(3);
       },
       "ended with exit status 3 ", "out of luck\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = guarded([&] { return report_from_child(c.step); });
    ASSERT_FALSE(plain);
    EXPECT_THAT(plain.error(), HasSubstr(c.exit));

    const auto captured = guarded([&] { return report_and_stderr_from_child(c.step); });
    ASSERT_FALSE(captured);
    EXPECT_THAT(captured.error(), HasSubstr(c.exit));
    EXPECT_THAT(captured.error(), HasSubstr(c.err));
  }
}

// Lines numbered from 0, so that a lost, doubled or reordered piece shows.
std::string numbered(char tag, std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += fmt::format("{} {:07}\n", tag, i);
  return text;
}

// Each stream carries far more than a pipe holds, standard error first: a parent that waits on
// one pipe while the child fills the other never sees the child end.
TEST(ChildReport, StandardErrorAndReportBeyondAPipeBothArriveWhole) {
  const std::string report = numbered('r', 1 << 17);
  const std::string err = numbered('e', 1 << 17);
  const auto got = report_and_stderr_from_child([&] {
    std::fwrite(err.data(), 1, err.size(), stderr);
    return report;
  });
  ASSERT_TRUE(got) << got.error().substr(0, 300);
  EXPECT_EQ(got->report.size(), report.size());
  EXPECT_TRUE(got->report == report);
  EXPECT_EQ(got->err.size(), err.size());
  EXPECT_TRUE(got->err == err);
}

}  // namespace
}  // namespace ossivane::app
