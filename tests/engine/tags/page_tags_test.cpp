/*
 * Checks the tags that choose between parts of a page, write cookie headers, include files and
 * report facts about the request and the server. Cookies live in the server's store, and the stamp
 * on the request decides which of them SETCOOKIES writes, so the order of SetCookie and
 * StartResponse matters. Errors gather in the request during a test; checks for an empty list
 * therefore come before the steps that are meant to fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/encodings.h"
#include "data/variables/variable.h"
#include "data/variables/variable_heap_store.h"
#include "engine/tags/page_tags.h"
#include "tests/engine/tags/tag_test.h"

namespace velmo::test {
namespace {

class PageTagsTest : public TagTest {
 protected:
  // Empty attributes are allowed: SETCOOKIES then writes path=/ and leaves out expires and domain.
  void SetCookie(const std::string& name, const std::string& value, const std::string& path,
                 const std::string& expires, const std::string& domain, bool secure) {
    auto attributes = std::make_unique<CookieVariableAttributes>();
    attributes->SetPath(path);
    attributes->SetExpires(expires);
    attributes->SetDomain(domain);
    attributes->SetSecure(secure ? 1 : 0);
    CText nameText = MakeText(name);
    CText scope("cookie");
    // The attributes are moved into the call and must not be used afterwards. A failed ASSERT
    // leaves only this helper, so the test that called it runs on.
    ASSERT_EQ(server.SetVariable(&request, nameText, scope, MakeText(value), std::move(attributes)),
              Status::Ok);
  }
  // Cookies set before this belong to earlier responses.
  void StartResponse() {
    // The sequence number is taken under the store's mutex, which stays held until the helper
    // returns. The cast keeps its low 32 bits.
    TWin32MutexLock lock(&server.LocalStore().GetMutex());
    request.SetCookieStamp(static_cast<uint32_t>(server.LocalStore().NextSequenceNumber()));
  }
};

TEST_F(PageTagsTest, ConditionsChooseTheirBranch) {
  SetLocal("full", "x");
  // IFEQUAL takes 1 and 1.0 as equal and ignores case. A missing variable counts as empty, and a
  // block may end with its own closing tag, the one of IF, or ENDIF. The line break right after
  // IF, ELSE or the closing tag is dropped while the one before ELSE stays, which is how "a\nc"
  // comes about.
  const PageCase cases[] = {
      {"<@IF 1>a<@ELSE>b</@IF>|<@IF 0>a<@ELSE>b</@IF>|[<@IF 0>a</@IF>]", "a|b|[]"},
      {"<@IF EXPR=1 TRUE=yes FALSE=no>|<@IF EXPR=0 TRUE=yes FALSE=no>|[<@IF 0 TRUE=yes>]",
       "yes|no|[]"},
      {"<@IFEQUAL 1 1.0>x</@IF>|<@IFEQUAL a A>x</@IF>|[<@IFEQUAL a b>x</@IFEQUAL>]", "x|x|[]"},
      {"<@IFEMPTY <@VAR missing>>x<@ELSEIFEQUAL 1 2>y<@ELSE>z<@ENDIF>", "x"},
      {"<@IFEMPTY <@VAR full>>x<@ELSEIFEQUAL 1 2>y<@ELSE>z<@ENDIF>", "z"},
      {"<@IF 1>\na\n<@ELSE>\nb</@IF>\nc", "a\nc"},
      {"<@IF 1><@IF 0>a<@ELSE>b</@IF><@ELSE>c</@IF>", "b"},
      // A block that never closes stays as written, and the page goes on.
      {"<@IF 1>a<@UPPER b>", "<@IF 1>aB"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  // In a pre-pass even a condition that is plainly true is left as written.
  EXPECT_EQ(Substitute("<@IF 1>a</@IF>", false, 0, false, true), "<@IF 1>a</@IF>");
}

// An inline branch is encoded as a block's is: SQL quote doubling reaches the argument.
TEST_F(PageTagsTest, ConditionBranchesKeepTheCallersEncoding) {
  SetArgument("o'k");
  // Both forms must double the quote exactly once: an inline branch encoded again would give four
  // quotes, and one not encoded at all would give o'k.
  EXPECT_EQ(Substitute("<@IF 1 TRUE=\"<@CGIPARAM x>\">|<@IF 1><@CGIPARAM x></@IF>", false, 0, true),
            "o''k|o''k");
  EXPECT_EQ(Substitute("<@IF 1 TRUE=\"<@CGIPARAM x>\">", true), "o'k");
}

TEST_F(PageTagsTest, ArgumentsInConditionsAndCookiesAreData) {
  SetLocal("secret", "SECRET");
  for (const std::string& value : HostileValues()) {
    SetArgument(value);
    // The value stands inside a quoted literal of the expression. If its own quotes could close
    // that literal, the rest would be read as part of the condition and might make it true.
    EXPECT_EQ(Substitute("<@IF \"<@CGIPARAM x> = 'SECRET'\">y<@ELSE>n</@IF>"), "n") << value;
    EXPECT_EQ(Substitute("<@IFEQUAL <@CGIPARAM x> SECRET>y<@ELSE>n</@IF>"), "n") << value;
    EXPECT_EQ(Substitute("<@IFEMPTY <@CGIPARAM x>>y<@ELSE><@CGIPARAM x></@IF>"), value) << value;
    // The new stamp puts the cookie of the previous pass into an earlier response, so the single
    // line expected below belongs to the value set next.
    StartResponse();
    SetCookie("c", value, "", "", "", false);
    EXPECT_EQ(Substitute("<@SETCOOKIES>"),
              "Set-cookie: c=" + EncodeCookieValue(value) + "; path=/;\r\n")
        << value;
  }
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(PageTagsTest, SetCookiesWritesTheChangedCookiesOfTheResponse) {
  // Set before StartResponse, so it is missing from the expected header.
  SetCookie("old", "1", "", "", "", false);
  StartResponse();
  SetCookie("a", "v 1", "", "Fri, 01 Jan 2027 00:00:00 GMT", "", true);
  SetCookie("b", "x;y%\r\nSet-Cookie: z=1", "/app", "", "example.org", false);
  // A cookie whose attributes would forge a header line is left out.
  SetCookie("c", "1", "/\r\nX-Bad: 1", "", "", false);
  // In a value the semicolon, percent sign and line break are encoded, while space, colon and
  // equals sign stay. The second Set-Cookie therefore remains text within b's own line. A secure
  // cookie ends in "secure" without a semicolon; the others end in one.
  EXPECT_EQ(Substitute("<@SETCOOKIES>"),
            "Set-cookie: a=v 1; path=/; expires=Fri, 01 Jan 2027 00:00:00 GMT; secure\r\n"
            "Set-cookie: b=x%3By%25%0D%0ASet-Cookie: z=1; path=/app; domain=example.org;\r\n");
  // The reader decodes what the header encoded.
  const std::string header = "b=" + EncodeCookieValue("x;y%\r\n") + "; a=1";
  EXPECT_EQ(encoding::UrlDecode(EncodeCookieValue("x;y%\r\n")), "x;y%\r\n");
  CText value;
  // The value comes out still encoded and is decoded by the caller. Decoding earlier would turn
  // %3B into a semicolon, which could no longer be told from the one that separates b from a.
  TRequestContext::ExtractCookieValue(MakeText(header), CText("b"), value);
  EXPECT_EQ(encoding::UrlDecode(TextView(value)), "x;y%\r\n");
}

TEST_F(PageTagsTest, TheUserReferenceCookieCannotEndItsLine) {
  request.SetUserReference(MakeText("42\r\nX: 1"));
  EXPECT_EQ(Substitute("[<@USERREFERENCECOOKIE>]"), "[]");
  // Without this flag the cookie tag writes nothing, even though a reference is set.
  request.SetUserReferenceCookieFlag(true);
  EXPECT_EQ(Substitute("<@USERREFERENCECOOKIE>"),
            "Set-Cookie: Velmo_UserReference=42%0D%0AX: 1; path=/\r\n");
  // Only the cookie tag encodes the line break; these two return the reference as it was given.
  EXPECT_EQ(Substitute("<@USERREFERENCE>|<@USERREFERENCEARGUMENT>"),
            "42\r\nX: 1|_UserReference=42\r\nX: 1");
  // The reference is the client's: its tags are text.
  SetLocal("v", "V");
  // The variable v exists, so evaluating the reference would print V and be noticed.
  request.SetUserReference(MakeText("<@VAR v>"));
  EXPECT_EQ(Substitute("<@USERREFERENCECOOKIE>"),
            "Set-Cookie: Velmo_UserReference=<@VAR v>; path=/\r\n");
}

TEST_F(PageTagsTest, RequestAndServerFacts) {
  // This entry supplies the three APPFILE tags: the name is what remains of the full path after
  // the directory. It is popped at the end of the test.
  request.AppFileStack().Push({nullptr, CText("/app/dir/file"), CText("/app/dir/"), nullptr});
  request.ResultsText() = "R";
  const PageCase cases[] = {
      {"<@APPFILE>|<@APPFILEPATH>|<@APPFILENAME>", "/app/dir/file|/app/dir/|file"},
      {"<@CGI>|<@CGINAME>|<@CGIPATH>|<@VERSION>|<@PLATFORM>",
       "http://localhost/cgi-bin/velmo/|/cgi-bin/velmo/|/cgi-bin/|3.0|Linux"},
      {"<@RESULTS>|<@PURGERESULTS><@RESULTS>|", "R||"},
      {"<@ERRORS>x</@ERRORS>|<@HTML>",
       "@ERRORS: currently handled elsewhere.x</@ERRORS>|"
       "@HTML: status unknown."},
      {"a<@COMMENT>\n<@UPPER x></@COMMENT>\nb|<@COMMENT>c", "ab|<@COMMENT>c"},
      {"<@CURRENTACTION>|[<@ERROR MESSAGE1>]", "<@CURRENTACTION>|[]"},
      {"[<@DEBUG>x</@DEBUG>]|<@DUMPDEBUG text>|<@DEBUG>y", "[]||<@DEBUG>y"},
  };
  for (const PageCase& c : cases) EXPECT_EQ(Substitute(c.page), c.expected) << c.page;
  // The cases above expect an empty MESSAGE1, so the error is reported only after them. NUMBER1
  // being -12 also shows that they left no earlier error.
  request.ReportError(Status::InvalidRowsLoop, nullptr);
  EXPECT_EQ(Substitute("<@ERROR NUMBER1>|<@ERROR MESSAGE1>"), "-12|Missing or invalid rows loop.");
  SetSystem("debugMode", "ForceOn");
  // The same block vanished in the cases above; with ForceOn its body is kept and its tags are
  // evaluated.
  EXPECT_EQ(Substitute("[<@DEBUG><@UPPER x></@DEBUG>]"), "[X]");
  request.AppFileStack().Pop();
}

TEST_F(PageTagsTest, IncludeEvaluatesItsFile) {
  SetLocal("v", "V");
  request.providedFiles = {{"a.htm", "<@VAR v>|<b>"}, {"self.htm", "x<@INCLUDE self.htm>"}};
  EXPECT_EQ(Substitute("<@INCLUDE a.htm>"), "V|<b>");
  EXPECT_EQ(Substitute("<@INCLUDE FILE=a.htm LITERAL=true>"), "<@VAR v>|<b>");
  EXPECT_EQ(Substitute("<@ROWS ARRAY=none></@ROWS><@INCLUDE a.htm>", true), "V|<b>");
  // A missing file and an empty name give no text and no error.
  EXPECT_EQ(Substitute("[<@INCLUDE missing.htm>][<@INCLUDE ''>]"), "[][]");
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
  // A file that includes itself ends at the nesting limit, with one error.
  const std::string page = Substitute("<@INCLUDE self.htm>");
  // Only the start is compared, which leaves the exact nesting limit open.
  EXPECT_EQ(page.substr(0, 3), "xxx");
  EXPECT_EQ(request.ErrorNumbers(), std::vector<int32_t>{-20});
}

TEST_F(PageTagsTest, DataSourceTagsWithoutADataSource) {
  // With no data source the first two tags are empty and the others return their argument. The tag
  // inside DATE comes back as text, not evaluated.
  EXPECT_EQ(Substitute("[<@DBMS>][<@DSTYPE>]<@DSDATE DATE='<@UPPER x>'>|<@DSNUM 1.5>|"
                       "<@DSTIME TIME=1>|<@DSTIMESTAMP TS=2>"),
            "[][]<@UPPER x>|1.5|1|2");
}

TEST_F(PageTagsTest, DocsCanBeSwitchedOff) {
  SetSystem("docsSwitch", "Off");
  EXPECT_EQ(Substitute("[<@DOCS>]"), "[]");
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
  // The setting is compared with its case: "off" does not switch the tag off. The output is empty
  // both times, so only error -401 tells the two apart.
  SetSystem("docsSwitch", "off");
  EXPECT_EQ(Substitute("[<@DOCS>]"), "[]");
  EXPECT_EQ(request.ErrorNumbers(), std::vector<int32_t>{-401});
}

}  // namespace
}  // namespace velmo::test
