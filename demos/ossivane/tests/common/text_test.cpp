/*
 * Checks that OrderedMap iterates in plain byte order, with uppercase before lowercase and the
 * multi-byte "é" after every ASCII key, and that lookup takes a string_view.
 */
#include "common/text.hpp"

#include <gtest/gtest.h>

namespace ossivane::common {
namespace {

TEST(ByteOrderTest, MapsIterateByBytes) {
  OrderedMap<int> m{{"b", 1}, {"a", 2}, {"ab", 3}, {"B", 4}, {"é", 5}, {"z", 6}};
  std::vector<std::string> keys;
  for (const auto& [k, v] : m) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "b", "z", "é"}));
  EXPECT_TRUE(m.contains(std::string_view("ab")));
}

}  // namespace
}  // namespace ossivane::common
