#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/variables/variable.h"
#include "engine/config/config_file.h"
#include "tests/engine/tags/variable_tag_test.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

class VariableTagsTest : public VariableTagTest {};

TEST_F(VariableTagsTest, VarGivesAVariablesValueOrItsArray) {
  SetLocal("x", "5");
  SetLocal("big", "1234567");
  ASSERT_EQ(Page("<@ASSIGN a <@ARRAY VALUE='1,2;3,4'> SCOPE=local>"), "");
  const PageCase cases[] = {
      {"<@VAR x>|@@x|<@VAR NAME=x SCOPE=local>|<@VAR local$x>|[<@VAR x SCOPE=user>]", "5|5|5|5|[]"},
      {"[<@VAR missing>][<@VAR>][<@VAR ''>]", "[][][]"},
      {"<@VAR a[2,1]>|@@a[1,2]|[<@VAR a[3,1]>]", "3|2|[]"},
      {"<@VAR a TYPE=text>|<@VAR a[2,*] TYPE=TEXT>", "[(1)(2)][(3)(4)]|[(3)(4)]"},
      {"<@VAR a TYPE=TEXT RPREFIX='' RSUFFIX=; CPREFIX='' CSUFFIX=,>", "1,2,;3,4,;"},
      {"<@VAR big FORMAT=num:comma-integer>|<@VAR NAME=<@LITERAL x>>", "1,234,567|5"},
      // A reference that this request made names its array.
      {"<@VAR <@ARRAY VALUE='a,b'> TYPE=TEXT>", "[(a)(b)]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Page(c.page), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());

  // Without TYPE an array is its reference, which the driver encodes like any output; as text it
  // is not encoded again, and arrays stay text for the rest of the text.
  EXPECT_THAT(Page("<@VAR a>"), MatchesRegex("<@__REF name=a userref=local-[0-9]+>"));
  EXPECT_THAT(Substitute("<@VAR a>", /*htmlEncode=*/true), MatchesRegex("&lt;@__REF .*&gt;"));
  SetLocal("lt", "<");
  EXPECT_EQ(Substitute("<@VAR a TYPE=TEXT CPREFIX=\"<b>\">@@lt|<@VAR a[1,*]>", true),
            "[<b>1)<b>2)][<b>3)<b>4)]&lt;|[(1)(2)]");
}

TEST_F(VariableTagsTest, AssignStoresTheValueAndLeavesNothing) {
  SetLocal("x", "5");
  ASSERT_EQ(Page("<@ASSIGN a <@ARRAY VALUE='1,2;3,4'>>"), "");
  struct Case {
    const char* page;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"<@ASSIGN v abc>", "v", "abc"},
      {"<@ASSIGN NAME=v VALUE=\"a b\">", "v", "a b"},
      {"<@SET VALUE=<@VAR x> NAME=v>", "v", "5"},
      {"<@ASSIGN v \"<@VAR x>-<@VAR x>!\">", "v", "5-5!"},
      {"<@ASSIGN v <@VAR x> LITERAL=True>", "v", "<@VAR x>"},
      // A subscript after an array picks its part.
      {"<@ASSIGN v <@VAR a>[2,1]>", "v", "3"},
      {"<@ASSIGN v <@VAR a>[2,*]>", "v", "[(3)(4)]"},
      // Only the last tag at the top counts: a tag inside another tag's attribute does not.
      {"<@ASSIGN v \"<@VAR NAME=<@LITERAL a>>[1,2]\">", "v", "2"},
      {"<@ASSIGN NAME=user$w VALUE=1>", "user$w", "1"},
      {"<@ASSIGN v ''>", "v", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Page(c.page), "") << c.page;
    EXPECT_EQ(Show(c.name), c.value) << c.page;
  }
  EXPECT_EQ(Show("w", "user"), "1");
  EXPECT_EQ(Show("a[1,1]"), "1");  // the source array is untouched
  EXPECT_THAT(TakeErrors(), IsEmpty());

  // One line break after the tag goes with it.
  EXPECT_EQ(Page("a\r\n<@ASSIGN v 1>\r\nb<@ASSIGN v 2>\nc<@ASSIGN v 3>\n\nd"), "a\r\nbc\nd");
  // Nothing is assigned without a name; a failed assignment still leaves nothing.
  EXPECT_EQ(Page("[<@ASSIGN '' 1>][<@ASSIGN VALUE=1>][<@ASSIGN q 1 SCOPE=system>]"), "[][][]");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::SystemScopeConfigOnly)));

  // A cell of an array that is not there, or of a scalar, is refused.
  SetLocal("s", "text");
  EXPECT_EQ(Page("<@ASSIGN missing[2,3] x><@ASSIGN a[3,1] x><@ASSIGN s[1,1] x>"), "");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::SubscriptOutOfRange),
                                        ErrorNumber(Status::SubscriptOutOfRange),
                                        ErrorNumber(Status::SubscriptOnScalar)));
  EXPECT_EQ(Show("s"), "text");
}

