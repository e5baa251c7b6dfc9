#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "core/text.h"
#include "data/drivers/data_context.h"
#include "data/variables/variable_heap_store.h"
#include "engine/script/java_script_bridge.h"
#include "engine/tags/tag_handler.h"
#include "model/query_specification_server.h"

namespace velmo {

class ConfigFile;
class TQueryDocument;
class TRequestContext;
class Variable;
class VariableAttributes;

// The engine's clock: the milliseconds since the system started, shifted right by 4 (16 ms ticks).
uint32_t GetEngineTicks();

// The values behind <@SERVERSTATUS>, in their order, and the server's start time.
struct TServerStatistics {
  enum Id : int {
    Version,
    ProcessId,
    UpTimeMinutes,
    ActiveQryThr,
    AvgQryProcTime,
    LstQryProcTime,
    DataSrcCount,
    NumQryServed,
    MinQryProcTime,
    MaxQryProcTime,
    AvgQryReadTime,
    AvgQryWriteTime,
    NumAFRead,
    AvgAFReadTime,
    AvgAFSize,
    QryThrCount,
    ActiveDataSrc,
    NumQryKilled,
    TotlTripRdBytes,
    TotlTripRdFiles,
    TotlTripRdTime,
    NumCachedDocs,
    NumCachedIncl,
    ProcessSize,
    HeapSize,
    NumTripBadConn,
    NumUsersShared,
    NumVarsShared,
    NumUsersLocal,
    NumVarsLocal,
    kCount
  };
  std::array<int32_t, kCount> values{};
  int64_t startTime = 0;  // seconds since 1970

  int32_t& operator[](Id id) { return values[id]; }
  int32_t operator[](Id id) const { return values[id]; }
  void ClearProcessSizes() {
    values[ProcessSize] = 0;
    values[HeapSize] = 0;
  }
};

// The names by which <@SERVERSTATUS> asks for the statistics, in their order.
extern const std::array<std::string_view, TServerStatistics::kCount> kStatisticNames;
// The value of the statistic whose name equals name ignoring case; -1 for another name or null.
int32_t LookupStatistic(const TServerStatistics& values, const char* name);

// What the DLL data source asks the host for: the time limit of its calls.
class TTimeoutSource {
 public:
  virtual ~TTimeoutSource() = default;
  virtual uint32_t GetTimeLimit() = 0;
};

// The process-wide state of the engine, shared by every request: the caches of application files
// and include texts, the two variable stores, the configuration variables, the logging level and
// the statistics.
//
// The host creates it once, implements the host operations and fills the stores and settings from
// its configuration file. The variable stores are always called under their own mutex. The caches
// and statistics carry no lock: a host that serves requests on several threads serialises the
// cache operations (GetDocument, ReleaseDocument, ReadInclude, the flushes and SetCaching).
class TQueryServer : public TDataServer {
 public:
  TQueryServer();
  virtual ~TQueryServer();
  TQueryServer(const TQueryServer&) = delete;
  TQueryServer& operator=(const TQueryServer&) = delete;

  // --- Host operations --------------------------------------------------------------------------
  // Also IsMemoryLow (of TDataServer).

  virtual void GetVersion(CText& out) = 0;
  virtual void GetPlatform(CText& out) = 0;
  // A request set the format in the system scope.
  virtual void SetDateFormat(const CText& value) = 0;
  virtual void SetTimeFormat(const CText& value) = 0;
  virtual void SetTimestampFormat(const CText& value) = 0;
  // System-scope assignments that the engine does not check itself: true accepts.
  virtual bool ValidateHostVariable(const CText& name, const CText& value) = 0;
  // Appends a request's log text (one or more LF-terminated lines) to the server log.
  virtual void WriteLogLine(const CText& text) = 0;
  // loggingLevel became NoLogging.
  virtual void StopLogging() = 0;
  // Null when the host has none.
  virtual TTimeoutSource* GetTimeoutSource() = 0;

