/*
 * Keeps scopes in one table and each scope's variables in a table of its own, and answers with
 * handles, which are separate variables sharing the stored values. A text is split into name and
 * subscript, the name is looked up, the stored variable is changed and stamped, and a handle is
 * built if the caller wants one. The handle carries its subscript in its name, from which later
 * calls find the stored part again. The store remembers the last scope and each scope its last
 * variable; these pointers must be cleared before their targets are erased. Scope hooks may change
 * the tables, so scopes are looked up again after them.
 */
#include "data/variables/variable_heap_store.h"

#include <iterator>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/variables/array.h"
#include "data/variables/dump_reader.h"
#include "data/variables/scalar.h"
#include "data/variables/subscript.h"

namespace velmo {
namespace {

constexpr int kScopeBuckets = 7;
constexpr int kVariableBuckets = 217;

// The bucket of a (lower-cased) key: each byte, as a signed character upper-cased, folded into the
// hash with the C remainder, whose sign follows the dividend.
int HashKey(std::string_view key, int buckets) {
  // With 217 buckets the key "ab" gives 65 for the first letter, then (66 + 128 * 65) % 217 = 140.
  // The remainder keeps h small, so the multiplication cannot overflow.
  int h = 0;
  for (char byte : key) {
    int c = static_cast<unsigned char>(byte);
    // Byte 233 counts as -23 on every platform, whether its plain char is signed or not.
    if (c > 127) c -= 256;
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    h = (c + 128 * h) % buckets;
  }
  // h lies between -(buckets - 1) and buckets - 1, so dropping the sign gives a valid bucket
  // number.
  return h < 0 ? -h : h;
}

// a equals the lower-cased key b, ignoring the case of a's ASCII letters.
bool EqualsKey(const char* a, const std::string& b) {
  size_t i = 0;
  for (; i < b.size(); ++i) {
    char c = a[i];
    // Leaving at the terminator keeps the loop from reading behind a when it is the shorter text.
    if (c == '\0') return false;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  // Without this check "lists" would match the key "list".
  return a[i] == '\0';
}

std::string NameOf(const Variable& variable) {
  // The same cut as in SplitName, so a longer name given to a look-up still meets the stored one.
  return variable.GetName().substr(0, kMaxNameLength);
}

}  // namespace

VariableHeapStore::VariableHeapStore(int32_t defaultTimeout) : VariableStore(defaultTimeout) {}

VariableHeapStore::~VariableHeapStore() = default;

VariableHeapStore::SlotView VariableHeapStore::ScopeSlot(std::string_view key) {
  // The bucket ignores the case of ASCII letters but the key goes along as given, so callers pass
  // keys that are already lower-cased.
  return {HashKey(key, kScopeBuckets), key};
}

VariableHeapStore::SlotView VariableHeapStore::VariableSlot(std::string_view name) {
  return {HashKey(name, kVariableBuckets), name};
}

// Scope keys are kept whole: cutting them would merge the scopes of users whose keys share a
// beginning.
VariableHeapStore::ScopeRecord* VariableHeapStore::FindScope(const char* scopeKey) {
  // The search is written once, in the const overload. Casting const away is allowed because the
  // record belongs to this store, which is not const here.
  return const_cast<ScopeRecord*>(std::as_const(*this).FindScope(scopeKey));
}

const VariableHeapStore::ScopeRecord* VariableHeapStore::FindScope(const char* scopeKey) const {
  if (scopeKey == nullptr) return nullptr;
  // Compares the caller's text directly, so repeated calls for one scope need neither a
  // lower-cased copy nor a table search. Note that this const method writes the remembered scope
  // below: even plain queries on one store must not run at the same time.
  if (lastScope_ != nullptr && EqualsKey(scopeKey, lastScopeKey_)) return lastScope_;
  std::string key = ToVariableKey(scopeKey);
  auto it = scopes_.find(ScopeSlot(key));
  // A miss is not remembered, and the scope found before stays the remembered one.
  if (it == scopes_.end()) return nullptr;
  lastScopeKey_ = key;
  lastScope_ = &it->second;
  return lastScope_;
}

void VariableHeapStore::EraseScope(ScopeTable::iterator scope) {
  // Cleared whichever scope goes, which costs at most one table search later. A pointer left on
  // the erased record would be followed by the next FindScope.
  lastScope_ = nullptr;
  scopes_.erase(scope);
}

// Returns the scope of a lower-cased key and creates it when there is none. The hook runs only for
// a new scope and gets hookKey, which may be the caller's own spelling of the key.
VariableHeapStore::ScopeRecord& VariableHeapStore::ProvideScope(const std::string& key,
                                                                const char* hookKey) {
  SlotView slot = ScopeSlot(key);
  auto it = scopes_.find(slot);
  if (it != scopes_.end()) return it->second;
  // The record is in the table with its key set before the hook runs, so a hook that uses the
  // scope finds it instead of creating it again.
  ScopeRecord& scope = scopes_[Slot{slot.bucket, key}];
  scope.key = key;
  ScopeCreated(hookKey);
  // The hook may have used the store; find the scope again rather than trust the reference.
  return scopes_.find(ScopeSlot(key))->second;
}

// Finds a stored variable by its name without subscript, in any case of letters. A hit counts as a
// use of the scope and puts off its expiry; a miss leaves the access time alone.
Variable* VariableHeapStore::LookupVariable(const std::string& name, const char* scopeKey) {
  ScopeRecord* scope = FindScope(scopeKey);
  if (scope == nullptr) return nullptr;
  Variable* found = nullptr;
  // Tried before the table, so repeated work on one variable costs a comparison. Erase clears
  // lastFound when that variable goes, which keeps this pointer valid.
  if (scope->lastFound != nullptr && EqualsKey(name.c_str(), scope->lastName)) {
    found = scope->lastFound;
  } else {
    std::string key = ToVariableKey(name);
    auto it = scope->variables.find(VariableSlot(key));
    if (it == scope->variables.end()) return nullptr;
    found = it->second.get();
    scope->lastName = key;
    scope->lastFound = found;
  }
  scope->lastAccess = StoreTimeNow();
  return found;
}

// The quick path for names and scope keys that are lower-cased already, as those of a handle are.
// It compares the texts exactly and allocates nothing on a hit; whatever differs goes to
// LookupVariable, which gives the same answer by the longer way.
Variable* VariableHeapStore::LookupKeyed(const std::string& name, const std::string& scopeKey) {
  if (lastScope_ == nullptr || scopeKey != lastScopeKey_)
    return LookupVariable(name, scopeKey.c_str());
  // The scope found last: the store's own, which FindScope hands out for changes.
  auto* scope = const_cast<ScopeRecord*>(lastScope_);
  if (scope->lastFound == nullptr || name != scope->lastName) {
    return LookupVariable(name, scopeKey.c_str());
  }
  // The short cut must renew the access time as LookupVariable does, or a scope written only
  // through handles would expire while in use.
  scope->lastAccess = StoreTimeNow();
  return scope->lastFound;
}

// Takes ownership in any case: a variable that is refused is destroyed on return. Refused are
// names with "[", which would read as a subscript, kinds other than scalar and array, and a name
// that the scope already has. Callers that want to replace a variable delete the old one first.
bool VariableHeapStore::Insert(std::unique_ptr<Variable> variable) {
  if (variable->GetName().find('[') != std::string::npos) return false;
  if (variable->GetType() != Variable::kScalar && variable->GetType() != Variable::kArray) {
    return false;
  }
  std::string name = NameOf(*variable);
  // The shortened name is written back so that the variable's name and its key in the table stay
  // equal.
  variable->SetName(name);
  std::string key = variable->GetScopeKey();
  ScopeRecord& scope = ProvideScope(key, key.c_str());
  // Set before the check for a duplicate, so even a refused insert renews the scope. ReadAll has
  // to undo this.
  scope.lastAccess = StoreTimeNow();
  SlotView slot = VariableSlot(name);
  if (scope.variables.find(slot) != scope.variables.end()) return false;
  Stamp(*variable);
  scope.variables.emplace(Slot{slot.bucket, name}, std::move(variable));
  return true;
}

// Removes one variable. The scope stays even when it becomes empty, and with it its timeout.
bool VariableHeapStore::Erase(const std::string& name, const char* scopeKey) {
  ScopeRecord* scope = FindScope(scopeKey);
  if (scope == nullptr) return false;
  std::string key = ToVariableKey(name);
  auto it = scope->variables.find(VariableSlot(key));
  if (it == scope->variables.end()) return false;
  // Must come before the erase, while the address can still be compared with the remembered one.
  if (scope->lastFound == it->second.get()) scope->lastFound = nullptr;
  scope->variables.erase(it);
  return true;
}

// Builds the caller's copy of a stored variable or of a part of it. For an array, "2,3" gives a
// scalar that shares the cell's value, "2,*" an array made for row 2, and an empty subscript an
// array made for all of it. A scalar has no parts, so any subscript on it gives null.
std::unique_ptr<Variable> VariableHeapStore::MakeHandle(const Variable& variable,
                                                        const std::string& subscript) const {
  if (const Scalar* scalar = variable.AsScalar()) {
    if (!subscript.empty()) return nullptr;
    return std::make_unique<ScalarHeap>(static_cast<const ScalarHeap&>(*scalar));
  }
  const auto* array = dynamic_cast<const ArrayHeap*>(&variable);
  if (array == nullptr) return nullptr;
  Subscript at;
  // An empty subscript has no comma and does not parse, but leaves row and column at -1, which
  // asks for the whole array below.
  bool parsed = ParseSubscript(subscript, array, at);
  std::unique_ptr<Variable> handle;
  if (parsed && at.row >= 0 && at.column >= 0) {
    handle = std::make_unique<ScalarHeap>(*array, at.row, at.column);
  } else {
    handle = std::make_unique<ArrayHeap>(*array, at.row, at.column);
  }
  // The subscript goes along in the name, so that the handle operations find the part again.
  if (!subscript.empty()) handle->SetName(variable.GetName() + "[" + subscript + "]");
  return handle;
}

// Walks a scope by position, with 1 as the first variable in table order. Inserting or erasing may
// shift the positions. The scope's access time is not renewed, and a null out makes this a mere
// test.
bool VariableHeapStore::FindVariable(int32_t index, const char* scopeKey,
                                     std::unique_ptr<Variable>* out) {
  if (out) out->reset();
  const ScopeRecord* scope = FindScope(scopeKey);
  if (scope == nullptr || index < 1 || static_cast<size_t>(index) > scope->variables.size()) {
    return false;
  }
  auto it = std::next(scope->variables.begin(), index - 1);
  if (out) *out = MakeHandle(*it->second, std::string());
  return true;
}

// True means that the name was found. For a scalar text with a subscript, *out is null all the
// same, because MakeHandle has no part to give.
bool VariableHeapStore::FindSubscripted(const char* text, const char* scopeKey,
                                        std::unique_ptr<Variable>* out) {
  if (out) out->reset();
  SplitVariableName split = SplitName(text);
  Variable* found = LookupVariable(split.name, scopeKey);
  if (found == nullptr) return false;
  if (out) *out = MakeHandle(*found, split.subscript);
  return true;
}

StoreResult VariableHeapStore::AssignVariable(std::unique_ptr<Variable>* out,
                                              const Variable& source) {
  // The name of a handle on a part includes its subscript, so assigning such a handle writes back
  // to that part.
  return AssignVariableAs(out, source.GetName().c_str(), source.GetScopeKey().c_str(), source);
}

// Writes source over the part of target that the subscript names. The shapes must agree before
// anything is written, so a mismatch leaves target untouched. wholeHandle tells the caller that
// the part is the full array, whose handle then goes by the plain name.
StoreResult VariableHeapStore::AssignIntoPart(Array& target, const std::string& subscript,
                                              const Array& source, bool& wholeHandle) {
  // Labels name the target's rows and columns: those are the ones written.
  Subscript at;
  bool parsed = ParseSubscript(subscript, &target, at);
  wholeHandle = at.row == -1 && at.column == -1;
  // A fixed row or column counts as one. In an array of 4 rows and 3 columns, "2,*" needs a source
  // of 1 by 3 and "*,2" one of 4 by 1.
  uint32_t rows = at.row != -1 ? 1 : target.GetRows();
  uint32_t columns = at.column != -1 ? 1 : target.GetColumns();
  if (source.GetRows() != rows || source.GetColumns() != columns) {
    return StoreResult::ShapeMismatch;
  }
  // Signed 64-bit indices hold every row and column of the array as well as the negative numbers
  // that a subscript may carry.
  auto write = [&](int64_t row, int64_t column, uint32_t sourceRow, uint32_t sourceColumn) {
    // Writes that miss the array are dropped.
    if (row < 0 || column < 0) return;
    (void)target.SetElement(static_cast<uint32_t>(row), static_cast<uint32_t>(column),
                            source.GetElementData(sourceRow, sourceColumn),
                            source.GetElementLength(sourceRow, sourceColumn));
  };
  if (parsed && at.row == -1 && at.column == -1) {
    for (uint32_t i = 1; i <= rows; ++i) {
      for (uint32_t j = 1; j <= columns; ++j) write(i, j, i, j);
    }
  } else if (parsed && at.row >= 0 && at.column >= 0) {
    // A single cell takes the only cell of a source of 1 by 1.
    write(at.row, at.column, 1, 1);
  } else {
    // One side is fixed here. "*,2" copies source cell (i, 1) to (i, 2), and "2,*" copies source
    // cell (1, j) to (2, j).
    if (at.row == -1) {
      for (uint32_t i = 1; i <= source.GetRows(); ++i) write(i, at.column, i, 1);
    }
    if (at.column == -1) {
      for (uint32_t j = 1; j <= source.GetColumns(); ++j) write(at.row, j, 1, j);
    }
  }
  Stamp(target);
  return StoreResult::Done;
}

// Stores source's value under another name or scope. A stored variable of the same kind is changed
// in place; one of the other kind is deleted and made anew. The handle in out is made from the
// stored variable, not from source.
StoreResult VariableHeapStore::AssignVariableAs(std::unique_ptr<Variable>* out, const char* text,
                                                const char* scopeKey, const Variable& source) {
  // The old handle is freed before source is read, so source must not be the object that *out
  // owns.
  if (out) out->reset();
  SplitVariableName split = SplitName(text);
  Variable* found = LookupVariable(split.name, scopeKey);
  std::string handleSubscript = split.subscript;
  if (found != nullptr && found->GetType() == source.GetType()) {
    if (Scalar* scalar = found->AsScalar()) {
      scalar->CopyAttributes(source);
      (void)scalar->Assign(*source.AsScalar());
      Stamp(*scalar);
    } else if (Array* array = found->AsArray()) {
      if (split.subscript.empty()) {
        // Without a subscript the stored array takes on the source's shape, so there is no
        // mismatch to report, unlike with a part.
        array->CopyShape(*source.AsArray());
        (void)array->AssignFrom(*source.AsArray(), -1, -1);
        Stamp(*array);
      } else {
        bool wholeHandle = false;
        StoreResult result =
            AssignIntoPart(*array, split.subscript, *source.AsArray(), wholeHandle);
        if (result != StoreResult::Done) return result;
        if (wholeHandle) handleSubscript.clear();
      }
    } else {
      Stamp(*found);
      return StoreResult::Refused;
    }
  } else {
    // Null is turned away first because ToVariableKey cannot build its view from it. The delete
    // below is needed when a variable of the other kind holds the name, since Insert refuses a
    // name in use.
    if (scopeKey == nullptr) return StoreResult::Refused;
    std::string key = ToVariableKey(scopeKey);
    (void)DeleteVariable(split.name.c_str(), scopeKey);
    std::unique_ptr<Variable> copy;
    if (const Scalar* scalar = source.AsScalar()) {
      // The new variable gets the name alone. A subscript in the text selects only which part the
      // returned handle shows.
      auto fresh = std::make_unique<ScalarHeap>(split.name.c_str(), key.c_str(), this);
      fresh->CopyAttributes(source);
      (void)fresh->Assign(*scalar);
      copy = std::move(fresh);
    } else if (const Array* array = source.AsArray()) {
      auto fresh = std::make_unique<ArrayHeap>(split.name.c_str(), key.c_str(), this,
                                               array->GetRows(), array->GetColumns());
      fresh->CopyAttributes(source);
      (void)fresh->AssignFrom(*array, -1, -1);
      copy = std::move(fresh);
    } else {
      return StoreResult::Refused;
    }
    if (!Insert(std::move(copy))) return StoreResult::Refused;
  }
  if (out) {
    // Looked up again because found may point to a variable that was just deleted, and Insert has
    // taken the new one.
    if (Variable* stored = LookupVariable(split.name, scopeKey)) {
      *out = MakeHandle(*stored, handleSubscript);
    }
  }
  return StoreResult::Done;
}

int32_t VariableHeapStore::GetScopeTimeout(const char* scopeKey) {
  const ScopeRecord* scope = FindScope(scopeKey);
  // The -1 for a missing scope is also the value that PurgeExpiredScopes takes as a request for
  // the default timeout.
  return scope ? scope->timeout : -1;
}

StoreResult VariableHeapStore::SetScopeTimeout(const char* scopeKey, int32_t timeout) {
  if (scopeKey == nullptr) return StoreResult::NotDone;
  // Creates the scope when there is none, so a timeout can be set before the first variable. The
  // hook gets the key as the caller wrote it, while the table uses the lower-cased one.
  ProvideScope(ToVariableKey(scopeKey), scopeKey).timeout = timeout;
  return StoreResult::Done;
}

// Writes a scalar or one array cell. What happens depends on what the name stands for: nothing yet
// makes a new scalar, a scalar takes the value, and an array takes it in the named cell or, when
// the subscript does not parse, gives way to a scalar.
StoreResult VariableHeapStore::SetScalar(std::unique_ptr<Variable>* out, const char* text,
                                         const char* scopeKey, const void* data, int32_t length) {
  if (out) out->reset();
  SplitVariableName split = SplitName(text);
  Variable* found = LookupVariable(split.name, scopeKey);
  bool replace = found == nullptr;
  if (found == nullptr) {
    // A subscript needs an array that exists: a cell of an undeclared array is refused, and no
    // array is made for it.
    if (!split.subscript.empty() || scopeKey == nullptr) return StoreResult::Refused;
  } else if (Scalar* scalar = found->AsScalar()) {
    if (!split.subscript.empty()) return StoreResult::ScalarSubscript;
    (void)scalar->SetData(data, length);
    Stamp(*scalar);
  } else if (Array* array = found->AsArray()) {
    Subscript at;
    if (ParseSubscript(split.subscript, array, at)) {
      // "2,*" parses but names more than one cell, so it is refused before the array is touched or
      // stamped.
      if (at.row < 0 || at.column < 0) return StoreResult::OutsideArray;
      int result = array->SetElement(static_cast<uint32_t>(at.row),
                                     static_cast<uint32_t>(at.column), data, length);
      // The array is stamped before the result is judged, so an attempt outside its bounds moves
      // the stamp too.
      Stamp(*array);
      if (result != 1) return StoreResult::OutsideArray;
    } else {
      // No usable subscript: the name now stands for a scalar.
      (void)DeleteVariable(split.name.c_str(), scopeKey);
      // From here found points to a deleted variable; the code below goes by the name only.
      replace = true;
    }
  } else {
    Stamp(*found);
    return StoreResult::Refused;
  }
  if (replace) {
    // scopeKey is not null here: either it was checked above, or a variable was found under it.
    std::string key = ToVariableKey(scopeKey);
    if (!Insert(
            std::make_unique<ScalarHeap>(split.name.c_str(), key.c_str(), this, data, length))) {
      return StoreResult::Refused;
    }
  }
  if (out) {
    if (Variable* stored = LookupVariable(split.name, scopeKey)) {
      *out = MakeHandle(*stored, split.subscript);
    }
  }
  return StoreResult::Done;
}

// Gives the name an array of the wanted size. An array that exists is resized in place and keeps
// its identity in the store, a scalar is replaced, and a missing variable is created.
StoreResult VariableHeapStore::DeclareArray(std::unique_ptr<Variable>* out, const char* text,
                                            const char* scopeKey, uint32_t rows, uint32_t columns) {
  if (out) out->reset();
  SplitVariableName split = SplitName(text);
  Variable* found = LookupVariable(split.name, scopeKey);
  // An array is declared as a whole, so a text with a subscript is refused. A variable found under
  // the name is stamped nevertheless.
  if (!split.subscript.empty()) {
    if (found) Stamp(*found);
    return StoreResult::NotDone;
  }
  if (found != nullptr && found->AsArray() != nullptr) {
    found->AsArray()->Resize(rows, columns);
    Stamp(*found);
  } else if (found != nullptr && found->AsScalar() == nullptr) {
    Stamp(*found);
    return StoreResult::NotDone;
  } else {
    if (scopeKey == nullptr) return StoreResult::NotDone;
    // The scalar has to go first, as Insert refuses a name that is in use.
    if (found != nullptr) (void)DeleteVariable(split.name.c_str(), scopeKey);
    std::string key = ToVariableKey(scopeKey);
    if (!Insert(
            std::make_unique<ArrayHeap>(split.name.c_str(), key.c_str(), this, rows, columns))) {
      return StoreResult::NotDone;
    }
  }
  if (out) {
    if (Variable* stored = LookupVariable(split.name, scopeKey)) {
      *out = MakeHandle(*stored, std::string());
    }
  }
  return StoreResult::Done;
}

// Writes through a scalar handle to the stored variable behind it and brings the handle itself up
// to date. The handle's name says where to write: "x" means the scalar x and "list[2,1]" a cell of
// list.
StoreResult VariableHeapStore::UpdateScalar(Variable* handle, const void* data, int32_t length) {
  auto* scalar = handle ? dynamic_cast<ScalarHeap*>(handle) : nullptr;
  if (scalar == nullptr) return StoreResult::NotDone;
  SplitVariableName split = SplitName(scalar->GetName().c_str());
  Variable* stored = LookupVariable(split.name, scalar->GetScopeKey().c_str());
  if (stored == nullptr) return StoreResult::NotDone;
  // One value is made and both sides share it, so the bytes are copied once. Other handles keep
  // the value that they held.
  SharedValue value = MakeSharedValue(data, length);
  StoreResult result = StoreResult::NotDone;
  if (auto* storedScalar = dynamic_cast<ScalarHeap*>(stored)) {
    storedScalar->ShareValue(value);
    scalar->ShareValue(value);
    result = StoreResult::Done;
  } else if (auto* array = dynamic_cast<ArrayHeap*>(stored)) {
    Subscript at;
    // The stored variable may have changed since the handle was made, so the subscript is parsed
    // against the array as it is now.
    if (ParseSubscript(split.subscript, array, at) && at.row >= 0 && at.column >= 0) {
      (void)array->ShareElement(static_cast<uint32_t>(at.row), static_cast<uint32_t>(at.column),
                                value);
      scalar->ShareValue(value);
      result = StoreResult::Done;
    }
  }
  // The stored variable is stamped even when no value was written; the handle keeps its old stamp.
  Stamp(*stored);
  return result;
}

ArrayHeap* VariableHeapStore::StoredArrayOf(const ArrayHeap& handle) {
  // A handle of a whole array mostly carries the stored name as it is: nothing to split and
  // nothing to allocate for each of the cells that a driver writes.
  const std::string& name = handle.GetName();
  Variable* stored = nullptr;
  // Such a name is exactly what SplitName would return, with an empty subscript, so splitting can
  // be left out.
  if (name.size() <= kMaxNameLength && name.find('[') == std::string::npos) {
    stored = LookupKeyed(name, handle.GetScopeKey());
  } else {
    SplitVariableName split = SplitName(name.c_str());
    // A handle on a part of an array has its own numbering of rows and columns, so it is not
    // matched with the stored array.
    if (!split.subscript.empty()) return nullptr;
    stored = LookupVariable(split.name, handle.GetScopeKey().c_str());
  }
  // The store keeps arrays of this one kind only.
  return stored != nullptr && stored->GetType() == Variable::kArray
             ? static_cast<ArrayHeap*>(stored)
             : nullptr;
}

// Writes one cell through a handle on a whole array. The value is made once and handed over
// together with the handle, so that stored array and handle can share it.
StoreResult VariableHeapStore::SetElement(Variable* handle, uint32_t row, uint32_t column,
                                          const void* data, int32_t length) {
  auto* array = handle ? dynamic_cast<ArrayHeap*>(handle) : nullptr;
  if (array == nullptr) return StoreResult::OutsideArray;
  // The handle is stamped before the stored array is looked up, so its stamp moves even when the
  // array is gone.
  Stamp(*array);
  ArrayHeap* stored = StoredArrayOf(*array);
  if (stored == nullptr) return StoreResult::OutsideArray;
  return stored->ShareElementWith(*array, row, column, MakeSharedValue(data, length)) == 1
             ? StoreResult::Done
             : StoreResult::OutsideArray;
}

// Adds one row, or one column when addRow is false, to the stored array and to the handle
// together, which keeps later writes through the handle in step with the store.
StoreResult VariableHeapStore::GrowThroughHandle(Variable* handle, bool addRow) {
  auto* array = handle ? dynamic_cast<ArrayHeap*>(handle) : nullptr;
  if (array == nullptr) return StoreResult::NotDone;
  Stamp(*array);
  ArrayHeap* stored = StoredArrayOf(*array);
  if (stored == nullptr) return StoreResult::NotDone;
  stored->GrowWith(*array, addRow);
  return StoreResult::Done;
}

StoreResult VariableHeapStore::AddRow(Variable* handle) { return GrowThroughHandle(handle, true); }

StoreResult VariableHeapStore::AddColumn(Variable* handle) {
  return GrowThroughHandle(handle, false);
}

// Writes cells from column 1 onwards and returns how many were written, so a result below count
// names the point where it stopped. The handle grows as needed, by at most one row and one column
// for each cell. Handle and stored array are changed together, and the stored array is looked up
// once and kept for the whole row.
uint32_t VariableHeapStore::SetRowElements(Variable* handle, uint32_t row,
                                           const std::string_view* cells, uint32_t count) {
  // The class is final: the type's identity says what a cast would, for less.
  if (handle == nullptr || typeid(*handle) != typeid(ArrayHeap) || count == 0) return 0;
  auto* array = static_cast<ArrayHeap*>(handle);
  ArrayHeap* stored = nullptr;
  // The row's values share one allocation: a row costs one, not one or two for each cell. They
  // stay immutable, each cell a value of its own to every reader.
  size_t bytes = 0;
  for (uint32_t i = 0; i < count; ++i) bytes += cells[i].size();
  // When every cell is empty the count passed is 0 and no block is allocated, since empty values
  // need no memory.
  SharedValueBlock values(bytes > 0 ? count : 0, bytes);
  // Whether the row's cells are written once for both arrays, which share them.
  bool shared = false;
  uint32_t done = 0;
  for (; done < count; ++done) {
    const uint32_t column = done + 1;
    for (bool addRow : {true, false}) {
      // The row is checked before the column. Writing three cells to row 1 of an empty array adds
      // the row and a column for the first cell, then one column for each of the other two.
      if (addRow ? row <= array->GetRows() : column <= array->GetColumns()) continue;
      Stamp(*array);
      if (stored == nullptr && (stored = StoredArrayOf(*array)) == nullptr) return done;
      stored->GrowWith(*array, addRow);
      // Growing may give the two arrays separate cells, so sharing has to be established again
      // before the next write.
      shared = false;
    }
    // Stamped for each cell, also when nothing grew, to end with the same stamp as single
    // SetElement calls would.
    Stamp(*array);
    if (stored == nullptr) {
      if ((stored = StoredArrayOf(*array)) == nullptr) return done;
    }
    if (!shared) shared = stored->RowSharedWith(*array, row);
    // With 5 cells, 2 of them done and 5 columns, the remaining 3 fit and go in one call. With 4
    // columns they do not, and the loop goes on cell by cell.
    if (const uint32_t rest = count - done; shared && done + rest <= array->GetColumns()) {
      // The rest of the row lies inside: written at once, stamped as cell after cell.
      stored->SetSharedElements(row, column, cells + done, rest, values);
      // The first of these cells was stamped above, so rest - 1 stamps are still due.
      for (uint32_t i = 1; i < rest; ++i) Stamp(*array);
      return count;
    }
    SharedValue value = values.Add(cells[done]);
    // When both arrays share the row, a single write serves both; otherwise the value is passed on
    // with the handle.
    if (shared && column <= array->GetColumns()) {
      stored->SetSharedElement(row, column, std::move(value));
    } else if (stored->ShareElementWith(*array, row, column, std::move(value)) != 1) {
      return done;
    }
  }
  return done;
}

// Runs the hook while the variables are still there for it to read, then removes the scope. It
// answers Done even when the hook has already removed it.
StoreResult VariableHeapStore::DeleteScope(const char* scopeKey) {
  if (FindScope(scopeKey) == nullptr) return StoreResult::NotDone;
  ScopeDeleted(scopeKey);
  // The hook may have deleted the scope itself.
  std::string key = ToVariableKey(scopeKey);
  auto it = scopes_.find(ScopeSlot(key));
  if (it != scopes_.end()) EraseScope(it);
  return StoreResult::Done;
}

void VariableHeapStore::PurgeExpiredScopes() {
  uint32_t now = StoreTimeNow();
  // Keys are collected first because erasing, or a hook that changes the table, would upset the
  // walk over it.
  std::vector<std::string> expired;
  for (const auto& [slot, scope] : scopes_) {
    // -1 stands for the store's default timeout. A result of 0 or below means that the scope never
    // expires.
    int32_t timeout = scope.timeout == -1 ? GetDefaultTimeout() : scope.timeout;
    // Accessed at 400 with a timeout of 600, a scope expires at 1000, not at 999. The unsigned
    // difference stays right when the clock wraps: 5 less 4294967290 is 11.
    if (timeout > 0 && now - scope.lastAccess >= static_cast<uint32_t>(timeout)) {
      expired.push_back(scope.key);
    }
  }
  // The hook runs before each deletion and may use the store, so each scope is found afresh.
  for (const std::string& key : expired) {
    // The hook for an earlier scope may have deleted this one, which then must not be announced
    // again.
    if (scopes_.find(ScopeSlot(key)) == scopes_.end()) continue;
    ScopeDeleted(key.c_str());
    auto it = scopes_.find(ScopeSlot(key));
    if (it != scopes_.end()) EraseScope(it);
  }
}

StoreResult VariableHeapStore::DeleteVariable(const char* name, const char* scopeKey) {
  if (name == nullptr) return StoreResult::NotDone;
  // The name is taken whole: brackets are not split off and nothing is cut, so callers pass a name
  // that SplitName has already treated.
  return Erase(name, scopeKey) ? StoreResult::Done : StoreResult::NotDone;
}

bool VariableHeapStore::WriteAll(std::FILE* file) const {
  for (const auto& [slot, scope] : scopes_) {
    if (!WriteDumpNumber(file, 0) || !WriteDumpLine(file, scope.key) ||
        !WriteDumpNumber(file, scope.timeout) || !WriteDumpNumber(file, scope.lastAccess)) {
      return false;
    }
    for (const auto& [name, variable] : scope.variables) {
      if (!variable->Write(file)) return false;
    }
  }
  // Buffered output may fail only when it is flushed, so success is not reported before that.
  return std::fflush(file) == 0 && !std::ferror(file);
}

// Adds a dump to whatever the store already holds; nothing is cleared first. Records loaded before
// an error stay in the store, so false can mean a partial load.
bool VariableHeapStore::ReadAll(std::FILE* file) {
  DumpReader reader(file);
  std::optional<std::string> scopeKey;
  auto insertKeepingAccess = [&](std::unique_ptr<Variable> variable) {
    // Loading is no use of the scope.
    ScopeRecord* scope = FindScope(scopeKey->c_str());
    // Insert sets the access time to now, even for a name that it refuses, so the dumped time is
    // saved and put back. A variable already in the store wins over the dumped one of the same
    // name.
    uint32_t lastAccess = scope->lastAccess;
    (void)Insert(std::move(variable));
    FindScope(scopeKey->c_str())->lastAccess = lastAccess;
  };
  for (;;) {
    // The file may end only between records; an end inside one makes a read below fail.
    if (reader.SkipBlankLinesToEnd()) return true;
    std::optional<int64_t> kind = reader.ReadNumber();
    if (!kind) return false;
    if (*kind == 0) {
      std::optional<std::string> key = reader.ReadLine();
      std::optional<int64_t> timeout = reader.ReadNumber();
      std::optional<int64_t> lastAccess = reader.ReadNumber();
      if (!key || !timeout || !lastAccess || *timeout < INT32_MIN || *timeout > INT32_MAX ||
          *lastAccess < 0 || *lastAccess > UINT32_MAX) {
        return false;
      }
      std::string stored = ToVariableKey(*key);
      // Asked before ProvideScope, after which the scope exists in any case. A scope that was
      // there keeps its own timeout but takes the dumped access time.
      bool existed = FindScope(stored.c_str()) != nullptr;
      ScopeRecord& scope = ProvideScope(stored, stored.c_str());
      if (!existed) scope.timeout = static_cast<int32_t>(*timeout);
      scope.lastAccess = static_cast<uint32_t>(*lastAccess);
      scopeKey = stored;
    } else if (*kind == 1 || *kind == 2) {
      // A variable belongs to the scope record before it.
      if (!scopeKey || !FindScope(scopeKey->c_str())) return false;
      std::optional<std::string> name = reader.ReadLine();
      if (!name) return false;
      if (*kind == 1) {
        auto scalar = std::make_unique<ScalarHeap>(name->c_str(), scopeKey->c_str(), this);
        // Until it is read completely the variable belongs to this function alone, so a broken
        // record never reaches the store.
        if (!scalar->Read(reader)) return false;
        insertKeepingAccess(std::move(scalar));
      } else {
        std::optional<int64_t> rows = reader.ReadNumber();
        std::optional<int64_t> columns = reader.ReadNumber();
        if (!rows || !columns || *rows < 0 || *columns < 0 || *rows >= INT32_MAX ||
            *columns >= INT32_MAX) {
          return false;
        }
        // Starts with no cells; Read gets the size from the dump and fills the array.
        auto array = std::make_unique<ArrayHeap>(name->c_str(), scopeKey->c_str(), this, 0, 0);
        if (!array->Read(reader, static_cast<uint32_t>(*rows), static_cast<uint32_t>(*columns))) {
          return false;
        }
        insertKeepingAccess(std::move(array));
      }
    } else {
      return false;
    }
  }
}

// Renews a scope's access time without naming a variable, and never creates a scope.
bool VariableHeapStore::TouchScope(const char* scopeKey) {
  ScopeRecord* scope = FindScope(scopeKey);
  if (scope == nullptr) return false;
  scope->lastAccess = StoreTimeNow();
  return true;
}

bool VariableHeapStore::ScopeExists(const char* scopeKey) const {
  // Unlike TouchScope, asking does not renew the access time.
  return FindScope(scopeKey) != nullptr;
}

int32_t VariableHeapStore::CountScopeVariables(const char* scopeKey) const {
  const ScopeRecord* scope = FindScope(scopeKey);
  // 0 stands for a missing scope as well as for an empty one; ScopeExists tells them apart.
  return scope ? static_cast<int32_t>(scope->variables.size()) : 0;
}

int32_t VariableHeapStore::CountVariables() const {
  size_t count = 0;
  // Adds up the sizes of the tables, so the cost grows with the scopes and not with the variables.
  // An array counts as one variable, whatever its size.
  for (const auto& [slot, scope] : scopes_) count += scope.variables.size();
  return static_cast<int32_t>(count);
}

int32_t VariableHeapStore::CountScopes() const { return static_cast<int32_t>(scopes_.size()); }

// Returns the number from before the increment, so successive calls hand out consecutive numbers.
int32_t VariableHeapStore::NextSequenceNumber() { return sequenceNumber_++; }

}  // namespace velmo
