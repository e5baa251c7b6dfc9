#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/request/request_context.h"
#include "engine/server/query_server.h"

namespace velmo::test {

// The smallest host of the engine: a server with the usual defaults and requests that keep their
// output, log and errors in memory. Tests use it as a library; velmo-testhost runs pages with it.
class TestServer : public TQueryServer {
 public:
  // The system scope starts with ISO date and time formats, '.', ',' and '$'.
  TestServer();

  bool IsMemoryLow() override { return memoryLow; }
  void GetVersion(CText& out) override { out = "3.0"; }
  void GetPlatform(CText& out) override { out = "Linux"; }
  void SetDateFormat(const CText&) override {}
  void SetTimeFormat(const CText&) override {}
  void SetTimestampFormat(const CText&) override {}
  bool ValidateHostVariable(const CText&, const CText&) override { return true; }
  void WriteLogLine(const CText& text) override { log += text.GetString(); }
  void StopLogging() override { ++stopLogging; }
  TTimeoutSource* GetTimeoutSource() override { return nullptr; }

  bool memoryLow = false;
  std::string log;
  int stopLogging = 0;
};

// One request of a TestServer. Paths are confined to root: a path that would leave it opens
// nothing.
class TestRequest : public TRequestContext {
 public:
  explicit TestRequest(TestServer& server);

  // Arguments of the query string and of a url-encoded POST body ("a=1&b=2"); both also fill the
  // third list.
  void SetQuery(const std::string& query);
  void SetPost(const std::string& body);

  void Yield(int32_t) override {}
  void Wait(int32_t) override {}
  void BlockingCallBegins() override { ++blockingCalls; }
  void BlockingCallEnds() override {}
  void WriteOutput(const char* bytes, size_t length) override { output.append(bytes, length); }
  bool HasTimedOut() override;
  void GetCGIPath(CText& out) override { out = "/cgi-bin/"; }
  void GetCGIName(CText& out) override { out = "/cgi-bin/velmo/"; }
  void GetCGIURL(CText& out) override { out = "http://localhost/cgi-bin/velmo/"; }
  void TranslatePath(CText& path) override;
  void BeforeIncludeRead() override {}
  bool HasFileProvider() override { return !providedFiles.empty(); }
  bool ReadProvidedFile(const CText& path, std::vector<uint8_t>& data) override;
  int64_t GetProvidedFileTime() override { return providedFileTime; }

  // The request's errors, one a line: number, message and detail.
  std::string ErrorLines() const;
  std::vector<int32_t> ErrorNumbers() const;

  std::filesystem::path root = std::filesystem::current_path();
  std::map<std::string, std::string> providedFiles;
  int64_t providedFileTime = 1;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::string output;
  int blockingCalls = 0;

 private:
  static void ParseArguments(const std::string& text, ArgumentList& list);
  void RebuildArguments();
};

// velmo-testhost page: substitutes input once, with every flag off, for a request of the query
// and body given; sets are "name=value" texts preset in the system scope. The errors go to
// errors, one a line. handlers replaces the engine's own, for tests.
std::string RunPage(const std::string& input, const std::string& query, const std::string& post,
                    const std::vector<std::string>& sets, std::string& errors,
                    const TagHandlerTable* handlers = nullptr);
// The same page as the engine leaves it, without a copy into a string.
CText RunPageText(const std::string& input, const std::string& query, const std::string& post,
                  const std::vector<std::string>& sets, std::string& errors,
                  const TagHandlerTable* handlers = nullptr);

// velmo-testhost run: runs the application file at path for a request like RunPage's. The walk
// goes from the root with NextNode; each action without children runs through its data source and
// generator, keeps its rows as the result set and (under "__" and its name) as the action result
// that <@ACTIONRESULT> reads, and adds its results, no-results or error HTML,
// substituted, to the results text. The page is what was streamed and then the results text, with
// "~|" and "~~" turned back into "<@" and "@@".
std::string RunFile(const std::string& path, const std::string& query, const std::string& post,
                    const std::vector<std::string>& sets, std::string& errors,
                    const TagHandlerTable* handlers = nullptr);

}  // namespace velmo::test
