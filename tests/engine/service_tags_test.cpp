/*
 * Runs the URL, SCRIPT, REGEX and CIPHER tags through Substitute and checks the resulting page
 * text along with what the tags leave in the request's errors and log. The URL tests talk to a
 * LoopbackPeer, which gets its steps and is started before the tag runs, and is then asked which
 * bytes arrived. The script tests also exchange variables with the server's stores, so values can
 * be prepared or checked outside the script. Several tests clear the errors or note the log's
 * length between steps, because both build up over a request.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/encodings.h"
#include "core/mutex.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/loopback_peer.h"

namespace velmo::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What a GET ends with: the blank line and the NUL of the socket's text send.
const std::string kRequestEnd("\r\n\r\n\0", 5);

class ServiceTagsTest : public TagsTest {
 protected:
  std::string Address(const LoopbackPeer& peer, const std::string& path) {
    return "http://127.0.0.1:" + peer.PortText() + path;
  }
  // The name may carry a subscript, as in "made[2,1]". The status is ignored, so a failed lookup
  // shows up just as a text that differs.
  std::string Scalar(const char* name, const char* scope) {
    CText out;
    CText scopeText(scope);
    (void)server.GetVariableText(&request, CText(name), scopeText, out);
    return std::string(TextView(out));
  }
  // A labelled array of the local scope: row 0 holds the column labels, column 0 the row labels.
  void SetLabelledArray(const char* name, const std::vector<std::vector<std::string>>& cells) {
    VariableHeapStore& store = server.LocalStore();
    // Held until the array is filled, so declaring it and setting its elements happen under one
    // lock.
    TWin32MutexLock lock(&store.GetMutex());
    std::unique_ptr<Variable> handle;
    // The label row and column are not counted: the 3 by 3 grid used below declares a 2 by 2
    // array.
    const auto rows = static_cast<uint32_t>(cells.size() - 1);
    const auto columns = static_cast<uint32_t>(cells[0].size() - 1);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(store.DeclareArray(&handle, name, request.GetLocalKey().GetString(), rows, columns),
              StoreResult::Done);
    for (uint32_t r = 0; r <= rows; ++r) {
      for (uint32_t c = 0; c <= columns; ++c) {
        const std::string& cell = cells[r][c];
        (void)store.SetElement(handle.get(), r, c, cell.data(), static_cast<int32_t>(cell.size()));
      }
    }
  }
};

// --- URL -----------------------------------------------------------------------------------------

TEST_F(ServiceTagsTest, UrlSendsTheExactRequestAndGivesThePage) {
  LoopbackPeer peer;
  // The peer reads up to the end of the request before it answers, so Received holds the complete
  // request.
  peer.ReceiveUntil(kRequestEnd)
      .Send("HTTP/1.0 200 OK\r\n\r\n<html><HEAD></HEAD><b>page</b></html>")
      .Close();
  peer.Start();
  request.SetQuery("agent=Agent%2F2");
  // BASE adds an element after the page's opening HEAD tag, while USERAGENT and FROM become header
  // lines. The agent comes from a query argument, whose %2F reaches the peer as a slash.
  const std::string page =
      "<@URL \"'" + Address(peer, "/a/b?c=d") +
      "'\" BASE=\"'http://base/'\" USERAGENT=<@ARG agent> FROM=me@example.com>";
  // The page is never HTML-encoded, even where the tags' outputs are.
  EXPECT_EQ(Substitute(page, true),
            "<html><HEAD>\n<BASE HREF=\"http://base/\">\n</HEAD><b>page</b></html>");
  EXPECT_EQ(peer.Received(),
            "GET /a/b?c=d HTTP/1.0\r\nUser-Agent: Agent/2\r\nFrom: me@example.com" + kRequestEnd);
}

TEST_F(ServiceTagsTest, UrlSendsTheServersIdentityByDefault) {
  LoopbackPeer peer;
  peer.ReceiveUntil(kRequestEnd).Send("HTTP/1.0 200 OK\r\n\r\nbody").Close();
  peer.Start();
  EXPECT_EQ(Substitute("<@URL " + Address(peer, "/") + ">"), "body");
  // There is no From line, because no sender address is set.
  EXPECT_EQ(peer.Received(),
            "GET / HTTP/1.0\r\nUser-Agent: Velmo Application Server/3.0 (Linux)" + kRequestEnd);
}

TEST_F(ServiceTagsTest, UrlRefusesLineBreaksThatWouldForgeHeaderLines) {
  for (const char* field : {"USERAGENT", "FROM"}) {
    LoopbackPeer peer;
    // No data is expected, so the limit keeps the peer from waiting long for it.
    peer.SetTimeLimit(300ms);
    peer.ReceiveToEnd();
    peer.Start();
    // Encoding carries the line break through the query string, so that the tag's ARG yields it
    // unchanged.
    request.SetQuery("v=" + encoding::UrlEncode("x\r\nHost: evil"));
    const std::string url = Address(peer, "/");
    EXPECT_EQ(Substitute("<@URL " + url + " " + field + "=<@ARG v>>"),
              url + ": unable to send data: Invalid argument")
        << field;
    // An empty record shows that not even the request line went out before the value was refused.
    EXPECT_EQ(peer.Received(), "") << field;
  }
  // A line break in the address itself is refused earlier, as a malformed URL, so no peer is
  // needed here.
  request.SetQuery("u=" + encoding::UrlEncode("http://127.0.0.1:1/\r\nX-Forged: 1"));
  EXPECT_EQ(Substitute("<@URL <@ARG u>>"), "http://127.0.0.1:1/\r\nX-Forged: 1: malformed URL");
}

TEST_F(ServiceTagsTest, UrlWithoutLocationFetchesNothing) {
  // Covers a missing location, an empty one and one from an argument that does not exist; each
  // gives an empty text instead of an error.
  EXPECT_EQ(Substitute("[<@URL>][<@URL LOCATION=\"\">][<@URL <@ARG none>>]"), "[][][]");
}

// --- SCRIPT --------------------------------------------------------------------------------------

TEST_F(ServiceTagsTest, ScriptRunsAnExpressionOrItsBody) {
  // The ARG in the script body is replaced before the script runs, so s is 'abc' and the tag gives
  // its length, 3.
  request.SetQuery("x=abc");
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=\"1 + 2\" SCOPE=immed>"), "3");
  // The body loses the line break after the opening tag and the one after the closing tag.
  EXPECT_EQ(Substitute("a<@SCRIPT>\r\nvar s = '<@ARG x>';\rs.length\r\n</@SCRIPT>\r\nb"), "a3b");
  // The local scope keeps its globals from tag to tag.
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=\"var k = 5; k\"> <@SCRIPT EXPR=\"k + 1\" SCOPE=LOCAL>"),
            "5 6");
  // The missing argument gives an empty text, which leaves the scope "immed"; that scope does not
  // see the k of the local scope.
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=\"typeof k\" SCOPE=<@ARG none>immed>"), "undefined");
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=\"var nothing;\">"), "undefined");
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(ServiceTagsTest, ScriptsReadAndWriteLabelledArrays) {
  SetLabelledArray("grid", {{"", "name", "size"}, {"first", "a", "1"}, {"second", "b", "2"}});
  // Rows and columns answer to labels and to indexes from 0: g.second.name is "b", g[0].size is
  // "1" and g['first'][0] is "a".
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=\"var g = server.getVariable('grid');"
                       " g.second.name + g[0].size + g['first'][0]\">"),
            "b1a");
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=\"server.setVariable('made', [['x', 'y'], ['z', 'w']],"
                       " 'local'); 'ok'\">"),
            "ok");
  // The script's indexes count from 0 and the store's from 1, so the script's [1][0], "z", is
  // element [2,1].
  EXPECT_EQ(Scalar("made[2,1]", "local"), "z");
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

TEST_F(ServiceTagsTest, ScriptErrorsEnterTheRequestsErrors) {
  // A lone carriage return ends a script line here, which is why the error's detail holds just the
  // failing line.
  EXPECT_EQ(Substitute("[<@SCRIPT>\rvar a = 1;\rnosuch(a);\r</@SCRIPT>]"), "[]");
  ASSERT_EQ(request.GetErrors().size(), 1u);
  EXPECT_EQ(request.GetErrors()[0].errorClass, ErrorClass::JavaScript);
  EXPECT_STREQ(request.GetErrors()[0].detail.GetString(), "nosuch(a);");

  request.ClearErrors();
  // The variable scope "user" is not a scope that scripts can run in.
  EXPECT_EQ(Substitute("[<@SCRIPT EXPR=1 SCOPE=user>]"), "[]");
  EXPECT_THAT(request.ErrorNumbers(), ElementsAre(ErrorNumber(Status::InvalidScriptScope)));

  request.ClearErrors();
  // The deadline has passed before the script starts, so the endless loop is stopped; without that
  // check the test would hang.
  request.deadline = std::chrono::steady_clock::now();
  EXPECT_EQ(Substitute("[<@SCRIPT EXPR=\"for (;;) {}\">]"), "[]");
  EXPECT_THAT(request.ErrorNumbers(), ElementsAre(ErrorNumber(Status::ScriptTimeout)));
}

TEST_F(ServiceTagsTest, ScriptTellsTheHostThatItBlocksUnlessAskedNotTo) {
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=1 BLOCK=TRUE>"), "1");
  EXPECT_EQ(request.blockingCalls, 0);
  // "yes" does not count as true, so the host is told and the count goes from 0 to 1.
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=1 BLOCK=yes>"), "1");
  EXPECT_EQ(request.blockingCalls, 1);
}

TEST_F(ServiceTagsTest, TheSystemSwitchTurnsScriptsOff) {
  ASSERT_EQ(server.SetSystemVariable("javaScriptSwitch", CText("off")), Status::Ok);
  // With scripts off the tag stays in the page as written, and an error is added.
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=1>"), "<@SCRIPT EXPR=1>");
  EXPECT_THAT(request.ErrorLines(), HasSubstr("-401"));
  EXPECT_THAT(request.ErrorLines(), HasSubstr("JavaScript is not available"));
  // A variable of the request's own scopes cannot turn it back on.
  SetLocal("javaScriptSwitch", "on");
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=1>"), "<@SCRIPT EXPR=1>");

  // Case matters in the switch: "Off" leaves scripts running, and so does an empty value.
  for (const char* on : {"Off", "on", ""}) {
    ASSERT_EQ(server.SetSystemVariable("javaScriptSwitch", CText(on)), Status::Ok);
    EXPECT_EQ(Substitute("<@SCRIPT EXPR=1>"), "1") << on;
  }
}

TEST_F(ServiceTagsTest, AScriptTagWithoutScriptStays) {
  // A tag with neither EXPR nor a closing tag has no script, and an empty EXPR counts the same;
  // the text stays without an error.
  EXPECT_EQ(Substitute("<@SCRIPT> 1 + 1"), "<@SCRIPT> 1 + 1");
  EXPECT_EQ(Substitute("<@SCRIPT EXPR=\"\">"), "<@SCRIPT EXPR=\"\">");
  EXPECT_TRUE(request.GetErrors().empty());
}

// --- REGEX ---------------------------------------------------------------------------------------

TEST_F(ServiceTagsTest, RegexGivesTheGroupsAndTheWholeMatch) {
  request.SetQuery("s=abc&e=" + encoding::UrlEncode("b(c)"));
  struct Case {
    std::string tag;
    std::string page;
  };
  // Each row gives a text, its position from 1 and its length, with the groups before the whole
  // match: in abc, b(c) gives c at 3 with length 1, then bc at 2 with length 2. "M" stands for no
  // match and "C" for a pattern that does not compile. Type b needs backslashes before grouping
  // parentheses; types E and x do not.
  for (const Case& c : std::vector<Case>{
           {"<@REGEX abc \"b(c)\" TYPE=E", "c,3,1,;bc,2,2,;"},
           {"<@REGEX STR=<@ARG s> EXPR=<@ARG e> TYPE=x", "c,3,1,;bc,2,2,;"},
           {"<@REGEX abc \"b\\(c\\)\" TYPE=b", "c,3,1,;bc,2,2,;"},
           // A group that took no part.
           {"<@REGEX ac \"a(x)?c\" TYPE=E", ",0,0,;ac,1,2,;"},
           {"<@REGEX abc b TYPE=E", "b,2,1,;"},
           {"<@REGEX abc x TYPE=E", "M"},
           {"<@REGEX abc \"(\" TYPE=E", "C"},
           // Case matters, and a line feed is an ordinary character.
           {"<@REGEX ABC b TYPE=E", "M"},
           {"<@REGEX \"a\nb\" \"a.b\" TYPE=E", "a\nb,1,3,;"},
           {"<@REGEX abc \"b(c)\"", "REGEX: no type."},
           {"<@REGEX", "REGEX: no expression, string, type."},
           {"<@REGEX TYPE=E STR=abc", "REGEX: no expression."},
       }) {
    // The tags in the table are left open so that the suffixes can be added here; they end each
    // cell with a comma and each row with a semicolon.
    EXPECT_EQ(Substitute(c.tag + " RSUFFIX=; CSUFFIX=,>", false, 1), c.page) << c.tag;
  }
  EXPECT_TRUE(request.GetErrors().empty()) << request.ErrorLines();
}

// --- CIPHER --------------------------------------------------------------------------------------

TEST_F(ServiceTagsTest, CipherEnciphersDeciphersAndHashes) {
  server.SetLoggingLevel(1);
  struct Case {
    const char* tag;
    const char* page;
    const char* warning;
  };
  // hash gives the MD5 digest even beside an unknown type, and caesar with key 2 turns abc into
  // cde. A missing string gives an empty text without a warning, whereas a wrong action, type or
  // key also logs one.
  for (const Case& c : {
           Case{"<@CIPHER hash whatever abc>", "900150983cd24fb0d6963f7d28e17f72", nullptr},
           Case{"<@CIPHER ACTION=Encrypt TYPE=rot13 STR=Hello>", "Uryyb", nullptr},
           Case{"<@CIPHER decipher ROT13 Uryyb>", "Hello", nullptr},
           Case{"<@CIPHER encipher caesar abc KEY=2>", "cde", nullptr},
           Case{"<@CIPHER decrypt caesar cde KEY=2>", "abc", nullptr},
           Case{"<@CIPHER encipher rot13>", "", nullptr},
           Case{"<@CIPHER scramble rot13 abc>", "", "[Warning] CIPHER: no action specified"},
           Case{"<@CIPHER encrypt zebra abc>", "",
                "[Warning] CIPHER: type not specified or unknown"},
           Case{"<@CIPHER encrypt caesar abc KEY=x>", "",
                "[Warning] CIPHER: specified key not valid for this cipher"},
       }) {
    request.ClearErrors();
    // The log line keeps growing from case to case, so the text after this length is what the tag
    // itself added.
    const size_t logged = request.GetLogLine().GetCharCount();
    EXPECT_EQ(Substitute(c.tag), c.page) << c.tag;
    const std::string added(TextView(request.GetLogLine()).substr(logged));
    if (c.warning != nullptr) {
      EXPECT_THAT(added, HasSubstr(c.warning)) << c.tag;
    } else {
      EXPECT_EQ(added, "") << c.tag;
    }
  }
  // Without logging nothing is written.
  server.SetLoggingLevel(0);
  const size_t logged = request.GetLogLine().GetCharCount();
  EXPECT_EQ(Substitute("<@CIPHER scramble rot13 abc>"), "");
  EXPECT_EQ(request.GetLogLine().GetCharCount(), logged);
}

TEST_F(ServiceTagsTest, TheServiceTagsWaitForTheLoopsPasses) {
  // The last argument of Substitute asks for the pre-pass, in which these tags must come back
  // unchanged. No peer is started for the URL tag, so an attempted fetch would change its text.
  for (const char* tag : {"<@URL http://127.0.0.1:1/>", "<@SCRIPT EXPR=1>", "<@REGEX a a TYPE=E>",
                          "<@CIPHER hash md5 a>"}) {
    EXPECT_EQ(Substitute(tag, false, 0, false, true), tag);
  }
}

}  // namespace
}  // namespace velmo::test
