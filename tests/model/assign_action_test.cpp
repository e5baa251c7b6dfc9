/*
 * Checks the assign action from its stored bytes to the tags it runs. Hand-written item sections
 * are loaded and written back, damaged ones must fail the load, and item arrays are turned into
 * HTML by BuildAssignTags. The last test joins the two halves: a replacement made in an item's
 * text has to reach the HTML that the action answers.
 */
#include "model/actions/assign_action.h"

#include <gtest/gtest.h>

#include "model/find/search_engine.h"
#include "model/find/text_match.h"
#include "tests/model/action_bytes.h"

namespace velmo {
namespace {

using test::ByteWriter;
using test::ReadAction;
using test::Section;
using test::Text;
using test::WrittenSections;

// An item is a 4-byte value length, the value without padding, five fixed-width fields and a
// 4-byte secure number. That makes 1032 bytes plus the value, so 1033 for the value "3".
ByteWriter& Item(ByteWriter& out, const std::string& value, const char* name, const char* scope,
                 const char* expires, const char* path, const char* domain, uint32_t secure) {
  return out.U32(static_cast<uint32_t>(value.size()))
      .Chars(value)
      .Field(name, 256)
      .Field(scope, 128)
      .Field(expires, 128)
      .Field(path, 256)
      .Field(domain, 256)
      .U32(secure);
}

// The second item starts at byte 1037, after the 4-byte count and the 1033 bytes of the first, and
// covers the empty value.
test::Bytes TwoItems() {
  ByteWriter bytes;
  bytes.U32(2);
  Item(bytes, "3", "limit", "Default", "", "/", "", 0);
  Item(bytes, "", "visits", "Cookie", "10", "/shop", "example.com", 1);
  return bytes;
}

TEST(AssignActionTest, ItemsKeepTheirLayout) {
  std::unique_ptr<TQuerySpecification> action;
  ASSERT_EQ(ReadAction("asgn"_cc, {{"agit", TwoItems()}}, action), Status::Ok);
  const TAssignItemArray& items = static_cast<TAssignSpecification&>(*action).AssignItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Text(items[0].value), "3");
  EXPECT_EQ(items[0].name.View(), "limit");
  EXPECT_EQ(items[1].scope.View(), "Cookie");
  EXPECT_EQ(items[1].expires.View(), "10");
  EXPECT_EQ(items[1].path.View(), "/shop");
  EXPECT_EQ(items[1].domain.View(), "example.com");
  EXPECT_EQ(items[1].secure, 1);
  EXPECT_TRUE(items[1].value.IsEmpty());
  EXPECT_EQ(Section(WrittenSections(*action), "agit"), TwoItems());

