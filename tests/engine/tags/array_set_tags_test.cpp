#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/tags/variable_tag_test.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class ArraySetTagsTest : public VariableTagTest {
 protected:
  ArraySetTagsTest() {
    EXPECT_EQ(Page("<@ASSIGN a <@ARRAY VALUE='1,x;2,y;2,y'>><@ASSIGN b <@ARRAY VALUE='2,y;3,z'>>"
                   "<@ASSIGN n <@ARRAY VALUE='5;1;3'>><@ASSIGN m <@ARRAY VALUE='2;4'>>"
                   "<@ASSIGN three <@ARRAY VALUE='1,2,3'>><@ASSIGN empty <@ARRAY 1 2>>"
                   "<@ASSIGN none <@SEARCHARG no TYPE=ARRAY>>"),
              "");
  }
  std::string Text(const std::string& page) { return Substitute(page, false, 1); }
};

TEST_F(ArraySetTagsTest, RowsMatchCellForCell) {
  const PageCase cases[] = {
      {"<@UNION a NAME2=b>", "[(1)(x)][(2)(y)][(2)(y)][(3)(z)]"},
      {"<@UNION NAME1=a NAME2=a>", "[(1)(x)][(2)(y)][(2)(y)]"},
      {"<@INTERSECT a NAME2=b>", "[(2)(y)][(2)(y)]"},
      {"<@INTERSECT b NAME2=a SCOPE1=user SCOPE2=user>", "[(2)(y)]"},
      // Case matters, and an empty row is a row.
      {"<@UNION empty NAME2=<@ARRAY VALUE=',;X,y'>>", "[()()][(X)(y)]"},
      {"[<@INTERSECT a NAME2=<@ARRAY VALUE='1,X'>>]", "[]"},
      {"<@UNION n NAME2=none>|<@UNION none NAME2=n>", "[(5)][(1)][(3)]|[(5)][(1)][(3)]"},
      {"[<@INTERSECT none NAME2=n>][<@INTERSECT n NAME2=none>]", "[][]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Text(c.page), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());
  EXPECT_EQ(Show("a"), "[(1)(x)][(2)(y)][(2)(y)]");
}

TEST_F(ArraySetTagsTest, AnExpressionComparesTheCellsOfTwoRows) {
  const PageCase cases[] = {
      {"<@UNION n NAME2=m EXPR='@@1_1 = @@2_1 + 3'>", "[(5)][(1)][(3)][(4)]"},
      {"[<@INTERSECT n NAME2=m EXPR='@@1_1 = @@2_1'>]", "[]"},
      // INTERSECT binds @@2_ to NAME1's row and @@1_ to NAME2's.
      {"<@INTERSECT n NAME2=m EXPR='@@2_1 > @@1_1'>", "[(5)][(3)]"},
      {"<@INTERSECT n NAME2=m EXPR='@@1_1 > @@2_1'>", "[(1)][(3)]"},
      {"<@UNION n NAME2=m EXPR='@@1_1 > @@2_1'>", "[(5)][(1)][(3)]"},
      // Tags of the expression itself run for every comparison.
      {"<@INTERSECT a NAME2=b EXPR=\"@@1_2 = '<@LITERAL z>'\">", "[(1)(x)][(2)(y)][(2)(y)]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Text(c.page), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArraySetTagsTest, FilterKeepsTheRowsForWhichTheExpressionHolds) {
  ASSERT_EQ(Page("<@ASSIGN wide <@ARRAY VALUE='1,2,3,4,5,6,7,8,9,10,11,12;a,b,c,d,e,f,g,h,i,j,k,"
                 "yes'>>"),
            "");
  const PageCase cases[] = {
      {"<@FILTER n EXPR='@@1 > 2'>", "[(5)][(3)]"},
      {"<@FILTER NAME=a EXPR=\"@@2 = 'y' and @@1 = 2\">", "[(2)(y)][(2)(y)]"},
      {"<@FILTER wide EXPR=\"@@12 = 'yes'\">", "[(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(yes)]"},
      // Without an expression no row holds; an expression that fails holds for none.
      {"[<@FILTER n>][<@FILTER n EXPR=''>]", "[][]"},
      {"<@FILTER n EXPR='@@1 < 5 and @@1 > 1'>", "[(3)]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Text(c.page), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());
  // The variables that held the cells go with the tag; the result stays.
  const auto localCount = [this] {
    TWin32MutexLock lock(&server.LocalStore().GetMutex());
    return server.LocalStore().CountScopeVariables(request.GetLocalKey().GetString());
  };
  const int32_t before = localCount();
  EXPECT_EQ(Text("<@FILTER a EXPR='@@1 = 1'>"), "[(1)(x)]");
  EXPECT_EQ(localCount(), before + 1);
  EXPECT_EQ(Text("[<@FILTER n EXPR='@@1 +'>]"), "[]");
  EXPECT_THAT(TakeErrors(), ::testing::Each(ErrorNumber(Status::ExpressionError)));
}

TEST_F(ArraySetTagsTest, CellsAreComparedAsDataNeverAsTagsOrExpressions) {
  SetLocal("secret", "boom");
  for (const std::string& hostile : HostileValues()) {
    if (hostile.find_first_of(",;") != std::string::npos) continue;
    SetArgument(hostile);
    ASSERT_EQ(Page("<@ASSIGN h <@ARRAY 1 1>><@ASSIGN h[1,1] <@SEARCHARG x>>"), "");
    // The cell equals itself and nothing that it would evaluate to.
    EXPECT_EQ(Text("<@FILTER h EXPR='@@1 = <@SEARCHARG x>'>"), Show("h")) << hostile;
    EXPECT_EQ(Text("[<@FILTER h EXPR=\"@@1 = 'boom'\">]"), "[]") << hostile;
    EXPECT_EQ(Text("<@INTERSECT h NAME2=h EXPR='@@1_1 = @@2_1'>"), Show("h")) << hostile;
  }
  // A cell that reads as an expression is still one value.
  ASSERT_EQ(Page("<@ASSIGN f <@ARRAY VALUE='1 = 1;1 = 2'>>"), "");
  EXPECT_EQ(Text("[<@FILTER f EXPR='@@1 = 1'>]"), "[]");
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(ArraySetTagsTest, ArraysOfOtherShapesOrNoArraysAreRefused) {
  struct Case {
    const char* page;
    Status error;
    const char* detail;
  };
  const Case cases[] = {
      {"<@UNION missing NAME2=a>", Status::ArrayExpected, "In @UNION, NAME1 parameter."},
      {"<@UNION a NAME2=missing>", Status::ArrayExpected, "In @UNION, NAME2 parameter."},
      {"<@UNION a NAME2=three>", Status::ArrayColumnsDiffer,
       "In @UNION, NAME1 and NAME2 parameters."},
      {"<@INTERSECT secret NAME2=a>", Status::ArrayExpected, "In @INTERSECT, NAME1 parameter."},
      {"<@INTERSECT a NAME2=b SCOPE2=local>", Status::ArrayExpected,
       "In @INTERSECT, NAME2 parameter."},
      {"<@INTERSECT three NAME2=n>", Status::ArrayColumnsDiffer,
       "In @INTERSECT, NAME1 and NAME2 parameters."},
      {"<@FILTER missing EXPR=1>", Status::ArrayExpected, "In @FILTER, NAME parameter."},
  };
  SetLocal("secret", "text");
  for (const Case& c : cases) {
    EXPECT_THAT(PageWithError(c.page, c.error, c.detail),
                StartsWith(std::string(c.page).substr(0, 6)));
  }
}

}  // namespace
}  // namespace velmo::test
