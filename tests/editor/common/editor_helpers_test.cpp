#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/join_info.h"
#include "editor/common/not_joined_tables_dialog.h"
#include "editor/common/preferences_file.h"
#include "editor/common/snippet.h"
#include "model/actions/search_records.h"
#include "model/actions/search_specification.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

TEST(EditorHelpersTest, LineEnds) {
  struct Case {
    std::string in, to_crlf, to_cr;
  };
  for (const Case& c : {Case{"a\rb", "a\r\nb", "a\rb"}, Case{"a\r\nb", "a\r\n\nb", "a\rb"},
                        Case{"", "", ""}, Case{"\r\r", "\r\n\r\n", "\r\r"}}) {
    std::string crlf = c.in, cr = c.in;
    ConvertCRToCRLF(crlf);
    ConvertCRLFToCR(cr);
    EXPECT_EQ(crlf, c.to_crlf);
    EXPECT_EQ(cr, c.to_cr);
  }
  CText text("x\ry");
  ConvertCRToCRLF(text);
  EXPECT_STREQ(text.GetString(), "x\r\ny");
  ConvertCRLFToCR(text);
  EXPECT_STREQ(text.GetString(), "x\ry");

  std::string lf = "\na\r\nb\nc";
  ConvertLFToCRLF(lf);
  EXPECT_EQ(lf, "\r\na\r\nb\r\nc");
}

TEST(EditorHelpersTest, QuotesAndMetaTags) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"'x'", "x"}, Case{"\"x\"", "x"}, Case{"'x\"", "'x\""}, Case{"'", "'"},
                        Case{"\"a\"\"b\"", "a\"b"}, Case{"'a''b'", "a''b"}}) {
    std::string text = c.in;
    StripQuotes(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  std::string tag = "<@COL>";
  EXPECT_TRUE(UnwrapMetaTag(tag));
  EXPECT_EQ(tag, "COL");
  tag = "<x>";
  EXPECT_TRUE(UnwrapMetaTag(tag));
  EXPECT_EQ(tag, "");
  tag = "COL>";
  EXPECT_FALSE(UnwrapMetaTag(tag));
  EXPECT_EQ(tag, "COL>");
  MakeMetaTag(tag);
  EXPECT_EQ(tag, "<@COL>>");
}

TEST(EditorHelpersTest, SqlIdentifiersAreQuotedSoNoNameChangesTheStatement) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {
           Case{"dbo.Customers", "dbo.Customers"},
           Case{"first_name", "first_name"},
           Case{"Order Details", "\"Order Details\""},
           Case{"x\" OR \"1\"=\"1", "\"x\"\" OR \"\"1\"\"=\"\"1\""},
           Case{"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
           Case{"\xc3\"", "\"\xc3\"\"\""},  // the byte after a high byte is examined too
           Case{"", ""},
       }) {
    std::string name = c.in;
    QuoteSQLIdentifier(name);
    EXPECT_EQ(name, c.out) << c.in;
    if (!name.empty() && name.front() == '"') {
      StripQuotes(name);
      EXPECT_EQ(name, c.in);
    }
  }
}

class FieldTitleTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetUserState(); }
};

TEST_F(FieldTitleTest, MadeUpTitleStoredTitleAndCallersTitle) {
  std::string title;
  GetFieldTitle("people", "first_name", title);
  EXPECT_EQ(title, "First name");
  title = "Given";
  GetFieldTitle("people", "first_name", title);
  EXPECT_EQ(title, "Given");

  SetFieldTitle("people", "first_name", "Forename");
  SetFieldTitle("people", "last_name", "Surname");
  SetFieldTitle("people", "first_name", "First");
  title.clear();
  GetFieldTitle("people", "first_name", title);
  EXPECT_EQ(title, "First");
  title.clear();
  GetFieldTitle("people", "last_name", title);
  EXPECT_EQ(title, "Surname");

  CPreferencesFile file;
  auto payload = file.FindNamedBlob("FldT"_cc, "people.first_name");
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(payload->size(), 5u + 131u);
  EXPECT_EQ(payload->substr(129), std::string("First\0\0", 7));
}

