/*
 * Checks how external and Java actions are stored, read back, cloned and searched. Expected
 * sections are built byte by byte with ByteWriter and compared with what WrittenSections returns,
 * so a change in field widths, section order or padding fails here. ReadAction takes such sections
 * the other way, including older layouts and damaged ones. The text field tests walk an action
 * with an id and an index that each call moves on.
 */
#include "model/actions/external_actions.h"

#include <gtest/gtest.h>

#include "tests/model/action_bytes.h"

namespace velmo {
namespace {

using test::ByteWriter;
using test::ReadAction;
using test::Section;
using test::Text;
using test::WrittenSections;

// The sizes are chosen to show each cut: the first name has 20 characters, too long for a 4-byte
// name but not for 32, and its value of 400 fits in 1024 but not in 256. The second pair fits
// everywhere.
TNTQuerySpecification TwoParameters() {
  TNTQuerySpecification action;
  action.SetEventClass("abcd"_cc);
  action.SetEventCode("wxyz"_cc);
  action.SetTarget("/opt/lib/plugin.so");
  action.SetPlatform("exev"_cc);
  action.SetParameters({{"first-parameter-name", std::string(400, 'v').c_str()}, {"ab", "2"}});
  return action;
}

// The part shared by the three layouts: two four-character codes, a 64-byte target and the number
// of items that follow.
ByteWriter Head(const char* target, uint32_t count) {
  ByteWriter head;
  head.Chars("abcd").Chars("wxyz").Field(target, 64).U32(count);
  return head;
}

// The same list is written three times with items of different size: 32 + 1024 = 1056 bytes in
// 'exev', 4 + 1024 = 1028 in 'aevx' and 4 + 256 = 260 in 'aevt'. The order of the sections is
// checked too.
TEST(ExternalActionsTest, TheParametersAreWrittenInThreeLayouts) {
  TNTQuerySpecification action = TwoParameters();
  test::StoredSections written = WrittenSections(action);
  std::vector<std::string> tags;
  for (const auto& [tag, bytes] : written) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"exev", "aevx", "aevt", "plat", "push", "expd"}));

  std::string value(400, 'v');
  EXPECT_EQ(Section(written, "exev"), test::Bytes(Head("/opt/lib/plugin.so", 2)
                                                      .Field("first-parameter-name", 32)
                                                      .Field(value, 1024)
                                                      .Field("ab", 32)
                                                      .Field("2", 1024)));
  // Only the name is shortened here, to "firs"; the value is still whole.
  EXPECT_EQ(Section(written, "aevx"), test::Bytes(Head("/opt/lib/plugin.so", 2)
                                                      .Chars("firs")
                                                      .Field(value, 1024)
                                                      .Field("ab", 4)
                                                      .Field("2", 1024)));
  // Here the value is cut as well, to 255 characters, which leaves the last byte of its field
  // free.
  EXPECT_EQ(Section(written, "aevt"), test::Bytes(Head("/opt/lib/plugin.so", 2)
                                                      .Chars("firs")
                                                      .Field(value.substr(0, 255), 256)
                                                      .Field("ab", 4)
                                                      .Field("2", 256)));
  EXPECT_EQ(Section(written, "plat"), test::Bytes(ByteWriter().Chars("exev")));

  // Reading takes the first list, with the whole names and values.
  std::unique_ptr<TQuerySpecification> back;
  ASSERT_EQ(ReadAction("adll"_cc, written, back), Status::Ok);
  CExternalParameterArray parameters;
  auto& external = static_cast<TExternalQuerySpecification&>(*back);
  external.GetParameters(parameters);
  ASSERT_EQ(parameters.size(), 2u);
  EXPECT_EQ(Text(parameters[0].name), "first-parameter-name");
  // A length of 400 proves that the list came from 'exev' or 'aevx' and not from 'aevt'; the full
  // name above rules out 'aevx'.
  EXPECT_EQ(parameters[0].value.GetCharCount(), 400u);
  EXPECT_EQ(external.GetEventClass(), "abcd"_cc);
  EXPECT_EQ(external.GetPlatform(), "exev"_cc);
  // What a clone holds, and what it saves, is the same list.
  std::unique_ptr<TQuerySpecification> copy = back->Clone();
  EXPECT_EQ(WrittenSections(*copy), written);
}

