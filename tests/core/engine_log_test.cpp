/*
 * Captures what the engine log emits and compares it byte for byte. The fixture points the global
 * descriptor at a temporary file, installs a hook that records its calls and fixes the clock; a
 * test then switches logging on, logs, and reads the file back. The log state is global, so
 * TearDown has to detach the hook and the descriptor before the file closes.
 */
#include "core/engine_log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/error_table.h"

namespace velmo {
namespace {

using namespace std::chrono;

struct HookCall {
  std::string category;
  std::string message;
  intptr_t data;
};
// The hook lambda captures nothing, so its calls gather in a global, which SetUp clears because it
// outlives each test.
std::vector<HookCall> g_hookCalls;

// Points the engine log at a file of its own for one test, with a fixed clock in UTC.
class EngineLogTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // The C library picks up the changed TZ here; the expected lines hold the clock's 21:05:09
    // unshifted.
    tzset();
    file_ = std::tmpfile();
    g_logDescriptor = fileno(file_);
    g_engineLog.processNumber = 42;
    g_engineLog.hook = [](const char* category, const char* message, intptr_t data) {
      g_hookCalls.push_back({category, message, data});
    };
    g_engineLog.hookData = 7;
    g_hookCalls.clear();
  }
  void TearDown() override {
    g_logEnabled = 0;
    g_engineLog.hook = nullptr;
    // The descriptor belongs to file_, so the log must let go of it before fclose, or later lines
    // would go to a closed descriptor.
    g_logDescriptor = STDERR_FILENO;
    std::fclose(file_);
  }
  std::string Written() {
    std::string bytes;
    std::rewind(file_);
    // An int keeps EOF apart from a byte 0xFF.
    for (int c; (c = std::fgetc(file_)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
  }

  CFakeClock clock_{sys_days{2026y / December / 28} + 21h + 5min + 9s};
  std::FILE* file_ = nullptr;
};

TEST_F(EngineLogTest, WritesNothingWhileOff) {
  LogLine("INFO", "Flushing %d documents from document cache", 3);
  EXPECT_EQ(Written(), "");
  EXPECT_TRUE(g_hookCalls.empty());
}

TEST_F(EngineLogTest, LineHasPrefixCategoryColumnAndFullStop) {
  g_engineLog.enabled = 1;
  LogLine("INFO", "Flushing %d documents from document cache", 3);
  // The category column is ten characters and a space: "INFO" is padded, "CATEGORYTOOLONG" is cut
  // to "CATEGORYTO".
  LogLine("CATEGORYTOOLONG", "%s", "cut");
  EXPECT_EQ(Written(),
            "[   42] 2026-12-28 21:05:09 INFO       Flushing 3 documents from document cache.\n"
            "[   42] 2026-12-28 21:05:09 CATEGORYTO cut.\n");
  ASSERT_EQ(g_hookCalls.size(), 2u);
  EXPECT_EQ(g_hookCalls[0].category, "INFO");
  // The hook gets the bare message, without prefix, full stop or line feed.
  EXPECT_EQ(g_hookCalls[0].message, "Flushing 3 documents from document cache");
  EXPECT_EQ(g_hookCalls[0].data, 7);
}

TEST_F(EngineLogTest, LongMessageIsCutTo511Bytes) {
  g_engineLog.enabled = 1;
  // The 17 characters before the name's text and 600 more make 617, of which 511 stay.
  LogFormat("USER", "User %s Message: %s", "me", std::string(600, 'm'));
  ASSERT_EQ(g_hookCalls.size(), 1u);
  EXPECT_EQ(g_hookCalls[0].message.size(), 511u);
  // Eleven bytes of category column, the message, then full stop and line feed; LogFormat leaves
  // out the process and time that LogLine puts in front.
  EXPECT_EQ(Written().size(), 11 + 511 + 2);
}

TEST_F(EngineLogTest, MissingErrorRowIsLoggedAndLeavesOutputs) {
  g_engineLog.enabled = 1;
  int errorClass = 99;
  const char* message = "untouched";
  // Null outputs are allowed. The 99 and the text are markers that show a failed lookup writes to
  // neither.
  EXPECT_FALSE(GetErrorTableEntry(-7, nullptr, &errorClass, nullptr, &message, nullptr));
  EXPECT_EQ(errorClass, 99);
  EXPECT_STREQ(message, "untouched");
  EXPECT_EQ(Written(),
            "[   42] 2026-12-28 21:05:09 RESOURCE   Failed to get string resource "
            "errNum = -7.\n");
}

TEST_F(EngineLogTest, FormatWithoutItsArgumentsIsWrittenAsItStands) {
  g_engineLog.enabled = 1;
  LogLine("CONFIG", "%s in line %d", "missing");
  EXPECT_EQ(Written(), "[   42] 2026-12-28 21:05:09 CONFIG     %s in line %d.\n");
}

TEST(EngineLogSpareTest, KeepsItsValue) {
  SetEngineLogSpare(17);
  EXPECT_EQ(GetEngineLogSpare(), 17);
}

}  // namespace
}  // namespace velmo
