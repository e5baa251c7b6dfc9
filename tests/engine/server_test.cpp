/*
 * Checks how the server caches documents and include texts, how its statistics are looked up, and
 * how it identifies itself when fetching pages. The cache tests copy a small document into a
 * temporary folder and make that folder the request's root, so relative paths resolve there. They
 * load a file, change the file or the server's settings, load again, and compare pointers, counts
 * and cached bytes. Steps within a test build on each other, because the server keeps its cache
 * between calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "model/query_document.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

class ServerCacheTest : public EngineTest {
 protected:
  ServerCacheTest() {
    fs::copy_file(SourcePath("tests/data/minimal.vaf"), root / "app.vaf");
    request.root = root;
  }

  // Gives the file a modification time of its own, as an edit would.
  void Touch(const fs::path& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
  }
  int32_t Stat(TServerStatistics::Id id) { return server.Statistics()[id]; }

  // root is initialised from temp_, so temp_ must stay declared before it.
  test::TempFolder temp_{"velmo-cache"};
  fs::path root = temp_.path();
};

TEST_F(ServerCacheTest, AnUnchangedFileComesFromTheCacheAndAnEditedOneIsReadAgain) {
  std::shared_ptr<TQueryDocument> first = server.GetDocument("app.vaf", request);
  ASSERT_NE(first, nullptr) << request.ErrorLines();
  std::shared_ptr<TQueryDocument> second = server.GetDocument("app.vaf", request);
  EXPECT_EQ(first, second);
  // Answers from the cache count as well: two calls, the second without reading the file, give 2.
  EXPECT_EQ(Stat(TServerStatistics::NumAFRead), 2);
  EXPECT_EQ(Stat(TServerStatistics::NumCachedDocs), 1);
  EXPECT_EQ(server.GetCachedBytes(), first->GetMemorySize());

  Touch(root / "app.vaf", 5);
  std::shared_ptr<TQueryDocument> third = server.GetDocument("app.vaf", request);
  ASSERT_NE(third, nullptr);
  // first is still held, so its address cannot be reused, and a different pointer proves a new
  // document.
  EXPECT_NE(third, first);
  // The request that still holds the old document keeps it whole.
  EXPECT_EQ(first->GetMemorySize(), third->GetMemorySize());
  EXPECT_EQ(server.GetCachedDocumentCount(), 1U);
  // The old document's bytes have left the total; otherwise it would be twice this size.
  EXPECT_EQ(server.GetCachedBytes(), third->GetMemorySize());

  // Keys are the paths as given, case and all.
  EXPECT_NE(server.GetDocument("APP.vaf", request), third);
}

TEST_F(ServerCacheTest, LimitsAndSwitchesDecideWhatIsCached) {
  // A document too large for the limit is still delivered, just not kept.
  server.SetCacheSize(100);
  std::shared_ptr<TQueryDocument> big = server.GetDocument("app.vaf", request);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(server.GetCachedDocumentCount(), 0U);

  // A size of 0 does not keep documents out: once caching is on again, one is cached under this
  // setting.
  server.SetCacheSize(0);
  server.SetCaching(false, &request);
  // The returned pointer dies at the end of this statement, so an expired weak pointer shows that
  // the server kept no reference.
  std::weak_ptr<TQueryDocument> uncached = server.GetDocument("app.vaf", request);
  EXPECT_TRUE(uncached.expired());

  server.SetCaching(true, &request);
  std::shared_ptr<TQueryDocument> cached = server.GetDocument("app.vaf", request);
  EXPECT_EQ(server.GetCachedDocumentCount(), 1U);
  server.ReleaseDocument(cached);
  EXPECT_EQ(cached, nullptr);
  server.SetLoggingLevel(1);
  // Switching caching off also drops what is already cached, and the count and bytes return to 0.
  server.SetCaching(false, &request);
  EXPECT_EQ(server.GetCachedDocumentCount(), 0U);
  EXPECT_EQ(Stat(TServerStatistics::NumCachedDocs), 0);
  EXPECT_EQ(server.GetCachedBytes(), 0);
}

TEST_F(ServerCacheTest, NotEnoughMemoryFlushesTheCaches) {
  std::shared_ptr<TQueryDocument> document = server.GetDocument("app.vaf", request);
  // The temporary stream closes at the end of the statement, so the text is in the file before it
  // is read.
  std::ofstream(root / "part.html") << "included";
  CText out;
  ASSERT_EQ(server.ReadInclude("part.html", out, &request), Status::Ok);
  EXPECT_EQ(server.GetCachedIncludeCount(), 1U);

  // Reporting the error on the request is enough to make the server empty both caches.
  request.ReportError(Status::NoMemory, nullptr);
  EXPECT_EQ(server.GetCachedDocumentCount(), 0U);
  EXPECT_EQ(server.GetCachedIncludeCount(), 0U);
  EXPECT_EQ(Stat(TServerStatistics::NumCachedIncl), 0);

  server.memoryLow = true;
  EXPECT_EQ(server.GetDocument("app.vaf", request), nullptr);
  EXPECT_EQ(request.ErrorNumbers().back(), ErrorNumber(Status::NoMemory));
}

TEST_F(ServerCacheTest, IncludeTextsAreCachedUntilTheirFileChanges) {
  std::ofstream(root / "part.html") << "one";
  CText out;
  // The quotes are not part of the cache key: the unquoted path below replaces this entry, and the
  // count stays 1.
  ASSERT_EQ(server.ReadInclude("'part.html'", out, &request), Status::Ok);
  EXPECT_STREQ(out.GetString(), "one");
  std::ofstream(root / "part.html") << "two";
  // Both texts are three bytes long and may be written within one tick of the file clock, so the
  // time is moved on explicitly to make the change visible.
  Touch(root / "part.html", 5);
  ASSERT_EQ(server.ReadInclude("part.html", out, &request), Status::Ok);
  EXPECT_STREQ(out.GetString(), "two");
  EXPECT_EQ(server.GetCachedIncludeCount(), 1U);
  // Three bytes are the length of "two" alone; had "one" stayed, the total would be 6.
  EXPECT_EQ(server.GetCachedBytes(), 3);

  EXPECT_EQ(server.ReadInclude("missing.html", out, &request), Status::NotFound);
  for (const char* path : {"", "''", "\"\""}) {
    EXPECT_EQ(server.ReadInclude(path, out, &request), Status::NotFound) << path;
  }
}

TEST(ServerStatisticsTest, StatisticsAreFoundByNameIgnoringCase) {
  TServerStatistics statistics;
  statistics[TServerStatistics::UpTimeMinutes] = 42;
  statistics[TServerStatistics::NumVarsLocal] = 7;
  EXPECT_EQ(LookupStatistic(statistics, "uptime (MIN)"), 42);
  EXPECT_EQ(LookupStatistic(statistics, "numvarslocal"), 7);
  // The whole name must match, so "Uptime" does not find "UpTime (min)"; an unknown or null name
  // gives -1.
  EXPECT_EQ(LookupStatistic(statistics, "Uptime"), -1);
  EXPECT_EQ(LookupStatistic(statistics, nullptr), -1);
}

TEST_F(ServerCacheTest, PageFetchesIdentifyTheServer) {
  CText agent;
  CText from;
  request.GetHttpClientIdentity(agent, from);
  EXPECT_STREQ(agent.GetString(), "Velmo Application Server/3.0 (Linux)");
  EXPECT_STREQ(from.GetString(), "");
  // The system variables replace the built-in agent text and the empty sender address.
  ASSERT_EQ(server.SetSystemVariable("userAgent", "robot"), Status::Ok);
  ASSERT_EQ(server.SetSystemVariable("mailDefaultFrom", "me@example.com"), Status::Ok);
  request.GetHttpClientIdentity(agent, from);
  EXPECT_STREQ(agent.GetString(), "robot");
  EXPECT_STREQ(from.GetString(), "me@example.com");
}

}  // namespace
}  // namespace velmo::test
