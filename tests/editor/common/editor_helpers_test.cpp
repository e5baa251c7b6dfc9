#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/preferences_file.h"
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