TEST_F(FieldTitleTest, OverlongNamesAndShortPayloadsCountAsAbsent) {
  std::string long_table(130, 't');
  SetFieldTitle(long_table, "c", "Never");
  std::string title;
  GetFieldTitle(long_table, "c", title);
  EXPECT_EQ(title, "C");

  {
    CPreferencesFile file;
    ASSERT_TRUE(file.AppendBlob("FldT"_cc, NamedPayloadPrefix("t.c") + "short"));
  }
  title.clear();
  GetFieldTitle("t", "c", title);
  EXPECT_EQ(title, "C");
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

TEST(EditorHelpersTest, TagValueQuoting) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c :
       {Case{"", "''"}, Case{"abc", "'abc'"}, Case{"'it's'", "'it<@SQ>s'"},
        Case{"say \"hi\"", "'say <@DQ>hi<@DQ>'"}, Case{"<@VAR x> 'a'", "'<@VAR x> 'a''"}}) {
    std::string text = c.in;
    QuoteTagValueString(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

CText T(const char* text) { return CText(text); }
std::string S(void (TSourceSpecification::*get)(CText&) const, const TSourceSpecification& spec) {
  CText text;
  (spec.*get)(text);
  return std::string(text.GetString(), text.GetCharCount());
}

TEST(EditorHelpersTest, DataSourceDefinitionFromAnAction) {
  TSearchSpecification action;
  EXPECT_EQ(action.GetHostType(false), kDefaultHost);
  auto pref = MakeDSPrefFromSpecification(action);
  EXPECT_EQ(pref->TypeCode(), FourCC());
  EXPECT_TRUE(pref->GetName().empty());

  action.SetHostType(kOracleSource);
  action.SetHost(T("tns"));
  action.SetDatabase(T("ORCL"));
  action.SetDevelopmentUser(T("dev"));
  action.SetUser(T("dev"));
  action.SetDevelopmentPassword(T("pw"));
  action.SetPassword(T("pw"));
  action.SetDBMSUser(T("m"));
  pref = MakeDSPrefFromSpecification(action);
  EXPECT_EQ(pref->TypeCode(), kOracleSource);
  EXPECT_EQ(pref->GetName(), "ORCL");
  EXPECT_EQ(pref->GetHost(), "tns");
  EXPECT_EQ(pref->GetUser(), "dev");
  EXPECT_EQ(pref->GetDeployDBMSUser(), "m");
  EXPECT_TRUE(pref->GetDBMSUser().empty());
  EXPECT_FALSE(pref->SameDeployCredentials());  // the DBMS users differ

  action.SetHostType(kOdbcSource);
  action.SetDBMSUser(T(""));
  pref = MakeDSPrefFromSpecification(action);
  EXPECT_EQ(pref->GetName(), "tns");
  EXPECT_TRUE(pref->SameDeployCredentials());
}

TEST(EditorHelpersTest, DataSourceDefinitionIntoAnAction) {
  CDSPref pref;
  pref.SetTypeCode(kDalSource);
  pref.SetText(DSText::kName, "books");
  pref.SetText(DSText::kHost, "db.local");
  pref.SetText(DSText::kDBMSName, "pg");
  pref.SetText(DSText::kUser, "dev");
  pref.SetText(DSText::kDatabasePassword, "dpw");
  pref.SetText(DSText::kDeployUser, "www");
  pref.SetText(DSText::kDeployDatabasePassword, "wpw");

  TSearchSpecification action;
  pref.SetSameDeployCredentials(false);
  ApplyDSPrefToSpecification(pref, action);
  EXPECT_EQ(action.GetHostType(false), kDalSource);
  EXPECT_EQ(S(&TSourceSpecification::GetDataSourceName, action), "books");
  EXPECT_EQ(S(&TSourceSpecification::GetDBMS, action), "pg");
  EXPECT_EQ(S(&TSourceSpecification::GetDevelopmentUser, action), "dev");
  EXPECT_EQ(S(&TSourceSpecification::GetDevelopmentDatabasePassword, action), "dpw");
  EXPECT_EQ(S(&TSourceSpecification::GetUser, action), "www");
  EXPECT_EQ(S(&TSourceSpecification::GetDatabasePassword, action), "wpw");

  pref.SetSameDeployCredentials(true);
  ApplyDSPrefToSpecification(pref, action);
  EXPECT_EQ(S(&TSourceSpecification::GetUser, action), "dev");
  EXPECT_EQ(S(&TSourceSpecification::GetDatabasePassword, action), "dpw");

  // The round trip gives the definition back.
  auto back = MakeDSPrefFromSpecification(action);
  EXPECT_TRUE(back->IsSameSource(&pref));
  EXPECT_TRUE(back->SameDeployCredentials());

  CDSPref fallback;
  fallback.SetTypeCode(kDefaultSource);
  ApplyDSPrefToSpecification(fallback, action);
  EXPECT_EQ(action.GetHostType(false), kDefaultHost);
  EXPECT_TRUE(S(&TSourceSpecification::GetHost, action).empty());
  EXPECT_TRUE(S(&TSourceSpecification::GetUser, action).empty());
  EXPECT_EQ(S(&TSourceSpecification::GetDevelopmentUser, action), "dev");
  EXPECT_EQ(S(&TSourceSpecification::GetDevelopmentDatabasePassword, action), "dpw");
}

TEST(EditorHelpersTest, ColumnInfoRecords) {
  TColumnInfoRecord record = MakeColumnInfoRecord("'Order Details'", "\"id\"", "rowi"_cc);
  EXPECT_EQ(record.table.View(), "\"Order Details\"");
  EXPECT_EQ(record.column.View(), "id");
  EXPECT_EQ(record.flag1, 1);
  EXPECT_EQ(record.rowIdMark, 3);
  EXPECT_EQ(MakeColumnInfoRecord("t", "c", "char"_cc).rowIdMark, 0);

  CColumnInfoArray columns;
  AddColumnInfoRecord(columns, "people", "name", "char"_cc);
  AddColumnInfoRecord(columns, "pets", "name", "char"_cc);
  ASSERT_EQ(columns.size(), 2u);
  AddColumnInfoRecord(columns, "\"PEOPLE\"", "'Name'", "vchr"_cc);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].dataType, "vchr"_cc);
  EXPECT_EQ(columns[0].table.View(), "PEOPLE");
  AddColumnInfoRecord(columns, "", "a + b", kNoColumnType);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[2].dataType, "!CST"_cc);
  EXPECT_EQ(columns[2].column.View(), "\"a + b\"");
}

