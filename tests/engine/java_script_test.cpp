/*
 * Scripts run through a FakeScriptHost over a ScriptServer, and the tests check the text a run
 * returns, the errors the host collected and the variables left in the server. Local runs keep
 * their globals in a context tied to the host's local scope, so a later host with the same key
 * finds them again; immed runs start afresh. The last test works in a child process, because it
 * shuts the engine down for good.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/script_fixture.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Rows = std::vector<std::vector<std::string>>;

class JavaScriptTest : public ::testing::Test {
 protected:
  // Declared before the host, which is built on it, so that it is also destroyed after the host.
  ScriptServer server;
  FakeScriptHost host{server};
};

TEST_F(JavaScriptTest, GivesTheStringFormOfTheLastValueAndKeepsEveryByte) {
  struct Case {
    std::string script;
    std::string result;
  };
  // The result with the NUL is given with its length of 3, since a plain literal would end at the
  // NUL.
  const std::vector<Case> cases = {
      {"1 + 2", "3"},
      {"var unset", "undefined"},
      {"'caf\xe9'", "caf\xe9"},                         // a Windows-1252 byte stays one byte
      {"'\xc3\xa9'.length", "2"},                       // UTF-8 bytes are two characters
      {"'\xc3\xa9'", "\xc3\xa9"},                       // and come back as they were
      {"String.fromCharCode(0x20ac)", "\xe2\x82\xac"},  // a wide character in UTF-8
      {"'a' + String.fromCharCode(0) + 'b'", {"a\0b", 3}},
      {"[1, [2, 3]]", "1,2,3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host.Run(c.script, "immed"), c.result) << c.script;
  }
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(JavaScriptTest, AnEmptyScriptDoesNothing) {
  // The empty script returns before its scope is looked at: "user" is refused once there is a
  // script to run.
  EXPECT_EQ(host.Run("", "user"), "");
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.blockingBegins, 0);
}

TEST_F(JavaScriptTest, ScopesOtherThanLocalAndImmedAreRefused) {
  EXPECT_EQ(host.Run("1", "user"), "");
  ASSERT_THAT(host.Numbers(), ElementsAre(-14));
  EXPECT_EQ(host.errors[0].detail, "user");
  // Scope names are matched regardless of case, and the error count below stays at 1.
  EXPECT_EQ(host.Run("1", "LOCAL"), "1");
  EXPECT_EQ(host.Run("1", "Immed"), "1");
  EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(JavaScriptTest, LocalRunsShareTheirGlobalsAndImmedRunsKeepNone) {
  // An empty scope name means local, so the next run finds the same global.
  EXPECT_EQ(host.Run("var kept = 5; kept", ""), "5");
  EXPECT_EQ(host.Run("kept", "local"), "5");
  // Both runs used one context; a second would mean that globals are not shared.
  EXPECT_EQ(server.scopes.CountContexts(host.LocalKey().c_str()), 1);
  EXPECT_EQ(host.Run("typeof kept", "immed"), "undefined");
  EXPECT_EQ(host.Run("var once = 1; once", "immed"), "1");
  EXPECT_EQ(host.Run("typeof once", "immed"), "undefined");

  // Another local scope has globals of its own.
  FakeScriptHost other(server, "L2");
  EXPECT_EQ(other.Run("typeof kept"), "undefined");
  // The contexts are not variables of any scope.
  EXPECT_EQ(host.Run("server.getVariable('__javaScriptContext')"), "");
}

TEST_F(JavaScriptTest, ContextsGoWithTheirLocalScope) {
  // Puts a variable into the scope, so that the store has something to delete below.
  host.SetScalar(host.LocalKey().c_str(), "x", "1");
  EXPECT_EQ(host.Run("var kept = 5; kept"), "5");
  // Scope keys are matched regardless of case.
  EXPECT_EQ(server.scopes.CountContexts("l1"), 1);
  {
    // The scope is deleted with the store's mutex held; the block ends to release it before the
    // checks that follow.
    TWin32MutexLock lock(&server.local.GetMutex());
    ASSERT_EQ(server.local.DeleteScope(host.LocalKey().c_str()), StoreResult::Done);
  }
  EXPECT_EQ(server.scopes.CountContexts(host.LocalKey().c_str()), 0);
  EXPECT_EQ(host.Run("typeof kept"), "undefined");
}

TEST_F(JavaScriptTest, AKeptServerObjectReachesTheRequestOfTheRunUnderWay) {
  {
    // This host is gone when the second one runs. The kept object must therefore find its host
    // through the run under way and not hold on to the one it was made under.
    FakeScriptHost first(server);
    first.SetScalar("L1", "who", "first");
    EXPECT_EQ(first.Run("var kept = server; kept.getVariable('who')"), "first");
  }
  FakeScriptHost second(server);
  second.SetScalar("system", "who", "second");
  EXPECT_EQ(second.Run("kept.getVariable('who', 'system')"), "second");
  EXPECT_EQ(second.Run("server === kept"), "true");
}

TEST_F(JavaScriptTest, ReadsAndWritesScalars) {
  host.SetScalar("L1", "name", "local value");
  host.SetScalar("U1", "name", "user value");
  host.SetScalar("U1", "only", "\xe9t\xe9");
  // Without a scope the local value hides the user's, yet a name that exists only in the user
  // scope is still found. A scope can be given as second argument or as a prefix before the dollar
  // sign.
  EXPECT_EQ(host.Run("server.getVariable('name')"), "local value");
  EXPECT_EQ(host.Run("server.getVariable('name', 'user')"), "user value");
  EXPECT_EQ(host.Run("server.getVariable('user$name')"), "user value");
  EXPECT_EQ(host.Run("server.getVariable('only')"), "\xe9t\xe9");
  EXPECT_EQ(host.Run("server.getVariable('missing')"), "");

  // The call itself yields an empty text, and the number is stored in its string form.
  EXPECT_EQ(host.Run("server.setVariable('made', 6 * 7)"), "");
  EXPECT_EQ(host.Scalar("L1", "made"), "42");
  EXPECT_EQ(host.Run("server.setVariable('made', '\xe9', 'user')"), "");
  EXPECT_EQ(host.Scalar("U1", "made"), "\xe9");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(JavaScriptTest, TooFewArgumentsStopTheScript) {
  // Had the script gone on, its last string would be the result. The empty result shows that it
  // stopped at the call, though the host gets no error. In the third script the function has lost
  // its object, which stops it in the same way.
  EXPECT_EQ(host.Run("server.getVariable(); 'went on'"), "");
  EXPECT_EQ(host.Run("server.setVariable('x'); 'went on'"), "");
  EXPECT_EQ(host.Run("var get = server.getVariable; get('x'); 'went on'"), "");
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.Run("'still runs'"), "still runs");
}

TEST_F(JavaScriptTest, ScriptArraysBecomeArrayVariables) {
  // Script indexes count from 0, so [1][0] is the second row's first cell.
  EXPECT_EQ(host.Run("server.setVariable('v', [['a', 'b'], ['c', 'd']]);"
                     "server.getVariable('v')[1][0]"),
            "c");
  EXPECT_EQ(host.Cells("L1", "v"), (Rows{{"a", "b"}, {"c", "d"}}));

  // Rows that are no arrays fill column 1; undefined cells and short rows stay empty.
  EXPECT_EQ(host.Run("server.setVariable('list', ['x', 7, undefined])"), "");
  EXPECT_EQ(host.Cells("L1", "list"), (Rows{{"x"}, {"7"}, {""}}));
  // The first row sets the width of 3; the cells missing from the second row and the hole in the
  // third become empty.
  EXPECT_EQ(host.Run("server.setVariable('ragged', [[1, 2, 3], [4], [5, , 6]], 'user')"), "");
  EXPECT_EQ(host.Cells("U1", "ragged"), (Rows{{"1", "2", "3"}, {"4", "", ""}, {"5", "", "6"}}));
  EXPECT_EQ(host.Run("server.setVariable('none', [])"), "");
  EXPECT_EQ(host.Cells("L1", "none"), Rows{});
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(JavaScriptTest, ARowLongerThanTheFirstLeavesTheVariableEmpty) {
  // The first row sets a width of 1, so the second value of row 2 has no column. The error counts
  // rows and columns from 1, and not even the first row is stored, but the script goes on.
  EXPECT_EQ(host.Run("server.setVariable('v', [[1], [2, 3]]); 'went on'"), "went on");
  ASSERT_THAT(host.Numbers(), ElementsAre(-603));
  EXPECT_EQ(host.errors[0].detail, "row = 2 col = 2");
  EXPECT_EQ(host.Scalar("L1", "v"), "");
}

TEST_F(JavaScriptTest, ASparseArrayClaimsNoMemoryForItsLength) {
  // Only the length is large and no element exists. Sizing a table by it would ask for
  // 4,000,000,000 rows, so the call reports an error and the script carries on.
  EXPECT_EQ(host.Run("var a = []; a.length = 4000000000; server.setVariable('v', a); 'went on'"),
            "went on");
  EXPECT_THAT(host.Numbers(), ElementsAre(-1));
}

TEST_F(JavaScriptTest, LabelledArraysAreReachedByIndexAndByLabel) {
  // The first row and the first column hold the labels, and script indexes start behind them:
  // p[0][0] is "Alice". Bob's row has an empty label and is reached by index only.
  host.SetArray("L1", "people",
                {{"", "name", "age", "length", "7"},
                 {"alice", "Alice", "31", "l1", "s1"},
                 {"", "Bob", "42", "l2", "s2"}});
  struct Case {
    const char* script;
    const char* result;
  };
  // A label is another way to the same cell, so a write through one shows through the other.
  // Labels stay out of Object.keys, which lists the indexes alone.
  const Case cases[] = {
      {"p[0][0]", "Alice"},
      {"p.alice[1]", "31"},
      {"p[0].age", "31"},
      {"p.alice.name", "Alice"},
      {"p[1].name", "Bob"},
      {"p.length", "2"},  // "length" is no label
      {"p[0].length", "4"},
      {"p[0][7] === undefined", "true"},  // nor is a number
      {"Object.keys(p[0]).join()", "0,1,2,3"},
      {"p.alice.age = 'x'; p[0][1]", "x"},
      {"p[0][1] = 'y'; p.alice.age", "y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host.Run(std::string("var p = server.getVariable('people'); ") + c.script), c.result)
        << c.script;
  }
  // Back in the store the labels are gone, the cells kept.
  EXPECT_EQ(host.Run("var p = server.getVariable('people'); p.alice.age = 32;"
                     "server.setVariable('copy', p)"),
            "");
  EXPECT_EQ(host.Cells("L1", "copy"),
            (Rows{{"Alice", "32", "l1", "s1"}, {"Bob", "42", "l2", "s2"}}));
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(JavaScriptTest, TheConfigurationPasswordCannotBeRead) {
  host.SetScalar("system", "configPasswd", "secret");
  host.SetScalar("system", "dateFormat", "%Y");
  host.SetScalar("U1", "mine", "typed");
  // The name is tried in other letter case, with and without a scope, and with the scope in its
  // short and long form, as argument and as prefix.
  const char* reads[] = {
      "server.getVariable('configPasswd')",        "server.getVariable('CONFIGPASSWD', 'system')",
      "server.getVariable('configPasswd', 'sys')", "server.getVariable('sys$configPasswd')",
      "server.getVariable('system$configpasswd')",
  };
  for (const char* read : reads) {
    // Cleared each time, so that every read has to report its own error.
    host.errors.clear();
    EXPECT_EQ(host.Run(read), "") << read;
    EXPECT_THAT(host.Numbers(), ElementsAre(-607)) << read;
  }
  host.errors.clear();
  // This variable lies in the same scope and stays readable: the bar is on the one name, not on
  // the system scope.
  EXPECT_EQ(host.Run("server.getVariable('dateFormat')"), "%Y");
  EXPECT_EQ(host.Run("server.getVariable('mine')"), "typed");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(JavaScriptTest, ScriptErrorsCarryTheLineTheyHappenedOn) {
  struct Case {
    const char* script;
    const char* message;
    const char* detail;
  };
  const Case cases[] = {
      {"var a = 1;\rvar = ;\rvar c = 3;", "SyntaxError", "var = ;"},
      {"var a = 1;\r\nvar b = 2;\nnosuch();", "nosuch is not defined", "nosuch();"},
      {"throw 'boom'", "boom", "throw 'boom'"},
      {"throw 'caf\xe9'", "caf\xe9", "throw 'caf\xe9'"},
      {"eval('\\n\\nundefinedName')", "undefinedName", ""},
  };
  for (const Case& c : cases) {
    host.errors.clear();
    EXPECT_EQ(host.Run(c.script, "immed"), "") << c.script;
    ASSERT_EQ(host.errors.size(), 1u) << c.script;
    EXPECT_EQ(host.errors[0].errorClass, ErrorClass::JavaScript);
    EXPECT_EQ(host.errors[0].number, 0);
    EXPECT_THAT(host.errors[0].message, HasSubstr(c.message)) << c.script;
    EXPECT_EQ(host.errors[0].detail, c.detail) << c.script;
  }
}

TEST_F(JavaScriptTest, AnErrorInCodeOfAnEarlierRunGetsNoLineOfThisRun) {
  EXPECT_EQ(host.Run("function f() {\r  return nosuch;\r}"), "undefined");
  EXPECT_EQ(host.Run("1;\r2;\rf()"), "");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_THAT(host.errors[0].message, HasSubstr("nosuch is not defined"));
  EXPECT_EQ(host.errors[0].detail, "");
}

TEST_F(JavaScriptTest, AnEndlessScriptEndsWithTheRequestsTime) {
  host.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  // The loop never ends by itself; only the deadline, 100 ms ahead, can stop it.
  EXPECT_EQ(host.Run("var n = 0; while (true) { ++n; }"), "");
  EXPECT_THAT(host.Numbers(), ElementsAre(-15));

  // The context serves the next request.
  FakeScriptHost next(server);
  // The count made before the stop is still there: the run was ended, but its context was kept.
  EXPECT_EQ(next.Run("n > 0"), "true");
  EXPECT_TRUE(next.errors.empty());
}

TEST_F(JavaScriptTest, ExhaustingTheStackOrTheHeapIsAScriptError) {
  // The addition after the call leaves work to do on return, so each call needs a stack frame of
  // its own.
  EXPECT_EQ(host.Run("function f(n) { return f(n + 1) + 1; } f(0)", "immed"), "");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_THAT(host.errors[0].message, HasSubstr("recursion"));
  host.errors.clear();
  // Every array stays reachable from a, so none can be freed and the heap is bound to fill.
  EXPECT_EQ(host.Run("var a = []; while (true) a.push(new Array(1000000).fill(1.5)); 1", "immed"),
            "");
  EXPECT_THAT(host.Numbers(), ElementsAre(-1));
  EXPECT_EQ(host.Run("'recovered'", "immed"), "recovered");
}

TEST_F(JavaScriptTest, TheHostHearsOfTheBlockingCallButNotWhileVariablesAreRead) {
  host.SetScalar("L1", "x", "1");
  EXPECT_EQ(host.Run("server.getVariable('x') + server.getVariable('x')"), "11");
  // The call is announced once at the start, ended before each of the two reads and begun again
  // after it: 1 + 2 = 3.
  EXPECT_EQ(host.blockingBegins, 3);
  EXPECT_EQ(host.blockingEnds, 3);
  EXPECT_FALSE(host.blocking);

  FakeScriptHost quiet(server);
  // With the third argument true, the host hears nothing of the call.
  EXPECT_EQ(quiet.Run("server.getVariable('x')", "local", true), "1");
  EXPECT_EQ(quiet.blockingBegins, 0);
  EXPECT_EQ(quiet.blockingEnds, 0);
}

TEST_F(JavaScriptTest, PromiseJobsRunBeforeTheRunEnds) {
  // The callback runs only after the script has produced its last value, 1, yet the variable is
  // set by the time Run returns.
  EXPECT_EQ(host.Run("Promise.resolve(4).then(v => server.setVariable('p', v * 2)); 1"), "1");
  EXPECT_EQ(host.Scalar("L1", "p"), "8");
  EXPECT_TRUE(host.errors.empty());
}

// Thousands of runs on two threads, each with its own requests over one server; once the threads
// have ended the engine shuts down, and the process ends through exit.
void RunOnTwoThreadsThenExit() {
  ScriptServer server;
  auto work = [&server](const char* localKey) {
    for (int i = 0; i < 1500; ++i) {
      // Each round is a new request, but the key stays the same, so a thread's local runs share
      // one context.
      FakeScriptHost host(server, localKey);
      const std::string value = std::to_string(i);
      // For i = 7 the local run must give "7" and the immed run "7/undefined": the variable is
      // visible to both, the global is not.
      if (host.Run("server.setVariable('n', " + value + "); var kept = " + value + "; kept") !=
              value ||
          host.Run("server.getVariable('n') + '/' + typeof kept", "immed") !=
              value + "/undefined" ||
          !host.errors.empty()) {
        // Ends the process at once, without destroying static objects under the other thread. Each
        // check has its own exit code, so the status tells which one failed.
        std::_Exit(3);
      }
    }
  };
  std::thread first(work, "A");
  std::thread second(work, "B");
  first.join();
  second.join();
  if (server.scopes.CountContexts("A") != 0) std::_Exit(4);  // each thread's engine has ended
  if (!ShutDownJavaScript()) std::_Exit(5);
  // No engine starts once the process's has ended.
  FakeScriptHost after(server);
  if (!after.Run("1").empty() || after.Numbers() != std::vector<int32_t>{-13}) std::_Exit(6);
  // Unlike the failures above, this runs the exit handlers and static destructors, so trouble
  // there after the shutdown would show in the status.
  std::exit(0);
}

TEST(JavaScriptThreads, ThousandsOfRunsOnTwoThreadsEndInACleanExit) {
  // In this style the child starts the test program anew instead of going on from a fork, so it
  // inherits no engine state or threads from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunOnTwoThreadsThenExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmo::test
