/*
 * Checks query actions by the sections they save and by the text fields they expose. An action is
 * placed in a document and saved to an image, whose sections are then compared as ordered tags and
 * as bytes; some images are altered and loaded again to stand for files with absent or older
 * sections. Text fields are addressed by an id and an index, and the same pairs serve the walks
 * and the get and set calls. The last test looks up column names in a select list.
 */
#include <gtest/gtest.h>

#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"
#include "model/actions/transaction_actions.h"
#include "tests/model/action_sections.h"

namespace velmo {
namespace {

using test::Bytes;
using Tags = std::vector<std::string>;

// Collects the pairs in the order visited. A result of 0 means that id and index now name a field,
// and any other result ends the walk. The two variables carry the place from one call to the next.
std::vector<std::pair<int32_t, int32_t>> Walk(const TQuerySpecification& action) {
  std::vector<std::pair<int32_t, int32_t>> fields;
  int32_t id = 0, index = 0;
  for (int32_t r = action.FirstTextField(id, index); r == 0; r = action.NextTextField(id, index)) {
    fields.emplace_back(id, index);
  }
  return fields;
}

using Fields = std::vector<std::pair<int32_t, int32_t>>;
// The fields that each walk below starts with, whether or not they hold text. Index 0 goes with
// fields of the action itself, while rows of criteria and values count from 1.
const Fields kBase{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
Fields operator+(Fields a, const Fields& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a new action of each class writes: its own sections first, the data source's next, the
// base's last; lists are written also when empty, texts only when not.
TEST(DatabaseActionsTest, NewActionsWriteTheirSectionsInOrder) {
  const Tags search{"tabl", "cols", "slct", "crit", "join", "ordr", "grup", "have", "totr", "rdro"};
  // The sections each of these new actions ends with. Data source and host are texts, so "dsrc"
  // and "host" appear between "htyp" and "pare" only once they are set.
  const Tags tail{"htyp", "pare", "push", "expd"};
  auto concat = [](std::initializer_list<Tags> parts) {
    Tags all;
    for (const Tags& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  EXPECT_EQ(test::Tags(test::SavedSections(std::make_unique<TSearchSpecification>())),
            concat({search, tail}));
  EXPECT_EQ(test::Tags(test::SavedSections(std::make_unique<TDeleteSpecification>())),
            concat({{"cmit"}, search, tail}));
  EXPECT_EQ(test::Tags(test::SavedSections(std::make_unique<TInsertSpecification>())),
            concat({{"valu", "cmit"}, search, tail}));
  EXPECT_EQ(test::Tags(test::SavedSections(std::make_unique<TUpdateSpecification>())),
            concat({{"valu", "cmit"}, search, tail}));
  EXPECT_EQ(test::Tags(test::SavedSections(std::make_unique<TCustomSpecification>())), tail);
  EXPECT_EQ(test::Tags(test::SavedSections(std::make_unique<TTransOpenSpecification>())),
            concat({{"ilvl", "rber"}, tail}));
  EXPECT_EQ(test::Tags(test::SavedSections(std::make_unique<TTransCloseSpecification>())),
            concat({{"eact"}, tail}));

  test::SectionList empty = test::SavedSections(std::make_unique<TInsertSpecification>());
  EXPECT_EQ(test::Section(empty, "valu"), Bytes(4).Get()) << "a count of 0";
  EXPECT_EQ(test::Section(empty, "tabl"), Bytes(4).Get());
  // The commit flag is written even though 1 is also what a file without the section gives on
  // loading.
  EXPECT_EQ(test::Section(empty, "cmit"), Bytes(4).Big(0, 1).Get());
  EXPECT_EQ(test::Section(empty, "htyp"), Bytes(4).Code(0, "dflt"_cc).Get());
}

TEST(DatabaseActionsTest, SearchFieldsAreStoredAsTheFileHasThem) {
  auto search = std::make_unique<TSearchSpecification>();
  std::vector<CText> tables{"emp", "hr.dept"};
  search->SetTables(&tables);
  // Both row limits are texts, not numbers, so a tag such as <@ARG start> can stand in place of a
  // figure.
  CText max("20"), start("<@ARG start>");
  search->SetMaxMatches(&max);
  search->SetStartRow(&start);
  search->SetCountTotalRows(1);
  search->SetDistinct(-1);
  search->SetHostType("odbc"_cc);
  search->SetDataSourceName("Shop");
  search->SetHost("shopdsn");
  // The action is handed over here, so everything has to be set before this line.
  test::SectionList sections = test::SavedSections(std::move(search));
  EXPECT_EQ(test::Tags(sections),
            (Tags{"tabl", "cols", "slct", "crit", "join", "ordr", "grup", "have", "maxm", "totr",
                  "rdro", "strr", "htyp", "dsrc", "host", "pare", "push", "expd"}));
  // A 4-byte count, then "emp" with its NUL in bytes 4 to 7 and "hr.dept" with its NUL in bytes 8
  // to 15, 16 bytes in all.
  EXPECT_EQ(test::Section(sections, "tabl"),
            Bytes(4 + 4 + 8).Big(0, 2).Text(4, "emp").Text(8, "hr.dept").Get());
  EXPECT_EQ(test::Section(sections, "maxm"), Bytes(3).Text(0, "20").Get());
  EXPECT_EQ(test::Section(sections, "strr"), Bytes(13).Text(0, "<@ARG start>").Get());
  EXPECT_EQ(test::Section(sections, "totr"), Bytes(4).Big(0, 1).Get());
  EXPECT_EQ(test::Section(sections, "rdro"), Bytes(4).Big(0, 0xffffffff).Get())
      << "the whole value is kept";
  EXPECT_EQ(test::Section(sections, "htyp"), Bytes(4).Code(0, "odbc"_cc).Get());
}

TEST(DatabaseActionsTest, DefaultsOfFilesWithoutTheirSections) {
  auto document = test::DocumentWith(std::make_unique<TDeleteSpecification>());
  std::vector<uint8_t> image = test::SaveImage(*document);
  // The same file with the commit section renamed, so that no reader knows it.
  for (size_t i = 0; i + 4 <= image.size(); ++i) {
    // The new tag is as long as the old one, so nothing in the image moves and the positions
    // stored in it stay valid.
    if (std::memcmp(image.data() + i, "cmit", 4) == 0) std::memcpy(image.data() + i, "cmiX", 4);
  }
  TQueryDocument loaded;
  ASSERT_EQ(test::LoadImage(image, loaded), Status::Ok);
  EXPECT_EQ(static_cast<TDeleteSpecification*>(test::ActionA(loaded))->GetCommit(), 1);

  TTransOpenSpecification open;
  EXPECT_EQ(open.GetIsolationLevel(), TTransOpenSpecification::kReadWriteExclusive);
  EXPECT_EQ(open.GetRollbackOnError(), 1);
  TTransCloseSpecification close;
  EXPECT_TRUE(close.IsCommit());
}

TEST(DatabaseActionsTest, TheOlderPlatformSectionDecidesCommitOrRollback) {
  for (auto [platform, commits] : {std::pair{"mac "_cc, true}, std::pair{"wnt "_cc, false}}) {
    auto close = std::make_unique<TTransCloseSpecification>();
    // Rollback is saved first, so a commit read back for "mac " can come only from the platform
    // code and not from the saved action.
    close->SetEndAction(TTransCloseSpecification::kRollback);
    std::vector<uint8_t> image = test::SaveImage(*test::DocumentWith(std::move(close)));
    // 'eact' becomes an older file's 'plat'.
    image = test::WithSection(image, "eact", Bytes(4).Code(0, platform).Get());
    for (size_t i = 0; i + 4 <= image.size(); ++i) {
      if (std::memcmp(image.data() + i, "eact", 4) == 0) std::memcpy(image.data() + i, "plat", 4);
    }
    TQueryDocument loaded;
    ASSERT_EQ(test::LoadImage(image, loaded), Status::Ok);
    auto* back = static_cast<TTransCloseSpecification*>(test::ActionA(loaded));
    EXPECT_EQ(back->IsCommit(), commits) << platform.ToString();
    CText label, detail;
    back->Describe(label, detail);
    EXPECT_STREQ(detail.GetString(), commits ? " with commit " : " with rollback ");
    EXPECT_EQ(test::Tags(test::ActionSections(test::SaveImage(loaded), "A")),
              (Tags{"eact", "htyp", "pare", "push", "expd"}))
        << "'plat' is never written";
  }
}

TEST(DatabaseActionsTest, TextFieldWalks) {
  TSearchSpecification none;
  EXPECT_EQ(Walk(none), (kBase + Fields{{150, 0}, {151, 0}}));

  TSearchSpecification two;
  CCriteriaArray criteria(2);
  two.SetCriteria(&criteria);
  // A criterion has five fields, 50 to 54. Row 1 starts at 51, as there is no earlier criterion
  // for its conjunction to join, so two criteria give 9 pairs.
  const Fields criteriaFields{{51, 1}, {52, 1}, {53, 1}, {54, 1}, {50, 2},
                              {51, 2}, {52, 2}, {53, 2}, {54, 2}};
  EXPECT_EQ(Walk(two), (kBase + criteriaFields + Fields{{150, 0}, {151, 0}}))
      << "the first criterion's conjunction is not visited";
  // Passed over in a walk does not mean absent: field 50 of row 1 exists and is a valid place to
  // continue from. Row 3 does not exist, as there are only two criteria.
  EXPECT_TRUE(two.HasTextField(50, 1));
  int32_t id = 50, index = 1;
  ASSERT_EQ(two.NextTextField(id, index), 0);
  EXPECT_EQ(std::pair(id, index), std::pair(51, 1)) << "after the passed-over field, its row";
  EXPECT_FALSE(two.HasTextField(50, 3));

  TUpdateSpecification update;
  update.SetCriteria(&criteria);
  CValueArray values(2);
  update.SetValues(&values);
  // Value fields follow the whole search walk, after 150 and 151, and go row by row: both fields
  // of row 1, then both of row 2.
  EXPECT_EQ(Walk(update), (Walk(two) + Fields{{71, 1}, {72, 1}, {71, 2}, {72, 2}}));
  TInsertSpecification insert;
  EXPECT_EQ(Walk(insert), Walk(none)) << "no values, no value fields";

  TCustomSpecification custom;
  // The three fields of a custom action take the place of 150 and 151, which belong to the search
  // action and those that share its fields.
  EXPECT_EQ(Walk(custom), (kBase + Fields{{140, 0}, {141, 0}, {142, 0}})) << "empty or not";
  EXPECT_EQ(Walk(TTransOpenSpecification()), kBase);
}

TEST(DatabaseActionsTest, TextFieldsReadAndWriteTheirRecords) {
  TUpdateSpecification update;
  CCriteriaArray criteria(1);
  update.SetCriteria(&criteria);
  CValueArray values(1);
  update.SetValues(&values);
  std::string longText(200, 'x');
  const std::pair<int32_t, const char*> fields[] = {{50, "and "}, {51, "iseq"},  {52, "<@ARG v>"},
                                                    {53, "true"}, {54, "false"}, {71, "<@ARG n>"},
                                                    {72, "true"}};
  // Row 1 is the first record, the one front() returns below. Field 50 can be set here although a
  // walk never stops at it, and the flags are passed as the texts "true" and "false".
  for (auto [id, text] : fields) ASSERT_EQ(update.SetTextField(text, id, 1), 0) << id;
  const TCriteriaRecord& criterion = update.GetCriteriaArray()->front();
  EXPECT_EQ(criterion.conjunction.View(), "and ");
  EXPECT_EQ(criterion.op.View(), "iseq");
  EXPECT_EQ(criterion.value.View(), "<@ARG v>");
  EXPECT_EQ(criterion.includeEmpty.View(), "true");
  EXPECT_EQ(criterion.quote.View(), "false");
  EXPECT_EQ(update.Values().front().value.View(), "<@ARG n>");
  EXPECT_EQ(update.Values().front().quote.View(), "true");

  // The field keeps 127 characters. Of the 200 given the rest are dropped, and the call still
  // returns 0, so a caller is not told about the cut.
  ASSERT_EQ(update.SetTextField(longText.c_str(), 52, 1), 0);
  EXPECT_EQ(update.GetCriteriaArray()->front().value.Length(), 127u) << "cut to the field";

  // A row that is not there: nothing changes and nothing stale comes back.
  CText out("stale");
  EXPECT_NE(update.SetTextField("x", 71, 2), 0);
  EXPECT_NE(update.GetTextField(out, 71, 2), 0);
  EXPECT_TRUE(out.IsEmpty());
  out = "stale";
  // Row 0 is refused like a row past the end. Rows count from 1, so turning 0 into an array
  // position would give -1.
  EXPECT_NE(update.GetTextField(out, 52, 0), 0);
  EXPECT_TRUE(out.IsEmpty());

  CText max("10");
  update.SetMaxMatches(&max);
  // Field 150 is the maximum number of matches; it belongs to the action and not to a row, hence
  // index 0.
  ASSERT_EQ(update.GetTextField(out, 150, 0), 0);
  EXPECT_STREQ(out.GetString(), "10");
}

TEST(DatabaseActionsTest, FindSelectColumn) {
  TSearchSpecification search;
  // The expected results are positions in this list counted from 1, which leaves 0 free to mean no
  // match or no single match.
  CSearchColumnArray select{
      {"Name", "emp", ""},           // 1
      {"\"Title\"", "hr.dept", ""},  // 2
      {"emp.salary", "", ""},        // 3: qualified, no table
      {"", "emp", ""},               // 4: empty, never matches
      {"id", "emp", ""},             // 5
      {"id", "dept", ""},            // 6
  };
  search.SetSelectColumns(&select);
  struct Case {
    const char *owner, *table, *column, *fullName;
    int32_t expected;
  };
  // Stored names are compared in lower case and without their quotes, but the arguments are not
  // changed: "name" finds "Name" and "title" finds "\"Title\"", while "Name" finds nothing. An
  // owner is checked against the part before the dot, so "hr" with "dept" matches "hr.dept" and
  // "sales" does not. Entry 3 has no table and is found through the full name. "id" alone fits
  // entries 5 and 6 and gives 0, until the table "dept" leaves only 6.
  const Case cases[] = {
      {nullptr, nullptr, "name", nullptr, 1},
      {nullptr, "emp", "name", nullptr, 1},
      {nullptr, "dept", "name", nullptr, 0},
      {nullptr, nullptr, "Name", nullptr, 0},  // the arguments are compared as given
      {"hr", "dept", "title", nullptr, 2},
      {"sales", "dept", "title", nullptr, 0},
      {"sales", nullptr, "title", nullptr, 2},  // the owner counts only with a table
      {nullptr, nullptr, "salary", "emp.salary", 3},
      {nullptr, nullptr, "salary", "EMP.salary", 0},
      {nullptr, nullptr, "id", nullptr, 0},  // two entries: ambiguous
      {nullptr, "dept", "id", nullptr, 6},
      {nullptr, nullptr, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    // Null arguments are part of the cases, and a null char pointer must not be streamed, so the
    // message puts the word "null" in its place.
    EXPECT_EQ(search.FindSelectColumn(c.owner, c.table, c.column, c.fullName), c.expected)
        << (c.column ? c.column : "null") << " in " << (c.table ? c.table : "null");
  }
}

}  // namespace
}  // namespace velmo
