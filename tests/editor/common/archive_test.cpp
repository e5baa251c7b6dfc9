#include "editor/common/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/common/column_rows.h"
#include "editor/common/ds_pref.h"
#include "editor/common/join_info.h"

namespace velmo {
namespace {

CDSPref Definition() {
  CDSPref pref;
  pref.SetTypeCode(kOdbcSource);
  pref.SetText(DSText::kName, "shop");
  pref.SetText(DSText::kHost, "shop_dsn");
  pref.SetText(DSText::kUser, "clerk");
  pref.SetText(DSText::kPassword, "open sesame");
  pref.SetText(DSText::kDatabaseUser, "db");
  pref.SetText(DSText::kDBMSPassword, "dbms secret");
  return pref;
}

bool Holds(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(ArchiveTest, DefinitionRoundTripsWithItsPasswordsEnciphered) {
  CDSPref pref = Definition();
  CArchive out;
  out.SetSchema(16);
  Serialize(out, pref);
  EXPECT_FALSE(Holds(out.Bytes(), "open sesame"));
  EXPECT_FALSE(Holds(out.Bytes(), "dbms secret"));
  EXPECT_TRUE(Holds(out.Bytes(), "clerk"));

  CArchive in(out.Bytes());
  in.SetSchema(16);
  CDSPref back;
  Serialize(in, back);
  ASSERT_TRUE(in.Ok());
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back.TypeCode(), kOdbcSource);
  EXPECT_EQ(back.GetPassword(), "open sesame");
  EXPECT_EQ(back.GetDBMSPassword(), "dbms secret");
  EXPECT_EQ(back.GetDatabaseUser(), "db");
}

TEST(ArchiveTest, OlderSchemasReadWhatTheyHad) {
  // Schema 13 had no database or DBMS logins, schema 15 stored passwords as they stood.
  CArchive old;
  old.WriteInt32(static_cast<int32_t>(kOdbcSource.Value()));
  for (const char* text : {"shop", "dsn", "", "plain", "clerk"}) old.WriteString(text);
  CArchive in13(old.Bytes());
  in13.SetSchema(13);
  CDSPref pref;
  Serialize(in13, pref);
  EXPECT_TRUE(in13.Ok() && in13.AtEnd());
  EXPECT_EQ(pref.GetPassword(), "plain");
  EXPECT_EQ(pref.GetUser(), "clerk");

  for (const char* text : {"", "", "", "", ""}) old.WriteString(text);
  CArchive in15(old.Bytes());
  in15.SetSchema(15);
  CDSPref pref15;
  Serialize(in15, pref15);
  EXPECT_TRUE(in15.Ok() && in15.AtEnd());
  EXPECT_EQ(pref15.GetPassword(), "plain");
}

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
  const std::string long_text(70000, 'x');
  std::string medium(300, 'y');
  CArchive out;
  Serialize(out, join);
  Serialize(out, column);
  out.WriteString(long_text);
  out.WriteString(medium);
  out.WriteCount(70000);

  CArchive in(out.Bytes());
  CJoinInfo join_back;
  CColumnBaseInfo column_back;
  Serialize(in, join_back);
  Serialize(in, column_back);
  std::string long_back, medium_back;
  EXPECT_TRUE(in.ReadString(long_back));
  EXPECT_TRUE(in.ReadString(medium_back));
  uint32_t count = 0;
  // A count that the rest of the archive cannot back is refused.
  EXPECT_FALSE(in.ReadCount(count));
  EXPECT_FALSE(in.Ok());
  EXPECT_TRUE(join_back.IsSameJoin(&join));
  EXPECT_EQ(join_back.op, kLeftOuterJoin);
  EXPECT_TRUE(join_back.outer_join);
  EXPECT_EQ(column_back.GetName(), "First Name");
  EXPECT_EQ(column_back.GetQualifiedTable(), "dbo.people");
  EXPECT_EQ(long_back, long_text);
  EXPECT_EQ(medium_back, medium);
}

TEST(ArchiveTest, DamagedArchivesFailWithoutReadingPastTheEnd) {
  CArchive out;
  out.WriteString(std::string(300, 'z'));
  std::vector<uint8_t> bytes = out.Bytes();
  bytes.resize(100);
  CArchive in(bytes);
  std::string text = "kept";
  EXPECT_FALSE(in.ReadString(text));
  EXPECT_EQ(text, "kept");
  int32_t value = 5;
  EXPECT_FALSE(in.ReadInt32(value));
  EXPECT_EQ(value, 5);

  CArchive other;
  other.SerializeClassName("CJoinInfo");
  CArchive wrong(other.Bytes());
  wrong.SerializeClassName("CFieldValue");
  EXPECT_FALSE(wrong.Ok());
}

}  // namespace
}  // namespace velmo