  // An action without items still writes the section, as a bare count of zero.
  TAssignSpecification empty;
  EXPECT_EQ(Section(WrittenSections(empty), "agit"), test::Bytes(ByteWriter().U32(0)));
}

TEST(AssignActionTest, ItemsThatTheSectionCannotHoldFailTheLoad) {
  test::Bytes whole = TwoItems();
  std::unique_ptr<TQuerySpecification> action;
  // The cuts fall inside the count (2), after the first value length but before the value (8),
  // inside the last secure number (size minus 1) and inside the second item's value length, which
  // spans bytes 1037 to 1040 (1040).
  for (size_t cut : {size_t{2}, size_t{8}, whole.size() - 1, size_t{1040}}) {
    EXPECT_EQ(
        ReadAction("asgn"_cc, {{"agit", test::Bytes(whole.begin(), whole.begin() + cut)}}, action),
        Status::BadAppFile)
        << cut;
  }
  // A value length past the section's end.
  EXPECT_EQ(ReadAction("asgn"_cc, {{"agit", ByteWriter().U32(1).U32(0xFFFFFFF0).Field("", 1028)}},
                       action),
            Status::BadAppFile);
  // Counts outside 1 to 32767 read no item.
  for (uint32_t count : {0u, 0x80000000u, 40000u}) {
    // The load succeeds with an empty list even for 40000, which has no item bytes behind it, so
    // such a count is not treated as a truncated section.
    ASSERT_EQ(ReadAction("asgn"_cc, {{"agit", ByteWriter().U32(count)}}, action), Status::Ok);
    EXPECT_TRUE(static_cast<TAssignSpecification&>(*action).AssignItems().empty());
  }
}

TEST(AssignActionTest, ResultsHTMLHoldsOneTagPerNamedItem) {
  TAssignItemArray items(5);
  items[0].name = "limit";
  items[0].value = "3";
  items[0].scope = "Default";
  items[1].name = "nameless";  // a user scope
  // Inside the quoted value, a single quote becomes <@SQ>, a double quote <@DQ>, and the line
  // break pair shrinks to a lone carriage return.
  items[1].value = "it's \"x\"\r\nline";
  items[1].scope = "User";
  items[2].scope = "Default";  // no name: no tag
  items[3].name = "visits";
  items[3].scope = "Cookie";
  // The expiry is turned from minutes into seconds for the tag: 10 gives +600. An empty expiry, as
  // in the last item, leaves the EXPIRES part out.
  items[3].expires = "10";
  items[3].path = "/";
  items[3].domain = "example.com";
  items[3].secure = 1;
  items[4].name = "plain";
  // Quotes that enclose the whole value are dropped, not encoded, so the tag holds VALUE='quoted'.
  items[4].value = "'quoted'";
  items[4].scope = "Cookie";
  items[4].path = "/shop";
  CText html;
  BuildAssignTags(items, html);
  EXPECT_EQ(Text(html),
            "<@ASSIGN 'limit' '3'>"
            "<@ASSIGN SCOPE=User NAME='nameless' VALUE='it<@SQ>s <@DQ>x<@DQ>\rline'>"
            "<@ASSIGN SCOPE=Cookie NAME='visits' VALUE=''  EXPIRES=\"<@TOGMT <@SECSTOTS <@CALC "
            "EXPR='<@TSTOSECS <@CURRENTTIMESTAMP>>+600' >> FORMAT=datetime:http>\" "
            "DOMAIN=\"example.com\"  PATH=\"/\"  SECURE=\"yes\" >"
            "<@ASSIGN SCOPE=Cookie NAME='plain' VALUE='quoted'  PATH=\"/shop\"  SECURE=\"no\" >");
}

TEST(AssignActionTest, ReplacingInAnItemRebuildsTheHTMLThatRuns) {
  std::unique_ptr<TQuerySpecification> read;
  ASSERT_EQ(ReadAction("asgn"_cc, {{"agit", TwoItems()}}, read), Status::Ok);
  auto& action = static_cast<TAssignSpecification&>(*read);
  action.SetName("Set");
  CText stale("<@ASSIGN 'limit' '3'>");
  action.SetResultsHTML(&stale);

  std::vector<std::pair<int32_t, int32_t>> fields;
  int32_t id = 0, index = 0;
  for (int32_t r = action.FirstTextField(id, index); r == 0; r = action.NextTextField(id, index)) {
    fields.emplace_back(id, index);
  }
  // Item fields come after the general ones, as 200 and 201 per item with the index counting from
  // 1. Id 3 is absent from this walk, so the HTML set above can change just by being rebuilt from
  // the items.
  EXPECT_EQ(fields, (std::vector<std::pair<int32_t, int32_t>>{
                        {1, 0}, {2, 0}, {4, 0}, {5, 0}, {200, 1}, {201, 1}, {200, 2}, {201, 2}}));

  CSearchEngine engine(CText("limit"), false, false);
  engine.SetReplaceText(CText("maximum"));
  action.SetSearchEngine(&engine);
  CActionMatch match;
  // The first find fills the match that the replace then starts from; kTextFieldEnd says the
  // replacing ran through to the last field.
  ASSERT_EQ(action.FindInTextFields(match, 0, 0, 0), 0);
  EXPECT_EQ(action.ReplaceAllInTextFields(match), kTextFieldEnd);
  CData html;
  action.GetResultsHTML(html);
  EXPECT_EQ(Text(CText(html)).substr(0, 23), "<@ASSIGN 'maximum' '3'>");

  // A name keeps up to 255 characters; a missing item reads as an empty text.
  std::string longName(300, 'n');
  ASSERT_EQ(action.SetTextField(longName.c_str(), 200, 2), 0);
  CText out("previous");
  // The text "previous" must be gone afterwards, on success as well as for the missing item below.
  ASSERT_EQ(action.GetTextField(out, 200, 2), 0);
  EXPECT_EQ(out.GetCharCount(), 255u);
  EXPECT_NE(action.GetTextField(out, 201, 3), 0);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_NE(action.SetTextField("x", 200, 3), 0);
  // The failed write to index 3 must not have added an item.
  EXPECT_EQ(action.AssignItems().size(), 2u);

  // A clone is a deep copy of the items.
  std::unique_ptr<TQuerySpecification> copy = action.Clone();
  action.GetAssignItems()->clear();
  EXPECT_EQ(static_cast<TAssignSpecification&>(*copy).AssignItems().size(), 2u);
}

}  // namespace
}  // namespace velmo
