/*
 * Checks the built-in text tables and error table against known rows, and the error records filled
 * from them. Texts are looked up by resource and index, pages by type as well, and errors by
 * number. The lookups treat a missing row differently: loading into a text empties it, fetching a
 * pointer returns false and leaves the pointer alone, and filling a record puts in stock wording.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/error_table.h"
#include "core/string_table.h"
#include "core/text.h"

namespace velmo {
namespace {

TEST(StringTableTest, LoadsRowsByResourceAndIndex) {
  struct Case {
    int resource;
    int index;
    const char* expected;
  };
  // Rows are chosen inside and near the ends of the lists, since a single row added or dropped
  // would shift those behind it. Index 68 shows this: it stays as an empty text so that
  // "queryTimeout" keeps 69.
  const Case cases[] = {
      {kErrorClassNames, 5, "JavaScript"},
      {kErrorClassNames, 1, "Internal"},
      {kTagNames, 1, "FORM"},
      {kTagNames, 24, "@IF"},
      {kTagNames, 51, "_UserReference"},
      {kTagNames, 120, "@ELSEIF"},
      {kTagNames, 162, "@CRYPT"},
      {kRequestVariableNames, 22, "SERVER_DIRECTORY_PATH"},
      {kConfigVariableNames, 25, "Set-Cookie: Velmo_UserReference=<@USERREFERENCE>; path=/\r\n"},
      {kConfigVariableNames, 55, "docsSwitch"},
      {kConfigVariableNames, 68, ""},  // the unused index keeps the later ones in place
      {kConfigVariableNames, 69, "queryTimeout"},
      {kConfigVariableNames, 85, "monitorPassword"},
      {kAttributeNames, 3, "ENCODING"},
      {kAttributeNames, 83, "CHAR"},
      {kReferenceTagName, 1, "@__REF"},
      {kDefaultOracleUser, 1, "Velmo"},
      {kDalTexts, 1, "DAL "},
      {kDalTexts, 11, "Hosts.Dal"},
      {kMemoryLowWarning, 2,
       "[Warning] <b>Memory is low!</b>  Debugging information will be truncated."},
  };
  for (const Case& c : cases) {
    // The old content proves that a load replaces the text, also when the row is empty.
    CText out("stale");
    LoadStringResource(c.resource, c.index, out);
    EXPECT_STREQ(out.GetString(), c.expected) << c.resource << " " << c.index;
  }
}

TEST(StringTableTest, MissingRowsGiveEmptyTextsAndLeaveOutputs) {
  // None of these pairs names a row. Index 0 is among them, although 13000 is a resource with
  // rows.
  for (auto [resource, index] :
       {std::pair{13000, 6}, {13000, 0}, {10001, 1}, {12900, 163}, {4242, 1}}) {
    CText out("stale");
    LoadStringResource(resource, index, out);
    EXPECT_TRUE(out.IsEmpty()) << resource << " " << index;
    const char* text = "untouched";
    // A caller of this form must check the result, because the pointer still holds its earlier
    // value.
    EXPECT_FALSE(GetStringResource(resource, index, &text));
    EXPECT_STREQ(text, "untouched");
  }
}

TEST(StringTableTest, DalSwitchScriptIsNineLines) {
  CText script;
  LoadStringResource(kDalTexts, 5, script);
  std::string text = script.GetString();
  // Eight line feeds separate nine lines; the last line has none.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
  // Searching backward from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(text.rfind("errorctl 1;\nuse database \"<***>\";\n", 0), 0u);
  EXPECT_NE(text.find("\n $sqlcode = 0;\n  open database"), std::string::npos);
}

TEST(StringTableTest, NoticePageIsExactlyItsFileBytes) {
  CText page;
  LoadTypedStringResource(kPageTypeHtml, kNoticePage, page);
  std::string text = page.GetString();
  // The length, both ends and the absence of carriage returns together catch an altered line
  // ending or a trimmed last line.
  EXPECT_EQ(text.size(), 696u);
  EXPECT_EQ(text.rfind("<HTML>\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 6), "\t<!--\n");
  EXPECT_EQ(text.find('\r'), std::string::npos);

  // The same text object is loaded again, so the count of 419 also shows that nothing of the first
  // page remains.
  LoadTypedStringResource(kPageTypeHtml, kDefaultErrorPage, page);
  EXPECT_EQ(page.GetCharCount(), 419u);
  LoadTypedStringResource(kPageTypeHttp, kDefaultHttpHeader, page);
  EXPECT_STREQ(page.GetString(),
               "Content-Type: text/html<@CRLF><@SETCOOKIES><@USERREFERENCECOOKIE><@CRLF>");
  // The type is part of the key: the notice page is found as HTML but not under the HTTP type.
  LoadTypedStringResource(kPageTypeHttp, kNoticePage, page);
  EXPECT_TRUE(page.IsEmpty());
}

TEST(ErrorTableTest, LooksUpRowsWithTheirClassAndDetail) {
  // The 9s are markers: a zero afterwards was written by the lookup and is not a leftover.
  int reserved1 = 9, errorClass = 9, reserved2 = 9;
  const char* message = nullptr;
  const char* detail = nullptr;
  ASSERT_TRUE(GetErrorTableEntry(ErrorNumber(Status::InvalidScriptScope), &reserved1, &errorClass,
                                 &reserved2, &message, &detail));
  EXPECT_EQ(errorClass, 4);
  EXPECT_EQ(reserved1, 0);
  EXPECT_EQ(reserved2, 0);
  EXPECT_STREQ(message, "Invalid scope for this script.");
  // The detail is one space, not an empty text, so a test for emptiness would not recognise it.
  EXPECT_STREQ(detail, " ");

  // Outputs that are not wanted may be null; each is optional on its own.
  ASSERT_TRUE(GetErrorTableEntry(-113, nullptr, nullptr, nullptr, &message, &detail));
  EXPECT_STREQ(detail, "The existing connection was lost.  Please try again.");
  ASSERT_TRUE(GetErrorTableEntry(-515, nullptr, nullptr, nullptr, &message, nullptr));
  EXPECT_STREQ(message, "The Elseif/Else action is valid only when preceeded by If action.");
}

TEST(ErrorTableTest, FillsRecordsAndNamesUnknownNumbers) {
  TErrorRecord record;
  FillErrorRecord(Status::ConnectFailed, record);
  EXPECT_EQ(record.errorClass, ErrorClass::Internal);
  EXPECT_EQ(record.number, -4);
  EXPECT_EQ(record.subCode, 0);
  EXPECT_STREQ(record.message.GetString(), "Unable to connect to the specified data source.");
  EXPECT_STREQ(record.detail.GetString(),
               "Verify that data source is properly configured and that database server is "
               "online.");

  // This time the raw number is passed. The record still holds the previous error, so both texts
  // must be overwritten although the table has no row for -7; the number itself is kept for the
  // reader.
  FillErrorRecord(-7, record);
  EXPECT_EQ(record.number, -7);
  EXPECT_STREQ(record.message.GetString(), "Unknown error");
  EXPECT_STREQ(record.detail.GetString(), "Error text missing");
}

TEST(ErrorTableTest, LongMessagesAreCutNotLost) {
  TErrorRecord record;
  std::string longText(300, 'm');
  record.SetMessage(longText.c_str());
  // 254 characters are the most a record text takes, so this one fits uncut while the 300 above
  // lose 46.
  record.SetDetail(std::string(254, 'd').c_str());
  EXPECT_EQ(record.message.GetCharCount(), 254u);
  EXPECT_EQ(std::string(record.message.GetString()), longText.substr(0, 254));
  EXPECT_EQ(record.detail.GetCharCount(), 254u);
  // Null clears the detail instead of leaving the old one.
  record.SetDetail(nullptr);
  EXPECT_TRUE(record.detail.IsEmpty());
}

}  // namespace
}  // namespace velmo
