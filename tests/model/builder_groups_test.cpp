/*
 * Checks the search and insert groups, whose column, join, value and format records are stored as
 * arrays of fixed layout. The helpers fill records with telling values; a group holding them is
 * saved, and its sections are compared with bytes laid out by hand or loaded back and compared
 * record by record. The remaining tests cover which sections are written, the text fields a walk
 * visits or a replacement changes, and how a group runs its block. A group saved alone has no
 * block, so the tests that load one expect CorruptStructure and go on to read it.
 */
#include "model/actions/builder_groups.h"

#include <gtest/gtest.h>

#include "model/actions/structural_actions.h"
#include "tests/model/action_sections.h"

namespace velmo {
namespace {

using test::Bytes;
using Fields = std::vector<std::pair<int32_t, int32_t>>;

// Collects the id and index pairs in visiting order. The walk ends at the first result that is not
// 0, so the last pair written by the failing call is not added.
Fields Walk(const TQuerySpecification& action) {
  Fields fields;
  int32_t id = 0, index = 0;
  for (int32_t r = action.FirstTextField(id, index); r == 0; r = action.NextTextField(id, index)) {
    fields.emplace_back(id, index);
  }
  return fields;
}

// General text fields that come first in the walks of both groups; the tests append the group's
// own fields to them.
const Fields kBase{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
Fields operator+(Fields a, const Fields& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every field of each record set to a value of its own, the numbers with four distinct bytes so
// that a wrong byte order shows.
TSearchColumnInfoRecord SearchColumn() {
  TSearchColumnInfoRecord r;
  r.column = "name";
  r.dataType = "vcha"_cc;
  r.table = "emp";
  r.owner = "hr";
  r.title = "Name";
  r.columnLength = 0x01020304;
  r.key = 0x05060708;
  r.userEnters = 0x090a0b0c;
  r.valueSource = 0x0d0e0f10;
  r.fixedValue = "fixed";
  r.inputKind = 0x11121314;
  r.multiLine = 0x15161718;
  r.textSize = 0x0000191a;
  // Stored with its low byte first, unlike the other numbers of this record: the bytes at offset
  // 672 are 1e 1d 1c 1b. With a value such as 0 or a palindrome of bytes the difference would not
  // show.
  r.maxLength = 0x1b1c1d1e;
  r.rows = 0x00001f20;
  r.defaultText = "default";
  r.checkedValue = "yes";
  r.checkedByDefault = 0x21222324;
  r.furtherFlag = 0x25262728;
  r.op = "swth"_cc;
  r.includeEmpty = 0x292a2b2c;
  return r;
}

// The title is a parameter so that a test can tell several columns of one list apart while their
// other fields stay equal.
TListColumnInfoRecord ListColumn(const char* title) {
  TListColumnInfoRecord r;
  r.column = "salary";
  r.dataType = "mone"_cc;
  r.table = "emp";
  r.owner = "hr";
  r.title = title;
  r.columnLength = 0x01020304;
  r.key = 0x05060708;
  r.displayFormat = 0x090a0b0c;
  r.imagePath = "img/a.gif";
  r.valueFormat = 0x0d0e0f10;
  // A text, not a number. It has 32 bytes, from 660 to 692 in the stored record, where the other
  // texts have 128.
  r.decimals = "2";
  r.multiLineEncoding = 0x11121314;
  return r;
}

// This record joins the input settings of a search column with the display settings of a list
// column, so its offsets match neither from 528 on.
TDetailColumnInfoRecord DetailColumn() {
  TDetailColumnInfoRecord r;
  r.column = "notes";
  r.dataType = "text"_cc;
  r.table = "emp";
  r.owner = "hr";
  r.title = "Notes";
  r.columnLength = 0x01020304;
  r.key = 0x05060708;
  r.allowUpdate = 0x090a0b0c;
  r.inputKind = 0x0d0e0f10;
  r.multiLine = 0x11121314;
  r.textSize = 0x00001516;
  // Low byte first here too, at offset 540, between textSize and rows, which are stored high byte
  // first.
  r.maxLength = 0x1718191a;
  r.rows = 0x00001b1c;
  r.defaultText = "none yet";
  r.checkedValue = "on";
  r.checkedByDefault = 0x1d1e1f20;
  r.furtherFlag = 0x21222324;
  r.displayFormat = 0x25262728;
  r.imagePath = "img/n.gif";
  r.valueFormat = 0x292a2b2c;
  r.decimals = "0";
  r.multiLineEncoding = 0x2d2e2f30;
  return r;
}

// Used for the search values and the detail values alike, as both sections have the same 644-byte
// record.
TFieldValueInfoRecord Choice() {
  TFieldValueInfoRecord r;
  r.column = "dept";
  r.table = "emp";
  r.owner = "hr";
  r.name = "Sales";
  r.value = "S";
  r.selected = 0x01020304;
  return r;
}

TJoinCriteriaRecord Join() {
  TJoinCriteriaRecord r;
  r.leftColumn = "dept_id";
  r.leftTable = "emp";
  r.rightColumn = "id";
  r.rightTable = "emp";
  r.op = "iseq"_cc;
  // The outer join setting is kept as a text of 128 bytes, not as a number.
  r.outerJoin = "false";
  // Nonzero on purpose: the two join sections differ in whether this flag survives a save, and a
  // zero would hide that.
  r.sameTable = 1;
  return r;
}

// The border width is the one value that varies. The search, list and detail formats of a group
// get different ones, so a format stored in the wrong section is noticed.
TPageFormatRecord Format(const char* border) {
  TPageFormatRecord r;
  r.borderWidth = border;
  r.cellSpacing = "default";
  r.cellPadding = "2";
  r.backgroundColor = "white";
  r.borderColor = "default";
  return r;
}

// The stored form of Format with the same border: five texts of 128 bytes, 640 in all, with no
// count in front because a section holds a single format.
Bytes FormatBytes(const char* border) {
  return Bytes(640)
      .Text(0, border)
      .Text(128, "default")
      .Text(256, "2")
      .Text(384, "white")
      .Text(512, "default");
}

// The column used for the insert group. The title varies for the replacement test, and fixedValue
// holds a tag that has to be stored as text without being evaluated.
TInsertColumnRecord InsertColumn(const char* title) {
  TInsertColumnRecord r;
  r.column = "name";
  r.dataType = "vcha"_cc;
  r.table = "emp";
  r.owner = "hr";
  r.fixedValue = "<@ARG n>";
  r.title = title;
  r.columnSize = 0x01020304;
  r.userEnters = 1;
  r.required = 0x05060708;
  // Stored low byte first, like maxLength below. The numbers around them are stored high byte
  // first, so the byte order has to be chosen field by field.
  r.valueSource = 0x00000a0b;
  r.fieldType = 0x00000c0d;
  r.multiLine = 0x0e0f1011;
  r.textSize = 0x00001213;
  r.maxLength = 0x14151617;
  r.rows = 0x00001819;
  r.defaultText = "type here";
  r.checkedValue = "Y";
  r.checkedByDefault = 0x1a1b1c1d;
  return r;
}

// Fills each list and format of the group, with one record per list. The arrays are locals that
// end with this function, so the tests depend on the group holding its own records and not the
// pointers it was given.
std::unique_ptr<TSearchGroupSpecification> SearchGroup() {
  auto group = std::make_unique<TSearchGroupSpecification>();
  CJoinInfoArray joins{Join()};
  group->SetJoins(&joins);
  // The same join goes into both lists, so a difference between their sections comes from the way
  // they are stored and not from the data.
  group->SetDeleteJoins(&joins);
  CSearchColumnInfoArray search{SearchColumn()};
  group->SetSearchColumns(&search);
  CFieldValueInfoArray choices{Choice()};
  group->SetSearchFieldValues(&choices);
  CListColumnInfoArray list{ListColumn("Salary")};
  group->SetListColumns(&list);
  CSortColumnInfoArray sort{{"salary", "emp", "hr", 0x01020304}};
  group->SetListSort(&sort);
  CDetailColumnInfoArray detail{DetailColumn()};
  group->SetDetailColumns(&detail);
  group->SetDetailFieldValues(&choices);
  group->SetSearchPageFormat(Format("none"));
  group->SetListPageFormat(Format("1"));
  group->SetDetailPageFormat(Format("8"));
  return group;
}

TEST(BuilderGroupsTest, SearchGroupRecordsAreStoredAtTheirOffsets) {
  test::SectionList sections = test::SavedSections(SearchGroup());
  struct Expected {
    const char* tag;
    Bytes bytes;
  };
  // The four names take 512 bytes, the operator 4 and the outer join text 128, which ends at 644.
  // The record goes on to 646, two bytes into the same-table flag at 644. The flag's 1 sits in
  // byte 647 and is therefore cut off, leaving two zero bytes.
  const Bytes join = Bytes(646)
                         .Text(0, "dept_id")
                         .Text(128, "emp")
                         .Text(256, "id")
                         .Text(384, "emp")
                         .Code(512, "iseq"_cc)
                         .Text(516, "false");
  // The delete joins keep all 648 bytes, the same-table flag a big-endian number at 644.
  Bytes deleteJoin = Bytes(648).Put(0, join).Big(644, 1);
  // Five texts of 128 bytes and a number: 640 + 4 = 644.
  const Bytes choice = Bytes(644)
                           .Text(0, "dept")
                           .Text(128, "emp")
                           .Text(256, "hr")
                           .Text(384, "Sales")
                           .Text(512, "S")
                           .Big(640, 0x01020304);
  // Array puts a 4-byte count before the records, so the scit section, for example, is 4 + 952 =
  // 956 bytes long. Bytes not set here are zero, which also checks that the unused tail of each
  // text is written as zeros. The three formats are compared without a count.
  const Expected expected[] = {
      {"join", Bytes::Array({join})},
      {"dltj", Bytes::Array({deleteJoin})},
      {"scit", Bytes::Array({Bytes(952)
                                 .Text(0, "name")
                                 .Code(128, "vcha"_cc)
                                 .Text(132, "emp")
                                 .Text(260, "hr")
                                 .Text(388, "Name")
                                 .Big(516, 0x01020304)
                                 .Big(520, 0x05060708)
                                 .Big(524, 0x090a0b0c)
                                 .Big(528, 0x0d0e0f10)
                                 .Text(532, "fixed")
                                 .Big(660, 0x11121314)
                                 .Big(664, 0x15161718)
                                 .Big(668, 0x0000191a)
                                 .Little(672, 0x1b1c1d1e)
                                 .Big(676, 0x00001f20)
                                 .Text(680, "default")
                                 .Text(808, "yes")
                                 .Big(936, 0x21222324)
                                 .Big(940, 0x25262728)
                                 .Code(944, "swth"_cc)
                                 .Big(948, 0x292a2b2c)})},
      {"sfvt", Bytes::Array({choice})},
      {"lcit", Bytes::Array({Bytes(696)
                                 .Text(0, "salary")
                                 .Code(128, "mone"_cc)
                                 .Text(132, "emp")
                                 .Text(260, "hr")
                                 .Text(388, "Salary")
                                 .Big(516, 0x01020304)
                                 .Big(520, 0x05060708)
                                 .Big(524, 0x090a0b0c)
                                 .Text(528, "img/a.gif")
                                 .Big(656, 0x0d0e0f10)
                                 .Text(660, "2")
                                 .Big(692, 0x11121314)})},
      {"lsrt",
       Bytes::Array(
           {Bytes(388).Text(0, "salary").Text(128, "emp").Text(256, "hr").Big(384, 0x01020304)})},
      {"dcit", Bytes::Array({Bytes(984)
                                 .Text(0, "notes")
                                 .Code(128, "text"_cc)
                                 .Text(132, "emp")
                                 .Text(260, "hr")
                                 .Text(388, "Notes")
                                 .Big(516, 0x01020304)
                                 .Big(520, 0x05060708)
                                 .Big(524, 0x090a0b0c)
                                 .Big(528, 0x0d0e0f10)
                                 .Big(532, 0x11121314)
                                 .Big(536, 0x00001516)
                                 .Little(540, 0x1718191a)
                                 .Big(544, 0x00001b1c)
                                 .Text(548, "none yet")
                                 .Text(676, "on")
                                 .Big(804, 0x1d1e1f20)
                                 .Big(808, 0x21222324)
                                 .Big(812, 0x25262728)
                                 .Text(816, "img/n.gif")
                                 .Big(944, 0x292a2b2c)
                                 .Text(948, "0")
                                 .Big(980, 0x2d2e2f30)})},
      {"dfvt", Bytes::Array({choice})},
      {"spgf", FormatBytes("none")},
      {"lpgf", FormatBytes("1")},
      {"dpgf", FormatBytes("8")},
  };
  for (const Expected& e : expected) {
    // Section answers an empty vector for a tag it cannot find, and no expected value is empty, so
    // a section that was not written fails here under its tag.
    EXPECT_EQ(test::Section(sections, e.tag), e.bytes.Get()) << e.tag;
  }
}

// Read back, every record is what was written, except the same-table flag of the joins, which
// their 646 stored bytes do not hold.
TEST(BuilderGroupsTest, SearchGroupReadsBackRecordForRecord) {
  std::unique_ptr<TSearchGroupSpecification> original = SearchGroup();
  // Declared before the pointer taken from it, and kept to the end of the test: the document holds
  // the action that back points to.
  TQueryDocument loaded;
  // A group alone, without its block, reads whole but does not validate.
  ASSERT_EQ(test::LoadImage(test::SaveImage(*test::DocumentWith(original->Clone())), loaded),
            Status::CorruptStructure);
  // The cast also checks that loading made a search group; the null check stops the test before
  // the pointer is used.
  auto* back = dynamic_cast<TSearchGroupSpecification*>(test::ActionA(loaded));
  ASSERT_NE(back, nullptr);
  CJoinInfoArray joins, deleteJoins;
  back->GetJoins(joins);
  back->GetDeleteJoins(deleteJoins);
  TJoinCriteriaRecord lost = Join();
  // The first list comes back with the flag cleared, while the delete joins keep it.
  lost.sameTable = 0;
  EXPECT_EQ(joins, CJoinInfoArray{lost});
  EXPECT_EQ(deleteJoins, CJoinInfoArray{Join()});

  CSearchColumnInfoArray search, searchBack;
  original->GetSearchColumns(search);
  back->GetSearchColumns(searchBack);
  EXPECT_EQ(searchBack, search);
  CListColumnInfoArray list, listBack;
  original->GetListColumns(list);
  back->GetListColumns(listBack);
  EXPECT_EQ(listBack, list);
  CDetailColumnInfoArray detail, detailBack;
  original->GetDetailColumns(detail);
  back->GetDetailColumns(detailBack);
  EXPECT_EQ(detailBack, detail);
  CFieldValueInfoArray choices;
  back->GetDetailFieldValues(choices);
  EXPECT_EQ(choices, CFieldValueInfoArray{Choice()});
  CSortColumnInfoArray sort;
  back->GetListSort(sort);
  // at throws if the list came back empty, where plain indexing would read outside the array.
  EXPECT_EQ(sort.at(0).direction, 0x01020304);
  EXPECT_EQ(*back->GetSearchPageFormat(), Format("none"));
  EXPECT_EQ(*back->GetDetailPageFormat(), Format("8"));
}

// The same check for the insert group. Its column record is 940 bytes long: the last number starts
// at 936. Two numbers, at 656 and 672, have their low byte first.
TEST(BuilderGroupsTest, InsertGroupRecordsAreStoredAtTheirOffsets) {
  auto group = std::make_unique<TInsertGroupSpecification>();
  TInsertColumnInfoArray columns{InsertColumn("Name")};
  group->SetInsertColumns(&columns);
  // This value record has no table or owner, so it takes 388 bytes (three texts and a number)
  // against the 644 of the search group's choices.
  TFieldValueInfoArray values{{"dept", "Sales", "S", 0x01020304}};
  group->SetFieldValues(&values);
  group->SetPageFormat(Format("none"));
  test::SectionList sections = test::SavedSections(std::move(group));
  EXPECT_EQ(test::Section(sections, "icol"), Bytes::Array({Bytes(940)
                                                               .Text(0, "name")
                                                               .Code(128, "vcha"_cc)
                                                               .Text(132, "emp")
                                                               .Text(260, "hr")
                                                               .Text(388, "<@ARG n>")
                                                               .Text(516, "Name")
                                                               .Big(644, 0x01020304)
                                                               .Big(648, 1)
                                                               .Big(652, 0x05060708)
                                                               .Little(656, 0x00000a0b)
                                                               .Big(660, 0x00000c0d)
                                                               .Big(664, 0x0e0f1011)
                                                               .Big(668, 0x00001213)
                                                               .Little(672, 0x14151617)
                                                               .Big(676, 0x00001819)
                                                               .Text(680, "type here")
                                                               .Text(808, "Y")
                                                               .Big(936, 0x1a1b1c1d)})
                                                 .Get());
  EXPECT_EQ(test::Section(sections, "fval"),
            Bytes::Array(
                {Bytes(388).Text(0, "dept").Text(128, "Sales").Text(256, "S").Big(384, 0x01020304)})
                .Get());
  EXPECT_EQ(test::Section(sections, "frmt"), FormatBytes("none").Get());
}

TEST(BuilderGroupsTest, NewGroupsWriteTheirListsAndFormatsAlways) {
  // A group without any columns or values still writes both lists and the format, ahead of the
  // sections that follow in both kinds of group, from htyp to expd.
  test::SectionList insert = test::SavedSections(std::make_unique<TInsertGroupSpecification>());
  EXPECT_EQ(test::Tags(insert),
            (std::vector<std::string>{"icol", "fval", "frmt", "htyp", "pare", "push", "expd"}));
  // The format of a new group is stored as 640 zero bytes, which means five empty texts.
  EXPECT_EQ(test::Section(insert, "frmt"), Bytes(640).Get());

  test::SectionList search = test::SavedSections(std::make_unique<TSearchGroupSpecification>());
  // The mpgs and adel sections appear although nothing was set. The HTML texts, the row limit, the
  // delete table and the button titles are left out while they are unset, as the fuller list below
  // shows by comparison.
  EXPECT_EQ(test::Tags(search),
            (std::vector<std::string>{"join", "dltj", "scit", "sfvt", "lcit", "lsrt", "dcit",
                                      "dfvt", "spgf", "lpgf", "dpgf", "mpgs", "adel", "htyp",
                                      "pare", "push", "expd"}));

  auto full = std::make_unique<TSearchGroupSpecification>();
  const char* texts[] = {"sh", "sf", "sn", "lh", "lf", "dh", "df", "dr", "ur"};
  full->SetSearchHeaderHTML(CText(texts[0]));
  full->SetSearchFooterHTML(CText(texts[1]));
  full->SetSearchNoResultsHTML(CText(texts[2]));
  full->SetListHeaderHTML(CText(texts[3]));
  full->SetListFooterHTML(CText(texts[4]));
  full->SetDetailHeaderHTML(CText(texts[5]));
  full->SetDetailFooterHTML(CText(texts[6]));
  full->SetDeleteResponseHTML(CText(texts[7]));
  full->SetUpdateResponseHTML(CText(texts[8]));
  full->SetMaxRows("25");
  full->SetDeleteTable("emp");
  full->SetSearchButtonTitle("Find");
  full->SetSearchResetButtonTitle("Clear");
  full->SetSaveButtonTitle("Save");
  full->SetDetailResetButtonTitle("Reset");
  full->SetDeleteButtonTitle("Delete");
  // Setting the nine HTML texts, the row limit, the delete table and the five button titles adds
  // 16 tags to the 17 of a new group. The exact list fixes their places too: the HTML texts come
  // between the value lists and the formats, the rest after the formats.
  EXPECT_EQ(
      test::Tags(test::SavedSections(std::move(full))),
      (std::vector<std::string>{
          "join", "dltj", "scit", "sfvt", "lcit", "lsrt", "dcit", "dfvt", "schd", "scft", "snre",
          "lchd", "lcft", "dchd", "dcft", "delh", "updh", "spgf", "lpgf", "dpgf", "mrow", "mpgs",
          "adel", "dtbl", "fbtn", "srbn", "sbtn", "drbn", "dbtn", "htyp", "pare", "push", "expd"}));
}

TEST(BuilderGroupsTest, PageFormatSectionsOfOtherSizes) {
  // The group's own formats have borders "none" and "1". Both sections are replaced below, so the
  // new borders "3" and "5" prove that the appended bytes were read.
  std::vector<uint8_t> image = test::SaveImage(*test::DocumentWith(SearchGroup()));
  // Shorter: fills the format as far as it goes. Longer: cut at 640 bytes.
  image = test::WithSection(image, "spgf", Bytes(130).Text(0, "3").Text(128, "4").Get());
  // The text starts exactly at byte 640, the first one past the format, so it must leave no trace
  // in the record.
  Bytes padded = Bytes(700).Put(0, FormatBytes("5")).Text(640, "beyond");
  image = test::WithSection(image, "lpgf", padded.Get());
  TQueryDocument loaded;
  ASSERT_EQ(test::LoadImage(image, loaded), Status::CorruptStructure);
  auto* back = static_cast<TSearchGroupSpecification*>(test::ActionA(loaded));
  TPageFormatRecord shorter;
  // 130 bytes hold the first text whole and two bytes of the second, just enough for "4" and its
  // closing zero. The three texts after them stay empty.
  shorter.borderWidth = "3";
  shorter.cellSpacing = "4";
  EXPECT_EQ(*back->GetSearchPageFormat(), shorter);
  EXPECT_EQ(*back->GetListPageFormat(), Format("5"));
}

TEST(BuilderGroupsTest, TextFieldWalks) {
  TSearchGroupSpecification none;
  // Without columns the per-column fields 5003, 5013 to 5015 and 5024 to 5026 are skipped, while
  // the group's single texts are visited even when empty.
  EXPECT_EQ(Walk(none), (kBase + Fields{{5000, 0},
                                        {5001, 0},
                                        {5002, 0},
                                        {5010, 0},
                                        {5011, 0},
                                        {5012, 0},
                                        {5016, 0},
                                        {5020, 0},
                                        {5021, 0},
                                        {5022, 0},
                                        {5023, 0}}));

  TSearchGroupSpecification columns;
  // Blank records are enough here, as the walk depends on how many columns there are and not on
  // what they hold.
  CSearchColumnInfoArray search(1);
  columns.SetSearchColumns(&search);
  CListColumnInfoArray list(3);
  columns.SetListColumns(&list);
  CDetailColumnInfoArray detail(1);
  columns.SetDetailColumns(&detail);
  // Column fields carry an index from 1, single texts carry 0. The three fields of a list column
  // are visited together before the next column: 5013, 5014 and 5015 at index 1, then the same ids
  // at index 2. Each column list is walked in its own place among the group's texts.
  EXPECT_EQ(Walk(columns),
            (kBase + Fields{{5000, 0}, {5001, 0}, {5002, 0}, {5003, 1}, {5010, 0}, {5011, 0},
                            {5012, 0}, {5013, 1}, {5014, 1}, {5015, 1}, {5013, 2}, {5014, 2},
                            {5015, 2}, {5013, 3}, {5014, 3}, {5015, 3}, {5016, 0}, {5020, 0},
                            {5021, 0}, {5022, 0}, {5023, 0}, {5024, 1}, {5025, 1}, {5026, 1}}));

  TInsertGroupSpecification empty;
  EXPECT_EQ(Walk(empty), kBase) << "without fields the HTML texts are not visited";
  // Leaving a field out of the walk does not make it unknown: 5101 exists and can be read below,
  // whereas 5100 needs a column, and index 1 has none.
  EXPECT_TRUE(empty.HasTextField(5101, 0));
  EXPECT_FALSE(empty.HasTextField(5100, 1));
  CText header("<H1>New</H1>");
  empty.SetHeaderHTML(header);
  CText out;
  ASSERT_EQ(empty.GetTextField(out, 5101, 0), 0);
  EXPECT_STREQ(out.GetString(), "<H1>New</H1>");

  TInsertGroupSpecification two;
  TInsertColumnInfoArray fields(2);
  two.SetInsertColumns(&fields);
  // With columns present the HTML texts join the walk, after the titles of all the columns.
  EXPECT_EQ(Walk(two), (kBase + Fields{{5100, 1}, {5100, 2}, {5101, 0}, {5102, 0}, {5103, 0}}));
}

TEST(BuilderGroupsTest, ReplacingATitleChangesOnlyThatRecord) {
  std::unique_ptr<TSearchGroupSpecification> group = SearchGroup();
  CListColumnInfoArray list{ListColumn("First"), ListColumn("Second")};
  group->SetListColumns(&list);
  // Index 2 is the second column, which is element 1 of the array.
  ASSERT_EQ(group->SetTextField("Pay", 5013, 2), 0);
  // 35 characters go into a 32-byte text. The call still answers 0 and keeps the first 31, leaving
  // room for the closing zero.
  ASSERT_EQ(group->SetTextField("12345678901234567890123456789012345", 5015, 2), 0);
  CListColumnInfoArray after;
  group->GetListColumns(after);
  TListColumnInfoRecord expected = ListColumn("Pay");
  expected.decimals = "1234567890123456789012345678901";  // 31 characters
  // Compares whole records, so a write to the neighbouring column or to another field of the same
  // column would show.
  EXPECT_EQ(after, (CListColumnInfoArray{ListColumn("First"), expected}));
  CSearchColumnInfoArray search;
  group->GetSearchColumns(search);
  EXPECT_EQ(search, CSearchColumnInfoArray{SearchColumn()}) << "the search column is untouched";

  // The write reports success although the text is not kept. The stale text in out then shows that
  // reading the field really clears its output.
  EXPECT_EQ(group->SetTextField("x", 5012, 0), 0);
  CText out("stale");
  ASSERT_EQ(group->GetTextField(out, 5012, 0), 0);
  EXPECT_TRUE(out.IsEmpty()) << "field 5012 is always empty";
  // Index 3 is one past the two columns, so the write is refused instead of adding one.
  EXPECT_NE(group->SetTextField("x", 5013, 3), 0) << "not a column";

  TInsertGroupSpecification insert;
  TInsertColumnInfoArray columns{InsertColumn("A"), InsertColumn("B")};
  insert.SetInsertColumns(&columns);
  ASSERT_EQ(insert.SetTextField("Renamed", 5100, 2), 0);
  // The array that supplied the columns is used again for the result, so the getter has to replace
  // its contents. Appending would leave four records and fail the comparison.
  insert.GetInsertColumns(columns);
  EXPECT_EQ(columns, (TInsertColumnInfoArray{InsertColumn("A"), InsertColumn("Renamed")}));
}

// Runs the same checks on both group types. A group needs a container as its child: first a
// document that has one, then a document whose group holds another kind of action.
TEST(BuilderGroupsTest, GroupsRunTheirBlockAndNeedOne) {
  for (FourCC type : {"sgrp"_cc, "igrp"_cc}) {
    auto document = test::MakeDocument({{"cntr"_cc, "_top", "_top"},
                                        {type, "G", "_top"},
                                        {"cntr"_cc, "Block", "G"},
                                        {"null"_cc, "Inside", "Block"},
                                        {"null"_cc, "After", "_top"}});
    ASSERT_NE(document, nullptr);
    TQueryNode* root = document->GetRootNode();
    TQueryNode* group = root->firstChild;
    TQueryNode* block = group->firstChild;
    EXPECT_TRUE(group->spec->IsGroup());
    EXPECT_TRUE(group->spec->CheckStructure(document.get()));
    // The first argument decides the direction. Given the parent, the group enters its block;
    // given the block, it hands control back to the parent, which goes on to the node After. The
    // remaining arguments are null, so a group must find its way from the tree alone.
    EXPECT_EQ(group->spec->NextNode(root, nullptr, nullptr, nullptr, nullptr), block);
    EXPECT_EQ(group->spec->NextNode(block, nullptr, nullptr, nullptr, nullptr), root)
        << "back to the parent when the block is done";
    // A valid document can be checked without a context; the failing one below gets a context to
    // collect the errors.
    EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*document, nullptr), Status::Ok);

    // The group does have a child here, but one of type null, so the check has to look at the
    // child's type and not just at its presence.
    auto bare = test::MakeDocument(
        {{"cntr"_cc, "_top", "_top"}, {type, "G", "_top"}, {"null"_cc, "NotABlock", "G"}});
    test::RecordingContext ctx;
    EXPECT_EQ(TQuerySpecificationServer::ValidateDocument(*bare, &ctx), Status::CorruptStructure);
    // A single error is expected, and it names the group, not the child of the wrong type.
    EXPECT_EQ(ctx.errors, std::vector<std::string>{"-512 G"}) << type.ToString();
  }
}

}  // namespace
}  // namespace velmo
