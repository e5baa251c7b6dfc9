/*
 * Feeds condition and loop actions hand-built byte sections and checks what they hold and what
 * they write back. ReadAction makes an action from tagged sections, and WrittenSections returns
 * the tags and bytes that the action saves, so both directions of the format are compared with
 * literal layouts. Walk steps through the searchable text fields by id and index, which pins down
 * the order in which an action offers them.
 */
#include "model/actions/condition_actions.h"

#include <gtest/gtest.h>

#include "model/actions/loop_actions.h"
#include "tests/model/action_bytes.h"

namespace velmo {
namespace {

using test::ByteWriter;
using test::ReadAction;
using test::Section;
using test::Text;
using test::WrittenSections;

// One stored condition row: four fields of 128 bytes, 512 in all, with no count of its own. The
// caller puts the row count in front.
test::Bytes Row(const char* conjunction, const char* left, const char* op, const char* right) {
  return ByteWriter().Field(conjunction, 128).Field(left, 128).Field(op, 128).Field(right, 128);
}

std::vector<std::pair<int32_t, int32_t>> Walk(const TQuerySpecification& action) {
  std::vector<std::pair<int32_t, int32_t>> fields;
  int32_t id = 0, index = 0;
  // Both calls overwrite id and index, and NextTextField continues from the pair it is given, so
  // the two variables are the only cursor. A result other than 0 ends the walk.
  for (int32_t r = action.FirstTextField(id, index); r == 0; r = action.NextTextField(id, index)) {
    fields.emplace_back(id, index);
  }
  return fields;
}

TEST(ConditionActionsTest, ConditionRowsAndExpressionsKeepTheirLayout) {
  test::Bytes rows = ByteWriter().U32(2);
  test::Bytes first = Row("", "<@VAR a>", "iseq", "1"), second = Row("or  ", "b", "iemp", "");
  rows.insert(rows.end(), first.begin(), first.end());
  rows.insert(rows.end(), second.begin(), second.end());
  // The first two types share their section tags while the third has its own pair; the row bytes
  // are the same for all three.
  for (auto [type, text, items] :
       {std::tuple{"if  "_cc, "ifex", "ieei"}, std::tuple{"elif"_cc, "ifex", "ieei"},
        std::tuple{"whil"_cc, "lexp", "weit"}}) {
    std::unique_ptr<TQuerySpecification> action;
    ASSERT_EQ(ReadAction(type, {{text, ByteWriter().CString("x = 1")}, {items, rows}}, action),
              Status::Ok);
    test::StoredSections written = WrittenSections(*action);
    EXPECT_EQ(written[0].first, text);
    EXPECT_EQ(Section(written, items), rows);
    // Ids 1 to 5 come from the base. Rows count from 1 and use ids 40 to 43, and the expression
    // comes last as 45 with index 0. The first row offers no 40, whereas the empty right side of
    // the second row is still listed as 43.
    EXPECT_EQ(Walk(*action), (std::vector<std::pair<int32_t, int32_t>>{{1, 0},
                                                                       {2, 0},
                                                                       {3, 0},
                                                                       {4, 0},
                                                                       {5, 0},
                                                                       {41, 1},
                                                                       {42, 1},
                                                                       {43, 1},
                                                                       {40, 2},
                                                                       {41, 2},
                                                                       {42, 2},
                                                                       {43, 2},
                                                                       {45, 0}}));
    CText out("stale");
    EXPECT_EQ(action->GetTextField(out, 40, 2), 0);
    EXPECT_EQ(Text(out), "or  ");
    // Index 3 is one past the two rows. The failed lookup must also clear the output, which still
    // holds the text of the previous call.
    EXPECT_EQ(action->GetTextField(out, 41, 3), kNoSuchTextField);
    EXPECT_TRUE(out.IsEmpty());
    ASSERT_EQ(action->SetTextField(std::string(200, 'x').c_str(), 41, 1), 0);
    EXPECT_EQ(action->GetTextField(out, 41, 1), 0);
    // A field of 128 bytes keeps 127 characters and the terminator, so 200 characters are cut to
    // 127.
    EXPECT_EQ(out.GetCharCount(), 127u);
  }

  // Without rows or text only the base fields are searched; the row section is always written.
  TIfSpecification empty;
  EXPECT_EQ(Walk(empty).size(), 5u);
  EXPECT_EQ(Section(WrittenSections(empty), "ieei"), test::Bytes(ByteWriter().U32(0)));
  empty.SetExpression("1");
  EXPECT_EQ(Walk(empty).back(), (std::pair<int32_t, int32_t>{45, 0}));
}

TEST(ConditionActionsTest, RowsOfAnotherSizeAndDamagedCountsAreHandled) {
  std::unique_ptr<TQuerySpecification> action;
  // A shorter row fills the record as far as it goes.
  ASSERT_EQ(ReadAction("whil"_cc,
                       {{"weit", ByteWriter().U32(1).Field("and ", 128).Field("v", 128)}}, action),
            Status::Ok);
  // The row above has 256 of the 512 bytes: conjunction and left are filled, op and right stay
  // empty.
  TExpressionInfoArray rows;
  static_cast<TWhileSpecification&>(*action).GetExpressions(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].left.View(), "v");
  EXPECT_TRUE(rows[0].op.IsEmpty());
  // A count that the section cannot hold fails the load.
  EXPECT_EQ(ReadAction("if  "_cc, {{"ieei", ByteWriter().U32(0x7FFFFFFF).Field("", 512)}}, action),
            Status::BadAppFile);
}

TEST(ConditionActionsTest, ForSectionsInTheirOrder) {
  std::unique_ptr<TQuerySpecification> action;
  // The sections arrive in another order than the one they are written in, so loading must go by
  // tag and not by position.
  ASSERT_EQ(ReadAction("forl"_cc,
                       {{"lvar", ByteWriter().CString("i")},
                        {"lend", ByteWriter().CString("<@VAR n>")},
                        {"lsgn", ByteWriter().U32(0xFFFFFFFF)},
                        {"lsta", ByteWriter().CString("10")},
                        {"linc", ByteWriter().CString("2")}},
                       action),
            Status::Ok);
  auto& loop = static_cast<TForSpecification&>(*action);
  // The direction is stored as 32 bits, and 0xFFFFFFFF reads back as -1.
  EXPECT_EQ(loop.GetDirection(), -1);
  std::vector<std::string> tags;
  for (const auto& [tag, bytes] : WrittenSections(loop)) tags.push_back(tag);
  // The last two tags were not in the input; the action writes them anyway.
  EXPECT_EQ(tags,
            (std::vector<std::string>{"lsta", "lsgn", "linc", "lend", "lvar", "push", "expd"}));
  EXPECT_EQ(Section(WrittenSections(loop), "lsgn"), test::Bytes(ByteWriter().U32(0xFFFFFFFF)));
  EXPECT_EQ(Walk(loop),
            (std::vector<std::pair<int32_t, int32_t>>{
                {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {160, 0}, {161, 0}, {162, 0}, {163, 0}}));
  CText out;
  EXPECT_EQ(loop.GetTextField(out, 162, 0), 0);
  EXPECT_EQ(Text(out), "<@VAR n>");
  // A new loop counts up; a For without variable writes none.
  TForSpecification made;
  EXPECT_EQ(made.GetDirection(), 1);
  EXPECT_EQ(WrittenSections(made).size(), 3u);  // lsgn, push, expd
}

}  // namespace
}  // namespace velmo
