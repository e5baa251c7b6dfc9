/*
 * Exercises VariableHeapStore, which keeps named scalars and arrays in scopes, both by name and
 * through the handles it gives out. The fixture joins a store with a default timeout of -1 to a
 * fake clock, so that expiry is stepped by SetStoreTime instead of waited for. Tests write with
 * Set or Declare and read back with Get, which looks the text up anew and so shows what the store
 * holds, not what an older handle holds. Store calls that take a handle change the stored variable
 * and that handle together, while a handle's own methods change just the handle.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "data/variables/variable_heap_store.h"

namespace velmo {
namespace {

using std::chrono::milliseconds;

// Null data, which is how an empty value reads, becomes an empty string; the explicit length keeps
// bytes that follow a NUL.
std::string Text(const char* data, int32_t length) {
  return data ? std::string(data, static_cast<size_t>(length)) : std::string();
}

class VariableStoreTest : public testing::Test {
 protected:
  // One store-time step is 60 ticks of 16 ms.
  void SetStoreTime(uint32_t steps) {
    // The target is absolute, so the advance is its difference from the present uptime and may be
    // negative: from step 59 (56640 ms), step 30 (28800 ms) is an advance of -27840 ms. Widening
    // steps to int64_t first keeps the product from wrapping in 32 bits.
    clock_.Advance(milliseconds(int64_t{steps} * 960) - UptimeNow());
  }

  // The nullptr asks for no handle back, and the bytes go in with their length, so they need no
  // terminator.
  StoreResult Set(const char* text, const std::string& value, const char* scope = "u1") {
    return store_.SetScalar(nullptr, text, scope, value.data(), static_cast<int32_t>(value.size()));
  }
  // The scalar's value, or "<none>" when the text finds no scalar.
  std::string Get(const char* text, const char* scope = "u1") {
    std::unique_ptr<Variable> handle;
    if (!store_.FindSubscripted(text, scope, &handle) || !handle || !handle->AsScalar()) {
      return "<none>";
    }
    const Scalar& scalar = *handle->AsScalar();
    return Text(scalar.GetData(), scalar.GetLength());
  }
  std::unique_ptr<Variable> Declare(const char* name, uint32_t rows, uint32_t columns,
                                    const char* scope = "u1") {
    std::unique_ptr<Variable> handle;
    // EXPECT_EQ and not ASSERT_EQ, because gtest's ASSERT macros return void and do not compile in
    // a function that returns a handle. After a failure the caller still gets whatever handle
    // holds.
    EXPECT_EQ(store_.DeclareArray(&handle, name, scope, rows, columns), StoreResult::Done);
    return handle;
  }
  std::vector<std::string> IndexOf(const char* scope) {
    std::vector<std::string> names;
    std::unique_ptr<Variable> handle;
    // Positions start at 1 and the walk ends at the first one that FindVariable refuses; with 7
    // variables that is position 8.
    for (int32_t i = 1; store_.FindVariable(i, scope, &handle); ++i) {
      names.push_back(handle->GetName());
    }
    return names;
  }

  // Declared before store_, so it is built first and destroyed last, and the store does not
  // outlive the fake time.
  CFakeClock clock_{std::chrono::system_clock::time_point(), milliseconds(0)};
  // -1 is the default timeout: scopes without one of their own do not expire.
  VariableHeapStore store_{-1};
};

TEST_F(VariableStoreTest, NamesAndScopeKeysIgnoreCase) {
  EXPECT_EQ(Set("Total", "1", "User1"), StoreResult::Done);
  EXPECT_EQ(Get("TOTAL", "USER1"), "1");
  EXPECT_EQ(Set("total", "2", "user1"), StoreResult::Done);
  EXPECT_EQ(Get("Total", "User1"), "2");
  // One variable in one scope shows that the second Set replaced the value; reading it back alone
  // would not rule out a duplicate under the other spelling.
  EXPECT_EQ(store_.CountVariables(), 1);
  EXPECT_EQ(store_.CountScopes(), 1);
}

TEST_F(VariableStoreTest, NamesAreCutTo39CharactersButScopeKeysStayWhole) {
  std::string name(50, 'n');
  EXPECT_EQ(Set(name.c_str(), "long"), StoreResult::Done);
  EXPECT_EQ(Get(name.substr(0, 39).c_str()), "long");
  EXPECT_EQ(IndexOf("u1"), std::vector<std::string>{name.substr(0, 39)});

  // Two user keys that share their first 39 characters are two scopes.
  std::string first = std::string(39, 'k') + "-alice";
  std::string second = std::string(39, 'k') + "-bob";
  EXPECT_EQ(Set("who", "alice", first.c_str()), StoreResult::Done);
  EXPECT_EQ(Set("who", "bob", second.c_str()), StoreResult::Done);
  EXPECT_EQ(Get("who", first.c_str()), "alice");
  EXPECT_EQ(Get("who", second.c_str()), "bob");
  // The bare 39 characters are a third key and find neither scope. Were keys cut as names are, all
  // three would be one scope and "bob" would have replaced "alice".
  EXPECT_EQ(Get("who", std::string(39, 'k').c_str()), "<none>");
  EXPECT_TRUE(store_.ScopeExists(first.c_str()));
  EXPECT_EQ(store_.CountScopeVariables(second.c_str()), 1);
  EXPECT_EQ(store_.DeleteScope(first.c_str()), StoreResult::Done);
  EXPECT_EQ(Get("who", second.c_str()), "bob");
}

TEST_F(VariableStoreTest, SetScalarOnScalarsArraysAndMissingNames) {
  // Row 2 gets the label "pears" and column 2 the label "price", so arr[pears,price] names cell
  // (2,2), which arr[2,price] reads again after the loop.
  std::unique_ptr<Variable> grid = Declare("arr", 2, 3);
  (void)store_.SetElement(grid.get(), 0, 2, "price", 5);
  (void)store_.SetElement(grid.get(), 2, 0, "pears", 5);
  EXPECT_EQ(Set("s", "scalar"), StoreResult::Done);
  struct Case {
    const char* text;
    StoreResult result;
    const char* readBack;  // what the text reads afterwards
  };
  const Case cases[] = {
      {"arr[1,1]", StoreResult::Done, "v"},
      {"arr[ 2 , 3 ]", StoreResult::Done, "v"},
      {"arr[pears,price]", StoreResult::Done, "v"},
      {"arr[3,1]", StoreResult::OutsideArray, ""},
      {"arr[*,2]", StoreResult::OutsideArray, "<none>"},
      {"arr[-2,2]", StoreResult::OutsideArray, "<none>"},
      {"arr[99999999999,1]", StoreResult::OutsideArray, ""},
      {"s[1,1]", StoreResult::ScalarSubscript, "<none>"},
      {"x[1,2]", StoreResult::Refused, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Set(c.text, "v"), c.result);
    EXPECT_EQ(Get(c.text), c.readBack);
  }
  EXPECT_EQ(Get("arr[2,price]"), "v");
  // The refused x[1,2] must not have created x. With a null handle pointer the call just tells
  // whether the name is found.
  EXPECT_FALSE(store_.FindSubscripted("x", "u1", nullptr));
  EXPECT_EQ(Get("s"), "scalar");

  // A subscript that does not name a cell makes the name a scalar.
  EXPECT_EQ(Set("arr[3]", "now a scalar"), StoreResult::Done);
  EXPECT_EQ(Get("arr"), "now a scalar");
  // The array is gone, so the same text that wrote a cell in the first case is now a subscript on
  // a scalar.
  EXPECT_EQ(Set("arr[1,1]", "v"), StoreResult::ScalarSubscript);
  // A null scope key is refused, not taken as some default scope.
  EXPECT_EQ(store_.SetScalar(nullptr, "y", nullptr, "v", 1), StoreResult::Refused);
}

TEST_F(VariableStoreTest, FindSubscriptedHandsOutCellsRowsColumnsAndWholes) {
  std::unique_ptr<Variable> grid = Declare("grid", 2, 2);
  // Both loops start at 0 to fill the labels too. The text of a cell is its two indexes, so "21"
  // read through a handle can have come from no cell but (2,1).
  for (uint32_t i = 0; i <= 2; ++i) {
    for (uint32_t j = 0; j <= 2; ++j) {
      std::string text = std::to_string(i) + std::to_string(j);
      (void)store_.SetElement(grid.get(), i, j, text.data(), 2);
    }
  }
  struct Case {
    const char* text;
    int type;
    const char* name;
    uint32_t rows, columns;
    const char* cell;  // the scalar, or the array's last cell
  };
  // A part is numbered from 1 on its own. grid[*,2] is 2 by 1, and its last cell (2,1) is the
  // grid's (2,2), hence "22"; grid[1,*] is 1 by 2 and ends in the grid's (1,2), hence "12". Handle
  // names come back in lower case with the subscript kept.
  const Case cases[] = {
      {"grid", Variable::kArray, "grid", 2, 2, "22"},
      {"grid[2,1]", Variable::kScalar, "grid[2,1]", 0, 0, "21"},
      {"GRID[*,2]", Variable::kArray, "grid[*,2]", 2, 1, "22"},
      {"grid[1,*]", Variable::kArray, "grid[1,*]", 1, 2, "12"},
      {"grid[*,*]", Variable::kArray, "grid[*,*]", 2, 2, "22"},
      {"grid[5,5]", Variable::kScalar, "grid[5,5]", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<Variable> handle;
    ASSERT_TRUE(store_.FindSubscripted(c.text, "u1", &handle));
    // An ASSERT, since the lines below dereference the handle and a true result does not promise
    // one.
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetType(), c.type);
    EXPECT_EQ(handle->GetName(), c.name);
    if (const Array* array = handle->AsArray()) {
      EXPECT_EQ(array->GetRows(), c.rows);
      EXPECT_EQ(array->GetColumns(), c.columns);
      EXPECT_EQ(Text(array->GetElementData(c.rows, c.columns),
                     array->GetElementLength(c.rows, c.columns)),
                c.cell);
    } else {
      EXPECT_EQ(Get(c.text), c.cell);
    }
  }
  // A subscript on a scalar finds the variable but hands out nothing.
  EXPECT_EQ(Set("s", "x"), StoreResult::Done);
  std::unique_ptr<Variable> handle;
  // True with a null handle: a caller has to test the pointer as well as the result.
  EXPECT_TRUE(store_.FindSubscripted("s[1,1]", "u1", &handle));
  EXPECT_EQ(handle, nullptr);
}

TEST_F(VariableStoreTest, HandlesAreSnapshotsThatHandleOperationsKeepInStep) {
  std::unique_ptr<Variable> rows = Declare("rows", 1, 1);
  std::unique_ptr<Variable> snapshot;
  // Taken while the array is still 1 by 1 and empty, to be compared after the changes below.
  ASSERT_TRUE(store_.FindSubscripted("rows", "u1", &snapshot));

  EXPECT_EQ(store_.SetElement(rows.get(), 1, 1, "a", 1), StoreResult::Done);
  EXPECT_EQ(store_.AddRow(rows.get()), StoreResult::Done);
  EXPECT_EQ(store_.AddColumn(rows.get()), StoreResult::Done);
  EXPECT_EQ(store_.SetElement(rows.get(), 2, 2, "b", 1), StoreResult::Done);
  // One AddRow and one AddColumn made the array 2 by 2. SetElement does not grow it, so row 3 is
  // refused.
  EXPECT_EQ(store_.SetElement(rows.get(), 3, 1, "c", 1), StoreResult::OutsideArray);
  EXPECT_EQ(Get("rows[1,1]"), "a");
  EXPECT_EQ(Get("rows[2,2]"), "b");
  const Array& handle = *rows->AsArray();
  EXPECT_EQ(handle.GetRows(), 2u);
  // The handle was not looked up again, so this shows that the store's calls grew and wrote it
  // along with the stored array.
  EXPECT_EQ(Text(handle.GetElementData(2, 2), handle.GetElementLength(2, 2)), "b");
  // The earlier handle still shows the array as it was.
  EXPECT_EQ(snapshot->AsArray()->GetRows(), 1u);
  EXPECT_EQ(snapshot->AsArray()->GetElementData(1, 1), nullptr);

  // A handle's own operations reach only the handle.
  EXPECT_EQ(rows->AsArray()->SetElement(1, 1, "mine", 4), 1);
  EXPECT_EQ(Get("rows[1,1]"), "a");

  // A scalar handle on a cell finds its cell again, also under the longest name.
  std::string name(39, 'q');
  std::unique_ptr<Variable> wide = Declare(name.c_str(), 2, 2);
  std::unique_ptr<Variable> cell;
  // 39 characters and "[2,1]" make a text of 44. The length limit must spare the subscript, or
  // UpdateScalar could not get from the handle back to its cell.
  ASSERT_TRUE(store_.FindSubscripted((name + "[2,1]").c_str(), "u1", &cell));
  EXPECT_EQ(store_.UpdateScalar(cell.get(), "new", 3), StoreResult::Done);
  EXPECT_EQ(Get((name + "[2,1]").c_str()), "new");
  EXPECT_EQ(Text(cell->AsScalar()->GetData(), cell->AsScalar()->GetLength()), "new");
  // The handle is a scalar although it stands for a cell of an array, so the calls meant for
  // arrays refuse it.
  EXPECT_EQ(store_.SetElement(cell.get(), 1, 1, "x", 1), StoreResult::OutsideArray);
  EXPECT_EQ(store_.AddRow(cell.get()), StoreResult::NotDone);

  // Handles on a part of an array are no way to grow or write it.
  std::unique_ptr<Variable> column;
  ASSERT_TRUE(store_.FindSubscripted("rows[*,1]", "u1", &column));
  EXPECT_EQ(store_.SetElement(column.get(), 1, 1, "x", 1), StoreResult::OutsideArray);
  EXPECT_EQ(store_.AddRow(column.get()), StoreResult::NotDone);

  // A handle outlives its variable.
  std::unique_ptr<Variable> scalar;
  ASSERT_EQ(store_.SetScalar(&scalar, "gone", "u1", "kept", 4), StoreResult::Done);
  EXPECT_EQ(store_.DeleteVariable("gone", "u1"), StoreResult::Done);
  EXPECT_EQ(Text(scalar->AsScalar()->GetData(), scalar->AsScalar()->GetLength()), "kept");
  // The handle kept its bytes, but there is no stored variable left to update, and UpdateScalar
  // does not create one: the deletion on the next line still finds nothing.
  EXPECT_EQ(store_.UpdateScalar(scalar.get(), "x", 1), StoreResult::NotDone);
  EXPECT_EQ(store_.DeleteVariable("gone", "u1"), StoreResult::NotDone);
}

// A driver's rows go in through a handle that holds the stored array's cells with it: the cells
// are written once for both, and still no other holder sees a change that is not its own.
TEST_F(VariableStoreTest, RowsThroughAHandleReachItAndTheStoredArrayOnly) {
  std::unique_ptr<Variable> rows = Declare("rows", 0, 0);
  const std::string_view names[] = {"id", "name"};
  // From 0 by 0, two labels in row 0 widen the array to 2 columns, and row 1, being the next after
  // the last, is added by writing it. The result counts the cells written.
  EXPECT_EQ(store_.SetRowElements(rows.get(), 0, names, 2), 2u);
  const std::string_view first[] = {"1", ""};
  EXPECT_EQ(store_.SetRowElements(rows.get(), 1, first, 2), 2u);
  const Array& handle = *rows->AsArray();
  EXPECT_EQ(handle.GetRows(), 1u);
  EXPECT_EQ(handle.GetColumns(), 2u);
  EXPECT_EQ(Get("rows[0,2]"), "name");
  EXPECT_EQ(Get("rows[1,1]"), "1");
  // The empty text in first[1] counted as a written cell, but it is stored as the empty value,
  // whose data is null.
  EXPECT_EQ(handle.GetElementData(1, 2), nullptr);

  // Another holder: writes through the first reach it no more, nor the second's its own.
  std::unique_ptr<Variable> snapshot;
  ASSERT_TRUE(store_.FindSubscripted("rows", "u1", &snapshot));
  const std::string_view second[] = {"2", "bo", "extra"};
  // Row 2 is the next row and brings three values, so this adds a row and a third column. The
  // snapshot must stay out of it: it still has 1 row and an empty (1,2) below.
  EXPECT_EQ(store_.SetRowElements(rows.get(), 2, second, 3), 3u);
  EXPECT_EQ(store_.SetElement(rows.get(), 1, 2, "ann", 3), StoreResult::Done);
  EXPECT_EQ(Get("rows[2,3]"), "extra");
  EXPECT_EQ(Text(handle.GetElementData(1, 2), handle.GetElementLength(1, 2)), "ann");
  EXPECT_EQ(snapshot->AsArray()->GetRows(), 1u);
  EXPECT_EQ(snapshot->AsArray()->GetElementData(1, 2), nullptr);
  EXPECT_EQ(snapshot->AsArray()->SetElement(1, 1, "mine", 4), 1);
  EXPECT_EQ(Get("rows[1,1]"), "1");

  // A change by name reaches the stored array alone.
  snapshot.reset();
  // The handle and the stored array are the holders left. Writing the cell in place for both would
  // change the handle as well, which has to keep its "1".
  EXPECT_EQ(Set("rows[1,1]", "named"), StoreResult::Done);
  EXPECT_EQ(Text(handle.GetElementData(1, 1), handle.GetElementLength(1, 1)), "1");
  // The two now differ in cell (1,1). Writing (2,2) through the handle must change that one cell
  // in both, and not carry the handle's older "1" over "named".
  EXPECT_EQ(store_.SetElement(rows.get(), 2, 2, "bob", 3), StoreResult::Done);
  EXPECT_EQ(Get("rows[2,2]"), "bob");
  EXPECT_EQ(Get("rows[1,1]"), "named");

  // A row beyond the next is refused at its first cell; a handle whose array went, at once.
  EXPECT_EQ(store_.SetRowElements(rows.get(), 9, first, 2), 0u);
  EXPECT_EQ(store_.DeleteVariable("rows", "u1"), StoreResult::Done);
  // Row 3 would have been the next row, so it is the deleted array that stops this call, not the
  // row number.
  EXPECT_EQ(store_.SetRowElements(rows.get(), 3, first, 2), 0u);
  EXPECT_EQ(Text(handle.GetElementData(2, 2), handle.GetElementLength(2, 2)), "bob");
}

TEST_F(VariableStoreTest, DeclareArrayCreatesReshapesAndReplacesScalars) {
  std::unique_ptr<Variable> grid = Declare("grid", 3, 3);
  (void)store_.SetElement(grid.get(), 1, 1, "keep", 4);
  (void)store_.SetElement(grid.get(), 3, 3, "drop", 4);
  // Shrinking to 2 by 2 keeps (1,1) and discards (3,3). Going back to 3 by 3 must then show an
  // empty cell there, not the old "drop".
  grid = Declare("grid", 2, 2);
  EXPECT_EQ(Get("grid[1,1]"), "keep");
  grid = Declare("grid", 3, 3);
  EXPECT_EQ(Get("grid[3,3]"), "");

  EXPECT_EQ(Set("s", "scalar"), StoreResult::Done);
  std::unique_ptr<Variable> replaced = Declare("s", 1, 1);
  EXPECT_EQ(replaced->GetType(), Variable::kArray);
  // Declaring takes a bare name. A subscript is refused whether or not the array exists, and the
  // count of 2, for grid and s, shows that "new" was not created.
  EXPECT_EQ(store_.DeclareArray(nullptr, "grid[1,1]", "u1", 1, 1), StoreResult::NotDone);
  EXPECT_EQ(store_.DeclareArray(nullptr, "new[1,1]", "u1", 1, 1), StoreResult::NotDone);
  EXPECT_EQ(store_.CountScopeVariables("u1"), 2);
}

TEST_F(VariableStoreTest, AssignVariableAsCopiesWholesAndParts) {
  std::unique_ptr<Variable> source = Declare("source", 2, 1);
  (void)store_.SetElement(source.get(), 0, 1, "label", 5);
  (void)store_.SetElement(source.get(), 1, 1, "a", 1);
  (void)store_.SetElement(source.get(), 2, 1, "b", 1);
  ASSERT_TRUE(store_.FindSubscripted("source", "u1", &source));

  // A new name takes the whole array, sharing its cells.
  std::unique_ptr<Variable> copy;
  EXPECT_EQ(store_.AssignVariableAs(&copy, "copy", "u2", *source), StoreResult::Done);
  EXPECT_EQ(copy->GetName(), "copy");
  // Compares pointers, because equal text would also pass if the bytes had been copied.
  EXPECT_EQ(copy->AsArray()->GetElementData(2, 1), source->AsArray()->GetElementData(2, 1));
  EXPECT_EQ(Get("copy[0,1]", "u2"), "label");

  // Into one column of a larger array, found by the target's label; labels stay.
  std::unique_ptr<Variable> target = Declare("target", 2, 3);
  (void)store_.SetElement(target.get(), 0, 3, "price", 5);
  // "price" labels column 3, so the 2 by 1 source fills (1,3) and (2,3). Its own column label,
  // "label", does not replace "price".
  EXPECT_EQ(store_.AssignVariableAs(nullptr, "target[*,price]", "u1", *source), StoreResult::Done);
  EXPECT_EQ(Get("target[1,3]"), "a");
  EXPECT_EQ(Get("target[2,3]"), "b");
  EXPECT_EQ(Get("target[0,3]"), "price");
  // target[1,*] is 1 by 3 and cannot take a 2 by 1 source; a single cell such as target[2,1] takes
  // no array either.
  EXPECT_EQ(store_.AssignVariableAs(nullptr, "target[1,*]", "u1", *source),
            StoreResult::ShapeMismatch);
  EXPECT_EQ(store_.AssignVariableAs(nullptr, "target[2,1]", "u1", *source),
            StoreResult::ShapeMismatch);

  // A scalar over an array replaces it, and takes the source's attributes.
  ScalarHeap scalar("ignored", "u1", nullptr, "text", 4);
  auto cookie = std::make_unique<CookieVariableAttributes>();
  cookie->SetPath("/");
  scalar.SetAttributes(std::move(cookie));
  std::unique_ptr<Variable> handle;
  // The value goes under "target"; the name "ignored" that the source carries plays no part.
  EXPECT_EQ(store_.AssignVariableAs(&handle, "target", "u1", scalar), StoreResult::Done);
  EXPECT_EQ(handle->GetType(), Variable::kScalar);
  EXPECT_EQ(Get("target"), "text");
  ASSERT_NE(handle->GetAttributes(), nullptr);
  EXPECT_EQ(handle->GetAttributes()->GetType(), 1);

  // Assigning a handle to itself stores the attributes set on the handle.
  std::unique_ptr<Variable> plain;
  ASSERT_EQ(store_.SetScalar(&plain, "plain", "u1", "p", 1), StoreResult::Done);
  // This changes the handle alone. AssignVariable then stores it under the name and scope that the
  // handle carries, and the lookup afterwards fetches a fresh handle, since the old one would show
  // the attributes even if nothing had been stored.
  plain->SetAttributes(std::make_unique<CookieVariableAttributes>());
  EXPECT_EQ(store_.AssignVariable(nullptr, *plain), StoreResult::Done);
  ASSERT_TRUE(store_.FindSubscripted("plain", "u1", &plain));
  ASSERT_NE(plain->GetAttributes(), nullptr);
  EXPECT_EQ(plain->GetAttributes()->GetType(), 1);
}

TEST_F(VariableStoreTest, TheIndexRunsByHashBucketThenByName) {
  // The order of insertion matches neither buckets nor names: "kw" goes in first but is listed
  // last, because names that share bucket 139 are sorted among themselves.
  for (const char* name : {"kw", "b", "aa", "ba", "fl", "a", "\xe9"}) {
    EXPECT_EQ(Set(name, "v"), StoreResult::Done);
  }
  // Buckets: \xe9 23, ba 50, a 65, b 66, and aa, fl and kw all 139.
  EXPECT_EQ(IndexOf("u1"), (std::vector<std::string>{"\xe9", "ba", "a", "b", "aa", "fl", "kw"}));
  std::unique_ptr<Variable> handle;
  // Seven variables take positions 1 to 7, so 0 and 8 both miss, as do a missing and a null scope.
  EXPECT_FALSE(store_.FindVariable(0, "u1", &handle));
  EXPECT_EQ(handle, nullptr);
  EXPECT_FALSE(store_.FindVariable(8, "u1", &handle));
  EXPECT_FALSE(store_.FindVariable(1, "missing", &handle));
  EXPECT_FALSE(store_.FindVariable(1, nullptr, &handle));
  EXPECT_EQ(store_.CountScopeVariables("u1"), 7);
  EXPECT_EQ(store_.CountScopeVariables("missing"), 0);
}

TEST_F(VariableStoreTest, ChangeStampsFollowTheSequence) {
  // Asking for a number uses it up. This call takes 0, the three writes take 1, 2 and 3, the
  // lookup takes none, and the last call gets 4.
  EXPECT_EQ(store_.NextSequenceNumber(), 0);
  std::unique_ptr<Variable> handle;
  ASSERT_EQ(store_.SetScalar(&handle, "a", "u1", "1", 1), StoreResult::Done);
  EXPECT_EQ(handle->GetChangeStamp(), 1);
  ASSERT_EQ(store_.SetScalar(&handle, "a", "u1", "2", 1), StoreResult::Done);
  EXPECT_EQ(handle->GetChangeStamp(), 2);
  EXPECT_EQ(store_.UpdateScalar(handle.get(), "3", 1), StoreResult::Done);
  ASSERT_TRUE(store_.FindSubscripted("a", "u1", &handle));
  EXPECT_EQ(handle->GetChangeStamp(), 3);
  EXPECT_EQ(store_.NextSequenceNumber(), 4);
}

TEST_F(VariableStoreTest, ScopesExpireAfterTheirTimeoutOfDisuse) {
  // A scope that does not exist reports -1 as well, so this answer does not tell it from one that
  // has no timeout.
  EXPECT_EQ(store_.GetScopeTimeout("never"), -1);
  EXPECT_EQ(Set("v", "1", "default"), StoreResult::Done);  // the store default, -1: never
  EXPECT_EQ(store_.GetScopeTimeout("default"), -1);
  EXPECT_EQ(Set("v", "1", "zero"), StoreResult::Done);
  EXPECT_EQ(store_.SetScopeTimeout("zero", 0), StoreResult::Done);
  // Setting a timeout creates the scope even without a variable in it, which is why four scopes
  // are counted below.
  EXPECT_EQ(store_.SetScopeTimeout("unused", 60), StoreResult::Done);
  EXPECT_EQ(store_.GetScopeTimeout("unused"), 60);
  EXPECT_EQ(Set("v", "1", "used"), StoreResult::Done);
  EXPECT_EQ(store_.SetScopeTimeout("used", 60), StoreResult::Done);

  // Timeouts run in the steps that SetStoreTime takes. After 59 of them a timeout of 60 has one to
  // go; at exactly 60 the scope is due.
  SetStoreTime(59);
  store_.PurgeExpiredScopes();
  EXPECT_EQ(store_.CountScopes(), 4);

  // The unused scope counts as used at time 0; the other was used at time 0 and read at 30.
  SetStoreTime(30);
  // The read moves the due time of "used" from 60 to 90. The clock was set back from 59 for it.
  EXPECT_EQ(Get("v", "used"), "1");
  SetStoreTime(60);
  store_.PurgeExpiredScopes();
  EXPECT_FALSE(store_.ScopeExists("unused"));
  EXPECT_TRUE(store_.ScopeExists("used"));
  EXPECT_EQ(store_.CountScopes(), 3);

  // Counting and listing are no use; touching is.
  SetStoreTime(80);
  // If either call counted as a use, "used" would be due at 140 instead of 90 and would survive
  // the purge below.
  EXPECT_TRUE(store_.FindVariable(1, "used", nullptr));
  EXPECT_EQ(store_.CountScopeVariables("used"), 1);
  EXPECT_TRUE(store_.TouchScope("zero"));
  EXPECT_FALSE(store_.TouchScope("missing"));
  SetStoreTime(90);
  store_.PurgeExpiredScopes();
  EXPECT_FALSE(store_.ScopeExists("used"));

  // A default timeout reaches the scopes without their own.
  store_.SetDefaultTimeout(5);
  SetStoreTime(1000);
  store_.PurgeExpiredScopes();
  EXPECT_FALSE(store_.ScopeExists("default"));
  // A timeout of 0 set on the scope itself means no expiry, and the new default does not replace
  // it: the last touch was at 80, 920 steps ago.
  EXPECT_TRUE(store_.ScopeExists("zero"));
  EXPECT_EQ(store_.CountScopes(), 1);
}

TEST_F(VariableStoreTest, HooksAnnounceScopesComingAndGoing) {
  std::vector<std::string> events;
  store_.SetScopeCreatedHook(
      [&](const char* key, VariableStore&) { events.push_back(std::string("+") + key); });
  store_.SetScopeDeletedHook(
      [&](const char* key, VariableStore&) { events.push_back(std::string("-") + key); });
  EXPECT_EQ(Set("a", "1", "One"), StoreResult::Done);
  EXPECT_EQ(Set("b", "1", "ONE"), StoreResult::Done);
  EXPECT_EQ(store_.SetScopeTimeout("Two", 1), StoreResult::Done);
  EXPECT_EQ(store_.DeleteScope("ONE"), StoreResult::Done);
  EXPECT_EQ(store_.DeleteScope("ONE"), StoreResult::NotDone);
  EXPECT_EQ(store_.DeleteScope(nullptr), StoreResult::NotDone);
  SetStoreTime(1);
  store_.PurgeExpiredScopes();
  // The spelling depends on the path. Set announces the new scope in lower case, SetScopeTimeout
  // and DeleteScope pass on the caller's spelling, and the purge gives the key in lower case. The
  // second Set and the two failed deletions announce nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"+one", "+Two", "-ONE", "-two"}));

  // A hook may use the store while a scope goes, even delete the next scope of a purge.
  store_.SetScopeDeletedHook([](const char* key, VariableStore& store) {
    // Deleting "other" runs this hook again from within itself, and the name check ends that
    // recursion. Both scopes are due in the same purge, so the purge must cope with a scope that
    // is gone before its turn.
    if (std::string(key) != "other") (void)store.DeleteScope("other");
  });
  EXPECT_EQ(Set("a", "1", "first"), StoreResult::Done);
  EXPECT_EQ(Set("a", "1", "other"), StoreResult::Done);
  EXPECT_EQ(store_.SetScopeTimeout("first", 1), StoreResult::Done);
  EXPECT_EQ(store_.SetScopeTimeout("other", 1), StoreResult::Done);
  SetStoreTime(5);
  store_.PurgeExpiredScopes();
  EXPECT_EQ(store_.CountScopes(), 0);
}

TEST_F(VariableStoreTest, LookupsFollowInsertionsDeletionsAndReplacements) {
  EXPECT_EQ(Get("late"), "<none>");
  EXPECT_EQ(Get("late"), "<none>");
  EXPECT_EQ(Set("late", "here"), StoreResult::Done);
  EXPECT_EQ(Get("late"), "here");

  EXPECT_EQ(store_.DeleteVariable("LATE", "U1"), StoreResult::Done);
  EXPECT_EQ(Get("late"), "<none>");
  // The name returns as another kind of variable, so lookups must reach the new array and nothing
  // left of the deleted scalar.
  std::unique_ptr<Variable> array = Declare("late", 1, 1);
  EXPECT_EQ(Set("late[1,1]", "cell"), StoreResult::Done);
  EXPECT_EQ(Get("late[1,1]"), "cell");

  EXPECT_EQ(store_.DeleteScope("u1"), StoreResult::Done);
  EXPECT_EQ(Get("late[1,1]"), "<none>");
  EXPECT_FALSE(store_.ScopeExists("u1"));
  EXPECT_EQ(Set("late", "again"), StoreResult::Done);
  EXPECT_EQ(Get("late"), "again");
  // "late" is a scalar again, while this handle stems from the array that went with the old scope.
  // The write is refused and does not turn the scalar back into an array.
  EXPECT_EQ(store_.SetElement(array.get(), 1, 1, "x", 1), StoreResult::OutsideArray);
}

}  // namespace
}  // namespace velmo