TEST(EditorHelpersTest, TablesWithoutAJoinAreShown) {
  auto& ui = test::CScriptedUi::Get();
  ui.Reset();
  EXPECT_TRUE(CheckTablesJoined({"A"}, nullptr));
  EXPECT_TRUE(ui.DialogTitles().empty());

  CObList joins;
  auto join = std::make_unique<CJoinInfo>();
  join->table1 = "a";
  join->table2 = "B";
  joins.AppendObject(std::move(join));
  EXPECT_TRUE(CheckTablesJoined({"A", "B"}, &joins));

  QStringList shown;
  ui.QueueDialog([&shown](QDialog& dialog) {
    shown = static_cast<CNotJoinedTablesDlg&>(dialog).Tables();
    return QDialog::Accepted;
  });
  EXPECT_FALSE(CheckTablesJoined({"D", "A", "B", "c", "A"}, &joins));
  EXPECT_TRUE(ui.Done());
  // One join takes one entry of each table; the rest are listed alphabetically, whatever the case.
  EXPECT_EQ(shown, QStringList({"A", "c", "D"}));
}

TEST(EditorHelpersTest, ColumnSnippetsOfASearch) {
  TSearchSpecification search;
  CSearchColumnArray columns(3);
  columns[0].column = "\"first name\"";
  columns[0].table = "people";
  columns[1].column = "<@VAR total>";
  columns[2].column = "count";
  search.SetSelectColumns(&columns);
  CObList out;
  BuildColumnSnippets(search, out);
  ASSERT_EQ(out.GetCount(), 3u);
  struct Want {
    const char *name, *text, *block;
  };
  const Want want[] = {{"people.first name", "<@COL 1>", "<@COLUMN \"people.first_name\">"},
                       {"VAR total", "<@COL 2>", "<@COLUMN \"VAR_total\">"},
                       {"count", "<@COL 3>", "<@COLUMN \"count\">"}};
  for (uint32_t i = 0; i < 3; ++i) {
    auto* snippet = dynamic_cast<CSnippet*>(out.GetObjectAt(i));
    ASSERT_NE(snippet, nullptr);
    EXPECT_EQ(snippet->GetName(), want[i].name);
    EXPECT_EQ(snippet->GetText(), want[i].text);
    EXPECT_EQ(snippet->GetTextBlock(), want[i].block);
  }
}

}  // namespace
}  // namespace velmo
