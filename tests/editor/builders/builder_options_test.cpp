/*
 * Checks the builders' text-making helpers against exact strings: field names, comparison marks,
 * form elements, table attributes, conditions, action names, quoted identifiers and the URL. Most
 * tests call a helper and compare its output, with no window or database. Some helpers remember
 * earlier calls, so the order of calls within those tests matters. The URL test also goes through
 * a scripted dialog and the preferences file.
 */
#include "editor/builders/builder_options.h"

#include <gtest/gtest.h>

#include <string>

#include <QCheckBox>
#include <QLineEdit>

#include "core/text.h"
#include "editor/builders/builder_actions.h"
#include "editor/builders/builder_dialogs.h"
#include "editor/builders/builder_url.h"
#include "editor/common/column_rows.h"
#include "editor/common/editor_preferences.h"
#include "editor/common/preferences_file.h"
#include "model/actions/builder_records.h"
#include "model/actions/condition_actions.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

TEST(BuilderFieldNames, KeepOnlyLettersDigitsAndUnderscores) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"First Name", "FirstName"}, Case{"dbo.Orders", "dboOrders"},
                        Case{"a_b-c'd\"e", "a_bcde"}, Case{"\xC3\xA9t\xC3\xA9", "t"}}) {
    std::string name = c.in;
    // Changes the string in place, byte by byte in effect: both bytes of an accented UTF-8 letter
    // are dropped, so the last case keeps just its "t".
    MakeFieldName(name);
    EXPECT_EQ(name, c.out) << c.in;
  }
}

TEST(BuilderFieldNames, EveryColumnGetsOneNonEmptyUniqueName) {
  CFieldNames names;
  // Uniqueness is judged on the cleaned name. Three different columns all clean to "FirstName", so
  // the second and third get _1 and _2.
  EXPECT_EQ(names.Add("First Name"), "FirstName");
  EXPECT_EQ(names.Add("First-Name"), "FirstName_1");
  EXPECT_EQ(names.Add("FirstName"), "FirstName_2");
  // Nothing is left of this name after cleaning, so "field" stands in, and it is numbered like any
  // other when it comes up again.
  EXPECT_EQ(names.Add("\xC3\xA9"), "field");
  EXPECT_EQ(names.Add("!"), "field_1");
}

TEST(BuilderMarks, ItemValuesAreQuotedAndCannotEndTheTag) {
  struct Case {
    const char* value;
    const char* mark;
  };
  // Inside the quotes both kinds of quote become tags, while ">" may stay as it is. A value that
  // is itself a tag goes in without quotes, and the ">" after it closes the IFEQUAL.
  for (const Case& c : {
           Case{"New York", " <@IFEQUAL <@COLUMN \"t.city\"> \"New York\">SELECTED</@IF>"},
           Case{"O'Brien", " <@IFEQUAL <@COLUMN \"t.city\"> \"O<@SQ>Brien\">SELECTED</@IF>"},
           Case{"a>\"b", " <@IFEQUAL <@COLUMN \"t.city\"> \"a><@DQ>b\">SELECTED</@IF>"},
           Case{"<@VAR x>", " <@IFEQUAL <@COLUMN \"t.city\"> <@VAR x>>SELECTED</@IF>"},
       }) {
    EXPECT_EQ(MakeIfEqualMark("<@COLUMN \"t.city\">", c.value, "SELECTED"), c.mark) << c.value;
  }
}

TEST(BuilderFormElements, ListsTextFieldsAndBoxes) {
  CObList items;
  for (int i = 0; i < 4; ++i) {
    items.AppendObject(
        std::make_unique<CFieldValue>("N" + std::to_string(i), std::to_string(i), i == 2 ? 1 : 0));
  }
  THTMLGenerator popup;
  // The empty third argument means there is no current value to compare with, so the item's own
  // flag marks N2. The name keeps its space here, while AppendTextField below cleans it.
  popup.AppendSelect("a b", items, {}, true);
  EXPECT_EQ(popup.Output(),
            "<SELECT NAME=\"a b\" SIZE=1><OPTION VALUE=\"0\">N0<OPTION VALUE=\"1\">N1<OPTION "
            "VALUE=\"2\" SELECTED>N2<OPTION VALUE=\"3\">N3</SELECT>");
  THTMLGenerator list;
  list.AppendSelect("l", items, {}, false);
  // A list that is not a popup is made as tall as its four items.
  EXPECT_NE(list.Output().find("SIZE=4>"), std::string::npos);

  CTextOptions options;
  options.SetSize(12);
  options.max_length = 40;
  THTMLGenerator field;
  field.AppendTextField("First Name", options, {});
  EXPECT_EQ(field.Output(), "<INPUT NAME=\"FirstName\" TYPE=TEXT SIZE=12 MAXLENGTH=40>");
  // The same options now give a text area: the size of 12 becomes COLS, and the maximum length of
  // 40 is left out.
  options.multi_line = 1;
  options.SetRows(3);
  THTMLGenerator area;
  area.AppendTextField("note", options, {});
  EXPECT_EQ(area.Output(), "<TEXTAREA NAME=\"note\" ROWS=3 COLS=12 WRAP=SOFT></TEXTAREA>");

  CCheckboxValues box;
  box.checked_by_default = 1;
  THTMLGenerator check;
  check.AppendCheckbox("ok", box, {});
  EXPECT_EQ(check.Output(), "<INPUT NAME=\"ok\" TYPE=CHECKBOX VALUE=\"1\" CHECKED>");
  THTMLGenerator against;
  // Given a current value, the box compares it with "1" when the page is served, and the default
  // of checked no longer counts.
  against.AppendCheckbox("ok", box, "<@COLUMN \"ok\">");
  EXPECT_EQ(against.Output(),
            "<INPUT NAME=\"ok\" TYPE=CHECKBOX VALUE=\"1\" <@IFEQUAL <@COLUMN \"ok\"> "
            "\"1\">CHECKED</@IF>>");
}

