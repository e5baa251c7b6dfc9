/*
 * Serves application files and include texts to requests from two in-memory caches, and keeps the
 * server's statistics. A lookup compares the entry's stamp with the file's current one; a changed
 * file drops the entry and is read again, and the new content is stored if MakeRoomFor allows it.
 * Both caches share one byte count, cachedBytes_, so whatever adds or removes an entry must adjust
 * it by the same size. Space is won by emptying a whole cache, include texts before documents,
 * never by removing single old entries. The caches take no lock here, so callers must serialise
 * these operations.
 */
#include "engine/server/query_server.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/clock.h"
#include "core/encodings.h"
#include "core/engine_log.h"
#include "engine/request/request_context.h"
#include "model/data_file.h"
#include "model/query_document.h"

namespace velmo {

// The shift divides by 16, so 1000 ms are 62 ticks. The result is cut to 32 bits and wraps;
// compare two readings only by unsigned subtraction.
uint32_t GetEngineTicks() { return static_cast<uint32_t>(UptimeNow().count() >> 4); }

// Matched to TServerStatistics::Id by position alone: LookupStatistic uses the index of a name as
// the index of its value. A new statistic needs its name at the same place here as in the enum.
const std::array<std::string_view, TServerStatistics::kCount> kStatisticNames{
    "Version",        "ProcessID",       "UpTime (min)",  "ActiveQryThr",    "AvgQryProcTime",
    "LstQryProcTime", "DataSrcCount",    "NumQryServed",  "MinQryProcTime",  "MaxQryProcTime",
    "AvgQryReadTime", "AvgQryWriteTime", "NumAFRead",     "AvgAFReadTime",   "AvgAFSize",
    "QryThrCount",    "ActiveDataSrc",   "NumQryKilled",  "TotlTripRdBytes", "TotlTripRdFiles",
    "TotlTripRdTime", "NumCachedDocs",   "NumCachedIncl", "ProcessSize",     "HeapSize",
    "NumTripBadConn", "NumUsersShared",  "NumVarsShared", "NumUsersLocal",   "NumVarsLocal",
};

int32_t LookupStatistic(const TServerStatistics& values, const char* name) {
  if (name == nullptr) return -1;
  const CText wanted(name);
  for (size_t i = 0; i < kStatisticNames.size(); ++i) {
    if (wanted == MakeText(kStatisticNames[i])) return values.values[i];
  }
  return -1;
}

TQueryServer::TQueryServer() {
  // The hook captures this, which is sound because the server cannot be copied. scriptScopes_ is
  // declared before localStore_ and so outlives it, which keeps the hook usable while the store is
  // being destroyed.
  localStore_.SetScopeDeletedHook(
      [this](const char* scopeKey, VariableStore&) { scriptScopes_.ReleaseScope(scopeKey); });
}

TQueryServer::~TQueryServer() = default;

// --- Application files ---------------------------------------------------------------------------

template <typename Entry>
typename std::vector<Entry>::iterator TQueryServer::FindEntry(std::vector<Entry>& cache,
                                                              const CText& path) {
  // A linear search that respects case, so two spellings of a path that differ only in case have
  // separate entries.
  return std::find_if(cache.begin(), cache.end(),
                      [&path](const Entry& entry) { return entry.key.EqualsEx(path, true); });
}

int64_t TQueryServer::DocumentStamp(TRequestContext& request, const CText& translatedPath) {
  // With a file provider the path plays no part: the stamp is that of the file the provider
  // supplied.
  if (request.HasFileProvider()) return request.GetProvidedFileTime();
  return TDataFile::GetModificationTime(translatedPath.GetString());
}

std::shared_ptr<TQueryDocument> TQueryServer::FindCachedDocument(TRequestContext& request,
                                                                 const CText& path,
                                                                 const CText& translatedPath) {
  auto entry = FindEntry(documentCache_, path);
  if (entry == documentCache_.end()) return nullptr;
  // Any difference counts as a change, so a file replaced by an older copy is loaded again as
  // well.
  if (DocumentStamp(request, translatedPath) == entry->stamp) return entry->document;
  // Stale: a request that still uses the old document keeps it until it lets it go.
  cachedBytes_ -= entry->document->GetMemorySize();
  // The erase comes after the size was subtracted, because entry is invalid from here on.
  documentCache_.erase(entry);
  return nullptr;
}

bool TQueryServer::MakeRoomForLowMemory(TRequestContext* request) {
  if (!IsMemoryLow()) return true;
  FlushIncludeCache(request);
  // Memory is checked again between the two flushes, so the documents stay when dropping the
  // include texts was enough.
  if (!IsMemoryLow()) return true;
  FlushDocumentCache(request);
  return !IsMemoryLow();
}

bool TQueryServer::MakeRoomFor(int64_t size, TRequestContext* request) {
  if (!caching_) return false;
  if (cacheSize_ == 0) return true;
  // An object as large as the whole limit is never cached, and nothing is flushed for it.
  if (size >= cacheSize_) return false;
  // With a limit of 1000 and 900 bytes cached, 300 of them include texts, a size of 200 exceeds
  // the free 100. Flushing the include texts leaves 600 cached and 400 free, so the documents
  // stay. If both caches go, the count is back at 0 and the object fits, being smaller than the
  // limit.
  if (size > cacheSize_ - cachedBytes_) FlushIncludeCache(request);
  if (size > cacheSize_ - cachedBytes_) FlushDocumentCache(request);
  return true;
}

void TQueryServer::UpdateCachedCounts() {
  statistics_[TServerStatistics::NumCachedDocs] = static_cast<int32_t>(documentCache_.size());
  statistics_[TServerStatistics::NumCachedIncl] = static_cast<int32_t>(includeCache_.size());
}

std::shared_ptr<TQueryDocument> TQueryServer::GetDocument(const CText& path,
                                                          TRequestContext& request) {
  const uint32_t start = GetEngineTicks();
  // Only the translated form is decoded and used to reach the file. The cache key stays the path
  // as it was passed, so two encodings of one path are cached separately.
  CText translated = MakeText(encoding::UrlDecode(TextView(path)));
  request.TranslatePath(translated);

  std::shared_ptr<TQueryDocument> document;
  bool loaded = false;
  if (caching_) document = FindCachedDocument(request, path, translated);
  if (!document) {
    if (caching_ && !MakeRoomForLowMemory(&request)) {
      request.ReportError(Status::NoMemory, nullptr);
      return nullptr;
    }
    std::unique_ptr<TQueryDocument> fresh = loader_.LoadDocument(translated, request);
    if (!fresh) return nullptr;
    // Checked a second time because loading the document takes memory itself. The fresh document
    // is given up if memory is still low after both flushes.
    if (caching_ && !MakeRoomForLowMemory(&request)) {
      request.ReportError(Status::NoMemory, nullptr);
      return nullptr;
    }
    document = std::move(fresh);
    loaded = true;
    // A refusal only means that the document is not cached; the caller still gets it.
    if (MakeRoomFor(document->GetMemorySize(), &request)) {
      // Another request may have loaded the file meanwhile.
      if (std::shared_ptr<TQueryDocument> cached = FindCachedDocument(request, path, translated)) {
        // The cached copy wins and the fresh one is dropped, so the path keeps a single entry and
        // its size is counted once.
        document = cached;
      } else {
        documentCache_.insert(documentCache_.begin(),
                              DocumentEntry{path, DocumentStamp(request, translated), document});
        cachedBytes_ += document->GetMemorySize();
      }
    }
  }

  TServerStatistics& stats = statistics_;
  const auto n = static_cast<uint32_t>(stats[TServerStatistics::NumAFRead]);
  const uint32_t ticks = GetEngineTicks() - start;
  const auto size = static_cast<uint32_t>(document->GetMemorySize());
  // A running average in whole numbers: with n = 3, an average of 10 and 20 new ticks, (3 * 10 +
  // 20) / 4 gives 12. Cache hits count as reads too, with their short times.
  stats[TServerStatistics::AvgAFReadTime] = static_cast<int32_t>(
      (n * static_cast<uint32_t>(stats[TServerStatistics::AvgAFReadTime]) + ticks) / (n + 1));
  stats[TServerStatistics::AvgAFSize] = static_cast<int32_t>(
      (n * static_cast<uint32_t>(stats[TServerStatistics::AvgAFSize]) + size) / (n + 1));
  stats[TServerStatistics::NumAFRead] = static_cast<int32_t>(n + 1);
  if (loaded) UpdateCachedCounts();
  return document;
}

// --- Include texts -------------------------------------------------------------------------------

Status TQueryServer::ReadInclude(const CText& path, CText& out, TRequestContext* request) {
  // An empty path names no file, as one whose name is only quotes or slashes does.
  if (path.IsEmpty()) return Status::NotFound;
  // The key is the unquoted path before translation, so quoted and unquoted forms of a name share
  // an entry.
  CText key(path);
  key.Unquote();
  // The file to open: the host confines it to its root.
  CText file = key;
  if (request != nullptr) request->TranslatePath(file);
  // Taken before the file is read. If the file changes during the read, the stored stamp is the
  // older one and the next lookup reads the file again.
  const int64_t stamp = TDataFile::GetModificationTime(file.GetString());

  if (caching_) {
    auto entry = FindEntry(includeCache_, key);
    if (entry != includeCache_.end()) {
      if (entry->stamp == stamp) {
        out = entry->text;
        return Status::Ok;
      }
      cachedBytes_ -= entry->text.GetCharCount();
      includeCache_.erase(entry);
    }
    if (IsMemoryLow()) (void)MakeRoomForLowMemory(request);
  }

  Status status = Status::NotFound;
  std::error_code error;
  // The error_code overload reports a missing or unreachable file as false instead of throwing;
  // directories are ruled out as well.
  if (!file.IsEmpty() && std::filesystem::is_regular_file(file.GetString(), error)) {
    std::ifstream stream(file.GetString(), std::ios::binary);
    if (stream) {
      std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
      out.Empty();
      if (!stream.bad()) out = MakeText(bytes);
      status = Status::Ok;
    }
  }

  // With caching off or a text too large for the limit, the text is still returned but not kept.
  if (status == Status::Ok && MakeRoomFor(out.GetCharCount(), request)) {
    includeCache_.insert(includeCache_.begin(), IncludeEntry{key, stamp, out});
    cachedBytes_ += out.GetCharCount();
  }
  // Also needed when the read failed, since a stale entry may have been removed above.
  UpdateCachedCounts();
  return status;
}

// --- Flushing ------------------------------------------------------------------------------------

void TQueryServer::FlushDocumentCache(TRequestContext* request) {
  const size_t n = documentCache_.size();
  if (n == 0) return;
  if (loggingLevel_ > 0 && request != nullptr) {
    request->LogMessage("[Warning] Memory is low, flushing document cache");
  }
  LogLine("INFO", "Flushing %d documents from document cache", static_cast<int>(n));
  // Subtracts entry by entry because cachedBytes_ also covers the include texts. This relies on
  // each document still reporting the size that was added when it was cached.
  for (const DocumentEntry& entry : documentCache_) cachedBytes_ -= entry.document->GetMemorySize();
  // A document that a request still uses lives on with that request.
  documentCache_.clear();
  UpdateCachedCounts();
}

void TQueryServer::FlushIncludeCache(TRequestContext* request) {
  const size_t n = includeCache_.size();
  if (n == 0) return;
  if (loggingLevel_ > 0 && request != nullptr) {
    request->LogMessage("[Warning] Memory is low, flushing include cache");
  }
  LogLine("INFO", "Flushing %d documents from include cache", static_cast<int>(n));
  // Must run before the clear, while the texts can still be measured; the documents' share of the
  // count remains.
  for (const IncludeEntry& entry : includeCache_) cachedBytes_ -= entry.text.GetCharCount();
  includeCache_.clear();
  UpdateCachedCounts();
}

void TQueryServer::SetCaching(bool on, TRequestContext* request) {
  const bool wasOn = caching_;
  caching_ = on;
  // Only the change from on to off empties the caches, and it does so at once, so turning caching
  // on again starts with nothing stored.
  if (wasOn && !on) {
    FlushDocumentCache(request);
    FlushIncludeCache(request);
  }
}

void TQueryServer::GetHttpClientIdentity(TRequestContext* request, CText& userAgent, CText& from) {
  CText scope;
  userAgent.Empty();
  from.Empty();
  if (request != nullptr) {
    request->GetConfigurationText(ConfigVariableId::UserAgent, userAgent);
    request->GetConfigurationText(ConfigVariableId::MailDefaultFrom, from);
  } else {
    (void)GetVariableText(nullptr, ConfigVariableName(ConfigVariableId::UserAgent), scope,
                          userAgent);
    // The lookup before this rewrites scope into the key it resolved, so it is emptied to let the
    // second lookup start from the same default.
    scope.Empty();
    (void)GetVariableText(nullptr, ConfigVariableName(ConfigVariableId::MailDefaultFrom), scope,
                          from);
  }
  // Only the user agent has a fallback, built from the host's version and platform: 2.1 and Linux
  // make it end in "2.1 (Linux)". An unset from stays empty.
  if (userAgent.IsEmpty()) {
    CText version;
    CText platform;
    GetVersion(version);
    GetPlatform(platform);
    userAgent = "Velmo Application Server/";
    userAgent += version;
    userAgent += " (";
    userAgent += platform;
    userAgent += ")";
  }
}

}  // namespace velmo
