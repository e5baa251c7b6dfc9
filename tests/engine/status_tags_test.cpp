#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "core/clock.h"
#include "tests/engine/engine_fixture.h"

namespace velmo::test {
namespace {

using namespace std::chrono_literals;
using ::testing::MatchesRegex;

class StatusTagsTest : public TagsTest {
 protected:
  CFakeClock clock_{std::chrono::system_clock::time_point(std::chrono::hours(500000)), 1h};
};

TEST_F(StatusTagsTest, ServerStatusGivesOneStatisticOrAll) {
  server.Statistics().startTime =
      std::chrono::duration_cast<std::chrono::seconds>(WallClockNow().time_since_epoch()).count() -
      3 * 60 - 59;
  server.Statistics()[TServerStatistics::ProcessSize] = 99;
  server.Statistics()[TServerStatistics::NumQryServed] = -1;
  CText name("s");
  CText user("user");
  ASSERT_EQ(server.SetVariable(&request, name, user, CText("1"), nullptr), Status::Ok);
  SetLocal("a", "1");
  SetLocal("b", "2");
  // The system scope is a scope of the local store too.
  const std::string local = std::to_string(server.LocalStore().CountVariables()) + "/" +
                            std::to_string(server.LocalStore().CountScopes());
  EXPECT_EQ(
      Substitute("<@SERVERSTATUS VALUE=numvarslocal>/<@SERVERSTATUS VALUE=\"'NumUsersLocal'\">"
                 "/<@SERVERSTATUS VALUE=ProcessSize>/<@SERVERSTATUS VALUE=\"UpTime (min)\">"),
      local + "/0/3");
  // Values are unsigned.
  EXPECT_EQ(Substitute("<@SERVERSTATUS VALUE=NumQryServed>"), "4294967295");
  EXPECT_EQ(Substitute("<@SERVERSTATUS VALUE=NumUsersShared>/<@SERVERSTATUS VALUE=NumVarsShared>"),
            "1/1");
  EXPECT_EQ(Substitute("<@SERVERSTATUS VALUE=x>|<@SERVERSTATUS VALUE=\"\">"),
            "SERVERSTATUS: unknown category|SERVERSTATUS: unknown category");

  const std::string all = Substitute("<@SERVERSTATUS RSUFFIX=; CSUFFIX=,>", false, 1);
  EXPECT_THAT(all, MatchesRegex("Version,0,;ProcessID,0,;UpTime \\(min\\),3,;.*"
                                "NumUsersLocal,[0-9]+,;NumVarsLocal,[0-9]+,;"));
  EXPECT_EQ(std::count(all.begin(), all.end(), ';'), 30);
  // A start in the future is no up time.
  server.Statistics().startTime += 3600;
  EXPECT_EQ(Substitute("<@SERVERSTATUS VALUE=\"UpTime (min)\">"), "0");
}

TEST_F(StatusTagsTest, TimersCountMillisecondsInTicks) {
  // The engine's tick is 16 ms, which it counts as a sixtieth of a second.
  EXPECT_EQ(Substitute("[<@TIMER NAME=t VALUE=0>]"), "[]");
  clock_.Advance(60 * 16ms);
  EXPECT_EQ(Substitute("<@TIMER NAME=T>"), "1000");
  // A start given in milliseconds before now; names ignore case.
  EXPECT_EQ(Substitute("<@TIMER NAME='u' VALUE=\"'1000'\"><@TIMER NAME=U>"), "1000");
  clock_.Advance(16ms);
  EXPECT_EQ(Substitute("<@TIMER NAME=u>"), "1016");
  // A value that is not a whole number starts the timer now.
  EXPECT_EQ(Substitute("<@TIMER NAME=u VALUE=10x><@TIMER NAME=u>"), "0");
  EXPECT_EQ(Substitute("<@TIMER NAME=v VALUE=-1000><@TIMER NAME=v>"), "-1000");
  // Reading a timer that was never set gives nothing and sets nothing.
  EXPECT_EQ(Substitute("[<@TIMER NAME=never>]"), "[]");
  EXPECT_EQ(request.Timers().count("never"), 0u);
  // Without a name the tag reads ELAPSED, the timer of the request's log lines.
  EXPECT_EQ(Substitute("[<@TIMER>]"), "[]");
  EXPECT_EQ(Substitute("<@TIMER VALUE=500>"), "");
  clock_.Advance(30 * 16ms);
  EXPECT_EQ(Substitute("<@TIMER>|<@TIMER NAME=ELAPSED>|<@TIMER NAME=\"\">"), "1000|1000|1000");
  // Huge values do not overflow.
  EXPECT_THAT(Substitute("<@TIMER NAME=w VALUE=99999999999999999999999><@TIMER NAME=w>"),
              MatchesRegex("-?[0-9]+"));
}

TEST_F(StatusTagsTest, TmpFileNameNamesAFileThatDoesNotExist) {
  const std::string first = Substitute("<@TMPFILENAME>");
  const std::string second = Substitute("<@TMPFILENAME>");
  EXPECT_THAT(first, MatchesRegex("/tmp/file[A-Za-z0-9]{6}"));
  EXPECT_NE(first, second);
  struct stat status {};
  EXPECT_NE(::lstat(first.c_str(), &status), 0);
}

TEST_F(StatusTagsTest, SqlShowsTheLastStatementAlsoInAPrePass) {
  EXPECT_EQ(Substitute("[<@SQL>]"), "[]");
  // A statement holds values of the request; it is shown, never evaluated.
  request.SetLastStatement("SELECT * FROM t WHERE a = '<@ARG x>@@x'");
  request.SetQuery("x=evaluated");
  EXPECT_EQ(Substitute("<@SQL>"), "SELECT * FROM t WHERE a = '<@ARG x>@@x'");
  const std::string prePass = Substitute("<@SQL>|<@TIMER>", false, 0, false, true);
  EXPECT_THAT(prePass, ::testing::EndsWith("|<@TIMER>"));
  EXPECT_EQ(Substitute(prePass), "SELECT * FROM t WHERE a = '<@ARG x>@@x'|");
  for (const char* tag : {"<@SERVERSTATUS>", "<@TMPFILENAME>", "<@TIMER NAME=a VALUE=1>"}) {
    EXPECT_EQ(Substitute(tag, false, 0, false, true), tag);
  }
}

}  // namespace
}  // namespace velmo::test