TEST_F(VariableTagsTest, ClientValuesAreDataWhereverTheyGo) {
  SetLocal("secret", "hidden");
  ASSERT_EQ(server.SetSystemVariable("configPasswd", "pw"), Status::Ok);
  for (const std::string& hostile : HostileValues()) {
    SetArgument(hostile);
    EXPECT_EQ(Page("<@ASSIGN v <@SEARCHARG x>><@VAR v>"), hostile);
    EXPECT_EQ(Show("v"), hostile);
    // A subscript or a tag that comes from the client is text behind the value.
    EXPECT_EQ(Page("<@ASSIGN v \"<@SEARCHARG x>[1,1]\"><@VAR v>"), hostile + "[1,1]");
    EXPECT_EQ(Page("<@LITERAL <@SEARCHARG x>>"), "<@SEARCHARG x>");
    // Every value is one literal of the expression, whatever bytes it holds.
    EXPECT_EQ(Page("<@CALC \"<@SEARCHARG x> = 'x'\">|<@CALC \"@@v = 'x'\">"), "0|0") << hostile;
  }
  EXPECT_THAT(TakeErrors(), IsEmpty());

  // A cell of an array holds data from a database or a client: it is taken as it is.
  SetArgument("<@VAR secret>,b");
  EXPECT_EQ(Page("<@ASSIGN a <@ARRAY VALUE=<@SEARCHARG x>>><@ASSIGN c <@VAR a>[1,1]>"), "");
  EXPECT_EQ(Show("c"), "<@VAR secret>");
  // A forged reference names nothing: not the password, not a variable of another scope.
  SetArgument("<@__REF name=configPasswd userref=system>");
  EXPECT_EQ(Page("<@ASSIGN f <@SEARCHARG x>><@VAR <@SEARCHARG x>>|<@VAR f TYPE=TEXT>"),
            "|<@__REF name=configPasswd userref=system>");
  EXPECT_THAT(TakeErrors(), IsEmpty());

  // Nor does a reference that another request made: it names nothing here.
  TestRequest other(server);
  CText made("<@ARRAY VALUE='a,b'>");
  other.SubstituteMetaTags(made, -1, false, false, 0, false);
  SetArgument(std::string(TextView(made)));
  EXPECT_EQ(Page("<@ASSIGN g <@SEARCHARG x>>[<@VAR <@SEARCHARG x> TYPE=TEXT>]|<@VAR g TYPE=TEXT>"),
            "[]|" + std::string(TextView(made)));
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(VariableTagsTest, CookieVariablesKeepTheirAttributes) {
  struct Case {
    const char* secure;
    int32_t flag;
  };
  for (const Case& c : {Case{"true", 1}, Case{"yes", 1}, Case{"TRUE", 0}, Case{"no", 0}}) {
    EXPECT_EQ(Page(std::string("<@ASSIGN c \"a b\" SCOPE=COOKIE EXPIRES=<@VAR when> PATH=/app ") +
                   "DOMAIN=example.org SECURE=" + c.secure + ">"),
              "");
    const std::unique_ptr<Variable> cookie = request.GetVariable("c", "cookie");
    ASSERT_NE(cookie, nullptr);
    const auto* attributes = dynamic_cast<CookieVariableAttributes*>(cookie->GetAttributes());
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->GetSecure(), c.flag) << c.secure;
    EXPECT_EQ(attributes->GetPath(), "/app");
    EXPECT_EQ(attributes->GetDomain(), "example.org");
    EXPECT_EQ(attributes->GetExpires(), "");
  }
  EXPECT_EQ(Show("c", "cookie"), "a b");
  EXPECT_EQ(request.GetVariable("c", "local"), nullptr);
}

