/*
 * Checks how a single action writes its fields as tagged sections, reads them back, copies itself
 * and walks its text fields, and how nodes link and free themselves. WriteAction and ReadAction
 * form a round trip: the first returns the image with the head and the section map, the second
 * feeds image and head to another action. AssignmentsOnly builds an image by hand, so that record
 * sizes and false counts can be tried which the writer would not produce. The node tests work
 * without actions.
 */
#include "model/query_specification.h"

#include <gtest/gtest.h>

#include "model/actions/structural_actions.h"
#include "tests/model/model_fixture.h"

namespace velmo {
namespace {

std::string Text(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

// Writes one action into an image and reads it back through its head, as the document does.
struct Written {
  std::vector<uint8_t> image;
  TQueryHead head;
  TQuerySectionList sections;
};

Written WriteAction(const TQuerySpecification& action) {
  TDataFile file;
  file.OpenImage();
  int32_t position = 0;
  Written written;
  EXPECT_EQ(action.Write(file, position, written.head), Status::Ok);
  // The bytes are copied because the file object ends with this function.
  written.image.assign(file.Bytes().begin(), file.Bytes().end());
  TDataFile reader(written.image);
  EXPECT_EQ(
      ReadSectionMap(reader, written.head.mapOffset, written.head.sectionCount, written.sections),
      Status::Ok);
  return written;
}

Status ReadAction(const std::vector<uint8_t>& image, TQueryHead head, TQuerySpecification& action) {
  TDataFile reader(image);
  // The name is kept in the head and not in a section, so it has to be set before the sections are
  // read.
  action.SetName(head.name);
  return action.Read(reader, head);
}

// Tags and sizes in file order, so one comparison checks which sections exist, how long they are
// and how they are ordered.
std::vector<std::pair<std::string, int32_t>> Layout(const TQuerySectionList& sections) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (const TQuerySection& s : sections) out.emplace_back(s.tag.ToString(), s.size);
  return out;
}

TEST(QuerySpecificationTest, AnEmptyActionWritesOnlyItsFlags) {
  TQuerySpecification action;
  Written written = WriteAction(action);
  EXPECT_EQ(Layout(written.sections),
            (std::vector<std::pair<std::string, int32_t>>{{"push", 4}, {"expd", 4}}));
  // The two flags take 8 bytes, then come the map's 4 leading bytes and two entries of 12, which
  // makes 36. The head is returned separately and is not part of the image.
  EXPECT_EQ(written.image.size(), 8u + 4 + 2 * 12);
  EXPECT_EQ(written.head.version, kFileVersion);
  EXPECT_EQ(written.head.type, "null"_cc);
}

TEST(QuerySpecificationTest, EveryBaseFieldSurvivesWriteAndRead) {
  TQuerySpecification action;
  action.SetName("Results1");
  action.SetParentName("_top");
  // The result text has 12 characters, the carriage return included. With the closing NUL its
  // section takes 13 bytes.
  CText html("<p>rows</p>\r"), none("none"), error("error");
  action.SetResultsHTML(&html);
  action.SetNoResultsHTML(&none);
  action.SetErrorHTML(&error);
  action.SetComment("a comment");
  action.SetPush(true);
  action.SetExpanded(true);
  // The lengths are chosen to go past the limits: a value of 300 does not fit the short record,
  // and a name of 40 does not fit the 32-byte name field.
  CGlobalAssignmentArray assignments{{CText("v1"), CText(std::string(300, 'x').c_str())},
                                     {CText(std::string(40, 'n').c_str()), CText()}};
  action.SetAssignments(&assignments);

  Written written = WriteAction(action);
  EXPECT_EQ(Layout(written.sections),
            (std::vector<std::pair<std::string, int32_t>>{{"pare", 5},
                                                          {"none", 5},
                                                          {"rslt", 13},
                                                          {"err ", 6},
                                                          {"assx", 4 + 2 * 1056},
                                                          {"assn", 4 + 2 * 288},
                                                          {"cmnt", 10},
                                                          {"push", 4},
                                                          {"expd", 4}}));
  TQuerySpecification back;
  ASSERT_EQ(ReadAction(written.image, written.head, back), Status::Ok);
  EXPECT_EQ(Text(back.Name()), "Results1");
  EXPECT_EQ(Text(back.ParentName()), "_top");
  CData out;
  back.GetResultsHTML(out);
  // The stored NUL counts as part of the data, hence 13 bytes and not 12.
  EXPECT_TRUE(out.EqualsBytes("<p>rows</p>\r", 13));
  EXPECT_TRUE(back.GetPush());
  EXPECT_TRUE(back.GetExpanded());
  ASSERT_EQ(back.GetAssignments().size(), 2u) << "'assn' does not add to 'assx'";
  // A short record has 256 bytes for the value and could not give back 300 characters, so the
  // values must come from the long section.
  EXPECT_EQ(back.GetAssignments()[0].value.GetCharCount(), 300u);
  // The 32-byte name field keeps one byte for the NUL, so 31 of the 40 characters remain.
  EXPECT_EQ(back.GetAssignments()[1].name.GetCharCount(), 31u);
  EXPECT_GT(back.GetMemorySize(), static_cast<int32_t>(sizeof(TQuerySpecification)));
}

// An image holding one assignment section alone, as older writers left them.
std::vector<uint8_t> AssignmentsOnly(FourCC tag, int32_t record, int32_t count, TQueryHead& head) {
  // The section holds two records whatever the count says, so a caller can claim more than there
  // are. The zero fill also ends the one-letter names.
  std::vector<uint8_t> section(4 + static_cast<size_t>(record) * 2, 0);
  StoreUInt32(section.data(), static_cast<uint32_t>(count), Endian::Big);
  for (int i = 0; i < 2; ++i) {
    uint8_t* at = section.data() + 4 + i * record;
    at[0] = static_cast<uint8_t>('a' + i);
    // The value starts at byte 32 and the last byte of the record stays zero. In a record of 288
    // bytes, 255 letters fill bytes 32 to 286.
    std::memset(at + 32, 'v', static_cast<size_t>(record - 33));  // a value filling its field
  }
  TDataFile file;
  file.OpenImage();
  EXPECT_EQ(file.WriteBytes(tag, 0, static_cast<int32_t>(section.size()), section.data()),
            Status::Ok);
  int32_t position = static_cast<int32_t>(section.size());
  // The map follows directly behind the section, and the head must name the place where it starts.
  head.mapOffset = position;
  head.sectionCount = 1;
  EXPECT_EQ(WriteSectionMap(file, {{tag, 0, static_cast<int32_t>(section.size())}}, position),
            Status::Ok);
  return {file.Bytes().begin(), file.Bytes().end()};
}

// The tag 'assn' stands for records of 288 or of 1056 bytes, and only the version in the head
// tells which. A wrong choice would look for the second record, named "b", in the wrong place.
TEST(QuerySpecificationTest, ShortAssignmentRecordsDependOnTheVersion) {
  struct Case {
    uint32_t version;
    int32_t record;
  };
  for (Case c :
       {Case{kOldFileVersion, 288}, Case{kFileVersion, 288}, Case{kLongAssignFileVersion, 1056}}) {
    TQueryHead head;
    head.version = c.version;
    std::vector<uint8_t> image = AssignmentsOnly("assn"_cc, c.record, 2, head);
    TQuerySpecification action;
    ASSERT_EQ(ReadAction(image, head, action), Status::Ok);
    ASSERT_EQ(action.GetAssignments().size(), 2u);
    EXPECT_EQ(Text(action.GetAssignments()[1].name), "b");
    // The full value is read: 288 - 33 = 255 characters from a short record and 1056 - 33 = 1023
    // from a long one.
    EXPECT_EQ(action.GetAssignments()[1].value.GetCharCount(),
              static_cast<uint32_t>(c.record - 33));
  }
}

TEST(QuerySpecificationTest, DamagedSectionsFailTheAction) {
  TQueryHead head;
  head.version = kFileVersion;
  // A count that the section cannot hold, and a huge one with its records missing.
  for (int32_t count : {3, 0x7FFFFFFF}) {
    std::vector<uint8_t> image = AssignmentsOnly("assx"_cc, 1056, count, head);
    TQuerySpecification action;
    EXPECT_NE(ReadAction(image, head, action), Status::Ok) << count;
    // A refused section must not leave part of its records in the action.
    EXPECT_TRUE(action.GetAssignments().empty());
  }
  // A map that does not lie inside the file, or holds more entries than the head says.
  std::vector<uint8_t> image = AssignmentsOnly("assx"_cc, 1056, 2, head);
  for (auto [offset, count] :
       {std::pair{head.mapOffset + 4, 1}, std::pair{head.mapOffset, 0}, std::pair{-8, 1}}) {
    TQueryHead bad = head;
    bad.mapOffset = offset;
    bad.sectionCount = count;
    TQuerySpecification action;
    EXPECT_EQ(ReadAction(image, bad, action), Status::BadAppFile) << offset << " " << count;
  }
}

TEST(QuerySpecificationTest, UnknownSectionsAreSkipped) {
  TDataFile file;
  file.OpenImage();
  int32_t size = 0;
  ASSERT_EQ(file.WriteText("zzzz"_cc, 0, size, CText("later"), true), Status::Ok);
  int32_t position = size;
  // Both entries point to the same bytes, so the text can reach the comment only through 'cmnt',
  // after the unknown tag was passed over.
  TQuerySectionList list{{"zzzz"_cc, 0, size}, {"cmnt"_cc, 0, size}};
  TQueryHead head;
  head.version = kFileVersion;
  head.mapOffset = position;
  head.sectionCount = 2;
  ASSERT_EQ(WriteSectionMap(file, list, position), Status::Ok);
  TQuerySpecification action;
  ASSERT_EQ(ReadAction({file.Bytes().begin(), file.Bytes().end()}, head, action), Status::Ok);
  CText comment;
  action.GetComment(comment);
  EXPECT_EQ(Text(comment), "later");
}

TEST(QuerySpecificationTest, NamesAreCutToWhatTheHeadHolds) {
  TQuerySpecification action;
  // The cut happens in the setter, so the name in memory already equals the one a later load will
  // give.
  action.SetName(CText(std::string(40, 'a').c_str()));
  action.SetParentName(CText(std::string(40, 'p').c_str()));
  EXPECT_EQ(action.Name().GetCharCount(), kMaxActionName);
  EXPECT_EQ(action.ParentName().GetCharCount(), kMaxActionName);
  Written written = WriteAction(action);
  EXPECT_EQ(written.head.name.GetCharCount(), kMaxActionName);
}

TEST(QuerySpecificationTest, CloneIsACompleteDetachedCopy) {
  TBreakSpecification action;
  action.SetName("Leave");
  action.SetLabel("Outer");
  action.SetComment("why");
  CGlobalAssignmentArray assignments{{CText("n"), CText("v")}};
  action.SetAssignments(&assignments);
  TQueryNode node(&action);
  // The original is given a node so that the null check on the copy shows that the link was not
  // taken over.
  action.SetNode(&node);

  std::unique_ptr<TQuerySpecification> copy = action.Clone();
  ASSERT_NE(dynamic_cast<TBreakSpecification*>(copy.get()), nullptr);
  EXPECT_EQ(copy->GetNode(), nullptr);
  // Equal images compare all written sections at once, without a check for each field.
  EXPECT_EQ(WriteAction(*copy).image, WriteAction(action).image);
  // The copy's assignments are its own.
  CGlobalAssignmentArray other{{CText("x"), CText("y")}};
  // Changing the copy must not reach the original, which would happen if they shared one array.
  copy->SetAssignments(&other);
  EXPECT_EQ(Text(action.GetAssignments()[0].name), "n");
}

TEST(QuerySpecificationTest, CommonFieldsCopyIntoAnotherClass) {
  TQuerySpecification action;
  action.SetName("Plain");
  action.SetComment("kept");
  action.SetPush(true);
  TGroupSpecification group;
  action.CopyCommonFields(group);
  // The type belongs to the target's class and is not among the copied fields.
  EXPECT_EQ(group.GetType(), "grop"_cc);
  EXPECT_EQ(Text(group.Name()), "Plain");
  EXPECT_TRUE(group.GetPush());
}

// The walk as (id, index) pairs from the first field to the end.
std::vector<std::pair<int32_t, int32_t>> Walk(const TQuerySpecification& action) {
  std::vector<std::pair<int32_t, int32_t>> walk;
  int32_t id = 0, index = 0;
  for (int32_t result = action.FirstTextField(id, index); result == 0;
       result = action.NextTextField(id, index)) {
    walk.emplace_back(id, index);
  }
  return walk;
}

TEST(QuerySpecificationTest, TextFieldsWalkTheBaseTexts) {
  TQuerySpecification action;
  EXPECT_EQ(Walk(action),
            (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
  const struct {
    int32_t id, result, nextId;
  } cases[] = {{0, 0, 2},
               {1, 0, 2},
               {4, 0, 5},
               {5, kTextFieldEnd, 5},
               {6, kNoSuchTextField, 6},
               {-1, kNoSuchTextField, -1}};
  for (auto c : cases) {
    int32_t id = c.id, index = 0;
    EXPECT_EQ(action.NextTextField(id, index), c.result) << c.id;
    EXPECT_EQ(id, c.nextId) << c.id;
  }
  EXPECT_TRUE(action.HasTextField(5, 0));
  EXPECT_FALSE(action.HasTextField(6, 0));
}

TEST(QuerySpecificationTest, TextFieldsGetAndSet) {
  TQuerySpecification action;
  // Field 1 is the name, and setting it this way must apply the same cut as SetName.
  ASSERT_EQ(action.SetTextField(CText(std::string(40, 'n').c_str()), 1, 0), 0);
  EXPECT_EQ(action.Name().GetCharCount(), kMaxActionName);
  ASSERT_EQ(action.SetTextField("html", 3, 0), 0);
  CText out("stale");
  ASSERT_EQ(action.GetTextField(out, 3, 0), 0);
  EXPECT_EQ(Text(out), "html");
  EXPECT_EQ(action.GetTextField(out, 9, 0), kNoSuchTextField);
  EXPECT_TRUE(out.IsEmpty()) << "no stale text from an earlier field";
  EXPECT_EQ(action.SetTextField("x", 9, 0), kNoSuchTextField);
}

TEST(QueryNodeTest, DetachingAMiddleChildRelinksItsSiblings) {
  // The order of declaration matters. The nodes are destroyed in reverse and each leaves its
  // parent's list, so the parent has no child left on the stack that it would try to delete.
  TQueryNode parent, a, b, c;
  parent.AppendChild(&a);
  parent.AppendChild(&b);
  parent.AppendChild(&c);
  EXPECT_EQ(a.NextInSubtree(&parent), &b);
  {
    TQueryNode middle;
    b.AppendChild(&middle);
    EXPECT_EQ(b.NextInSubtree(&parent), &middle);
    // The walk goes to the first child, then to the next sibling, then up to the nearest parent
    // that has one. From "middle" it climbs to b and goes on to c.
    EXPECT_EQ(middle.NextInSubtree(&parent), &c);
  }  // a deleted node leaves its parent's list
  EXPECT_EQ(b.firstChild, nullptr);
  b.Detach();
  EXPECT_EQ(parent.firstChild, &a);
  EXPECT_EQ(a.nextSibling, &c);
  EXPECT_TRUE(b.IsRoot());
  // The walk ends with null at the last node and does not leave the subtree it was given.
  EXPECT_EQ(c.NextInSubtree(&parent), nullptr);
  EXPECT_EQ(parent.NextInSubtree(&parent), &a);
}

// The sibling lies on the stack, so deleting the top node must stay inside its own subtree.
TEST(QueryNodeTest, DeletingANodeFreesItsWholeSubtreeWithoutRecursion) {
  TQueryNode parent, sibling;
  auto* top = new TQueryNode;
  parent.AppendChild(top);
  parent.AppendChild(&sibling);
  TQueryNode* last = top;
  for (int i = 0; i < 100000; ++i) {
    auto* node = new TQueryNode;
    last->AppendChild(node);
    last = node;
  }
  // The chain ends in a fork, so freeing must handle siblings as well as depth. Together 100003
  // nodes go: the top, the 100000 below it and these two.
  last->AppendChild(new TQueryNode);
  last->AppendChild(new TQueryNode);
  delete top;  // the leak checker of the sanitizer build sees any node left behind
  EXPECT_EQ(parent.firstChild, &sibling);
}

}  // namespace
}  // namespace velmo