  // --- Application files and include texts ------------------------------------------------------

  // The application file of the request's path, from the cache or freshly loaded; null after the
  // loader reported why. A cached document stays in the cache; the caller's share ends with
  // ReleaseDocument (or when the pointer goes).
  std::shared_ptr<TQueryDocument> GetDocument(const CText& path, TRequestContext& request);
  void ReleaseDocument(std::shared_ptr<TQueryDocument>& document) { document.reset(); }
  // The cached document of the path, when its file has not changed since; a stale entry leaves.
  std::shared_ptr<TQueryDocument> FindCachedDocument(TRequestContext& request, const CText& path,
                                                     const CText& translatedPath);
  // The text of an include file: Ok, NotFound when it cannot be read (an empty path among
  // them), NoMemory when no room can be made.
  Status ReadInclude(const CText& path, CText& out, TRequestContext* request);
  void FlushDocumentCache(TRequestContext* request);
  void FlushIncludeCache(TRequestContext* request);
  void SetCaching(bool on, TRequestContext* request);
  bool IsCaching() const { return caching_; }
  int64_t GetCachedBytes() const { return cachedBytes_; }
  size_t GetCachedDocumentCount() const { return documentCache_.size(); }
  size_t GetCachedIncludeCount() const { return includeCache_.size(); }

  // The User-Agent and From texts of page fetches.
  void GetHttpClientIdentity(TRequestContext* request, CText& userAgent, CText& from);

  // --- Variables and configuration (server_variables.cpp) ---------------------------------------

  // Resolves a name and a scope to a copy of the variable (or null), its store and the scope key;
  // scope is rewritten into that key (the system scope stays "system"). Ok also when nothing is
  // found; InvalidVariableKey after reporting NoDomainScope.
  Status FindVariable(TRequestContext* request, CText& name, CText& scope,
                      std::unique_ptr<Variable>* out, VariableStore** store);
  // A scalar's bytes, or an array's reference text: Ok; InvalidVariableName for an empty name;
  // ConfigPasswordHidden when a request reads the configuration password; NotFound.
  Status GetVariableText(TRequestContext* request, const CText& name, CText& scope, CText& out);
  Status GetVariableText(const CText& name, const CText& scope, CText& out) override;
  // A scalar's bytes without a copy into a text; valid until the value is next written.
  Status GetVariableData(TRequestContext* request, const CText& name, CText& scope,
                         std::string& out);
  // Sets or creates the variable; a reference that the request made copies the array it names.
  // attributes (for the cookie scope) go to the variable stored.
  Status SetVariable(TRequestContext* request, CText& name, CText& scope, const CText& value,
                     std::unique_ptr<VariableAttributes> attributes);
  // Raw bytes as a scalar, without references or the password check.
  Status SetVariableData(TRequestContext* request, CText& name, CText& scope, const void* data,
                         int32_t length);
  // Deletes the variable, or the whole scope for an empty name; never the system scope.
  Status PurgeVariable(TRequestContext* request, const CText& name, const CText& scope);
  // "scope$name" into its parts ("sys", "doc" and "usr" become "system", "local" and "user");
  // without '$' the name is the text and the scope stays as it was.
  static void SplitScopedName(CText& name, CText& scope, const CText& text);
  static bool IsConfigurationVariable(const CText& scope, const CText& name);
  // The configuration password, which no request may read, whatever subscript it carries.
  static bool IsConfigPassword(const CText& name);
  static bool IsSystemScope(const CText& scope);