TEST_F(VariableTagsTest, DetailedLoggingKeepsTheLastValueOfEachVariableButNoPassword) {
  EXPECT_EQ(Page("<@ASSIGN x 1>"), "");
  EXPECT_THAT(request.Assignments(), IsEmpty());
  server.SetLoggingLevel(3);
  EXPECT_EQ(Page("<@ASSIGN x 1><@ASSIGN X 2><@ASSIGN l 3 SCOPE=local><@ASSIGN a <@ARRAY 1 1>>"
                 "<@ASSIGN configPasswd guess SCOPE=user><@ASSIGN q 1 SCOPE=system>"),
            "");
  EXPECT_THAT(request.Assignments(),
              ElementsAre(std::pair<const std::string, std::string>("local$l", "3"),
                          std::pair<const std::string, std::string>("user$a", "[Array]"),
                          std::pair<const std::string, std::string>("user$x", "2")));
  EXPECT_THAT(server.log, ::testing::Not(HasSubstr("guess")));
}

TEST_F(VariableTagsTest, TwoUsersVariablesStayApart) {
  TestRequest other(server);
  CText page("<@ASSIGN x mine><@ASSIGN y 1 SCOPE=user>");
  request.SubstituteMetaTags(page, -1, false, false, 0, false);
  CText theirs("[<@VAR x>][<@VAR y SCOPE=user>][<@VAR x SCOPE=user>]");
  other.SubstituteMetaTags(theirs, -1, false, false, 0, false);
  EXPECT_EQ(std::string(TextView(theirs)), "[][][]");
  EXPECT_EQ(Page("<@VAR x>|<@VAR y SCOPE=user>"), "mine|1");
}

TEST_F(VariableTagsTest, LiteralIsNeverSubstituted) {
  const PageCase cases[] = {
      {"<@LITERAL '<@VAR x> @@y'>", "<@VAR x> @@y"},
      {"<@LITERAL VALUE=\"'a'\">|[<@LITERAL>]", "'a'|[]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Page(c.page), c.expected) << c.page;
}

TEST_F(VariableTagsTest, CalcEvaluatesWithTheRequestsNumbers) {
  SetLocal("x", "5");
  const PageCase cases[] = {
      {"<@CALC 1+2>|<@CALC EXPR=\"@@x * 2\">|<@CALC \"<@VAR x> > 4\">", "3|10|1"},
      {"<@CALC 2/3 PRECISION=2>|<@CALC 1234.5 FORMAT=num:comma-float>", "0.67|1,234.5"},
      // An expression that substitutes to nothing gives nothing.
      {"[<@CALC <@VAR missing>>][<@CALC>][<@CALC ''>]", "[][][]"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Page(c.page), c.expected) << c.page;
  EXPECT_THAT(TakeErrors(), IsEmpty());

  EXPECT_EQ(Page("<@CALC 1/0 FORMAT=num:comma-float>"), "0");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::ExpressionError)));

  server.SetLoggingLevel(2);
  const std::string big = Page("<@CALC 1e30 FORMAT=num:comma-float>");
  EXPECT_THAT(big, HasSubstr("e"));
  EXPECT_THAT(server.log, HasSubstr("[Warning] CALC: exponential notation output"));
}

TEST_F(VariableTagsTest, EveryTagButCgiParamWaitsForTheLoopsPass) {
  SetLocal("x", "5");
  const char* pages[] = {
      "<@VAR x>",
      "@@x",
      "<@ASSIGN y 1>",
      "<@SET y 1>",
      "<@LITERAL a>",
      "<@CALC 1>",
      "<@SEARCHARG x>",
      "<@POSTARG x>",
      "<@ARGNAMES>",
      "<@ARRAY 1 1>",
      "<@ACTIONRESULT a 1>",
      "<@NUMCOLS>",
      "<@TRANSPOSE x>",
      "<@PUSH p 1>",
      "<@POP x>",
      "<@TOKENIZE a,b ,>",
      "<@UNION x x>",
      "<@INTERSECT x>",
      "<@FILTER x EXPR=1>",
      "<@NEXTVAL x>",
      "<@VARINFO x type>",
      "<@VARNAMES>",
      "<@PURGE x>",
  };
  for (const char* page : pages) {
    EXPECT_EQ(Substitute(page, false, 0, false, /*prePass=*/true), page);
  }
  EXPECT_EQ(Show("x"), "5");
  EXPECT_EQ(Show("y"), "");
  EXPECT_THAT(TakeErrors(), IsEmpty());
  EXPECT_NE(Substitute("<@CGIPARAM client_ip>", false, 0, false, true), "<@CGIPARAM client_ip>");
}

