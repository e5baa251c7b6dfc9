/*
 * Tests writing a variable store to a file and reading it back. Dump and Load pass the text
 * through temporary files, so it can be compared with, or built from, plain strings. A dump is a
 * run of records led by a kind: 0 is a scope with key, timeout and last use, 1 a scalar, 2 an
 * array. Times count units of 960 ms on a fake clock that the tests advance by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/clock.h"
#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "data/variables/variable_heap_store.h"

namespace velmo {
namespace {

using std::chrono::milliseconds;
using namespace std::string_literals;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Dump(const VariableStore& store) {
  File file(std::tmpfile());
  EXPECT_TRUE(store.WriteAll(file.get()));
  std::rewind(file.get());
  std::string text;
  // c stays an int so that a 0xFF byte is not taken for EOF; null bytes are kept as well.
  for (int c; (c = std::fgetc(file.get())) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

bool Load(VariableStore& store, const std::string& text) {
  File file(std::tmpfile());
  std::fwrite(text.data(), 1, text.size(), file.get());
  std::rewind(file.get());
  return store.ReadAll(file.get());
}

// Returns "-" for a variable that is not found or is no scalar, which keeps that apart from an
// empty value. The length, not a null byte, ends the copy.
std::string Get(VariableStore& store, const char* text, const char* scope) {
  std::unique_ptr<Variable> handle;
  if (!store.FindSubscripted(text, scope, &handle) || !handle || !handle->AsScalar()) return "-";
  return std::string(handle->AsScalar()->GetData() ? handle->AsScalar()->GetData() : "",
                     static_cast<size_t>(handle->AsScalar()->GetLength()));
}

class VariableDumpTest : public testing::Test {
 protected:
  // Declared before the store, so it is built first and destroyed last. The store gets no clock
  // passed in, yet its dumped times follow this one.
  CFakeClock clock_{std::chrono::system_clock::time_point(), milliseconds(0)};
  VariableHeapStore store_{-1};
};

TEST_F(VariableDumpTest, WritesScopesAndVariablesInIndexOrder) {
  clock_.Advance(milliseconds(7 * 960));
  const std::string value = "x\ny\0z"s;
  ASSERT_EQ(store_.SetScalar(nullptr, "a", "u2", "2", 1), StoreResult::Done);
  ASSERT_EQ(store_.SetScopeTimeout("u1", 120), StoreResult::Done);
  std::unique_ptr<Variable> table;
  ASSERT_EQ(store_.DeclareArray(&table, "t", "u1", 1, 1), StoreResult::Done);
  // Shape 1,1 has indexes 0 and 1 both ways, so four cells are dumped row by row: [0,0], never
  // set, as length 0 and an empty line, then c, r and ab.
  ASSERT_EQ(store_.SetElement(table.get(), 0, 1, "c", 1), StoreResult::Done);
  ASSERT_EQ(store_.SetElement(table.get(), 1, 0, "r", 1), StoreResult::Done);
  ASSERT_EQ(store_.SetElement(table.get(), 1, 1, "ab", 2), StoreResult::Done);
  ASSERT_EQ(store_.SetScalar(nullptr, "a", "u1", value.data(), 5), StoreResult::Done);

  EXPECT_EQ(Dump(store_),
            "0\nu1\n120\n7\n"
            "1\na\n5\nx\ny\0z\n"s
            "2\nt\n1\n1\n0\n\n1\nc\n1\nr\n2\nab\n"
            "0\nu2\n-1\n7\n"
            "1\na\n1\n2\n");
}

TEST_F(VariableDumpTest, AFailedWriteIsReported) {
  ASSERT_EQ(store_.SetScalar(nullptr, "a", "u", "x", 1), StoreResult::Done);
  // Writes to this Linux device fail for lack of space. So few bytes stay in the stdio buffer at
  // first, so WriteAll can only see the failure if it flushes before it returns.
  File full(std::fopen("/dev/full", "w"));
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(store_.WriteAll(full.get()));
}

TEST_F(VariableDumpTest, AReloadGivesBackScopesValuesAndShapes) {
  std::string longKey(100, 'k');
  const std::string bytes = "line\n\0\r\n end"s;
  ASSERT_EQ(store_.SetScalar(nullptr, "bytes", longKey.c_str(), bytes.data(),
                             static_cast<int32_t>(bytes.size())),
            StoreResult::Done);
  ASSERT_EQ(store_.SetScalar(nullptr, "empty", longKey.c_str(), nullptr, 0), StoreResult::Done);
  ASSERT_EQ(store_.SetScopeTimeout(longKey.c_str(), 300), StoreResult::Done);
  std::unique_ptr<Variable> grid;
  clock_.Advance(milliseconds(42 * 960));
  ASSERT_EQ(store_.DeclareArray(&grid, "grid", "with blank", 2, 3), StoreResult::Done);
  ASSERT_EQ(store_.SetElement(grid.get(), 0, 3, "label", 5), StoreResult::Done);
  ASSERT_EQ(store_.SetElement(grid.get(), 2, 3, "\n\n", 2), StoreResult::Done);
  grid->SetAttributes(std::make_unique<CookieVariableAttributes>());
  ASSERT_EQ(store_.AssignVariable(nullptr, *grid), StoreResult::Done);
  const std::string dump = Dump(store_);

  // Time is now 1042 units, so a load that stamped scopes with the present time would break the
  // comparison of the dumps, which hold last uses of 0 and 42.
  clock_.Advance(milliseconds(1000 * 960));
  VariableHeapStore loaded(-1);
  ASSERT_TRUE(Load(loaded, dump));
  EXPECT_EQ(Dump(loaded), dump);
  EXPECT_EQ(Get(loaded, "bytes", longKey.c_str()), bytes);
  EXPECT_EQ(loaded.GetScopeTimeout(longKey.c_str()), 300);
  EXPECT_EQ(Get(loaded, "grid[2,3]", "with blank"), "\n\n");
  std::unique_ptr<Variable> reloaded;
  ASSERT_TRUE(loaded.FindSubscripted("grid", "with blank", &reloaded));
  EXPECT_EQ(reloaded->AsArray()->GetRows(), 2u);
  EXPECT_EQ(reloaded->AsArray()->GetColumns(), 3u);
  EXPECT_EQ(reloaded->GetAttributes(), nullptr);  // attributes are not dumped

  // A loaded variable never replaces one already there.
  VariableHeapStore busy(-1);
  ASSERT_EQ(busy.SetScalar(nullptr, "bytes", longKey.c_str(), "mine", 4), StoreResult::Done);
  ASSERT_TRUE(Load(busy, dump));
  EXPECT_EQ(Get(busy, "bytes", longKey.c_str()), "mine");
  EXPECT_EQ(busy.CountVariables(), 3);
}

TEST_F(VariableDumpTest, LoadingKeepsTheDumpedLastUseAndTheScopesTimeout) {
  ASSERT_EQ(store_.SetScopeTimeout("u", 10), StoreResult::Done);
  clock_.Advance(milliseconds(100 * 960));
  ASSERT_TRUE(Load(store_, "0\nu\n50\n95\n1\nv\n1\nx\n"));
  EXPECT_EQ(store_.GetScopeTimeout("u"), 10);
  store_.PurgeExpiredScopes();
  EXPECT_TRUE(store_.ScopeExists("u"));  // last used at 95, not at the load
  // Now at 105: idle since 95 makes 10 units, which reaches the kept timeout of 10. With the
  // dumped timeout of 50, or a last use of 100, the scope would stay.
  clock_.Advance(milliseconds(5 * 960));
  store_.PurgeExpiredScopes();
  EXPECT_FALSE(store_.ScopeExists("u"));
}

TEST_F(VariableDumpTest, AMalformedRecordStopsTheLoadAfterWhatCameBefore) {
  const std::string good = "0\nu\n-1\n0\n1\nfirst\n1\nx\n";
  struct Case {
    const char* what;
    std::string tail;
    bool result;
  };
  // An array may stop between cells but not inside one: shape 1,1 with one full cell loads, while
  // a cell that promises 9 bytes and has 2 fails.
  const Case cases[] = {
      {"the end", "", true},
      {"blank lines at the end", "\n\n", true},
      {"an unknown kind", "7\n", false},
      {"a kind that is no number", "one\n", false},
      {"a negative length", "1\nv\n-5\n", false},
      {"a length beyond the file", "1\nv\n100000000\nshort\n", false},
      {"a length that is no number", "1\nv\n12ab\nabc\n", false},
      {"a scope without its numbers", "0\nw\n", false},
      {"a negative shape", "2\nv\n-1\n1\n", false},
      {"an array ending early", "2\nv\n1\n1\n1\na\n", true},
      // A damaged shape claims no memory that the file does not back.
      {"a shape far beyond the file", "2\nv\n2000000000\n2000000000\n1\na\n", false},
      {"many rows beyond the file", "2\nv\n200000000\n0\n1\na\n", false},
      {"a long row beyond the file", "2\nv\n0\n2000000000\n1\na\n", false},
      {"an array cell cut short", "2\nv\n1\n1\n9\na\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VariableHeapStore store(-1);
    EXPECT_EQ(Load(store, good + c.tail), c.result);
    // Records take effect as they are read and a failure does not undo them, so this value is
    // there after every case.
    EXPECT_EQ(Get(store, "first", "u"), "x");
  }
  VariableHeapStore store(-1);
  EXPECT_TRUE(Load(store, good + "2\nv\n1\n1\n1\na\n"));
  std::unique_ptr<Variable> early;
  ASSERT_TRUE(store.FindSubscripted("v", "u", &early));
  EXPECT_EQ(early->AsArray()->GetColumns(), 1u);
  EXPECT_EQ(Get(store, "v[1,1]", "u"), "");

  // Variables belong to the scope record before them.
  EXPECT_FALSE(Load(store, "1\norphan\n1\nx\n"));
  // Keys and names of any length are read whole.
  std::string key(500, 'z');
  // Keys and names have no length line, unlike values, so the reader must follow them to their
  // newline; a part left over would be taken for the next field.
  EXPECT_TRUE(Load(store, "0\n" + key + "\n-1\n0\n1\nname\n2\nok\n"));
  EXPECT_EQ(Get(store, "name", key.c_str()), "ok");
}

}  // namespace
}  // namespace velmo