  // The system scope's settings.
  void GetUserKeyTemplate(CText& out);
  void SetUserKeyTemplate(const CText& value);
  void GetAltUserKeyTemplate(CText& out);
  void SetAltUserKeyTemplate(const CText& value);
  void GetSystemDateFormat(CText& out);
  void GetSystemTimeFormat(CText& out);
  void GetSystemTimestampFormat(CText& out);
  void SetMaxSessions(const CText& value);
  void SetDataSourceLife(const CText& value);
  uint32_t GetDataSourceLife() override;
  void SetPostArgFilter(const CText& value);
  void SetCacheSize(int32_t size);
  int32_t GetCacheSize() const { return cacheSize_; }
  void SetItemBufferSize(int32_t size);
  int32_t GetItemBufferSize() const { return itemBufferSize_; }
  // The shared store's default scope time-out: minutes × 60 store units.
  void SetVariableTimeout(uint32_t minutes);
  // A system-scope value as the host loads it, without a request: nothing is validated.
  Status SetSystemVariable(const char* name, const CText& value);

  // The configuration file and the stanza that holds this server's settings; null: none.
  void SetConfiguration(ConfigFile* file, std::string stanza);
  // Puts every system-scope scalar but httpHeader into the stanza and saves it.
  void WriteConfiguration(TRequestContext* request);
  void UpdateConfigurationAttribute(const CText& name);

  // --- The rest of the server's state -----------------------------------------------------------

  int32_t GetLoggingLevel() const { return loggingLevel_; }
  void SetLoggingLevel(int32_t level) { loggingLevel_ = level; }
  TServerStatistics& Statistics() { return statistics_; }
  VariableHeapStore& SharedStore() { return sharedStore_; }
  VariableHeapStore& LocalStore() { return localStore_; }
  // The global variables that scripts of each local scope keep from run to run. They go with
  // their scope: the local store's scope-deleted hook releases them, so a host that sets a hook of
  // its own calls ReleaseScope from it too.
  JavaScriptScopes& ScriptScopes() { return scriptScopes_; }
  uint32_t& RandomSeed() { return randomSeed_; }
  // The handlers that requests of this server use; the engine's own unless a host sets others.
  const TagHandlerTable& GetTagHandlers() const { return *tagHandlers_; }
  void SetTagHandlers(const TagHandlerTable& table) { tagHandlers_ = &table; }

 private:
  struct DocumentEntry {
    CText key;
    int64_t stamp = 0;
    std::shared_ptr<TQueryDocument> document;
  };
  struct IncludeEntry {
    CText key;
    int64_t stamp = 0;
    CText text;
  };

  // The file stamp of an application file: the provider's, else its modification time.
  int64_t DocumentStamp(TRequestContext& request, const CText& translatedPath);
  // Flushes the include cache, then the document cache, while memory is low; true when it is not
  // low (any more).
  bool MakeRoomForLowMemory(TRequestContext* request);
  // Whether an object of size may be cached; flushes what the size limit needs.
  bool MakeRoomFor(int64_t size, TRequestContext* request);
  void UpdateCachedCounts();
  // The first cache entry whose key is path (case-sensitive).
  template <typename Entry>
  static typename std::vector<Entry>::iterator FindEntry(std::vector<Entry>& cache,
                                                         const CText& path);
  Status StoreValidated(TRequestContext* request, const CText& name, const CText& value,
                        bool validate);
  Status ReadSystemText(const CText& name, CText& out);

  std::vector<DocumentEntry> documentCache_;  // newest first
  std::vector<IncludeEntry> includeCache_;    // newest first
  TQuerySpecificationServer loader_;
  bool caching_ = true;
  int32_t cacheSize_ = 0;
  int64_t cachedBytes_ = 0;
  int32_t itemBufferSize_ = 0;
  TServerStatistics statistics_;
  int32_t loggingLevel_ = 0;
  VariableHeapStore sharedStore_{-1};
  // Before the local store, whose hook uses it.
  JavaScriptScopes scriptScopes_;
  VariableHeapStore localStore_{-1};
  uint32_t randomSeed_ = 0;
  const TagHandlerTable* tagHandlers_ = &g_tagHandlers;
  ConfigFile* configuration_ = nullptr;
  std::string stanza_;
};

}  // namespace velmo
