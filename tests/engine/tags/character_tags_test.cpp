#include <gtest/gtest.h>

#include "tests/engine/tags/tag_test.h"

namespace velmo::test {
namespace {

class CharacterTagsTest : public TagTest {};

TEST_F(CharacterTagsTest, StandForTheirCharacters) {
  EXPECT_EQ(Substitute("<@SQ>|<@DQ>|<@BS>|<@CRLF>|"), "'|\"|\\|\n|");
  // SQL encoding doubles quotes, except the one that SQ stands for; ENCODING still applies.
  SetLocal("q", "'");
  EXPECT_EQ(Substitute("<@SQ>@@q<@SQ ENCODING=SQL>", false, 0, /*sqlEncode=*/true), "'''''");
  EXPECT_EQ(Substitute("<@DQ><@SQ><@CRLF ENCODING=MULTILINEHTML>", /*htmlEncode=*/true),
            "&quot;'<br>");
  EXPECT_EQ(Substitute("<@BS ENCODING=URL>"), "%5C");
}

TEST_F(CharacterTagsTest, OnlyCrlfActsInAPrePass) {
  const std::string body = Substitute("<@SQ><@DQ><@BS><@CRLF>", false, 0, false, /*prePass=*/true);
  EXPECT_EQ(body, "<@SQ><@DQ><@BS><@__LIT 0>");
  EXPECT_EQ(Substitute(body), "'\"\\\n");
}

TEST_F(CharacterTagsTest, ReservedNamesStayAsWritten) {
  const std::string page =
      "<@CONNECTIONS><@COOKIENAMES a><@EXIT><@EXPIRE 'x y'><@JAVA></@JAVA><@SORT a b><@MAP m>";
  EXPECT_EQ(Substitute(page), page);
  EXPECT_EQ(Substitute(page, false, 0, false, /*prePass=*/true), page);
  EXPECT_TRUE(request.GetErrors().empty());
  EXPECT_TRUE(request.GetLogLine().IsEmpty());
}

}  // namespace
}  // namespace velmo::test
