/*
 * Checks how the record lists of an Update action are stored and loaded, using one action whose
 * lists are all filled. The action goes into a document, the document is saved to an image, and
 * the image is loaded into a second document, from which the action is taken back and its lists
 * compared. Expected bytes written out by hand pin the current layout, since a round trip alone
 * would not notice a mistake shared by writer and reader. For older or damaged input, a single
 * section of a saved image is replaced before loading.
 */
#include "model/actions/search_records.h"

#include <gtest/gtest.h>

#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"
#include "tests/model/action_sections.h"

namespace velmo {
namespace {

using test::Bytes;

// One record of every list of an Update action, every field set.
TColumnInfoRecord ColumnInfo() {
  // The four single bytes get different values, 1 to 4, so that two of them swapped would show in
  // the comparison.
  TColumnInfoRecord r;
  r.column = "id";
  r.table = "hr.emp";
  r.dataType = "rowi"_cc;
  r.flag1 = 1;
  r.flag2 = 2;
  r.flag3 = 3;
  r.reserved = 4;
  r.rowIdMark = 3;
  r.reservedText1 = "r1";
  r.reservedText2 = "r2";
  return r;
}

// The conjunction is the one field that varies between calls. Flags are the texts "true" and
// "false", not numbers, and shorter codes are filled up with blanks to four characters, as in "or
// ".
TCriteriaRecord Criterion(const char* conjunction) {
  TCriteriaRecord r;
  r.conjunction = conjunction;
  r.op = "swth";
  r.column = "name";
  r.table = "emp";
  r.value = "<@ARG who>";
  r.nullFlag = "false";
  r.includeEmpty = "true";
  r.quote = "true";
  return r;
}

TJoinCriteriaRecord Join() {
  TJoinCriteriaRecord r;
  r.leftColumn = "dept_id";
  r.leftTable = "emp";
  r.rightColumn = "id";
  r.rightTable = "dept";
  // Unlike the operator of a criterion, which is a text, this one is a four-character code, and
  // its blanks are part of it.
  r.op = " *= "_cc;
  r.outerJoin = "true";
  r.sameTable = 1;
  return r;
}

TValueRecord Value() {
  TValueRecord r;
  r.column = "name";
  r.value = "<@ARG name>";
  r.nullFlag = "false";
  r.reserved = "true";
  r.quote = "true";
  return r;
}

// The caller owns the action. The arrays are locals handed over by address and end with this
// function, so the action must not depend on them afterwards. There are two criteria, so that the
// place of a second record in the section is tested as well.
std::unique_ptr<TUpdateSpecification> UpdateWithEveryRecord() {
  auto action = std::make_unique<TUpdateSpecification>();
  CColumnInfoArray columns{ColumnInfo()};
  action->SetColumnInfo(&columns);
  CSearchColumnArray select{{"name", "emp", "n"}};
  action->SetSelectColumns(&select);
  CCriteriaArray criteria{Criterion(""), Criterion("or  ")};
  action->SetCriteria(&criteria);
  CCriteriaArray having{Criterion("none")};
  action->SetHaving(&having);
  CJoinCriteriaArray joins{Join()};
  action->SetJoins(&joins);
  COrderInfoArray order{{"1", "", "false"}};
  action->SetOrderBy(&order);
  CColumnReferenceArray group{{"dept_id", "emp"}};
  action->SetGroupBy(&group);
  CValueArray values{Value()};
  action->SetValues(&values);
  return action;
}

// Eight texts of 128 bytes each make up the 1024 bytes, so field n starts at 128 * n; the last one
// starts at 896.
Bytes CriterionBytes(const char* conjunction) {
  return Bytes(1024)
      .Text(0, conjunction)
      .Text(128, "swth")
      .Text(256, "name")
      .Text(384, "emp")
      .Text(512, "<@ARG who>")
      .Text(640, "false")
      .Text(768, "true")
      .Text(896, "true");
}

TEST(SearchRecordsTest, RecordsAreStoredAtTheirOffsetsBigEndian) {
  test::SectionList sections = test::SavedSections(UpdateWithEveryRecord());
  struct Expected {
    const char* tag;
    Bytes bytes;
  };
  // The sizes follow from the fields. For "cols", two texts of 128, a code of 4, four single
  // bytes, a 4-byte number and two more texts make 256 + 4 + 4 + 4 + 256 = 524. For "join", four
  // texts, a code, a text and the last 2 bytes make 512 + 4 + 128 + 2 = 646. In "ordr" nothing is
  // put at 128 because the table text is empty.
  const Expected expected[] = {
      {"cols", Bytes::Array({Bytes(524)
                                 .Text(0, "id")
                                 .Text(128, "hr.emp")
                                 .Code(256, "rowi"_cc)
                                 .Byte(260, 1)
                                 .Byte(261, 2)
                                 .Byte(262, 3)
                                 .Byte(263, 4)
                                 .Big(264, 3)
                                 .Text(268, "r1")
                                 .Text(396, "r2")})},
      {"slct", Bytes::Array({Bytes(384).Text(0, "name").Text(128, "emp").Text(256, "n")})},
      {"crit", Bytes::Array({CriterionBytes(""), CriterionBytes("or  ")})},
      {"have", Bytes::Array({CriterionBytes("none")})},
      // 646 bytes: the last two bytes of the record are not stored.
      {"join", Bytes::Array({Bytes(646)
                                 .Text(0, "dept_id")
                                 .Text(128, "emp")
                                 .Text(256, "id")
                                 .Text(384, "dept")
                                 .Code(512, " *= "_cc)
                                 .Text(516, "true")
                                 .Byte(644, 1)})},
      {"ordr", Bytes::Array({Bytes(384).Text(0, "1").Text(256, "false")})},
      {"grup", Bytes::Array({Bytes(256).Text(0, "dept_id").Text(128, "emp")})},
      {"valu", Bytes::Array({Bytes(640)
                                 .Text(0, "name")
                                 .Text(128, "<@ARG name>")
                                 .Text(256, "false")
                                 .Text(384, "true")
                                 .Text(512, "true")})},
  };
  // EXPECT rather than ASSERT, so that one run names every section that differs.
  for (const Expected& e : expected) {
    EXPECT_EQ(test::Section(sections, e.tag), e.bytes.Get()) << e.tag;
  }
}

TEST(SearchRecordsTest, EveryRecordReadsBackAsWritten) {
  std::unique_ptr<TUpdateSpecification> original = UpdateWithEveryRecord();
  // A clone goes into the document, so the original stays here to be compared with after the load.
  auto document = test::DocumentWith(original->Clone());
  TQueryDocument loaded;
  ASSERT_EQ(test::LoadImage(test::SaveImage(*document), loaded), Status::Ok);
  // The cast gives null if the loaded action is of another kind, and the check after it keeps the
  // comparisons from dereferencing that.
  auto* back = dynamic_cast<TUpdateSpecification*>(test::ActionA(loaded));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back->GetColumnInfoArray(), *original->GetColumnInfoArray());
  EXPECT_EQ(*back->GetSelectColumnArray(), *original->GetSelectColumnArray());
  EXPECT_EQ(*back->GetCriteriaArray(), *original->GetCriteriaArray());
  EXPECT_EQ(back->Having(), original->Having());
  EXPECT_EQ(*back->GetJoinArray(), *original->GetJoinArray());
  EXPECT_EQ(back->OrderBy(), original->OrderBy());
  EXPECT_EQ(back->GroupBy(), original->GroupBy());
  EXPECT_EQ(back->Values(), original->Values());
}

// Sections of older files, written by hand from the older layouts (32-byte texts, 256-byte
// values), read into current records.
TEST(SearchRecordsTest, OlderLayoutsAreReadIntoCurrentRecords) {
  // The image starts out in the current layout and then has its record sections replaced one by
  // one. Each replacement works on the result of the one before, so the single load at the end
  // reads them all.
  std::vector<uint8_t> image = test::SaveImage(*test::DocumentWith(UpdateWithEveryRecord()));
  // 200 characters fit the older 256-byte value field but not the current one of 128 bytes, so
  // reading has to cut the text.
  std::string longValue(200, 'v');
  // Here the column texts take 32 bytes each: 32 + 32 + 4 + 4 + 4 + 32 + 32 = 140. Only the first
  // of the four single bytes at 68 is set, so the others are expected to be zero.
  image = test::WithSection(image, "cols",
                            Bytes::Array({Bytes(140)
                                              .Text(0, "id")
                                              .Text(32, "emp")
                                              .Code(64, "long"_cc)
                                              .Byte(68, 1)
                                              .Big(72, 3)
                                              .Text(76, "a")
                                              .Text(108, "b")}));
  image = test::WithSection(image, "slct",
                            Bytes::Array({Bytes(96).Text(0, "c").Text(32, "t").Text(64, "s")}));
  // Four texts of 32, a value of 256 and two more texts of 32 make 448 bytes. That is seven
  // fields; there is no place for the quote flag, which the checks below expect to read as "true".
  image = test::WithSection(image, "crit",
                            Bytes::Array({Bytes(448)
                                              .Text(0, "and ")
                                              .Text(32, "iseq")
                                              .Text(64, "col")
                                              .Text(96, "tab")
                                              .Text(128, longValue)
                                              .Text(384, "false")
                                              .Text(416, "true")}));
  // 896 bytes are seven texts of the current 128-byte width, again without the quote flag. The
  // value is the fifth field, hence offset 4 * 128 = 512.
  image = test::WithSection(image, "have",
                            Bytes::Array({Bytes(896).Text(0, "or  ").Text(512, "v896")}));
  image = test::WithSection(image, "join",
                            Bytes::Array({Bytes(168)
                                              .Text(0, "a")
                                              .Text(32, "b")
                                              .Text(64, "c")
                                              .Text(96, "d")
                                              .Code(128, "iseq"_cc)
                                              .Text(132, "false")
                                              .Byte(164, 1)}));
  image = test::WithSection(image, "ordr",
                            Bytes::Array({Bytes(96).Text(0, "o").Text(32, "t").Text(64, "true")}));
  image = test::WithSection(image, "grup", Bytes::Array({Bytes(64).Text(0, "g").Text(32, "t")}));
  // 32 + 256 + 32 + 32 = 352 bytes for four fields. As with the criteria, the missing quote flag
  // is expected as "true".
  image = test::WithSection(
      image, "valu",
      Bytes::Array(
          {Bytes(352).Text(0, "col").Text(32, longValue).Text(288, "false").Text(320, "true")}));
  TQueryDocument loaded;
  ASSERT_EQ(test::LoadImage(image, loaded), Status::Ok);
  auto* back = dynamic_cast<TUpdateSpecification*>(test::ActionA(loaded));
  ASSERT_NE(back, nullptr);

  // Fields not named here keep the values of a new record, so the comparison also checks that
  // nothing was read into them.
  TColumnInfoRecord column;
  column.column = "id";
  column.table = "emp";
  column.dataType = "long"_cc;
  column.flag1 = 1;
  column.rowIdMark = 3;
  column.reservedText1 = "a";
  column.reservedText2 = "b";
  EXPECT_EQ(*back->GetColumnInfoArray(), CColumnInfoArray{column});
  EXPECT_EQ(*back->GetSelectColumnArray(), (CSearchColumnArray{{"c", "t", "s"}}));

  TCriteriaRecord criterion;
  criterion.conjunction = "and ";
  criterion.op = "iseq";
  criterion.column = "col";
  criterion.table = "tab";
  criterion.value = longValue.c_str();  // cut to 127 characters
  criterion.nullFlag = "false";
  criterion.includeEmpty = "true";
  criterion.quote = "true";
  EXPECT_EQ(*back->GetCriteriaArray(), CCriteriaArray{criterion});
  // The expected record cut the same long text by the same assignment, so comparing the two would
  // not show where the cut falls; the length is therefore checked outright.
  EXPECT_EQ(back->GetCriteriaArray()->front().value.Length(), 127u);
  TCriteriaRecord seven;
  seven.conjunction = "or  ";
  seven.value = "v896";
  seven.quote = "true";
  EXPECT_EQ(back->Having(), CCriteriaArray{seven});

  TJoinCriteriaRecord join;
  join.leftColumn = "a";
  join.leftTable = "b";
  join.rightColumn = "c";
  join.rightTable = "d";
  join.op = "iseq"_cc;
  join.outerJoin = "false";
  join.sameTable = 1;
  EXPECT_EQ(*back->GetJoinArray(), CJoinCriteriaArray{join});
  EXPECT_EQ(back->OrderBy(), (COrderInfoArray{{"o", "t", "true"}}));
  EXPECT_EQ(back->GroupBy(), (CColumnReferenceArray{{"g", "t"}}));
  TValueRecord value;
  value.column = "col";
  value.value = longValue.c_str();
  value.nullFlag = "false";
  value.reserved = "true";
  value.quote = "true";
  EXPECT_EQ(back->Values(), CValueArray{value});
}

TEST(SearchRecordsTest, CriteriaOfAnUnknownOlderSizeReadAsEmptyRecords) {
  std::vector<uint8_t> image = test::SaveImage(*test::DocumentWith(UpdateWithEveryRecord()));
  // A record size of 500 matches none of the criteria layouts used above, 1024, 896 and 448. The
  // load still succeeds and keeps the count of 2, but no field is taken over, not even the "and "
  // at offset 0.
  image = test::WithSection(image, "crit", Bytes::Array({Bytes(500).Text(0, "and "), Bytes(500)}));
  TQueryDocument loaded;
  ASSERT_EQ(test::LoadImage(image, loaded), Status::Ok);
  auto* back = dynamic_cast<TSearchSpecification*>(test::ActionA(loaded));
  EXPECT_EQ(*back->GetCriteriaArray(), CCriteriaArray(2));
}

// A damaged count or record size fails the load instead of reading past the section or
// allocating what the file does not hold.
TEST(SearchRecordsTest, CountsThatTheSectionCannotHoldFailTheLoad) {
  std::vector<uint8_t> image = test::SaveImage(*test::DocumentWith(UpdateWithEveryRecord()));
  // The count takes the first 4 bytes and the records share the rest. In the first case 8 bytes
  // are left for 2147483647 records, which is 0 whole bytes each; in the second, 20 bytes are left
  // for one record.
  const std::vector<uint8_t> damaged[] = {
      Bytes(12).Big(0, 0x7fffffff),  // a huge count: records of 0 bytes
      Bytes(4 + 20).Big(0, 1),       // one record shorter than any layout
      Bytes(3),                      // no room for the count
  };
  for (const char* tag : {"cols", "crit", "join", "valu"}) {
    for (const std::vector<uint8_t>& bytes : damaged) {
      // A new document for each attempt, so that nothing from an earlier failed load can affect
      // the next.
      TQueryDocument loaded;
      EXPECT_NE(test::LoadImage(test::WithSection(image, tag, bytes), loaded), Status::Ok) << tag;
    }
  }
}

TEST(SearchRecordsTest, LongTextsAreCutAndZerosFollowTheirEnd) {
  TCriteriaRecord record;
  record.value = std::string(300, 'x').c_str();
  record.value = "short";  // an assignment leaves nothing of the longer text behind
  // This record has not held the long text, so equality shows that the reused one carries no trace
  // of it.
  TCriteriaRecord expected;
  expected.value = "short";
  EXPECT_EQ(record, expected);

  CText withNul;
  // The length is given because a plain C string would end at the NUL. The five bytes are a, b,
  // NUL, c and d.
  withNul.AssignBytes("ab\0cd", 5);
  record.column = withNul;
  EXPECT_EQ(record.column.View(), "ab");
  expected.column = "ab";
  EXPECT_EQ(record, expected) << "nothing after the NUL is kept";
}

TEST(SearchRecordsTest, FindColumnMatchesIgnoringCase) {
  CColumnInfoArray columns(2);
  columns[0].column = "ID";
  columns[0].table = "emp";
  columns[1].column = "id";
  columns[1].table = "Dept";
  TColumnInfoRecord found;
  // The table comes first and the column second. Both entries match "Id", so the table decides:
  // "dept" rules out the first and accepts "Dept".
  ASSERT_TRUE(columns.FindColumn("dept", "Id", &found));
  EXPECT_EQ(found.table.View(), "Dept");
  ASSERT_TRUE(columns.FindColumn("", "id", &found));
  EXPECT_EQ(found.table.View(), "emp") << "without a table the first column of the name";
  // The table "emp" exists but has no column "name"; a match on the table alone is not enough.
  EXPECT_FALSE(columns.FindColumn("emp", "name", &found));
}

}  // namespace
}  // namespace velmo
