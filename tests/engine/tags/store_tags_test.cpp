/*
 * Checks the tags that count up, describe, list and delete stored variables. A test fills a scope
 * with SetLocal, SetSystem or an ASSIGN tag, runs a page and often reads the variable back with
 * Show, so the printed text and the stored value are judged separately. A count that cannot be
 * done prints nothing and is at most a warning in the server's log, whereas touching protected
 * settings reports an error on the request.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/engine/tags/variable_tag_test.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class StoreTagsTest : public VariableTagTest {};

TEST_F(StoreTagsTest, NextValAddsTheStepToAWholeNumber) {
  // The output and the value stored afterwards are kept apart because a refused count prints
  // nothing yet must leave the old value whole.
  struct Case {
    const char* value;
    const char* page;
    const char* output;
    const char* after;
  };
  // 97 spaces and two digits make 99 characters. The result is 13, so what follows the 99th
  // character is not read. The case table points into this string, which must therefore outlive
  // it.
  const std::string long99 = std::string(97, ' ') + "12" + "junk";
  // Blank and empty differ. A blank value counts as 0 and gives 1, but an empty one is no number.
  // A blank step is 0, so -5 stays -5, while an empty step means the default of 1. A successful
  // count stores the plain number: " 7 " becomes "8".
  const Case cases[] = {
      {"41", "<@NEXTVAL x>", "42", "42"},
      {"41", "<@NEXTVAL x STEP=-2>", "39", "39"},
      {"41", "<@NEXTVAL NAME=x STEP=''>", "42", "42"},
      {" 7 ", "<@NEXTVAL x>", "8", "8"},
      {"   ", "<@NEXTVAL x>", "1", "1"},
      {"-5", "<@NEXTVAL x '  '>", "-5", "-5"},
      {"+5", "<@NEXTVAL x +5>", "10", "10"},
      {long99.c_str(), "<@NEXTVAL x>", "13", "13"},
      {"2147483646", "<@NEXTVAL x>", "2147483647", "2147483647"},
      // Not a whole number, or no room for the sum: nothing changes.
      {"7x", "[<@NEXTVAL x>]", "[]", "7x"},
      {"", "[<@NEXTVAL x>]", "[]", ""},
      {"-", "[<@NEXTVAL x>]", "[]", "-"},
      {"1.5", "[<@NEXTVAL x>]", "[]", "1.5"},
      {"99999999999", "[<@NEXTVAL x>]", "[]", "99999999999"},
      {"2147483647", "[<@NEXTVAL x>]", "[]", "2147483647"},
      {"5", "[<@NEXTVAL x 2x>]", "[]", "5"},
  };
  for (const Case& c : cases) {
    // Sets x afresh for each case, since a successful count changes it.
    SetLocal("x", c.value);
    EXPECT_EQ(Page(c.page), c.output) << c.page << " of '" << c.value << "'";
    EXPECT_EQ(Show("x"), c.after) << c.page << " of '" << c.value << "'";
  }
  // Even the refused counts leave no error on the request.
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(StoreTagsTest, NextValWarnsWhenItCannotCount) {
  server.SetLoggingLevel(2);
  SetLocal("s", "abc");
  SetLocal("n", "1");
  ASSERT_EQ(Page("<@ASSIGN a <@ARRAY 1 1> SCOPE=local>"), "");
  // Six counts fail for six reasons. The log names a variable as scope$name once its scope is
  // known; "none", found in no scope, appears under its bare name.
  EXPECT_EQ(Page("[<@NEXTVAL>][<@NEXTVAL none>][<@NEXTVAL a>][<@NEXTVAL s>][<@NEXTVAL n x>]"
                 "[<@NEXTVAL big SCOPE=user>]"),
            "[][][][][][]");
  for (const char* line :
       {"[Warning] NEXTVAL: no name specified", "[Warning] NEXTVAL: variable \"none\" not found",
        "[Warning] NEXTVAL: variable \"local$a\" not a scalar",
        "[Warning] NEXTVAL: variable \"local$s\" not an integer",
        "[Warning] NEXTVAL: bad step \"x\" specified for \"local$n\"",
        "[Warning] NEXTVAL: variable \"user$big\" not found"}) {
    EXPECT_THAT(server.log, HasSubstr(line));
  }
  EXPECT_THAT(TakeErrors(), IsEmpty());

  server.SetLoggingLevel(3);
  // The bad step above left n at 1, so this count gives 2. At level 3 the new value is also
  // recorded among the request's assignments.
  EXPECT_EQ(Page("<@NEXTVAL n>"), "2");
  EXPECT_EQ(request.Assignments().at("local$n"), "2");
}

TEST_F(StoreTagsTest, NextValOfASettingNeedsThePasswordAndNeverReadsIt) {
  SetSystem("cacheSize", "100");
  SetSystem("configPasswd", "12");
  // The password here is a whole number, so counting it would print 13 and give it away. The tag
  // must refuse before it prints anything.
  EXPECT_EQ(Page("[<@NEXTVAL cacheSize>][<@NEXTVAL configPasswd SCOPE=sys>]"), "[][]");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::WrongConfigPassword),
                                        ErrorNumber(Status::ConfigPasswordHidden)));
  EXPECT_EQ(Show("cacheSize", "system"), "100");
  // The tags run from left to right: the user's copy of the password has to be in place before
  // NEXTVAL asks for it.
  EXPECT_EQ(Page("<@ASSIGN configPasswd 12 SCOPE=user><@NEXTVAL cacheSize 5>"), "105");
  EXPECT_EQ(Show("cacheSize", "system"), "105");
  // The server's own cache size follows the setting, not just the stored text.
  EXPECT_EQ(server.GetCacheSize(), 105);
}

TEST_F(StoreTagsTest, NextValLosesNoStepBetweenRequests) {
  constexpr int kSteps = 500;
  // Each thread has its own request and shares only the server. Reading, adding and storing must
  // be one step there: if both threads read 7 and both store 8, one count is lost and the total
  // falls short of 1000.
  auto count = [this] {
    TestRequest worker(server);
    for (int i = 0; i < kSteps; ++i) {
      CText page("<@NEXTVAL hits SCOPE=counters>");
      worker.SubstituteMetaTags(page, -1, false, false, 0, false);
    }
  };
  CText name("hits");
  CText scope("counters");
  // The counter must exist before the threads start, because NEXTVAL does not create a missing
  // variable.
  ASSERT_EQ(server.SetVariable(nullptr, name, scope, "0", nullptr), Status::Ok);
  std::thread first(count);
  std::thread second(count);
  first.join();
  second.join();
  // Read after both joins, when no count is still under way.
  EXPECT_EQ(Show("hits", "counters"), std::to_string(2 * kSteps));
}

TEST_F(StoreTagsTest, VarInfoTellsTypeAndSize) {
  SetLocal("s", "abc");
  // Without SCOPE the array lands in the user scope, which is why a later case finds three rows
  // there and nothing in the local scope.
  ASSERT_EQ(Page("<@ASSIGN a <@ARRAY 3 2>>"), "");
  // Attribute names ignore case. A text has 0 rows and columns, while an unknown attribute or
  // variable gives nothing. An array may stand in place of a name.
  const PageCase cases[] = {
      {"<@VARINFO a type>|<@VARINFO a rows>|<@VARINFO NAME=a ATTRIBUTE=COLS>", "ARRAY|3|2"},
      {"<@VARINFO s Type>|<@VARINFO s rows>|<@VARINFO s cols>", "TEXT|0|0"},
      {"[<@VARINFO s size>][<@VARINFO s>][<@VARINFO none type>][<@VARINFO>]", "[][][][]"},
      {"<@VARINFO a rows SCOPE=user>|[<@VARINFO a rows SCOPE=local>]", "3|[]"},
      {"<@VARINFO <@ARRAY VALUE='1,2,3'> cols>", "3"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Page(c.page), c.expected) << c.page;

  // Without a user key the tag waits.
  TestRequest keyless(server);
  keyless.SetUserKeyTemplates("", "");
  CText page("<@VARINFO s type>");
  keyless.SubstituteMetaTags(page, -1, false, false, 0, false);
  EXPECT_EQ(std::string(TextView(page)), "<@VARINFO s type>");
}

TEST_F(StoreTagsTest, VarNamesListsAScopesOwnNamesInByteOrder) {
  ASSERT_EQ(Page("<@ASSIGN b 1 SCOPE=local><@ASSIGN a 1 SCOPE=local><@ASSIGN Z 1 SCOPE=local>"
                 "<@ASSIGN _hidden 1 SCOPE=local><@ASSIGN l <@ARRAY 1 1> SCOPE=local>"
                 "<@ASSIGN u 1 SCOPE=user>"),
            "");
  // Names are listed in lower case, so Z becomes z and comes last; as a capital it would sort
  // before a. The name with a leading underscore is left out, and so is u, which belongs to
  // another scope.
  EXPECT_EQ(Substitute("<@VARNAMES SCOPE=local>", false, 1), "[(a)][(b)][(l)][(z)]");
  EXPECT_EQ(Page("<@VARINFO <@VARNAMES SCOPE=local> rows>"), "4");
  // Neither a missing SCOPE nor an unknown one is an error; both list nothing.
  EXPECT_EQ(Substitute("<@VARNAMES SCOPE=user>|[<@VARNAMES>][<@VARNAMES SCOPE=nobody>]", false, 1),
            "[(u)]|[][]");
  EXPECT_THAT(TakeErrors(), IsEmpty());

  // A scope that cannot be resolved leaves the tag.
  EXPECT_EQ(Page("<@VARNAMES SCOPE=domain>"), "<@VARNAMES SCOPE=domain>");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::NoDomainScope)));
}

TEST_F(StoreTagsTest, PurgeDeletesAVariableOrAWholeScope) {
  ASSERT_EQ(Page("<@ASSIGN x 1 SCOPE=user><@ASSIGN y 2 SCOPE=user><@ASSIGN x 3 SCOPE=local>"), "");
  EXPECT_EQ(Page("<@PURGE x user>"), "");
  // Only the user's x is gone: its neighbour y and the local variable of the same name remain.
  EXPECT_EQ(Page("[<@VAR x SCOPE=user>][<@VAR y SCOPE=user>][<@VAR x SCOPE=local>]"), "[][2][3]");
  // Without a name the whole scope is emptied. VAR without a scope then still finds the local x.
  EXPECT_EQ(Page("<@PURGE SCOPE=user>[<@VAR y SCOPE=user>][<@VAR x>]"), "[][3]");
  EXPECT_EQ(Page("<@PURGE x><@PURGE>[<@VAR x>]"), "[]");
  EXPECT_THAT(TakeErrors(), IsEmpty());

  SetSystem("dateFormat", "%d");
  // The system scope is refused both for one name and as a whole, under either spelling, with one
  // error for each tag.
  EXPECT_EQ(Page("<@PURGE dateFormat system><@PURGE SCOPE=sys>"), "");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::PurgeSystemScope),
                                        ErrorNumber(Status::PurgeSystemScope)));
  EXPECT_EQ(Show("dateFormat", "system"), "%d");
}

}  // namespace
}  // namespace velmo::test
