/*
 * Checks, without opening a window, the functions that carry assignment rows and transaction
 * choices between a specification and its editor form. The assignment tests load a specification
 * into a list of rows, or fill the list by hand, store it back and compare both the stored items
 * and the tag text produced from them. The text and expiry helpers run through tables of cases.
 * The transaction test stores choices one after another into the same specification, so each
 * expectation there depends on the store before it.
 */
#include "editor/actions/assign_items.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/actions/transaction_editors.h"
#include "model/actions/transaction_actions.h"

namespace velmo::test {
namespace {

// The value is passed with its length, so bytes outside ASCII such as \xE9 go in as they are.
TAssignItem Record(const char* scope, const char* name, const std::string& value) {
  TAssignItem item;
  item.scope = scope;
  item.name = name;
  item.value.AssignBytes(value.data(), static_cast<uint32_t>(value.size()));
  return item;
}

// Trailing NULs are dropped so that a terminator counted in the length cannot fail a comparison; a
// null pointer is replaced by "" because std::string must not be built from null.
std::string Results(const TQuerySpecification& spec) {
  CData html;
  spec.GetResultsHTML(html);
  std::string bytes(html.GetData() != nullptr ? html.GetData() : "", html.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

// The list keeps ownership of the row; the result is null if the object there is not a
// CAssignItem.
CAssignItem* Row(CObList& rows, uint32_t index) {
  return dynamic_cast<CAssignItem*>(rows.GetObjectAt(index));
}

// What a store writes is what the rows hold: the tags are rebuilt from them, line ends become a
// single CR and nameless rows go, also when nothing was changed.
TEST(AssignItems, AStoreWritesTheRowsAndTheTagsTheyStandFor) {
  TAssignSpecification spec;
  *spec.GetAssignItems() = {Record("Default", "a", "one\ntwo\xE9"), Record("Local", "b", "1"),
                            Record("User", "", "nameless")};
  // This text must be gone after the first store, which shows that the tags replace it rather than
  // join it.
  CText html;
  html.AssignBytes("hand written", 12);
  spec.SetResultsHTML(&html);

  CObList rows;
  LoadAssignItems(spec, rows);
  // Loading keeps the nameless row; only the store drops it, leaving two items.
  ASSERT_EQ(rows.GetCount(), 3u);
  EXPECT_EQ(Row(rows, 0)->value, "one\r\ntwo\xE9");
  StoreAssignItems(rows, spec);
  ASSERT_EQ(spec.AssignItems().size(), 2u);
  EXPECT_EQ(std::string(spec.AssignItems()[0].value.GetString()), "one\rtwo\xE9");
  // Default scope gives the short form with name and value alone, while Local needs the form with
  // SCOPE, NAME and VALUE.
  EXPECT_EQ(Results(spec), "<@ASSIGN 'a' 'one\rtwo\xE9'><@ASSIGN SCOPE=Local NAME='b' VALUE='1'>");

  // Changed, saved, changed back: each store writes what the rows hold then.
  Row(rows, 1)->value = "2\r\n3";
  StoreAssignItems(rows, spec);
  EXPECT_EQ(std::string(spec.AssignItems()[1].value.GetString()), "2\r3");
  Row(rows, 1)->value = "1";
  StoreAssignItems(rows, spec);
  EXPECT_EQ(std::string(spec.AssignItems()[1].value.GetString()), "1");
  EXPECT_EQ(Results(spec), "<@ASSIGN 'a' 'one\rtwo\xE9'><@ASSIGN SCOPE=Local NAME='b' VALUE='1'>");
}

TEST(AssignItems, CookieTagsCarryTheirAttributes) {
  TAssignSpecification spec;
  CObList rows;
  auto row = std::make_unique<CAssignItem>();
  row->scope = "Cookie";
  row->name = "c";
  row->value = "v";
  // Expiry is held in minutes but written in seconds: 90 * 60 gives the +5400 in the tag. The path
  // is left unset here and still comes out as "/".
  row->expires = "90";
  row->secure = true;
  rows.AppendObject(std::move(row));
  StoreAssignItems(rows, spec);
  // Each attribute begins with a blank; the domain, path and secure ones also end with one.
  EXPECT_EQ(Results(spec),
            "<@ASSIGN SCOPE=Cookie NAME='c' VALUE='v'  EXPIRES=\"<@TOGMT <@SECSTOTS <@CALC "
            "EXPR='<@TSTOSECS <@CURRENTTIMESTAMP>>+5400' >> FORMAT=datetime:http>\" PATH=\"/\" "
            " SECURE=\"yes\" >");
}

TEST(AssignItems, DroppedTextsAreParsedByKeyword) {
  struct Case {
    const char* text;
    bool ok;
    const char *name, *value, *scope;
  };
  // Keywords match in either case and quotes keep blanks in a value. An unclosed quote still
  // succeeds but gives an empty value, whereas text that starts with VALUE is refused and fills
  // none of the three results.
  const Case cases[] = {
      {"NAME=\"x\" SCOPE=user VALUE=5", true, "x", "5", "user"},
      {"name=total value=\"a b\"", true, "total", "a b", ""},
      {"Name=n Value=\"open", true, "n", "", ""},
      {"VALUE=5 SCOPE=user", false, "", "", ""},
  };
  for (const Case& c : cases) {
    std::string name, value, scope;
    EXPECT_EQ(ParseAssignText(c.text, name, value, scope), c.ok) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(scope, c.scope) << c.text;
  }
}

TEST(AssignItems, ExpiriesShowTheLargestUnitAndAreCapped) {
  struct Split {
    const char* minutes;
    const char* number;
    int unit;
  };
  // A unit is chosen only if it divides the minutes exactly: 1440 is one day and 525600 is 365
  // days, but 90 is no whole number of hours and stays in minutes. Zero divides by every unit, so
  // it shows as years; text that is no number passes through unchanged.
  for (const Split& s :
       {Split{"1440", "1", kDays}, Split{"525600", "1", kYears}, Split{"90", "90", kMinutes},
        Split{"120", "2", kHours}, Split{"0", "0", kYears}, Split{"abc", "abc", kMinutes}}) {
    Expiry expiry = SplitExpiryMinutes(s.minutes);
    EXPECT_EQ(expiry.number, s.number) << s.minutes;
    EXPECT_EQ(expiry.unit, s.unit) << s.minutes;
  }
  // The cap is 6935 days, or 19 years of 365 days: 6935 * 1440 = 9986400. The second case lands
  // exactly on it, the others around it exceed it.
  EXPECT_EQ(ApplyExpiry("7000", kDays), "9986400");
  EXPECT_EQ(ApplyExpiry("6935", kDays), "9986400");
  EXPECT_EQ(ApplyExpiry("25", kYears), "9986400");
  EXPECT_EQ(ApplyExpiry("200000", kHours), "9986400");
  EXPECT_EQ(ApplyExpiry("3", kHours), "180");
  EXPECT_EQ(ApplyExpiry("45", kMinutes), "45");
}

TEST(TransactionForms, ChoicesLoadAndStore) {
  TTransOpenSpecification begin;
  begin.SetIsolationLevel(7);
  TransactionChoice shown = LoadBeginTransaction(begin);
  EXPECT_FALSE(shown.first);
  EXPECT_FALSE(shown.second);
  // A level that neither button shows stays until the user chooses.
  StoreBeginTransaction(shown, begin);
  EXPECT_EQ(begin.GetIsolationLevel(), 7);
  StoreBeginTransaction({true, false}, begin);
  EXPECT_EQ(begin.GetIsolationLevel(), TTransOpenSpecification::kReadUncommitted);
  StoreBeginTransaction({false, true}, begin);
  EXPECT_EQ(begin.GetIsolationLevel(), TTransOpenSpecification::kReadWriteExclusive);

  // Any end value but Commit shows and stores as a rollback, which is how it runs.
  TTransCloseSpecification end;
  end.SetEndAction(5);
  TransactionChoice loaded = LoadEndTransaction(end);
  EXPECT_TRUE(loaded.second);
  // Unlike the begin form, storing an untouched choice here does change the value: 5 was loaded as
  // the second button and is written back as kRollback.
  StoreEndTransaction(loaded, end);
  EXPECT_EQ(end.GetEndAction(), TTransCloseSpecification::kRollback);
  StoreEndTransaction({true, false}, end);
  EXPECT_EQ(end.GetEndAction(), TTransCloseSpecification::kCommit);
  StoreEndTransaction(LoadEndTransaction(end), end);
  EXPECT_EQ(end.GetEndAction(), TTransCloseSpecification::kCommit);
}

}  // namespace
}  // namespace velmo::test
