/*
 * Checks storing, cloning and searching for mail actions, then the defaults and stored forms of
 * script actions. Each action is written to sections, compared by tag or by bytes, and read back
 * through ReadAction into a fresh object.
 */
#include "model/actions/mail_action.h"

#include <gtest/gtest.h>

#include "model/actions/script_action.h"
#include "tests/model/action_bytes.h"

namespace velmo {
namespace {

using test::ByteWriter;
using test::ReadAction;
using test::Text;
using test::WrittenSections;

// All eight texts are set, so each has to show up as a section of its own in the fixed order of
// the tag list.
TEST(MailActionTest, EveryTextIsStoredAndClonedAndTheMessageIsSearched) {
  TEmailSpecification mail;
  mail.SetServer("smtp.example.com");
  mail.SetPort("25");
  mail.SetFrom("me@example.com");
  mail.SetTo("you@example.com");
  mail.SetCc("cc@example.com");
  mail.SetBcc("bcc@example.com");
  mail.SetSubject("Hello");
  mail.SetBody("Line\rLine");
  test::StoredSections written = WrittenSections(mail);
  std::vector<std::string> tags;
  for (const auto& [tag, bytes] : written) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"srvr", "port", "from", "to  ", "cc  ", "bcc ", "subj",
                                            "body", "push", "expd"}));
  EXPECT_EQ(test::Section(written, "srvr"), test::Bytes(ByteWriter().CString("smtp.example.com")));

  std::unique_ptr<TQuerySpecification> back;
  ASSERT_EQ(ReadAction("mail"_cc, written, back), Status::Ok);
  EXPECT_EQ(Text(static_cast<TEmailSpecification&>(*back).Port()), "25");
  // A clone keeps the server and port: the editor saves clones.
  std::unique_ptr<TQuerySpecification> copy = mail.Clone();
  EXPECT_EQ(WrittenSections(*copy), written);
  // A mail action with no texts writes none of their sections; two remain.
  EXPECT_EQ(WrittenSections(TEmailSpecification()).size(), 2u);

  std::vector<int32_t> fields;
  int32_t id = 0, index = 0;
  for (int32_t r = mail.FirstTextField(id, index); r == 0; r = mail.NextTextField(id, index)) {
    if (id > 5) fields.push_back(id);
  }
  // Eight texts were set, but the search visits six fields above id 5.
  EXPECT_EQ(fields, (std::vector<int32_t>{170, 171, 172, 173, 174, 175}));
}

TEST(ScriptActionTest, SectionsAndDefaults) {
  TScriptSpecification script;
  // A new script action already has its language, and both the language and a block flag of 0 are
  // written even if nothing was set.
  EXPECT_EQ(script.GetLanguage(), "jscr"_cc);
  test::StoredSections bare = WrittenSections(script);
  EXPECT_EQ(bare.front(),
            (std::pair<std::string, test::Bytes>{"flav", ByteWriter().Chars("jscr")}));
  EXPECT_EQ(bare[1], (std::pair<std::string, test::Bytes>{"blok", ByteWriter().U32(0)}));

  CText text("x = '<@VAR a>';"), scope("immed");
  script.SetScript(&text);
  script.SetScope(&scope);
  script.SetBlock(true);
  std::unique_ptr<TQuerySpecification> back;
  ASSERT_EQ(ReadAction("scrp"_cc, WrittenSections(script), back), Status::Ok);
  auto& read = static_cast<TScriptSpecification&>(*back);
  CText out;
  read.GetScope(out);
  EXPECT_EQ(Text(out), "immed");
  EXPECT_TRUE(read.GetBlock());
  // Field 140 gives the script text itself, with its tags left as they are.
  ASSERT_EQ(read.GetTextField(out, 140, 0), 0);
  EXPECT_EQ(Text(out), "x = '<@VAR a>';");
  // Passing null empties the script.
  read.SetScript(nullptr);
  read.GetScript(out);
  EXPECT_TRUE(out.IsEmpty());

  // A script read without 'flav' runs as JavaScript.
  ASSERT_EQ(ReadAction("scrp"_cc, {{"scrp", ByteWriter().CString("1")}}, back), Status::Ok);
  // The language comes from the default of the newly made action, as no section sets it.
  EXPECT_EQ(static_cast<TScriptSpecification&>(*back).GetLanguage(), "jscr"_cc);

  // Any value but 0 blocks.
  for (auto [stored, block] : {std::pair{0u, false}, std::pair{1u, true}, std::pair{~0u, true}}) {
    ASSERT_EQ(ReadAction("scrp"_cc, {{"blok", ByteWriter().U32(stored)}}, back), Status::Ok);
    EXPECT_EQ(static_cast<TScriptSpecification&>(*back).GetBlock(), block) << stored;
  }
}

}  // namespace
}  // namespace velmo
