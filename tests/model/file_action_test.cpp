/*
 * Checks how file actions are stored, cloned and searched. The mode decides which text fields a
 * search visits and whether the variable field does anything, so the tests go through the modes
 * one by one. Stored bytes are compared with sections built by hand, then read back into a new
 * action.
 */
#include "model/actions/file_action.h"

#include <gtest/gtest.h>

#include "tests/model/action_bytes.h"

namespace velmo {
namespace {

using test::ByteWriter;
using test::ReadAction;
using test::Text;
using test::WrittenSections;

// Each variable entry gets a 'vbls' section of its own, in the order added. The empty entry is not
// written, so three entries added come back as two. The mode is stored as the character's number,
// 119 for 'w'.
TEST(FileActionTest, SectionsHoldOneEntryEachAndTheModeAsANumber) {
  TFileQuerySpecification action;
  action.SetFileName("<@TMPFILENAME>");
  action.SetMode('w');
  for (const char* entry : {"first", "", "third"}) action.AddVariable(CText(entry));
  action.SetContent("data");
  action.SetFileNameVariable("path");
  action.SetMacFileType("TEXT");
  action.SetMacCreator("ttxt");
  test::StoredSections written = WrittenSections(action);
  EXPECT_EQ(written, (test::StoredSections{{"flnm", ByteWriter().CString("<@TMPFILENAME>")},
                                           {"flmd", ByteWriter().U32(119)},
                                           {"vbls", ByteWriter().CString("first")},
                                           {"vbls", ByteWriter().CString("third")},
                                           {"acsg", ByteWriter().CString("data")},
                                           {"fnvr", ByteWriter().CString("path")},
                                           {"mctp", ByteWriter().CString("TEXT")},
                                           {"mccr", ByteWriter().CString("ttxt")},
                                           {"push", ByteWriter().U32(0)},
                                           {"expd", ByteWriter().U32(0)}}));

  std::unique_ptr<TQuerySpecification> back;
  ASSERT_EQ(ReadAction("flvt"_cc, written, back), Status::Ok);
  auto& read = static_cast<TFileQuerySpecification&>(*back);
  EXPECT_EQ(read.GetMode(), 'w');
  ASSERT_EQ(read.GetVariableCount(), 2);
  EXPECT_EQ(Text(*read.GetVariable(0)), "first");
  EXPECT_EQ(Text(*read.GetVariable(1)), "third");
  // An index past the end gives null.
  EXPECT_EQ(read.GetVariable(2), nullptr);
  EXPECT_EQ(Text(read.MacCreator()), "ttxt");
  std::unique_ptr<TQuerySpecification> copy = read.Clone();
  EXPECT_EQ(WrittenSections(*copy), written);

  // Without a file name only the mode is written.
  TFileQuerySpecification bare;
  // A new action is in read mode, and that mode is its first section.
  EXPECT_EQ(WrittenSections(bare).front(),
            (std::pair<std::string, test::Bytes>{"flmd", ByteWriter().U32('r')}));
}

// Field 214 belongs to the two modes 'r' and 'x'. The modes 'w', 'a' and 'e' have 212, 213 and 215
// in its place, and 'd' has just 210.
TEST(FileActionTest, FindVisitsWhatTheModeUses) {
  struct Case {
    char mode;
    std::vector<int32_t> fields;
  } cases[] = {
      {'r', {210, 211, 214}},           {'x', {210, 211, 214}},
      {'w', {210, 211, 212, 213, 215}}, {'a', {210, 211, 212, 213, 215}},
      {'e', {210, 211, 212, 213, 215}}, {'d', {210}},
  };
  for (const Case& c : cases) {
    TFileQuerySpecification action;
    action.SetMode(c.mode);
    std::vector<int32_t> fields;
    int32_t id = 0, index = 0;
    for (int32_t r = action.FirstTextField(id, index); r == 0;
         r = action.NextTextField(id, index)) {
      // Ids up to 5 are not part of the comparison.
      if (id > 5) fields.push_back(id);
    }
    EXPECT_EQ(fields, c.fields) << c.mode;
  }
}

// Field 214 stands for entry 0 of the variable list while the action reads.
TEST(FileActionTest, TheFirstVariableEntryIsAFieldOfReadsOnly) {
  TFileQuerySpecification action;
  CText out("previous");
  ASSERT_EQ(action.GetTextField(out, 214, 0), 0);
  EXPECT_TRUE(out.IsEmpty()) << "no entry reads as an empty text";
  // With an empty list, setting the field adds an entry; the next call replaces that entry's text.
  ASSERT_EQ(action.SetTextField("name", 214, 0), 0);
  ASSERT_EQ(action.GetVariableCount(), 1);
  ASSERT_EQ(action.SetTextField("other", 214, 0), 0);
  EXPECT_EQ(Text(*action.GetVariable(0)), "other");
  ASSERT_EQ(action.GetTextField(out, 214, 0), 0);
  EXPECT_EQ(Text(out), "other");

  // In mode 'd' the field reads as empty, and setting it returns 0 but changes nothing. The stored
  // entry stays "other", so a change of mode alone loses no data.
  action.SetMode('d');
  out = "previous";
  ASSERT_EQ(action.GetTextField(out, 214, 0), 0);
  EXPECT_TRUE(out.IsEmpty());
  ASSERT_EQ(action.SetTextField("ignored", 214, 0), 0);
  EXPECT_EQ(Text(*action.GetVariable(0)), "other");
}

}  // namespace
}  // namespace velmo