TEST(BuilderPageFormat, WritesOnlyTheAttributesThatAreSet) {
  CPageFormat format;
  std::string out;
  AppendTableAttributes(out, format);
  EXPECT_EQ(out, "<TABLE BORDER=0>\r");
  // "none" still writes BORDER=0, whereas "default" and an empty text leave their attribute out.
  // Numbers are written bare and colours in quotes.
  format.border = "none";
  format.cell_spacing = "default";
  format.cell_padding = "4";
  format.background_color = "white";
  format.border_color = "";
  // The function appends, so the first result has to be removed.
  out.clear();
  AppendTableAttributes(out, format);
  EXPECT_EQ(out, "<TABLE BORDER=0 CELLPADDING=4 BGCOLOR=\"white\">\r");

  CPageFormat back;
  back.ReadRecord(format.ToRecord());
  EXPECT_EQ(back.cell_padding, "4");
  EXPECT_EQ(back.background_color, "white");
}

TEST(BuilderPageFormat, ARecordCutsALongerTextBetweenCharacters) {
  std::string accented;
  for (int i = 0; i < 100; ++i) accented += "\xc3\xa9";
  CPageFormat format;
  format.background_color = accented;              // 200 bytes of UTF-8
  format.border_color = std::string(200, '\xe9');  // Windows-1252
  const TPageFormatRecord record = format.ToRecord();
  // 127 bytes fit. The 64th two-byte letter would need bytes 127 and 128, so the text ends after
  // 63 letters, at 126.
  EXPECT_EQ(record.backgroundColor.View(), accented.substr(0, 126));
  // A run of E9 bytes is not valid UTF-8, so each byte counts as a character and all 127 places
  // are filled.
  EXPECT_EQ(record.borderColor.View(), std::string(127, '\xe9'));
}

TEST(BuilderConditions, FunctionTestsReadAsTheEditorWritesThem) {
  CObList items;
  auto first = std::make_unique<CExpressionInfo>();
  first->left = "<@ARG _function>";
  // The operator is left at its default, which comes out as "=" in the expression below.
  first->right = "form";
  auto second = std::make_unique<CExpressionInfo>();
  second->conjunction = "or  ";
  second->left = "<@ARG _function>";
  // This test takes no right side: it asks whether the left text has no length. The conjunction is
  // a four-character code, padded with blanks.
  second->op = "iemp";
  items.AppendObject(std::move(first));
  items.AppendObject(std::move(second));
  auto spec = MakeConditionListAction("if  "_cc, "IfForm", items);
  ASSERT_NE(spec, nullptr);
  auto* condition = dynamic_cast<TIfSpecification*>(spec.get());
  ASSERT_NE(condition, nullptr);
  EXPECT_STREQ(condition->Expression().GetString(),
               "('<@ARG _function>'='form') or (!LEN('<@ARG _function>'))");
  TExpressionInfoArray rows;
  // The parts can be read back from the action, not just the finished expression, and the operator
  // keeps its code.
  condition->GetExpressions(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[1].op.GetString(), "iemp");

  auto single = MakeConditionAction("elif"_cc, "ElseIfList", "<@ARG _function>", "iseq"_cc, "list");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->GetType(), "elif"_cc);
  EXPECT_STREQ(dynamic_cast<TIfSpecification*>(single.get())->Expression().GetString(),
               "('<@ARG _function>'='list')");
  // A type that is not a condition and an empty name are refused with null, so callers must check
  // the result.
  EXPECT_EQ(MakeConditionAction("whil"_cc, "x", "a", "iseq"_cc, "b"), nullptr);
  EXPECT_EQ(MakeConditionAction("if  "_cc, "", "a", "iseq"_cc, "b"), nullptr);
  EXPECT_EQ(MakeResultsAction("", "x"), nullptr);
  EXPECT_NE(MakeNamedResultsAction("", "x"), nullptr);
}

