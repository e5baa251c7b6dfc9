#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encodings.h"
#include "data/variables/array.h"
#include "tests/engine/tags/tag_test.h"

namespace velmo::test {
namespace {

class RowTagsTest : public TagTest {
 protected:
  // A local array of rows, each a list of cells; row 0 holds the column labels.
  void SetArray(const char* name, const std::vector<std::vector<std::string>>& rows) {
    const uint32_t columns = rows.empty() ? 0 : static_cast<uint32_t>(rows.front().size());
    ArrayHeap array(name, "", nullptr, static_cast<uint32_t>(rows.size()) - 1, columns);
    for (uint32_t r = 0; r < rows.size(); ++r) {
      for (uint32_t c = 0; c < rows[r].size(); ++c) {
        ASSERT_EQ(
            array.SetElement(r, c + 1, rows[r][c].data(), static_cast<int32_t>(rows[r][c].size())),
            1);
      }
    }
    ASSERT_EQ(request.SetArrayVariable(CText(name), CText("local"), array), Status::Ok);
  }
};

TEST_F(RowTagsTest, RowsWalksTheRowsOfAnArray) {
  SetArray("t", {{"id", "name"}, {"1", "a<b"}, {"2", "c&d"}, {"3", "e"}});
  const PageCase cases[] = {
      {"<@ROWS ARRAY=t><@CURROW>:<@COL 1>=<@COL 2>;</@ROWS>", "1:1=a&lt;b;2:2=c&amp;d;3:3=e;"},
      {"<@ROWS ARRAY=t START=3 STOP=1 STEP=-1><@CURROW></@ROWS>", "321"},
      {"[<@ROWS ARRAY=t START=3 STOP=1><@CURROW></@ROWS>]", "[]"},
      {"<@ROWS ARRAY=t START=2 STOP=2><@CURROW></@ROWS>", "2"},
      {"<@ROWS ARRAY=t STOP=10><@CURROW></@ROWS>", "123"},
      {"<@ROWS ARRAY=t START=0 STOP=1>[<@COL 1>]</@ROWS>", "[id][1]"},
      {"<@ROWS ARRAY=t START=1 STOP=3 STEP=2><@CURROW></@ROWS>", "13"},
      // COLS walks the columns; COL without NUM is the current one.
      {"<@ROWS ARRAY=t STOP=2><@COLS><@CURCOL>=<@COL>,</@COLS>|</@ROWS>", "1=1,2=a<b,|1=2,2=c&d,|"},
      {"<@ROWS ARRAY=t START=2 STOP=2>[<@COL 0 FORMAT=case:upper>][<@COL 3>][<@COL 2 "
       "FORMAT=case:upper>]</@ROWS>",
       "[][][C&amp;D]"},
      {"<@NUMROWS ARRAY=t>|<@NUMROWS>|<@ROWS ARRAY=t STOP=1><@NUMROWS></@ROWS>", "3|0|3"},
      {"[<@ROWS ARRAY=\"'t'\">x</@ROWS>]", "[]"},
      // Nested loops: the inner frame is the innermost; FOR's counter passes COL by.
      {"<@ROWS ARRAY=t STOP=2><@FOR START=1 STOP=2><@CURROW><@COL 1>,</@FOR></@ROWS>",
       "11,21,12,22,"},
      // No such array, or an empty name: the block goes.
      {"a<@ROWS ARRAY=none>x</@ROWS>b<@ROWS ARRAY=''>x</@ROWS>c", "abc"},
      {"<@CURROW>|<@CURCOL>|<@ABSROW>|<@TOTALROWS>|<@MAXROWS>|<@STARTROW>", "0|0|0|-1|0|1"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(RowTagsTest, ANumRowsOfAScalarIsEmpty) {
  SetLocal("s", "x");
  EXPECT_EQ(Substitute("[<@NUMROWS ARRAY=s>]"), "[]");
}

TEST_F(RowTagsTest, BlocksWithoutTheirLoopOrClosingTagStay) {
  EXPECT_EQ(Substitute("<@COLS>x</@COLS>"), "<@COLS>x</@COLS>");
  EXPECT_EQ(request.ErrorNumbers(), std::vector<int32_t>{-12});
  SetArray("t", {{"a"}, {"1"}});
  EXPECT_EQ(Substitute("<@ROWS ARRAY=t>x"), "<@ROWS ARRAY=t>x");
  EXPECT_EQ(Substitute("<@FOR START=1 STOP=2>x"), "<@FOR START=1 STOP=2>x");
}

TEST_F(RowTagsTest, ColOutsideALoopReadsTheResultSet) {
  EXPECT_EQ(Substitute("[<@COL 1>]"), "[]");
  request.SetHasResultSet(true);
  EXPECT_EQ(Substitute("<@COL 1>"), "<@COL 1>");
  EXPECT_EQ(request.ErrorNumbers(), std::vector<int32_t>{-11});
  SetArray("resultSet", {{"a", "b"}, {"x", "y"}, {"z", "w"}});
  EXPECT_EQ(Substitute("<@COL 2>|<@NUMROWS>|<@ROWS><@COL 1></@ROWS>"), "y|2|xz");
}

TEST_F(RowTagsTest, ForCounts) {
  const PageCase cases[] = {
      {"[<@FOR>x</@FOR>]", "[]"},
      {"<@FOR START=1 STOP=3><@CURROW>,</@FOR>", "1,2,3,"},
      {"<@FOR START=3 STOP=1 STEP=-1><@CURROW></@FOR>|<@FOR START=3 STOP=1>x</@FOR>", "321|"},
      {"<@FOR START=5 STOP=5 STEP=-7><@CURROW></@FOR>", "5"},
      {"<@FOR START=1 STOP=10 STEP=3><@CURROW>,</@FOR>", "1,4,7,10,"},
      {"<@FOR START= STOP=1><@CURROW></@FOR>", "01"},
      {"<@FOR START='<@UPPER 2>' STOP=\"<@UPPER 3>\"><@CURROW></@FOR>", "23"},
      // One pair of quotes goes; what is inside is the value as it stands.
      {"<@FOR START=\"'2'\" STOP=1><@CURROW></@FOR>", "01"},
      // The body is not HTML-encoded, nor the line break after the tag kept.
      {"<@FOR START=1 STOP=1>\n<b></@FOR>", "<b>"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  EXPECT_EQ(Substitute("<@FOR START=1 STOP=1>x</@FOR>", false, 0, false, true),
            "<@FOR START=1 STOP=1>x</@FOR>");
}

// Every pass starts from the same body, whose tags are scanned once; a tag that edits the text
// of its pass (a block, an IF) makes the rest of that pass scan its own text again.
TEST_F(RowTagsTest, EachPassFindsTheTagsOfItsOwnText) {
  SetArray("t", {{"id", "name"}, {"a", "x"}, {"b", "y"}});
  const PageCase cases[] = {
      {"<@FOR START=1 STOP=3><@NOSUCH <@CURROW>><@IFEQUAL <@CURROW> 2>two<@ELSE>not"
       "</@IFEQUAL>:<@CURROW>,</@FOR>",
       "<@NOSUCH 1>not:1,<@NOSUCH 2>two:2,<@NOSUCH 3>not:3,"},
      {"<@FOR START=1 STOP=2><@CURROW><@FOR START=1 STOP=2>(<@CURROW>)</@FOR>\n<@CURROW>;</@FOR>",
       "1(1)(2)1;2(1)(2)2;"},
      {"<@FOR START=1 STOP=2><@COMMENT>x</@COMMENT>\n<@CURROW>,</@FOR>", "1,2,"},
      {"<@ROWS ARRAY=t><@COL 1><@IFEQUAL <@COL 1> b>=<@COL 2></@IFEQUAL>,</@ROWS>", "a,b=y,"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
}

// The attributes that one pass found are those of every pass, whatever their spelling; a loop's
// output that starts the page keeps what follows it.
TEST_F(RowTagsTest, EveryPassReadsTheAttributesOfItsTags) {
  SetArray("t", {{"v"}, {"a&b\r\nc"}, {"<d>"}});
  const PageCase cases[] = {
      {"<@ROWS ARRAY=t><@COL 1 ENCODING=MULTILINE>|<@COL 1 encoding=\"multiline\">|<@COL 1 "
       "ENCODING=none>|<@COL 1>;</@ROWS>",
       "a&amp;b<br>c|a&amp;b<br>c|a&b\r\nc|a&amp;b\r\nc;&lt;d&gt;|&lt;d&gt;|<d>|&lt;d&gt;;"},
      {"<@FOR START=1 STOP=12><@CURROW>,</@FOR>tail", "1,2,3,4,5,6,7,8,9,10,11,12,tail"},
      {"<@ROWS ARRAY=t><@COL 1 FORMAT=case:upper ENCODING=MULTILINE>;</@ROWS>",
       "A&amp;B<br>C;&lt;D&gt;;"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
}

// The walk ends at the end of the 32-bit range, and when the request runs out of time.
TEST_F(RowTagsTest, LoopsEndAtTheEndOfTheRangeAndOnTimeOut) {
  EXPECT_EQ(Substitute("<@FOR START=2147483646 STOP=2147483647 STEP=2><@CURROW>,</@FOR>"),
            "2147483646,");
  EXPECT_EQ(Substitute("<@FOR START=-2147483647 STOP=-2147483648 STEP=-5><@CURROW>,</@FOR>"),
            "-2147483647,");
  EXPECT_EQ(Substitute("<@FOR START=2147483647 STOP=2147483647><@CURROW></@FOR>"), "2147483647");
  request.deadline = std::chrono::steady_clock::now();
  EXPECT_EQ(Substitute("[<@FOR START=1 STOP=2000000000>x</@FOR>]"), "[]");
}

TEST_F(RowTagsTest, PushStreamsThePageSoFar) {
  request.ResultsText() = "R:";
  const std::string page = "head<@UPPER a><@FOR START=1 STOP=5 PUSH=2><@CURROW></@FOR>tail";
  EXPECT_EQ(Substitute(page), "5tail");
  EXPECT_EQ(request.output, "R:headA1234");
  EXPECT_TRUE(request.ResultsText().IsEmpty());

  SetArray("t", {{"a"}, {"1"}, {"2"}, {"3"}});
  request.output.clear();
  EXPECT_EQ(Substitute("x<@ROWS ARRAY=t PUSH=1><@COL 1></@ROWS>y"), "y");
  EXPECT_EQ(request.output, "x123");
  // A loop inside an attribute is no part of the page yet: it keeps its output.
  request.output.clear();
  EXPECT_EQ(Substitute("<@UPPER '<@FOR START=1 STOP=2 PUSH=1>a</@FOR>'>"), "AA");
  EXPECT_EQ(request.output, "");
}

// What a pre-pass evaluates (an argument here) is data in every pass, also inside an attribute.
TEST_F(RowTagsTest, PrePassOutputsAreData) {
  SetLocal("secret", "SECRET");
  SetArray("t", {{"a"}, {"1"}, {"2"}});
  for (const std::string& value : HostileValues()) {
    SetArgument(value);
    std::string upper = value;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    EXPECT_EQ(Substitute("<@FOR START=1 STOP=2><@CGIPARAM x>|</@FOR>"), value + "|" + value + "|")
        << value;
    EXPECT_EQ(Substitute("<@FOR START=1 STOP=1><@UPPER '<@CGIPARAM x>'></@FOR>"), upper) << value;
    const std::string escaped =
        encoding::ReplaceEvery(encoding::ReplaceEvery(value, "<@", "~|"), "@@", "~~");
    EXPECT_EQ(Substitute("<@ROWS ARRAY=t><@CGIPARAM x ENCODING=NONE></@ROWS>"), escaped + escaped)
        << value;
    // It was no tag of the pass, so the pass does not encode it.
    EXPECT_EQ(Substitute("<@ROWS ARRAY=t STOP=1><@CGIPARAM x></@ROWS>"), value) << value;
    EXPECT_EQ(Substitute("<@ROWS ARRAY=t STOP=1><@UPPER '<@CGIPARAM x>'></@ROWS>"),
              encoding::EncodeHtmlEntities(upper))
        << value;
    EXPECT_EQ(Substitute("<@FOR START=1 STOP=1><@IF \"'<@CGIPARAM x>' = 'SECRET'\">y<@ELSE>n"
                         "</@IF></@FOR>"),
              "n")
        << value;
  }
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

}  // namespace
}  // namespace velmo::test
