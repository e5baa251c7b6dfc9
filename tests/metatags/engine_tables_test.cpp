/*
 * Checks the global name tables, the lookups over them and the tag trie. The fixture fills the
 * tables before each test and frees them afterwards, and tests read the slots directly or through
 * accessors such as TagName. Two tests free the tables themselves, so a second FreeEngineTables in
 * TearDown has to be harmless. The last test builds its own TagTrieNode roots and needs no
 * fixture.
 */
#include "metatags/engine_tables.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "metatags/tag_iterator.h"
#include "metatags/tag_trie.h"

namespace velmo {
namespace {

// Copies by character count instead of stopping at a terminator, so a zero byte inside a table
// text would show up in a comparison.
std::string Str(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

class EngineTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitEngineTables(); }
  void TearDown() override { FreeEngineTables(); }
};

TEST_F(EngineTablesTest, NameTablesHoldTheBuiltInRows) {
  EXPECT_EQ(Str(*g_tagNames[23]), "@IF");
  EXPECT_EQ(Str(*g_tagNames[119]), "@ELSEIF");
  EXPECT_EQ(Str(*g_tagNames[2]), CTagIterator::kShorthandTagName);
  EXPECT_EQ(Str(TagName(TagId::Crypt)), "@CRYPT");
  EXPECT_EQ(Str(TagName(TagId::CloseIfEqual)), "/@IFEQUAL");
  EXPECT_EQ(Str(*g_errorClassNames[4]), "JavaScript");
  EXPECT_EQ(Str(ErrorClassName(ErrorClass::Sql)), "SQL");
  EXPECT_EQ(Str(RequestVariableName(RequestVariableId::ServerDirectoryPath)),
            "SERVER_DIRECTORY_PATH");
  EXPECT_EQ(Str(AttributeName(AttributeId::Encoding)), "ENCODING");
  EXPECT_EQ(Str(AttributeName(AttributeId::Char)), "CHAR");
  EXPECT_EQ(Str(ConfigVariableName(ConfigVariableId::ResultSet)), "resultSet");
  EXPECT_EQ(Str(ConfigVariableName(ConfigVariableId::QueryTimeout)), "queryTimeout");
  EXPECT_EQ(Str(ConfigVariableName(ConfigVariableId::MonitorPassword)), "monitorPassword");
  EXPECT_TRUE(Str(ConfigVariableName(ConfigVariableId::DefaultHttpHeader))
                  .starts_with("Set-Cookie: Velmo_UserReference=<@USERREFERENCE>; path=/"));
  // The Unused row is loaded but holds an empty text, which is why the loops below leave out
  // g_configVariableNames.
  EXPECT_TRUE(ConfigVariableName(ConfigVariableId::Unused).IsEmpty());
  EXPECT_EQ(Str(*g_referenceTagName), "@__REF");

  for (const auto& name : g_tagNames) EXPECT_FALSE(name->IsEmpty());
  for (const auto& name : g_attributeNames) EXPECT_FALSE(name->IsEmpty());
  for (const auto& name : g_requestVariableNames) EXPECT_FALSE(name->IsEmpty());
}

// TagNameText still answers once the tables are gone, while TagName falls back to an empty text
// when its slot is null.
TEST_F(EngineTablesTest, TagNameTextNeedsNoLoadedTables) {
  FreeEngineTables();
  EXPECT_EQ(TagNameText(TagId::ElseIfEqual), "@ELSEIFEQUAL");
  EXPECT_EQ(TagNameText(TagId::Form), "FORM");
  EXPECT_TRUE(TagName(TagId::Form).IsEmpty());
}

TEST_F(EngineTablesTest, MonthNamesAndPmAreThoseOfTheCLocale) {
  const char* saved = std::setlocale(LC_ALL, nullptr);
  // The pointer from setlocale may be overwritten by the next call, so the name is copied before
  // the locale changes.
  const std::string restore = saved ? saved : "C";
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  // A second load over filled tables must replace the month names and the PM text with those of
  // the locale now set.
  InitEngineTables();
  // The locale goes back before the checks, which shows that the names were captured during
  // loading and are not looked up on use.
  std::setlocale(LC_ALL, restore.c_str());
  EXPECT_EQ(Str(*g_shortMonthNames[0]), "Jan");
  EXPECT_EQ(Str(*g_shortMonthNames[8]), "Sep");
  EXPECT_EQ(Str(*g_longMonthNames[11]), "December");
  EXPECT_EQ(Str(*g_pmText), "PM");
}

TEST_F(EngineTablesTest, ConfigurationNamesAreFoundByNameIgnoringCase) {
  EXPECT_EQ(FindConfigVariable("RESULTSET"), ConfigVariableId::ResultSet);
  EXPECT_EQ(FindConfigVariable("loggingLevel"), ConfigVariableId::LoggingLevel);
  EXPECT_EQ(FindConfigVariable("monitorpassword"), ConfigVariableId::MonitorPassword);
  // An empty name must miss, although the table has a row whose text is empty.
  EXPECT_EQ(FindConfigVariable(""), std::nullopt);
  EXPECT_EQ(FindConfigVariable("resultSets"), std::nullopt);
}

TEST_F(EngineTablesTest, FreeEngineTablesClearsEverySlot) {
  FreeEngineTables();
  // Generic because the tables differ in type; a slot counts as cleared when it converts to false.
  auto allNull = [](const auto& table) {
    return std::all_of(table.begin(), table.end(), [](const auto& slot) { return !slot; });
  };
  EXPECT_TRUE(allNull(g_tagNames));
  EXPECT_TRUE(allNull(g_requestVariableNames));
  EXPECT_TRUE(allNull(g_errorClassNames));
  EXPECT_TRUE(allNull(g_configVariableNames));
  EXPECT_TRUE(allNull(g_attributeNames));
  EXPECT_TRUE(allNull(g_shortMonthNames));
  EXPECT_TRUE(allNull(g_longMonthNames));
  EXPECT_FALSE(g_referenceTagName);
  EXPECT_FALSE(g_pmText);
  EXPECT_EQ(FindConfigVariable("resultSet"), std::nullopt);
  // The trie outlives the name tables.
  EXPECT_EQ(FindTagIndex("@IF"), TagId::If);
}

// Relies on each TagId value being the row number of its name in g_tagNames.
TEST_F(EngineTablesTest, TheTrieFindsEveryTagByItsNameInAnyCase) {
  for (int k = 0; k < kTagNameCount; ++k) {
    std::string name = Str(*g_tagNames[static_cast<size_t>(k)]);
    SCOPED_TRACE(name);
    EXPECT_EQ(FindTagIndex(name), static_cast<TagId>(k));
    // Plain char may be negative, and std::tolower is undefined for such values, hence the cast to
    // unsigned char.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(FindTagIndex(name), static_cast<TagId>(k));
  }
  for (const std::string_view miss :
       {"@IFEQUALX", "@ROW", "@", "", "@IF ", "IF", "@V\xC1R", "/@IFEMPTY"}) {
    SCOPED_TRACE(miss);
    EXPECT_EQ(FindTagIndex(miss), std::nullopt);
  }
  // The length of 5 takes in the zero byte after the four characters of @VAR, so the lookup must
  // go by length and not stop at the terminator.
  EXPECT_EQ(FindTagIndex(std::string_view("@VAR\0", 5)), std::nullopt);
}

TEST(TagTrieTest, CompactionLiftsALoneNameToTheFirstSharedNode) {
  TagTrieNode root;
  root.Insert("AB", TagId::Col);
  CompactTagTrie(&root);
  // With a single name inserted, the whole path folds into the root. The leaf must still compare
  // the full name, or A and ABC would be found as well.
  ASSERT_TRUE(root.leaf);
  EXPECT_EQ(root.childCount, 0);
  EXPECT_EQ(root.Find("ab"), TagId::Col);
  EXPECT_EQ(root.Find("A"), std::nullopt);
  EXPECT_EQ(root.Find("ABC"), std::nullopt);

  // Here A is a name and also the start of AB and AC, so the root cannot become a leaf and the
  // three names must stay distinct.
  TagTrieNode shared;
  shared.Insert("AB", TagId::Col);
  shared.Insert("AC", TagId::Var);
  shared.Insert("A", TagId::Form);
  CompactTagTrie(&shared);
  EXPECT_FALSE(shared.leaf);
  EXPECT_EQ(shared.Find("a"), TagId::Form);
  EXPECT_EQ(shared.Find("AB"), TagId::Col);
  EXPECT_EQ(shared.Find("Ac"), TagId::Var);
  EXPECT_EQ(shared.Find("AD"), std::nullopt);

  // A name inserted twice keeps the later index.
  shared.Insert("ab", TagId::Cgi);
  // This insert comes after compaction and in lower case, yet must reach the entry of AB.
  EXPECT_EQ(shared.Find("AB"), TagId::Cgi);
}

}  // namespace
}  // namespace velmo
