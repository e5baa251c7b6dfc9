#include <gtest/gtest.h>

#include "core/regex.h"

namespace velmo {
namespace {

TEST(RegexSearchOnTest, LineStartIsTheCallersWord) {
  CRegex regex("^a", CRegex::kExtended | CRegex::kNewline);
  std::vector<RegexSpan> groups;
  EXPECT_FALSE(regex.SearchOn("ba", 1, false, &groups));
  ASSERT_TRUE(regex.SearchOn("ba", 1, true, &groups));
  EXPECT_EQ(groups[0].start, 1);
  // Further lines begin after each line feed whatever the start.
  ASSERT_TRUE(regex.SearchOn("bb\na", 1, false, &groups));
  EXPECT_EQ(groups[0].start, 3);
}

}  // namespace
}  // namespace velmo