// In the first case "kw" and two filler bytes form the 4-byte name, and 1024 bytes of value
// follow. The version passed in tells the reader to expect this item size under a tag that
// otherwise has 260-byte items.
TEST(ExternalActionsTest, OlderListsTargetsAndDamagedCounts) {
  std::unique_ptr<TQuerySpecification> action;
  // A file of version 0x01000003 keeps 1028-byte items in 'aevt'.
  ASSERT_EQ(
      ReadAction("aevt"_cc, {{"aevt", Head("app", 1).Chars("kw").Field("", 2).Field("long", 1024)}},
                 action, kLongAssignFileVersion),
      Status::Ok);
  CExternalParameterArray parameters;
  static_cast<TExternalQuerySpecification&>(*action).GetParameters(parameters);
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_EQ(Text(parameters[0].name), "kw");
  EXPECT_EQ(Text(parameters[0].value), "long");

  // The target is stored cut to 63 characters.
  TExternalQuerySpecification external;
  external.SetTarget(std::string(100, 't').c_str());
  ASSERT_EQ(ReadAction("aevt"_cc, WrittenSections(external), action), Status::Ok);
  CText target;
  static_cast<TExternalQuerySpecification&>(*action).GetTarget(target);
  EXPECT_EQ(target.GetCharCount(), 63u);

  // Three items promised, one held; a head cut short.
  for (const test::Bytes& damaged :
       {test::Bytes(Head("", 3).Field("", 1056)), test::Bytes(ByteWriter().Chars("abcd"))}) {
    // Three items would take 3 * 1056 = 3168 bytes, but 1056 are there; the other head ends after
    // its first code. Both must be refused, not read as a shorter list.
    EXPECT_EQ(ReadAction("adll"_cc, {{"exev", damaged}}, action), Status::BadAppFile);
  }
}

TEST(ExternalActionsTest, TextFieldsOfTheExternalAndJavaActions) {
  TNTQuerySpecification action = TwoParameters();
  std::vector<std::pair<int32_t, int32_t>> fields;
  int32_t id = 0, index = 0;
  // Id and index form the cursor: each call moves them to the next field and returns 0 until there
  // is none.
  for (int32_t r = action.FirstTextField(id, index); r == 0; r = action.NextTextField(id, index)) {
    if (id > 5) fields.emplace_back(id, index);
  }
  // Ids 114 to 116 occur once with index 0. Each parameter then gives a 117 and a 118 that share
  // an index counted from 1, so (118, 2) is the value of the second one.
  EXPECT_EQ(fields, (std::vector<std::pair<int32_t, int32_t>>{
                        {114, 0}, {115, 0}, {116, 0}, {117, 1}, {118, 1}, {117, 2}, {118, 2}}));
  ASSERT_EQ(action.SetTextField("ab", 115, 0), 0);
  // A code shorter than four characters is filled up with blanks.
  EXPECT_EQ(action.GetEventClass(), "ab  "_cc);
  CText out("stale");
  EXPECT_EQ(action.GetTextField(out, 116, 0), 0);
  EXPECT_EQ(Text(out), "wxyz");
  // Index 3 is past the two parameters. The call fails and also clears out, so no earlier text
  // remains in it.
  EXPECT_EQ(action.GetTextField(out, 118, 3), kNoSuchTextField);
  EXPECT_TRUE(out.IsEmpty());
  ASSERT_EQ(action.SetTextField("new", 118, 2), 0);
  CExternalParameterArray parameters;
  action.GetParameters(parameters);
  // Field index 2 is element 1 of the array.
  EXPECT_EQ(Text(parameters[1].value), "new");

  TJavaQuerySpecification java;
  java.SetClassName("com.example.Bean");
  java.SetKind("bean"_cc);
  java.SetHost("localhost");
  java.SetPort("8100");
  // The empty argument in the middle must keep its place, or "three" would become the second one.
  java.SetArguments({CText("one"), CText(), CText("three")});
  test::StoredSections written = WrittenSections(java);
  std::vector<std::string> tags;
  for (const auto& [tag, bytes] : written) tags.push_back(tag);
  EXPECT_EQ(tags,
            (std::vector<std::string>{"name", "host", "port", "type", "argu", "push", "expd"}));
  EXPECT_EQ(Section(written, "argu"),
            test::Bytes(ByteWriter().U32(3).CString("one").CString("").CString("three")));
  std::unique_ptr<TQuerySpecification> back;
  ASSERT_EQ(ReadAction("jvvt"_cc, written, back), Status::Ok);
  auto& read = static_cast<TJavaQuerySpecification&>(*back);
  EXPECT_EQ(read.Arguments().size(), 3u);
  EXPECT_EQ(read.GetKind(), "bean"_cc);
  EXPECT_EQ(Text(read.ClassName()), "com.example.Bean");

  TJavaQuerySpecification bare;
  // Without arguments the section is still written, holding a count of 0.
  EXPECT_EQ(Section(WrittenSections(bare), "argu"), test::Bytes(ByteWriter().U32(0)));
  // Starts from field 122 to test the step into the arguments: with none the walk ends, with three
  // it goes to 123 at index 1. The id is set again in between because the call takes it by
  // reference.
  id = 122;
  index = 0;
  EXPECT_EQ(bare.NextTextField(id, index), kTextFieldEnd);
  id = 122;
  EXPECT_EQ(read.NextTextField(id, index), 0);
  EXPECT_EQ(std::pair(id, index), std::pair(123, 1));
}

}  // namespace
}  // namespace velmo
