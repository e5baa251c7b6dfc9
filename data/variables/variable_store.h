#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#include "core/mutex.h"
#include "data/variables/variable.h"

namespace velmo {

// What a store operation did. The engine turns the failures into its messages, so the numbers
// stay as they are.
enum class [[nodiscard]] StoreResult : int{
    NotDone = 0,  // nothing found or nothing changed
    Done = 1,
    Refused = 2,          // the variable could not be stored under that name
    OutsideArray = 3,     // a cell outside the array, or a subscript with "*" or a negative number
    ScalarSubscript = 4,  // a subscript given for a scalar
    ShapeMismatch = 6,    // an array assigned into a part of another array whose shape differs
};

// Named variables grouped by scope. A scope is named by a key that the callers choose (a user key,
// a document key, "system") and has an idle timeout after which a purge removes it with all its
// variables. Names and scope keys compare ignoring ASCII case.
//
// A store never locks itself: every caller holds GetMutex() around each call, and around every use
// of what a handle of this store points to that the store might change. Values themselves may be
// read through a handle outside the lock; see SharedValue.
//
// Operations that take a variable text accept a name alone or a name and a subscript in square
// brackets, "list[2,3]" ("*" for a whole row or column, labels of rows and columns for numbers).
// An `out` argument, when not null, receives on success a handle that the caller owns: a new
// variable that shares the stored values, whole or as a view of one cell, row or column.
// Changes through the handle operations (UpdateScalar, SetElement, AddRow, AddColumn) reach both
// the stored variable and the handle; changes on the handle's own operations reach only the handle.
//
// Time is store time: the engine clock (16 ms ticks) divided by 60, one step lasting 960 ms. Scope
// timeouts count these steps; -1 means the store's default timeout, and a timeout of 0 never ends.
class VariableStore {
 public:
  // Called after a scope is created, and before a scope is deleted or purged (not when the store
  // itself goes), with the key.
  using ScopeHook = std::function<void(const char* scopeKey, VariableStore& store)>;

  explicit VariableStore(int32_t defaultTimeout);
  virtual ~VariableStore();
  VariableStore(const VariableStore&) = delete;
  VariableStore& operator=(const VariableStore&) = delete;

  // 0 for the abstract store, 1 for VariableHeapStore.
  virtual int GetType() const { return 0; }

  // The index-th variable (from 1) of the scope, in the order of the scope's index (see WriteAll).
  // Does not count as a use of the scope.
  virtual bool FindVariable(int32_t index, const char* scopeKey,
                            std::unique_ptr<Variable>* out) = 0;
  // The variable that the text names, as a handle on the part that its subscript picks. True when
  // the variable exists, even when the subscript picks nothing (a subscript on a scalar), in which
  // case *out is null.
  virtual bool FindSubscripted(const char* text, const char* scopeKey,
                               std::unique_ptr<Variable>* out) = 0;
  // AssignVariableAs under the source's own name and scope key.
  virtual StoreResult AssignVariable(std::unique_ptr<Variable>* out, const Variable& source) = 0;
  // Stores a copy of a scalar or an array under the name, into the named part of an array when the
  // text has a subscript: Done, Refused, or ShapeMismatch.
  virtual StoreResult AssignVariableAs(std::unique_ptr<Variable>* out, const char* text,
                                       const char* scopeKey, const Variable& source) = 0;
  // The scope's own timeout; -1 when it has none or does not exist.
  virtual int32_t GetScopeTimeout(const char* scopeKey) = 0;
  // Creates the scope when it does not exist (without counting as a use).
  virtual StoreResult SetScopeTimeout(const char* scopeKey, int32_t timeout) = 0;
  // Sets a scalar, or one cell of an array: Done; Refused; OutsideArray; ScalarSubscript. A text
  // without a usable subscript replaces an array by a scalar.
  virtual StoreResult SetScalar(std::unique_ptr<Variable>* out, const char* text,
                                const char* scopeKey, const void* data, int32_t length) = 0;
  // Creates an array of empty cells, replacing a scalar, or reshapes an existing array.
  virtual StoreResult DeclareArray(std::unique_ptr<Variable>* out, const char* text,
                                   const char* scopeKey, uint32_t rows, uint32_t columns) = 0;
  // A new value for the stored scalar or cell that a scalar handle stands for, and the handle.
  virtual StoreResult UpdateScalar(Variable* handle, const void* data, int32_t length) = 0;
  // One cell of the stored array that an array handle stands for, and of the handle: Done, or
  // OutsideArray.
  virtual StoreResult SetElement(Variable* handle, uint32_t row, uint32_t column, const void* data,
                                 int32_t length) = 0;
  virtual StoreResult AddRow(Variable* handle) = 0;
  virtual StoreResult AddColumn(Variable* handle) = 0;
  // The cells of one row, from column 1 on, as a driver stores a fetched row: for each cell, AddRow
  // when the handle has fewer rows, AddColumn when it has fewer columns, then SetElement, with the
  // effects of those calls but a single search for the stored array. The number of cells stored:
  // fewer than given when one is refused, and the cells after it are not tried.
  virtual uint32_t SetRowElements(Variable* handle, uint32_t row, const std::string_view* cells,
                                  uint32_t count) = 0;
  virtual StoreResult DeleteScope(const char* scopeKey) = 0;
  // Deletes every scope idle for at least its timeout.
  virtual void PurgeExpiredScopes() = 0;
  // The name is taken whole, without subscript.
  virtual StoreResult DeleteVariable(const char* name, const char* scopeKey) = 0;
  // The text dump of every scope and variable; false when the stream failed.
  virtual bool WriteAll(std::FILE* file) const = 0;
  // Loads a text dump; variables already in the store stay as they are. False at a malformed
  // record, with the records before it loaded.
  virtual bool ReadAll(std::FILE* file) = 0;
  // Marks the scope used now; false when it does not exist.
  virtual bool TouchScope(const char* scopeKey) = 0;
  virtual bool ScopeExists(const char* scopeKey) const = 0;
  virtual int32_t CountScopeVariables(const char* scopeKey) const = 0;
  virtual int32_t CountVariables() const = 0;
  virtual int32_t CountScopes() const = 0;
  // The next change stamp: 0 first, then one more each call. Every variable that the store creates
  // or changes takes one, so a caller holding a number can tell which variables changed after it.
  virtual int32_t NextSequenceNumber() = 0;

  // In store-time steps, for scopes whose own timeout is -1; -1 or 0 for none.
  int32_t GetDefaultTimeout() const { return defaultTimeout_; }
  void SetDefaultTimeout(int32_t timeout) { defaultTimeout_ = timeout; }

  TWin32Mutex& GetMutex() { return mutex_; }

  void SetScopeCreatedHook(ScopeHook hook) { scopeCreatedHook_ = std::move(hook); }
  void SetScopeDeletedHook(ScopeHook hook) { scopeDeletedHook_ = std::move(hook); }

 protected:
  void ScopeCreated(const char* scopeKey) {
    if (scopeCreatedHook_) scopeCreatedHook_(scopeKey, *this);
  }
  void ScopeDeleted(const char* scopeKey) {
    if (scopeDeletedHook_) scopeDeletedHook_(scopeKey, *this);
  }

 private:
  int32_t defaultTimeout_;
  TWin32Mutex mutex_;
  ScopeHook scopeCreatedHook_;
  ScopeHook scopeDeletedHook_;
};

// The store time now: the engine clock's 16 ms ticks divided by 60.
uint32_t StoreTimeNow();

}  // namespace velmo