TEST(BuilderNames, UniqueInTheFileAndWithinTheRun) {
  CBuilderNames names([](const std::string& name) { return name == "Update1" || name == "If"; });
  // The number at the end is counted up, not added to: "Update1" is in the file, so "Update2"
  // comes next.
  EXPECT_EQ(names.MakeUnique("Update1"), "Update2");
  // The file does not have "Update2", but the call above gave it out, so it is taken as well.
  EXPECT_EQ(names.MakeUnique("Update2"), "Update3");
  EXPECT_EQ(names.MakeUnique("Record List"), "Record_List");
  // Names that differ in case alone count as the same. The blank in the name before had already
  // become an underscore.
  EXPECT_EQ(names.MakeUnique("record_list"), "record_list1");
  EXPECT_EQ(names.MakeUnique(std::string(40, 'x')), std::string(31, 'x'));
}

TEST(BuilderNames, LookupsAreNumberedWithinTheRunAndStayWithinTheirRecordField) {
  // Each call adds its result here, and later calls look here for names already taken.
  std::vector<std::string> made;
  EXPECT_EQ(MakeLookupName("price", made), "price_SQL");
  EXPECT_EQ(MakeLookupName("price", made), "price_SQL1");
  EXPECT_EQ(MakeLookupName("price", made), "price_SQL2");
  // A long base is cut to 27 characters, and loses one more once a numbered name would pass 31.
  const std::string longest(40, 'c');
  EXPECT_EQ(MakeLookupName(longest, made), std::string(27, 'c') + "_SQL");
  // 27 characters, "_SQL" and a digit would make 32, so the base drops to 26 and the total stays
  // at 31.
  EXPECT_EQ(MakeLookupName(longest, made), std::string(26, 'c') + "_SQL1");
  // However many lookups share a one-letter base, the base is never cut below nothing.
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(MakeLookupName("x", made).empty());
  // Three for "price", two for the long base and forty for "x".
  EXPECT_EQ(made.size(), 45u);
}

TEST(BuilderTables, OwnerAndNameAreQuotedApart) {
  // The dot separates owner from name, and quotes go around just the part that needs them. A quote
  // inside a name is doubled, as the last case shows.
  EXPECT_EQ(QuoteTableName("dbo.Order Details"), "dbo.\"Order Details\"");
  EXPECT_EQ(QuoteTableName("orders"), "orders");
  EXPECT_EQ(QuoteColumnName("First Name"), "\"First Name\"");
  EXPECT_EQ(QuoteColumnName("a\"b"), "\"a\"\"b\"");
}

TEST(BuilderUrl, TheDialogChangesOnlyTheShowFlag) {
  // The folder is dropped and blanks become %20, but the placeholder for the path stays as
  // readable text.
  EXPECT_EQ(MakeBuilderURL("C:\\web\\my shop.vaf", "www.example.com", "/cgi bin/v"),
            "http://www.example.com/cgi%20bin/v/<path to application file>/my%20shop.vaf");

  // Removes the stored settings, so that a saved choice cannot keep the dialog from opening.
  CPreferencesFile(CPreferencesFile::DefaultPath()).DeleteKey("Call"_cc);
  std::string shown;
  // Runs when the dialog opens, so it must be queued before ShowBuilderURL. The cast to a
  // reference throws if a different dialog turns up.
  test::CScriptedUi::Get().QueueDialog([&](QDialog& dialog) {
    auto& url = dynamic_cast<CURLDlg&>(dialog);
    shown = url.url->text().toStdString();
    test::ClickIndicator(url.dont_show_again);
    EXPECT_TRUE(test::ClickButton(&dialog, QStringLiteral("OK")));
    return dialog.result();
  });
  ShowBuilderURL("shop.vaf", "?function=form");
  EXPECT_EQ(shown, "http://your.server/cgi-bin/vmcgi.exe/<path to application file>/shop.vaf");
  EditorPreferences preferences;
  ASSERT_TRUE(ReadEditorPreferences(preferences));
  // The entry deleted above is back, so OK has written it, with the show flag now off.
  EXPECT_TRUE(preferences.call_found);
  EXPECT_FALSE(preferences.display_url);
  // The path is the Preferences dialog's, without the URL's escapes.
  EXPECT_EQ(preferences.cgi_path, "/cgi-bin/vmcgi.exe");

  // Emptied so that the first call's text cannot pass for the second's; the saved flag keeps the
  // dialog closed this time.
  shown.clear();
  ShowBuilderURL("shop.vaf", "?function=form");
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(test::CScriptedUi::Get().Done());
}

}  // namespace
}  // namespace velmo
