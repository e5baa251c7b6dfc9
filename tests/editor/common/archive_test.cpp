#include "editor/common/archive.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/common/column_rows.h"
#include "editor/common/join_info.h"

namespace velmo {
namespace {

TEST(ArchiveTest, JoinsColumnsAndLongTextsRoundTrip) {
  CJoinInfo join;
  join.table1 = "dbo.orders";
  join.column1 = "cust id";
  join.table2 = "customers";
  join.column2 = "id";
  join.op = kLeftOuterJoin;
  join.outer_join = true;
  CColumnBaseInfo column;
  column.SetName("First Name");
  column.SetDataType(static_cast<int32_t>("vcha"_cc.Value()));
  column.SetTable("dbo.people");
  std::string long_text(70000, 'x');
  long_text[10] = '\0';
  int16_t small = -2;
  CArchive out;
  join.Serialize(out);
  column.Serialize(out);
  out.Serialize(long_text);
  out.Serialize(small);
  out.WriteInt32(70000);  // a count that nothing follows

  CArchive in(out.Bytes());
  CJoinInfo join_back;
  CColumnBaseInfo column_back;
  join_back.Serialize(in);
  column_back.Serialize(in);
  std::string long_back;
  int16_t small_back = 0;
  in.Serialize(long_back);
  in.Serialize(small_back);
  ASSERT_TRUE(in.Ok());
  EXPECT_TRUE(join_back.IsSameJoin(&join));
  EXPECT_EQ(join_back.op, kLeftOuterJoin);
  EXPECT_TRUE(join_back.outer_join);
  EXPECT_EQ(column_back.GetName(), "First Name");
  EXPECT_EQ(column_back.GetQualifiedTable(), "dbo.people");
  EXPECT_EQ(long_back, long_text);
  EXPECT_EQ(small_back, -2);
  // A count that the rest of the archive cannot back is refused.
  EXPECT_EQ(in.SerializeCount(0, 1), 0u);
  EXPECT_FALSE(in.Ok());
}

TEST(ArchiveTest, DamagedArchivesFailAndLeaveWhatTheyCouldNotRead) {
  CArchive out;
  out.WriteString(std::string(300, 'z'));
  CArchive in(out.Bytes().substr(0, 100));
  std::string text = "kept";
  in.Serialize(text);
  EXPECT_EQ(text, "kept");
  int32_t value = 5;
  in.Serialize(value);
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(in.Ok());

  CArchive other;
  other.SerializeClassName("CJoinInfo");
  CArchive same(other.Bytes());
  same.SerializeClassName("CJoinInfo");
  EXPECT_TRUE(same.Ok() && same.AtEnd());
  CArchive wrong(other.Bytes());
  wrong.SerializeClassName("CFieldValue");
  EXPECT_FALSE(wrong.Ok());
}

}  // namespace
}  // namespace velmo
