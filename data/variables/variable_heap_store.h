#pragma once

#include <map>
#include <string>
#include <string_view>

#include "data/variables/variable_store.h"

namespace velmo {

class Array;
class ArrayHeap;

// The variable store in memory. Scopes hash into 7 buckets and the variables of a scope into 217;
// within a bucket keys sort by unsigned bytes. That hash and that order are the order of a scope's
// index (FindVariable) and of the dump, which callers and stored dumps see, so they never change.
//
// The dump (WriteAll, ReadAll) is a text of records; numbers are decimal lines, names and keys
// lines as stored, values length-prefixed raw bytes, so that a value may hold any byte:
//   scope:  "0", key, timeout, last access
//   scalar: "1", name, length, the bytes and a line feed
//   array:  "2", name, rows, columns, then for every cell from (0, 0), row by row, bounds included:
//           length, the bytes and a line feed
// Scopes come in index order, each followed by its variables in index order. Attributes and
// change stamps are not written.
class VariableHeapStore final : public VariableStore {
 public:
  explicit VariableHeapStore(int32_t defaultTimeout);
  ~VariableHeapStore() override;

  int GetType() const override { return 1; }
  bool FindVariable(int32_t index, const char* scopeKey, std::unique_ptr<Variable>* out) override;
  bool FindSubscripted(const char* text, const char* scopeKey,
                       std::unique_ptr<Variable>* out) override;
  StoreResult AssignVariable(std::unique_ptr<Variable>* out, const Variable& source) override;
  StoreResult AssignVariableAs(std::unique_ptr<Variable>* out, const char* text,
                               const char* scopeKey, const Variable& source) override;
  int32_t GetScopeTimeout(const char* scopeKey) override;
  StoreResult SetScopeTimeout(const char* scopeKey, int32_t timeout) override;
  StoreResult SetScalar(std::unique_ptr<Variable>* out, const char* text, const char* scopeKey,
                        const void* data, int32_t length) override;
  StoreResult DeclareArray(std::unique_ptr<Variable>* out, const char* text, const char* scopeKey,
                           uint32_t rows, uint32_t columns) override;
  StoreResult UpdateScalar(Variable* handle, const void* data, int32_t length) override;
  StoreResult SetElement(Variable* handle, uint32_t row, uint32_t column, const void* data,
                         int32_t length) override;
  StoreResult AddRow(Variable* handle) override;
  StoreResult AddColumn(Variable* handle) override;
  uint32_t SetRowElements(Variable* handle, uint32_t row, const std::string_view* cells,
                          uint32_t count) override;
  StoreResult DeleteScope(const char* scopeKey) override;
  void PurgeExpiredScopes() override;
  StoreResult DeleteVariable(const char* name, const char* scopeKey) override;
  bool WriteAll(std::FILE* file) const override;
  bool ReadAll(std::FILE* file) override;
  bool TouchScope(const char* scopeKey) override;
  bool ScopeExists(const char* scopeKey) const override;
  int32_t CountScopeVariables(const char* scopeKey) const override;
  int32_t CountVariables() const override;
  int32_t CountScopes() const override;
  int32_t NextSequenceNumber() override;

 private:
  // A key's place in a table: its hash bucket, then the key.
  struct Slot {
    int bucket;
    std::string key;
  };
  struct SlotView {
    int bucket;
    std::string_view key;
  };
  struct SlotLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return a.bucket != b.bucket ? a.bucket < b.bucket
                                  : std::string_view(a.key) < std::string_view(b.key);
    }
  };
  using VariableTable = std::map<Slot, std::unique_ptr<Variable>, SlotLess>;
  struct ScopeRecord {
    std::string key;
    VariableTable variables;
    uint32_t lastAccess = 0;
    int32_t timeout = -1;
    // The variable found last, so that a driver writing cell after cell finds it at once.
    std::string lastName;
    Variable* lastFound = nullptr;
  };
  using ScopeTable = std::map<Slot, ScopeRecord, SlotLess>;

  static SlotView ScopeSlot(std::string_view key);
  static SlotView VariableSlot(std::string_view name);

  ScopeRecord* FindScope(const char* scopeKey);
  const ScopeRecord* FindScope(const char* scopeKey) const;
  // The scope, created when missing; hookKey is the key as the caller wrote it.
  ScopeRecord& ProvideScope(const std::string& key, const char* hookKey);
  // The stored variable (not a handle), marking its scope used; null when missing.
  Variable* LookupVariable(const std::string& name, const char* scopeKey);
  // LookupVariable of a name and scope key that are keys already (lower-cased, as handles carry
  // them): the variable found last is found again by comparing bytes.
  Variable* LookupKeyed(const std::string& name, const std::string& scopeKey);
  // Stores the variable under its own name and scope key, stamped; false when the name holds "[",
  // is taken in the scope already, or the variable is neither scalar nor array.
  bool Insert(std::unique_ptr<Variable> variable);
  bool Erase(const std::string& name, const char* scopeKey);
  void EraseScope(ScopeTable::iterator scope);
  // A handle on the stored variable, or on the part of it that the subscript picks.
  std::unique_ptr<Variable> MakeHandle(const Variable& variable,
                                       const std::string& subscript) const;
  void Stamp(Variable& variable) { variable.SetChangeStamp(NextSequenceNumber()); }
  // Copies an array into a row, a column, a cell or every data cell of a stored one.
  StoreResult AssignIntoPart(Array& target, const std::string& subscript, const Array& source,
                             bool& wholeHandle);
  StoreResult GrowThroughHandle(Variable* handle, bool addRow);
  // The stored array of a handle of a whole array, marking its scope used; null for a handle of a
  // part, or when the array has gone.
  ArrayHeap* StoredArrayOf(const ArrayHeap& handle);

  ScopeTable scopes_;
  // The scope found last; forgotten whenever a scope goes. Map nodes never move, so the pointer
  // stays good while the scope lives.
  mutable std::string lastScopeKey_;
  mutable const ScopeRecord* lastScope_ = nullptr;
  int32_t sequenceNumber_ = 0;
};

}  // namespace velmo