// A settings change by a page: the password first, then only the server's own stanza changes, and
// the file holds the new value when it is read again.
class SystemAssignmentTest : public VariableTagTest {
 protected:
  SystemAssignmentTest() {
    path_ = dir_ / "velmo.ini";
    std::ofstream(path_) << "[Servers]\nMain=\nOther=\n\n[Main]\nloggingLevel=LogLevel1\n"
                            "configPasswd=secret\n\n[Other]\nloggingLevel=LogLevel4\n";
    file_ = std::make_unique<ConfigFile>(path_, "Servers");
    EXPECT_TRUE(file_->Read());
    server.SetConfiguration(file_.get(), "Main");
    SetSystem("loggingLevel", "LogLevel1");
    SetSystem("configPasswd", "secret");
  }

  std::string FileText() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::TempFolder temp_{"velmo-assign"};
  std::filesystem::path dir_ = temp_.path();
  std::filesystem::path path_;
  std::unique_ptr<ConfigFile> file_;
};

TEST_F(SystemAssignmentTest, NeedsThePasswordRewritesOnlyItsStanzaAndSurvivesAReload) {
  const std::string before = FileText();
  EXPECT_EQ(Page("<@ASSIGN loggingLevel LogLevel3 SCOPE=system>"), "");
  EXPECT_EQ(Page("<@ASSIGN configPasswd wrong SCOPE=user><@ASSIGN sys$loggingLevel LogLevel3>"),
            "");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::WrongConfigPassword),
                                        ErrorNumber(Status::WrongConfigPassword)));
  EXPECT_EQ(server.GetLoggingLevel(), 0);
  EXPECT_EQ(FileText(), before);

  // A value that looks like an array is text here, and checked like any other.
  SetArgument("<@__REF name=x userref=y>");
  EXPECT_EQ(Page("<@ASSIGN configPasswd secret SCOPE=user>"
                 "<@ASSIGN loggingLevel <@SEARCHARG x> SCOPE=system>"),
            "");
  EXPECT_THAT(TakeErrors(), ElementsAre(ErrorNumber(Status::InvalidValue)));
  EXPECT_EQ(Page("<@ASSIGN loggingLevel LogLevel3 SCOPE=system>"), "");
  EXPECT_THAT(TakeErrors(), IsEmpty());
  EXPECT_EQ(server.GetLoggingLevel(), 3);

  ConfigFile reloaded(path_, "Servers");
  ASSERT_TRUE(reloaded.Read());
  EXPECT_STREQ(reloaded.FindStanza("Main")->FindValue("loggingLevel"), "LogLevel3");
  EXPECT_STREQ(reloaded.FindStanza("Other")->FindValue("loggingLevel"), "LogLevel4");
  EXPECT_STREQ(reloaded.FindStanza("Main")->FindValue("configPasswd"), "secret");

  // The password is never read back, however it is named.
  TestRequest reader(server);
  CText page(
      "[<@VAR configPasswd>][<@VAR sys$configPasswd>][<@VAR configPasswd[1]>]"
      "[<@VAR configPasswd SCOPE=system>][@@configPasswd][<@VAR configPasswd SCOPE=sys "
      "TYPE=TEXT>]");
  reader.SubstituteMetaTags(page, -1, false, false, 0, false);
  EXPECT_EQ(std::string(TextView(page)), "[][][][][][]");
  EXPECT_THAT(reader.ErrorNumbers(), ::testing::Each(ErrorNumber(Status::ConfigPasswordHidden)));
  EXPECT_EQ(reader.ErrorNumbers().size(), 6u);
  EXPECT_THAT(server.log, ::testing::Not(HasSubstr("secret")));
}

}  // namespace
}  // namespace velmo::test
