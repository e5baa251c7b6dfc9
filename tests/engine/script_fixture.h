/*
 * Lets a script run through the bridge over in-memory variable stores, with a fake host that
 * records what the bridge tells it. A ScriptServer owns the stores and script contexts, and a
 * FakeScriptHost keeps a reference to it, so the server must outlive its hosts. Run passes a
 * script to RunScript, which calls back into the host for variables, errors, the time limit and
 * blocking notices. The helpers that set and read scalars and arrays reach the same stores from
 * the test's side, so a test can prepare input and check what a script left behind.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mutex.h"
#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "data/variables/variable_heap_store.h"
#include "engine/script/java_script_bridge.h"
#include "engine/script/script_host.h"

namespace velmo::test {

// What a server keeps for the scripts of its requests: the two variable stores and the script
// contexts of the local scopes, freed whenever the local store deletes a scope.
struct ScriptServer {
  ScriptServer() {
    // The hook holds a pointer to this object, so a ScriptServer must stay where it was built.
    local.SetScopeDeletedHook(
        [this](const char* key, VariableStore&) { scopes.ReleaseScope(key); });
  }

  VariableHeapStore local{-1};
  VariableHeapStore shared{-1};
  JavaScriptScopes scopes;
};

// A request as the script bridge sees it, over a ScriptServer. Scope words: "local" and "doc" (the
// local store under localKey), "user" (the shared store under userKey), "system" and "sys" (the
// local store under "system"); any other text is a key of the shared store. An empty scope
// searches local, user and system in turn, after a "scope$" prefix of the name. A value that is a
// reference "<@__REF name=N userref=K>" copies the local array N of K.
class FakeScriptHost : public TScriptHost {
 public:
  struct Error {
    ErrorClass errorClass;
    int32_t number;
    std::string message;
    std::string detail;
  };

  // Hosts over one server with the same localKey see the same local variables; a different key
  // gives a local scope of its own.
  explicit FakeScriptHost(ScriptServer& server, std::string localKey = "L1",
                          std::string userKey = "U1")
      : server_(server), localKey_(std::move(localKey)), userKey_(std::move(userKey)) {}

  // Nothing here clears the list, so errors of several runs add up in the order they were
  // reported.
  std::vector<Error> errors;
  int blockingBegins = 0;
  // Counts the ends that closed an open blocking call, so it can stay below the number of calls to
  // EndBlockingCall.
  int blockingEnds = 0;
  bool blocking = false;
  // Empty means no time limit; a moment already past makes the first check report a timeout.
  std::optional<std::chrono::steady_clock::time_point> deadline;

  // Error numbers in order.
  std::vector<int32_t> Numbers() const {
    std::vector<int32_t> numbers;
    for (const Error& error : errors) numbers.push_back(error.number);
    return numbers;
  }

  // Runs a script and answers its result.
  std::string Run(const std::string& script, const char* scope = "local",
                  bool noBlockingNotices = false) {
    // The same text object goes in as the script and comes back as the result, because RunScript
    // overwrites it.
    CText text;
    text.AssignBytes(script.data(), static_cast<uint32_t>(script.size()));
    RunScript(*this, text, CText(scope), noBlockingNotices);
    return std::string(text.GetString(), text.GetCharCount());
  }

  // scopeKey is a key such as L1, U1 or system, not a scope word: with the default keys, "local"
  // would land in the shared store.
  void SetScalar(const char* scopeKey, const char* name, const std::string& value) {
    VariableStore& store = StoreOf(scopeKey);
    TWin32MutexLock lock(&store.GetMutex());
    (void)store.SetScalar(nullptr, name, scopeKey, value.data(),
                          static_cast<int32_t>(value.size()));
  }
  // A missing variable and an array both give nullopt, so this also tells a scalar from an array.
  std::optional<std::string> Scalar(const char* scopeKey, const char* name) {
    std::unique_ptr<Variable> found = Find(scopeKey, name);
    if (found == nullptr || found->AsScalar() == nullptr) return std::nullopt;
    const velmo::Scalar& scalar = *found->AsScalar();
    return std::string(scalar.GetData() == nullptr ? "" : scalar.GetData(),
                       static_cast<size_t>(scalar.GetLength()));
  }
  // rows[0] holds the column labels after an empty corner, each further row its label first.
  void SetArray(const char* scopeKey, const char* name,
                const std::vector<std::vector<std::string>>& cells) {
    VariableStore& store = StoreOf(scopeKey);
    TWin32MutexLock lock(&store.GetMutex());
    std::unique_ptr<Variable> handle;
    // The label row and label column are not counted: a 3 by 3 grid declares a 2 by 2 array. The
    // grid needs at least its corner cell, or the unsigned sizes wrap around, and each row must be
    // as long as the first.
    const auto rows = static_cast<uint32_t>(cells.size() - 1);
    const auto columns = static_cast<uint32_t>(cells[0].size() - 1);
    (void)store.DeclareArray(&handle, name, scopeKey, rows, columns);
    // Counting starts at 0 because row 0 and column 0 of the array take the labels.
    for (uint32_t r = 0; r <= rows; ++r) {
      for (uint32_t c = 0; c <= columns; ++c) {
        const std::string& cell = cells[r][c];
        (void)store.SetElement(handle.get(), r, c, cell.data(), static_cast<int32_t>(cell.size()));
      }
    }
  }
  // The data cells, row by row; nullopt when there is no such array.
  std::optional<std::vector<std::vector<std::string>>> Cells(const char* scopeKey,
                                                             const char* name) {
    std::unique_ptr<Variable> found = Find(scopeKey, name);
    if (found == nullptr || found->AsArray() == nullptr) return std::nullopt;
    const Array& array = *found->AsArray();
    std::vector<std::vector<std::string>> cells(array.GetRows());
    // Data elements count from 1 and the result from 0, so element (2,1) ends up in cells[1][0].
    // Row and column 0 are skipped, which leaves the labels out.
    for (uint32_t r = 1; r <= array.GetRows(); ++r) {
      for (uint32_t c = 1; c <= array.GetColumns(); ++c) {
        const char* data = array.GetElementData(r, c);
        cells[r - 1].emplace_back(data == nullptr ? "" : data,
                                  static_cast<size_t>(array.GetElementLength(r, c)));
      }
    }
    return cells;
  }

  const std::string& LocalKey() const { return localKey_; }

  void ReportError(Status status, const CText& detail) override {
    TErrorRecord record;
    FillErrorRecord(status, record);
    // An empty detail leaves the record's detail as FillErrorRecord set it.
    if (!detail.IsEmpty()) record.SetDetail(detail.GetString());
    errors.push_back(
        {record.errorClass, record.number, record.message.GetString(), record.detail.GetString()});
  }
  // The unnamed number is dropped, so tests cannot check it through errors.
  void AddErrorFields(ErrorClass errorClass, int32_t number, int32_t, const CText& message,
                      const CText& detail) override {
    errors.push_back({errorClass, number, message.GetString(), detail.GetString()});
  }
  bool HasTimedOut() override {
    return deadline.has_value() && std::chrono::steady_clock::now() >= *deadline;
  }
  void BeginBlockingCall() override {
    blocking = true;
    ++blockingBegins;
  }
  // Answers true when no blocking call is open and false when it closes one. After one begin, two
  // ends answer false and then true, and blockingEnds is 1.
  bool EndBlockingCall() override {
    if (!blocking) return true;
    blocking = false;
    ++blockingEnds;
    return false;
  }

  // Answers Ok even when nothing is found; the caller tells by out being null. On a hit, scope is
  // overwritten with the key that held the variable, while name keeps its prefix.
  Status FindVariable(CText& name, CText& scope, std::unique_ptr<Variable>& out) override {
    out.reset();
    std::string text(name.GetString());
    std::string word(scope.GetString());
    if (word.empty()) {
      // The first dollar sign splits the name: "user$color" looks for color under userKey_. With
      // an explicit scope the dollar sign stays part of the name.
      if (const size_t dollar = text.find('$'); dollar != std::string::npos) {
        word = text.substr(0, dollar);
        text = text.substr(dollar + 1);
      }
    }
    std::vector<std::string> keys;
    // A name such as "$x" also arrives here with an empty word, so x is searched for in the three
    // scopes.
    if (word.empty()) {
      keys = {localKey_, userKey_, "system"};
    } else {
      keys = {KeyOf(word)};
    }
    for (const std::string& key : keys) {
      out = Find(key.c_str(), text.c_str());
      if (out != nullptr) {
        scope = key.c_str();
        return Status::Ok;
      }
    }
    return Status::Ok;
  }

  Status SetVariable(CText& name, CText& scope, const CText& value) override {
    // An empty scope writes to the local scope; unlike FindVariable, no prefix is split off the
    // name.
    const std::string key = scope.IsEmpty() ? localKey_ : KeyOf(scope.GetString());
    VariableStore& store = StoreOf(key.c_str());
    const std::string text(value.GetString(), value.GetCharCount());
    if (text.rfind("<@__REF name=", 0) == 0) {
      const size_t blank = text.find(" userref=");
      // 13 is the length of "<@__REF name=" and 9 that of " userref="; the 10 is those 9 plus the
      // closing bracket. In "<@__REF name=a userref=L1>" blank is 14 and the size 26, which gives
      // "a" and a key of 26 - 14 - 10 = 2 characters, "L1".
      const std::string source = text.substr(13, blank - 13);
      const std::string sourceKey = text.substr(blank + 9, text.size() - blank - 10);
      std::unique_ptr<Variable> array = Find(sourceKey.c_str(), source.c_str());
      if (array == nullptr) return Status::NotFound;
      // Find has released its own lock by now, so this function holds one store's mutex at a time.
      TWin32MutexLock lock(&store.GetMutex());
      (void)store.AssignVariableAs(nullptr, name.GetString(), key.c_str(), *array);
      return Status::Ok;
    }
    TWin32MutexLock lock(&store.GetMutex());
    (void)store.SetScalar(nullptr, name.GetString(), key.c_str(), text.data(),
                          static_cast<int32_t>(text.size()));
    return Status::Ok;
  }

  VariableStore& GetLocalStore() override { return server_.local; }
  void GetLocalKey(CText& out) override { out = localKey_.c_str(); }
  void NewTempName(CText& out) override { out = ("__t" + std::to_string(temporaries_++)).c_str(); }
  // SetVariable takes this text apart by fixed lengths, so the two must change together.
  void MakeVariableReference(CText& out, const Variable& variable) override {
    out =
        ("<@__REF name=" + variable.GetName() + " userref=" + variable.GetScopeKey() + ">").c_str();
  }
  JavaScriptScopes& GetScriptScopes() override { return server_.scopes; }

 private:
  // Text that is no scope word comes back unchanged, not in the form used for comparing.
  std::string KeyOf(const std::string& word) const {
    const std::string lower = ToVariableKey(word);
    if (lower == "local" || lower == "doc") return localKey_;
    if (lower == "user") return userKey_;
    if (lower == "system" || lower == "sys") return "system";
    return word;
  }
  // Besides "system", the local store is chosen just for this host's own localKey_; the local key
  // of another host would lead to the shared store.
  VariableStore& StoreOf(const char* key) {
    const std::string lower = ToVariableKey(key);
    return lower == ToVariableKey(localKey_) || lower == "system"
               ? static_cast<VariableStore&>(server_.local)
               : server_.shared;
  }
  std::unique_ptr<Variable> Find(const char* key, const char* name) {
    VariableStore& store = StoreOf(key);
    TWin32MutexLock lock(&store.GetMutex());
    std::unique_ptr<Variable> out;
    if (!store.FindSubscripted(name, key, &out)) return nullptr;
    return out;
  }

  ScriptServer& server_;
  std::string localKey_;
  std::string userKey_;
  int temporaries_ = 0;
};

}  // namespace velmo::test
