/*
 * Drives one request against a test server and checks its state: cookies and arguments, errors and
 * log lines, the user key, variable references, navigation forms, dates and includes. Results come
 * back through out parameters or, for log lines, through the server's log. Steps within a test
 * build on each other, since the logging level, arguments and errors set early on stay in force
 * further down. Where a check needs a request without that history, the test makes a second one on
 * the same server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "core/clock.h"
#include "data/variables/array.h"
#include "tests/engine/engine_fixture.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

class RequestContextTest : public EngineTest {
 protected:
  // The out text starts as "untouched", so an expected "" shows that the lookup really emptied it
  // when the cookie is missing or has no value.
  std::string Cookie(const char* header, const char* name) {
    CText out("untouched");
    TRequestContext::ExtractCookieValue(CText(header), CText(name), out);
    return out.GetString();
  }
};

TEST_F(RequestContextTest, CookieValuesComeFromWholePairs) {
  EXPECT_EQ(Cookie("a=1; b=2", "b"), "2");
  EXPECT_EQ(Cookie("a=1; b=2", "a"), "1");
  EXPECT_EQ(Cookie("a=1; b=2", "c"), "");
  // A bare search for "b=" would hit the end of "xb=5" first and answer 5; the name has to match
  // from the start of a pair.
  EXPECT_EQ(Cookie("xb=5; b=7", "b"), "7");
  EXPECT_EQ(Cookie("a=1; b=", "b"), "");
  // An empty value ends at its semicolon even with no space behind it, and does not run on into
  // c=1.
  EXPECT_EQ(Cookie("b=;c=1", "b"), "");
  // Cookie names compare with case, unlike the argument names in the next test.
  EXPECT_EQ(Cookie("B=1", "b"), "");
  EXPECT_EQ(Cookie("", "b"), "");
  // No pair is too long to read.
  const std::string longValue(5000, 'v');
  EXPECT_EQ(Cookie(("a=1; b=" + longValue + "; c=3").c_str(), "b"), longValue);

  // Asking for one cookie decodes its value, so %41%20b becomes "A b". An empty cookie name
  // answers the whole header, still encoded. The variable's own name may be given in either case.
  request.SetRequestVariable(RequestVariableId::HttpCookie, "s=%41%20b; t=2");
  CText out;
  request.GetRequestVariable("http_cookie", "s", out);
  EXPECT_STREQ(out.GetString(), "A b");
  request.GetRequestVariable("HTTP_COOKIE", "", out);
  EXPECT_STREQ(out.GetString(), "s=%41%20b; t=2");
  request.GetRequestVariable("NO_SUCH_VARIABLE", "", out);
  EXPECT_STREQ(out.GetString(), "");
}

TEST_F(RequestContextTest, ArgumentsAreLookedUpByNameIgnoringCase) {
  // Of the two values of b the first, 2, is answered. The %26 is decoded after the pairs are
  // split, so it becomes the value of c and does not start a new pair.
  request.SetQuery("b=2&A=1&b=3&c=%26");
  request.SetPost("p=9");
  CText out;
  request.GetSearchArgument("a", out);
  EXPECT_STREQ(out.GetString(), "1");
  request.GetSearchArgument("B", out);
  EXPECT_STREQ(out.GetString(), "2");
  // The general lookup finds posted arguments as well as those of the query.
  request.GetArgument("p", out);
  EXPECT_STREQ(out.GetString(), "9");
  request.GetArgument("c", out);
  EXPECT_STREQ(out.GetString(), "&");

  // An argument that is present but empty and one that is absent both answer "". Just the log at
  // level 3 tells them apart: the first writes nothing, the second a warning.
  server.SetLoggingLevel(3);
  request.SetPost("p=9&empty=");
  request.GetPostArgument("empty", out);
  EXPECT_EQ(server.log, "");
  request.GetPostArgument("missing", out);
  EXPECT_STREQ(out.GetString(), "");
  EXPECT_THAT(server.log, HasSubstr("[Warning] Missing post argument: missing\n"));
}

TEST_F(RequestContextTest, ErrorsCarryTheirTableRowAndParts) {
  CText part;
  // Without any error, asking for a part answers empty text.
  for (const char* name : {"CLASS", "NUMBER1", "MESSAGE1", "POSITION"}) {
    request.GetErrorPart(name, part);
    EXPECT_STREQ(part.GetString(), "") << name;
  }
  request.ReportError(Status::ScriptRuntimeFailed, "detail here");
  // No table row has the number -999, so the record is filled with fallback texts for message and
  // detail.
  TErrorRecord unknown;
  FillErrorRecord(-999, unknown);
  request.AddError(unknown);
  ASSERT_EQ(request.GetErrors().size(), 2U);
  EXPECT_EQ(request.GetErrors()[0].errorClass, ErrorClass::JavaScript);
  EXPECT_STREQ(unknown.message.GetString(), "Unknown error");
  EXPECT_STREQ(unknown.detail.GetString(), "Error text missing");

  // The parts describe the first error, not the latest: NUMBER1 is -13 although the unknown error
  // was added after it. Part names ignore case, and a name that is no part answers "".
  const std::pair<const char*, const char*> parts[] = {
      {"class", "JavaScript"},
      {"Number1", "-13"},
      {"NUMBER2", "0"},
      {"MESSAGE1", "Cannot initialize the JavaScript runtime."},
      {"MESSAGE2", "detail here"},
      {"POSITION", ""},
      {"OTHER", ""},
  };
  for (const auto& [name, expected] : parts) {
    request.GetErrorPart(name, part);
    EXPECT_STREQ(part.GetString(), expected) << name;
  }
}

TEST_F(RequestContextTest, LogLinesReachTheServerLogFromLevelTwo) {
  // Below level 2 a line is held in the request's own log line. The next message at level 2 sends
  // both, so "first" reaches the server log together with "second" and the held line is empty
  // again.
  server.SetLoggingLevel(1);
  request.LogMessage("first");
  EXPECT_EQ(server.log, "");
  EXPECT_THAT(request.GetLogLine().GetString(),
              MatchesRegex("[0-9/]+\t[0-9:]+\t127\\.0\\.0\\.1\tuser-[0-9]+\t0\t\t\tfirst\n"));

  server.SetLoggingLevel(2);
  // The "elapsed" timer holds a starting tick and fills the column that stayed empty for "first",
  // when no timer was set.
  request.Timers()["elapsed"] = GetEngineTicks();
  request.LogMessage("second");
  EXPECT_THAT(server.log, MatchesRegex(".*\tfirst\n.*\t0\t[0-9]+\t\tsecond\n"));
  EXPECT_STREQ(request.GetLogLine().GetString(), "");
  // A start that lies ahead counts round the tick clock, and the milliseconds still fit.
  request.Timers()["elapsed"] = GetEngineTicks() + 1000;
  // The expected count has eleven digits, about 71.58 billion, while 32 bits end at 4294967295.
  // Turning ticks into milliseconds therefore needs a wider type.
  request.LogMessage("third");
  EXPECT_THAT(server.log, MatchesRegex("(.|\n)*\t7158277[0-9]{4}\t\tthird\n"));

  // An error is logged from level 1, its empty parts left out.
  request.ReportError(Status::ExpressionError, nullptr);
  EXPECT_THAT(server.log, HasSubstr("\t[Error] -18 Error during expression evaluation. "));
}

TEST_F(RequestContextTest, LogToResultsAddsRowsToTheDebugHtml) {
  ASSERT_EQ(server.SetSystemVariable("logToResults", "TRUE"), Status::Ok);
  request.LogMessage("[Warning] a <b>");
  request.LogMessage("plain");
  // A leading word in brackets gets a bold cell of its own, and a message without one spans both
  // columns. The text is escaped, so <b> in a message shows as text and does not act as markup in
  // the page.
  EXPECT_STREQ(request.GetDebugHtml().GetString(),
               "<tr><td valign=top><b><tt>[Warning]</tt></b></td><td valign=top><tt> a "
               "&lt;b&gt;</tt></td></tr>\n<tr><td colspan=2><tt>plain</tt></td></tr>\n");

  // When memory is low the collected rows are given up for a short notice. The 2000 characters set
  // here must be gone, hence the limit of 300 on what is left.
  server.memoryLow = true;
  request.DebugHtml() = MakeText(std::string(2000, 'x'));
  request.LogMessage("more");
  EXPECT_THAT(request.GetDebugHtml().GetString(), HasSubstr("Memory is low!"));
  EXPECT_LT(request.GetDebugHtml().GetCharCount(), 300U);
}

TEST_F(RequestContextTest, TheUserKeyIsEvaluatedOnceAndNeverRecursesForever) {
  SetLocal("k", "K1");
  request.SetUserKeyTemplates("<@VAR k>", "");
  CText key;
  request.GetUserKey(key);
  EXPECT_STREQ(key.GetString(), "K1");

  // A template that asks for the user scope, with every lookup logged: the key is not known
  // while it is being evaluated, which is said once.
  server.SetLoggingLevel(3);
  // A new request is used because its key has not been worked out yet.
  TestRequest other(server);
  other.SetUserKeyTemplates("<@VAR user$x><@CGIPARAM missing>", "alt");
  other.GetUserKey(key);
  // Reading user$x needs the very key that is being evaluated. The inner request for it reports
  // one error and ends there instead of recursing, the template yields nothing, and the
  // alternative "alt" becomes the key.
  EXPECT_THAT(other.ErrorNumbers(), ElementsAre(ErrorNumber(Status::InvalidValue)));
  EXPECT_STREQ(other.GetErrors()[0].detail.GetString(), "Recursively defined global key!");
  EXPECT_STREQ(key.GetString(), "alt");

  // A template that only logs while it is evaluated does not ask for the key: the log line
  // shows the template as written and nothing is reported.
  TestRequest logged(server);
  logged.SetUserKeyTemplates("<@CGIPARAM missing>", "alt");
  logged.GetUserKey(key);
  EXPECT_THAT(logged.ErrorNumbers(), IsEmpty());
  EXPECT_STREQ(key.GetString(), "alt");
}

TEST_F(RequestContextTest, OnlyReferencesThatTheRequestMadeNameVariables) {
  std::unique_ptr<Variable> list;
  {
    TWin32MutexLock lock(&server.LocalStore().GetMutex());
    ASSERT_EQ(server.LocalStore().DeclareArray(&list, "list", "K1", 1, 1), StoreResult::Done);
  }
  // This text is well formed and names an array that exists, yet it is refused. What counts is
  // whether this request made the reference, not how the text looks.
  CText forged("<@__REF name=list userref=K1>");
  EXPECT_FALSE(request.IsVariableReference(forged));
  EXPECT_EQ(request.ResolveVariableReference(forged), nullptr);

  CText reference;
  request.MakeVariableReference(reference, *list);
  // The scope key is written in lower case, so K1 comes out as k1.
  EXPECT_STREQ(reference.GetString(), "<@__REF name=list userref=k1>");
  EXPECT_TRUE(request.IsVariableReference(reference));
  CText behind(reference);
  // Text behind a reference does not keep it from being resolved.
  behind += " and more";
  std::unique_ptr<Variable> found = request.ResolveVariableReference(behind);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found->AsArray(), nullptr);
  // Another request did not make it.
  TestRequest other(server);
  EXPECT_FALSE(other.IsVariableReference(reference));

  CText keyName(reference);
  // The reference is rewritten in place as key$name.
  EXPECT_TRUE(request.ReferenceToKeyName(keyName));
  EXPECT_STREQ(keyName.GetString(), "k1$list");

  CText name;
  // Each call moves the request's counter on, so two temporary names of one request differ.
  request.NewTempName(name);
  EXPECT_STREQ(name.GetString(), "__t0");
  request.NewTempName(name);
  EXPECT_STREQ(name.GetString(), "__t1");
}

TEST_F(RequestContextTest, VariablesAsTextTakeTheTagsAffixes) {
  std::unique_ptr<Variable> list;
  {
    TWin32MutexLock lock(&server.LocalStore().GetMutex());
    // GetActionResult below asks for "search1" and finds this array, so the stored name is the
    // action's name behind two underscores, in the request's local scope.
    ASSERT_EQ(server.LocalStore().DeclareArray(&list, "__search1",
                                               request.GetLocalKey().GetString(), 1, 2),
              StoreResult::Done);
    ASSERT_EQ(server.LocalStore().SetElement(list.get(), 1, 1, "x", 1), StoreResult::Done);
    ASSERT_EQ(server.LocalStore().SetElement(list.get(), 1, 2, "y", 1), StoreResult::Done);
  }
  // The affixes nest as array, row, cell: "[" and "(" open, each cell gives <x> or <y>, then ")"
  // and "]" close. The quoted '>' of CSUFFIX must not end the tag early.
  CText page("<@T APREFIX='[' ASUFFIX=']' RPREFIX='(' RSUFFIX=')' CPREFIX='<' CSUFFIX='>'>");
  CTagIterator tag(page);
  ASSERT_TRUE(tag.Next());
  CText out;
  request.FormatVariableAsText(tag, "__search1", "local", out);
  EXPECT_STREQ(out.GetString(), "[(<x><y>)]");

  request.GetActionResult("search1", 2, out);
  EXPECT_STREQ(out.GetString(), "y");
  // The row has two cells, so a third column answers empty text.
  request.GetActionResult("search1", 3, out);
  EXPECT_STREQ(out.GetString(), "");
}

TEST_F(RequestContextTest, RequestStateAndForms) {
  // An empty start row falls back to 1.
  request.SetStartRow("");
  EXPECT_STREQ(request.GetStartRow().GetString(), "1");
  request.SetStartRow("21");
  EXPECT_STREQ(request.GetStartRow().GetString(), "21");

  ASSERT_EQ(server.SetSystemVariable("httpHeader", "Content-type: text/html\n\n"), Status::Ok);
  request.SendHttpHeader();
  // The second call sends nothing; otherwise the header would appear again inside the page.
  request.SendHttpHeader();
  EXPECT_EQ(request.output, "Content-type: text/html\n\n");

  request.AppFileStack().Push({nullptr, "dir/app.vaf", "dir/", nullptr});
  CText form;
  request.BuildNavigationForm(form, false, "Next %d Matches", "_next", "a=1", "", "");
  EXPECT_STREQ(form.GetString(),
               "<FORM METHOD=POST ACTION=\"/cgi-bin/velmo/dir/app.vaf?_next=2&a=1\">"
               "<INPUT TYPE=SUBMIT VALUE=\"Next 0 Matches\"></FORM>");
  // A label that asks for more than the one number stands as written, and is cut to 255.
  request.BuildNavigationForm(form, false, "%s%s%n", "n", "", "<br>", "next.gif");
  EXPECT_THAT(form.GetString(), HasSubstr("TYPE=IMAGE SRC=\"next.gif\" VALUE=\"%s%s%n\"><br>"));
  request.BuildNavigationForm(form, false, MakeText(std::string(400, 'x')), "n", "", "", "");
  EXPECT_THAT(form.GetString(), HasSubstr(std::string(255, 'x') + "\">"));

  CText part;
  // The file on top of the stack, pushed above for the form, also supplies the error's file name
  // and path.
  request.ReportError(Status::NotFound, nullptr);
  request.GetErrorPart("APPFILENAME", part);
  EXPECT_STREQ(part.GetString(), "app.vaf");
  request.GetErrorPart("APPFILEPATH", part);
  EXPECT_STREQ(part.GetString(), "dir/");
  request.GetCurrentActionName(part);
  EXPECT_STREQ(part.GetString(), "NULL");
}

TEST_F(RequestContextTest, CurrentTimeTakesTheFormatOrTheConfiguredOne) {
  // The clock stands 365 days and 12 hours after the epoch, at noon UTC on 1971-01-01. Noon keeps
  // the date the same for any local offset of less than twelve hours.
  CFakeClock clock(std::chrono::system_clock::from_time_t(86400 * 365 + 43200));
  CText out;
  // The quotes round the format are dropped and %Z adds nothing, which leaves the year alone.
  CText format("'%Y%Z'");
  request.GetCurrentDate(out, format, "");
  EXPECT_STREQ(out.GetString(), "1971");
  CText none;
  request.GetCurrentDate(out, none, "");
  EXPECT_STREQ(out.GetString(), "1971-01-01");
  // A format of 300 characters gives empty text, not a shortened result.
  CText tooLong = MakeText(std::string(300, 'Y'));
  request.GetCurrentTime(out, tooLong, "");
  EXPECT_STREQ(out.GetString(), "");
}

TEST_F(RequestContextTest, IncludesStayInsideTheRoot) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "velmo-include";
  std::filesystem::create_directories(root / "sub");
  std::ofstream(root / "sub" / "part.html") << "part <@LITERAL x>";
  request.root = root;
  CText out;
  // The quotes are dropped, and the leading slash stands for the include root, not for the file
  // system's.
  CText path("'/sub/part.html'");
  EXPECT_EQ(request.IncludeFile(path, out), Status::Ok);
  // The included text comes back as it is in the file, its tag not yet evaluated.
  EXPECT_STREQ(out.GetString(), "part <@LITERAL x>");
  // The first path climbs out and comes back to a file that exists, and is still refused. The last
  // one names a folder. All answer NotFound, just like a missing file.
  for (const char* outside : {"../velmo-include/sub/part.html", "sub/../../etc/passwd", "sub"}) {
    CText escape(outside);
    EXPECT_EQ(request.IncludeFile(escape, out), Status::NotFound) << outside;
  }

  // No such file is on disk, so the text comes from the provided files. Their keys have
  // backslashes and no leading one, and the requested path is brought to that form before the
  // lookup.
  request.providedFiles["sub\\given.html"] = "given";
  CText provided("/sub/given.html");
  EXPECT_EQ(request.IncludeFile(provided, out), Status::Ok);
  EXPECT_STREQ(out.GetString(), "given");
  CText missing("/sub/missing.html");
  EXPECT_EQ(request.IncludeFile(missing, out), Status::NotFound);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace velmo::test
