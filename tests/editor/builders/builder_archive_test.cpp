/*
 * Checks that the builder models survive being stored. The round trips fill a model with telling
 * values, save it, load the bytes into a fresh model and compare both a second save and chosen
 * fields; shortened bytes must be refused. The other tests feed in data laid out as older schemas
 * had it, and check what the current code makes of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/builders/record_builder.h"
#include "editor/builders/search_builder.h"
#include "editor/common/archive.h"
#include "editor/common/join_info.h"

namespace velmo {
namespace {

// Makes one column that the user fills in, with many of its properties set, and one with a fixed
// value, so that both kinds go through the archive.
CRecordBuilderModel RecordBuilder() {
  CRecordBuilderModel builder;
  builder.Definition().SetTypeCode("odbc"_cc);
  builder.Definition().SetText(DSText::kHost, "shop");
  builder.Definition().SetText(DSText::kPassword, "pw");
  builder.Form().SetHeaderHTML("<H1>New</H1>");
  builder.Form().SetResponseHTML("<@COLUMN \"name\">");
  builder.Form().ButtonTitles().SetResetTitle("Clear");
  auto column = std::make_unique<CNRFormColumnInfo>();
  column->SetName("city");
  column->SetOwner("dbo");
  column->SetTable("people");
  column->SetDataType(static_cast<int32_t>("vcha"_cc.Value()));
  column->SetSize(30);
  column->SetRequired(1);
  column->SetFieldType(kFieldRadios);
  column->SetTitle("City");
  column->GetTextOptions().SetRows(2);
  column->GetTextOptions().default_text = "Boston";
  column->GetCheckboxValues().checked_value = "Y";
  // The arguments are the title shown, the value and the selected flag; the round trip reads back
  // "NY" and 1.
  column->GetValueList().AppendObject(std::make_unique<CFieldValue>("New York", "NY", 1));
  builder.Form().GetColumns().AppendObject(std::move(column));
  auto fixed = std::make_unique<CNRFormColumnInfo>();
  fixed->SetName("joined");
  fixed->SetUserEnters(0);
  fixed->SetValueSource(kValueDate);
  builder.Form().GetColumns().AppendObject(std::move(fixed));
  return builder;
}

TEST(BuilderArchiveTest, RecordBuilderRoundTrips) {
  CRecordBuilderModel builder = RecordBuilder();
  const std::string bytes = builder.Save();
  ASSERT_GE(bytes.size(), 2u);
  // The schema is a 16-bit number, low byte first: 10 00 is 16. The length has to be given because
  // the literal holds a zero byte, at which the string would otherwise end.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x10\0", 2));  // the schema

  CRecordBuilderModel back;
  ASSERT_TRUE(back.Load(bytes));
  // Equal bytes show that what was written was also read back. A property that Save leaves out
  // would go unnoticed here, hence the checks of single fields below.
  EXPECT_EQ(back.Save(), bytes);
  EXPECT_EQ(back.Definition().GetPassword(), "pw");
  EXPECT_EQ(back.Form().GetHeaderHTML(), "<H1>New</H1>");
  EXPECT_EQ(back.Form().ButtonTitles().GetResetTitle(), "Clear");
  const std::vector<CNRFormColumnInfo*> columns = back.Form().Columns();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0]->GetQualifiedTable(), "dbo.people");
  EXPECT_EQ(columns[0]->GetTextOptions().default_text, "Boston");
  EXPECT_EQ(columns[0]->GetTextOptions().GetRows(), 2);
  ASSERT_EQ(columns[0]->GetValueList().GetCount(), 1u);
  const auto* item = dynamic_cast<const CFieldValue*>(columns[0]->GetValueList().GetObjectAt(0));
  EXPECT_EQ(item->value, "NY");
  EXPECT_EQ(item->selected, 1);
  EXPECT_EQ(columns[1]->GetValueSource(), kValueDate);

  // Cut anywhere, the archive is refused.
  for (size_t cut : {size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
    // A new model for each cut, so nothing is left over from the one before. The cuts leave half
    // of the schema number, half of the archive, and everything but its last byte.
    CRecordBuilderModel damaged;
    EXPECT_FALSE(damaged.Load(bytes.substr(0, cut))) << cut;
  }
}

TEST(BuilderArchiveTest, SearchBuilderRoundTrips) {
  TSearchBuilderModel builder;
  builder.Tables() = {"dbo.customers", "dbo.orders"};
  auto join = std::make_unique<CJoinInfo>();
  join->table1 = "dbo.customers";
  join->column1 = "id";
  join->table2 = "dbo.orders";
  join->column2 = "cust_id";
  builder.Joins().AppendObject(std::move(join));
  auto name = std::make_unique<TColumnInfo>("customers", "name", 40, "vcha"_cc, 0);
  name->owner = "dbo";
  builder.Search().AddColumn(std::move(name));
  // AddColumn returns the key by which SetSort refers to the column, so the columns must be added
  // before they are sorted.
  const int32_t item = builder.Records().AddColumn(
      std::make_unique<TColumnInfo>("orders", "item", 20, "vcha"_cc, 0));
  const int32_t id =
      builder.Records().AddColumn(std::make_unique<TColumnInfo>("orders", "id", 4, "long"_cc, 1));
  // Sorted by `id` first although `item` was added first: the check of sort[0] then shows that the
  // sort order is stored by itself and does not follow the columns.
  builder.Records().SetSort(id, 2);
  builder.Records().SetSort(item, 1);
  builder.Records().max_matches = 25;
  builder.Records().show_multiple_pages = 1;
  auto city = std::make_unique<TColumnInfo>("customers", "city", 30, "vcha"_cc, 0);
  city->allow_update = 1;
  builder.Details().AddColumn(std::move(city));
  builder.Details().allow_delete = 1;
  builder.Details().delete_table = "dbo.orders";
  // The descriptor ends in two carriage returns, that is, in empty parts; they have to come back
  // too.
  builder.Search().criteria_elements[7] = {{0, "a", "Edit Box:x\ry\r\r", "c", 1}, "swth"_cc, 0, 0};

  const std::string bytes = builder.Save();
  TSearchBuilderModel back;
  ASSERT_TRUE(back.Load(bytes));
  EXPECT_EQ(back.Save(), bytes);
  EXPECT_EQ(back.Tables(), builder.Tables());
  ASSERT_EQ(back.Joins().GetCount(), 1u);
  EXPECT_EQ(back.Search().Columns().front()->GetQualifiedTable(), "dbo.customers");
  ASSERT_EQ(back.Records().sort.size(), 2u);
  EXPECT_EQ(back.Records().sort[0].key, id);
  EXPECT_EQ(back.Records().sort[0].direction, 2);
  EXPECT_EQ(back.Records().show_multiple_pages, 1);
  EXPECT_EQ(back.Records().max_matches, 25);
  EXPECT_EQ(back.Details().Columns().front()->allow_update, 1);
  EXPECT_EQ(back.Details().delete_table, "dbo.orders");
  // The test adds no buttons itself, so these two are the ones the model brings along.
  ASSERT_EQ(back.Search().buttons.size(), 2u);
  EXPECT_EQ(back.Search().buttons[1].type, THtmlButton::kReset);
  EXPECT_EQ(back.Search().criteria_elements.at(7).descriptor, "Edit Box:x\ry\r\r");

  std::string damaged = bytes;
  damaged.resize(bytes.size() - 3);
  TSearchBuilderModel refused;
  EXPECT_FALSE(refused.Load(damaged));
}

TEST(BuilderArchiveTest, OlderColumnsHaveNoOwner) {
  // Schema 11: name, length, type, title, table, two reserved texts, key, three reserved, update.
  CArchive old;
  old.WriteString("name");
  old.WriteInt32(40);
  old.WriteInt32("vcha"_cc.Value());
  old.WriteString("Name");
  old.WriteString("people");
  old.WriteString("");
  old.WriteString("");
  // The two ones, key and update, stand around three zeros, so reading a field too few or too many
  // between them would turn up a zero in `allow_update`.
  old.WriteInt32(1);
  for (int i = 0; i < 3; ++i) old.WriteInt32(0);
  old.WriteInt32(1);
  CArchive in(old.Bytes());
  // These bytes hold a bare column without a schema number in front, so the reader must be told
  // the layout before Serialize runs.
  in.SetSchema(11);
  TColumnInfo column;
  Serialize(in, column);
  ASSERT_TRUE(in.Ok());
  // Ok tells that the reads succeeded; AtEnd also shows that no field of the old layout was left
  // unread.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(column.table, "people");
  EXPECT_EQ(column.owner, "");
  EXPECT_EQ(column.key, 1);
  EXPECT_EQ(column.allow_update, 1);
}

TEST(BuilderArchiveTest, DisplayDescriptorsOfOlderArchivesAreConverted) {
  struct Case {
    uint16_t schema;
    const char* in;
    const char* out;
  };
  // In the new form, three carriage returns part the text after the colon, and newlines part the
  // items of a list. So "20;a,b" becomes 20, then a and b, then two empty parts. List Box items go
  // into the third part and a Check Box's text after ';' into the last. In schema 14 an unknown
  // kind is emptied, but text without a colon stays. Schema 15 just has its missing carriage
  // returns added, so a complete descriptor doesn't change.
  for (const Case& c : {
           Case{14, "Edit Box:20;a,b", "Edit Box:20\ra\nb\r\r"},
           Case{14, "List Box :1;x,y", "List Box:1\r\rx\ny\r"},
           Case{14, "Check Box:ASb2,rest;on", "Check Box:A,C=2\r\r\ron"},
           Case{14, "Other:1;2", ""},
           Case{14, "no colon", "no colon"},
           Case{15, "Edit Box:20\ra", "Edit Box:20\ra\r\r"},
           Case{15, "Edit Box:20\ra\r\r", "Edit Box:20\ra\r\r"},
       }) {
    // A copy, because the conversion rewrites the string in place.
    std::string descriptor = c.in;
    ConvertDisplayDescriptor(descriptor, c.schema);
    EXPECT_EQ(descriptor, c.out) << c.in;
  }
}

}  // namespace
}  // namespace velmo
