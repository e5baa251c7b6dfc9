/*
 * Tests the variable classes by themselves, with no store: scalars, arrays, the shared bytes of
 * their values, and attributes. MakeGrid supplies arrays whose cells spell out their own position,
 * so that a wrong row or column in a view, copy or assignment shows in the text. Sharing is
 * checked by comparing data pointers, and independence by writing one holder and reading the
 * other. The numeric results are 1 for done and 3 for a cell outside the array or shapes that do
 * not fit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "data/variables/array.h"
#include "data/variables/scalar.h"

namespace velmo {
namespace {

std::string Text(const char* data, int32_t length) {
  return data ? std::string(data, static_cast<size_t>(length)) : std::string();
}
std::string CellText(const Array& array, uint32_t row, uint32_t column) {
  return Text(array.GetElementData(row, column), array.GetElementLength(row, column));
}
std::string ValueText(const Scalar& scalar) { return Text(scalar.GetData(), scalar.GetLength()); }

// rows x columns with labels "c<j>" in row 0, "r<i>" in column 0 and "<i>,<j>" in the data cells.
ArrayHeap MakeGrid(uint32_t rows, uint32_t columns) {
  ArrayHeap array("grid", "u1", nullptr, rows, columns);
  // Both loops run from 0 through the bound, since row 0 and column 0 hold labels: a 2 by 2 grid
  // fills 9 cells. The corner (0,0) gets an empty text.
  for (uint32_t i = 0; i <= rows; ++i) {
    for (uint32_t j = 0; j <= columns; ++j) {
      std::string text = i == 0   ? (j == 0 ? "" : "c" + std::to_string(j))
                         : j == 0 ? "r" + std::to_string(i)
                                  : std::to_string(i) + "," + std::to_string(j);
      EXPECT_EQ(array.SetElement(i, j, text.data(), static_cast<int32_t>(text.size())), 1);
    }
  }
  return array;
}

TEST(ScalarHeapTest, ValuesKeepEveryByteAndEmptyMeansNoBytes) {
  ScalarHeap scalar("Name", "Key", nullptr);
  EXPECT_EQ(scalar.GetName(), "name");
  EXPECT_EQ(scalar.GetScopeKey(), "key");
  EXPECT_EQ(scalar.GetData(), nullptr);

  const char bytes[] = {'a', '\0', 'b', '\n'};
  EXPECT_EQ(scalar.SetData(bytes, 4), 1);
  EXPECT_EQ(scalar.GetLength(), 4);
  // memcmp, because a string comparison would stop at the NUL in second place and miss the last
  // two bytes.
  EXPECT_EQ(std::memcmp(scalar.GetData(), bytes, 4), 0);

  // Null data with a positive length, and real data with a length of 0 or -2, all empty the scalar
  // and still report 1.
  EXPECT_EQ(scalar.SetData(nullptr, 5), 1);
  EXPECT_EQ(scalar.GetLength(), 0);
  EXPECT_EQ(scalar.GetData(), nullptr);
  EXPECT_EQ(scalar.SetData("abc", 0), 1);
  EXPECT_EQ(scalar.GetLength(), 0);
  EXPECT_EQ(scalar.SetData("abc", -2), 1);
  EXPECT_EQ(scalar.GetLength(), 0);
}

// Values made together live as long as any of them, in whatever order they go; what does not fit
// the block's room is made apart, and no bytes make the empty value.
TEST(SharedValueTest, ValuesOfOneBlockOutliveTheBlockAndEachOther) {
  SharedValue first;
  SharedValue last;
  SharedValue apart;
  {
    // Room for three values and 7 bytes: "ab\0c" takes 4, "d" 1 and "ef" 2, which fills it
    // exactly. The 8 bytes of "too many" no longer fit.
    SharedValueBlock block(3, 7);
    first = block.Add(std::string_view("ab\0c", 4));
    EXPECT_FALSE(block.Add(""));
    SharedValue middle = block.Add("d");
    last = block.Add("ef");
    apart = block.Add("too many");
    SharedValue copy = middle;
    EXPECT_EQ(std::string(copy.data(), copy.size()), "d");
  }
  // The block object, middle and copy are gone by now, so first and last alone keep the bytes
  // alive. Dropping first must then leave last whole.
  EXPECT_EQ(std::string(first.data(), first.size()), std::string("ab\0c", 4));
  first = nullptr;
  EXPECT_EQ(first.data(), nullptr);
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(std::string(last.data(), last.size()), "ef");
  EXPECT_EQ(std::string(apart.data(), apart.size()), "too many");

  SharedValue moved = std::move(last);
  EXPECT_FALSE(last);  // NOLINT(bugprone-use-after-move): a moved value is empty
  EXPECT_EQ(std::string(moved.data(), moved.size()), "ef");
  { SharedValueBlock unused(4, 100); }
  EXPECT_FALSE(MakeSharedValue("x", 0));
}

TEST(ScalarHeapTest, CopiesShareUntilOneIsWritten) {
  ScalarHeap original("v", "k", nullptr, "first", 5);
  original.SetChangeStamp(7);
  ScalarHeap copy(original);
  EXPECT_EQ(copy.GetData(), original.GetData());
  EXPECT_EQ(copy.GetChangeStamp(), 7);

  // The write gives copy bytes of its own and leaves the shared ones alone, which original still
  // reads.
  EXPECT_EQ(copy.SetData("second", 6), 1);
  EXPECT_EQ(ValueText(original), "first");
  EXPECT_EQ(ValueText(copy), "second");

  EXPECT_EQ(original.Assign(copy), 1);
  EXPECT_EQ(original.GetData(), copy.GetData());
}

TEST(ScalarHeapTest, ElementViewSharesOneCellOrIsEmpty) {
  ArrayHeap grid = MakeGrid(2, 2);
  grid.SetChangeStamp(5);
  // The view takes the array's name without a subscript, and starts with stamp 0 instead of the
  // array's 5.
  ScalarHeap cell(grid, 2, 1);
  EXPECT_EQ(cell.GetName(), "grid");
  EXPECT_EQ(cell.GetChangeStamp(), 0);
  EXPECT_EQ(cell.GetData(), grid.GetElementData(2, 1));
  EXPECT_EQ(ScalarHeap(grid, 3, 1).GetLength(), 0);

  ScalarHeap scalar("s", "k", nullptr);
  EXPECT_EQ(scalar.AssignFromElement(1, 2, grid), 1);
  EXPECT_EQ(ValueText(scalar), "1,2");
  // An index outside the array is no error here: the scalar loses its "1,2", becomes empty, and
  // the result is still 1.
  EXPECT_EQ(scalar.AssignFromElement(-1, 2, grid), 1);
  EXPECT_EQ(scalar.GetLength(), 0);
}

TEST(ArrayHeapTest, ZeroByZeroHasTheOneLabelCell) {
  ArrayHeap array("a", "k", nullptr, 0, 0);
  // The bounds count data rows and columns, so the label corner exists even at 0 by 0. Beyond it,
  // reads give null and 0, while a write reports 3.
  EXPECT_EQ(array.SetElement(0, 0, "x", 1), 1);
  EXPECT_EQ(CellText(array, 0, 0), "x");
  EXPECT_EQ(array.GetElementData(1, 0), nullptr);
  EXPECT_EQ(array.GetElementLength(0, 1), 0);
  EXPECT_EQ(array.SetElement(1, 1, "y", 1), 3);
}

TEST(ArrayHeapTest, WritingASharedCellLeavesTheOtherHolders) {
  ArrayHeap grid = MakeGrid(2, 2);
  ArrayHeap copy(grid);
  EXPECT_EQ(copy.GetElementData(1, 1), grid.GetElementData(1, 1));
  EXPECT_EQ(grid.SetElement(1, 1, "new", 3), 1);
  EXPECT_EQ(CellText(copy, 1, 1), "1,1");
  EXPECT_EQ(CellText(grid, 1, 1), "new");
}

TEST(ArrayHeapTest, ViewsPickAColumnARowOrEverything) {
  ArrayHeap grid = MakeGrid(4, 5);
  struct Case {
    int32_t row, column;
    uint32_t rows, columns;
    std::vector<std::vector<std::string>> cells;  // every cell, bounds included
  };
  // -1 takes the whole of that dimension. View (-1,3) keeps the labels and renumbers column 3 as
  // 1, so grid cell (2,3) is read at (2,1). An index past the end, such as row 9, still gives the
  // usual shape of 1 by 5, with empty cells and labels.
  const Case cases[] = {
      {-1, 3, 4, 1, {{"", "c3"}, {"r1", "1,3"}, {"r2", "2,3"}, {"r3", "3,3"}, {"r4", "4,3"}}},
      {2,
       -1,
       1,
       5,
       {{"", "c1", "c2", "c3", "c4", "c5"}, {"r2", "2,1", "2,2", "2,3", "2,4", "2,5"}}},
      {9, -1, 1, 5, {{"", "", "", "", "", ""}, {"", "", "", "", "", ""}}},
      {-1, 9, 4, 1, {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.row << "," << c.column);
    ArrayHeap view(grid, c.row, c.column);
    ASSERT_EQ(view.GetRows(), c.rows);
    ASSERT_EQ(view.GetColumns(), c.columns);
    for (uint32_t i = 0; i <= c.rows; ++i) {
      for (uint32_t j = 0; j <= c.columns; ++j) EXPECT_EQ(CellText(view, i, j), c.cells[i][j]);
    }
  }
  ArrayHeap whole(grid, -1, -1);
  EXPECT_EQ(whole.GetRows(), 4u);
  EXPECT_EQ(whole.GetColumns(), 5u);
  EXPECT_EQ(whole.GetElementData(4, 5), grid.GetElementData(4, 5));
}

TEST(ArrayHeapTest, ResizingKeepsTheCellsInsideBothShapes) {
  ArrayHeap grid = MakeGrid(3, 3);
  grid.Resize(1, 2);
  EXPECT_EQ(CellText(grid, 1, 2), "1,2");
  EXPECT_EQ(grid.GetElementData(2, 1), nullptr);
  EXPECT_EQ(grid.AddRow(), 1);
  EXPECT_EQ(grid.AddRow(), 1);
  EXPECT_EQ(grid.AddColumn(), 1);
  EXPECT_EQ(grid.GetRows(), 3u);
  EXPECT_EQ(grid.GetColumns(), 3u);
  // The grid is 3 by 3 again, but the shrinking discarded the old row 3 for good; starting at 0
  // shows that its label "r3" is gone too.
  for (uint32_t j = 0; j <= 3; ++j) EXPECT_EQ(CellText(grid, 3, j), "") << j;
  EXPECT_EQ(CellText(grid, 1, 3), "");
  EXPECT_EQ(CellText(grid, 0, 2), "c2");
}

TEST(ArrayHeapTest, AssignFromTakesAColumnARowOrTheWholeArray) {
  ArrayHeap grid = MakeGrid(2, 3);

  ArrayHeap column("col", "k", nullptr, 2, 1);
  // Here 0 stands for the whole dimension, where the view constructor uses -1: (0,3) takes column
  // 3 and (2,0) takes row 2, labels included. The target must already have the fitting shape, 2 by
  // 1 for this column, as AssignFrom does not resize it.
  EXPECT_EQ(column.AssignFrom(grid, 0, 3), 1);
  EXPECT_EQ(CellText(column, 0, 1), "c3");
  EXPECT_EQ(CellText(column, 2, 0), "r2");
  EXPECT_EQ(CellText(column, 2, 1), "2,3");

  ArrayHeap row("row", "k", nullptr, 1, 3);
  EXPECT_EQ(row.AssignFrom(grid, 2, 0), 1);
  EXPECT_EQ(CellText(row, 0, 2), "c2");
  EXPECT_EQ(CellText(row, 1, 0), "r2");
  EXPECT_EQ(CellText(row, 1, 3), "2,3");

  ArrayHeap same("same", "k", nullptr, 2, 3);
  EXPECT_EQ(same.AssignFrom(grid, -1, -1), 1);
  EXPECT_EQ(same.GetElementData(2, 2), grid.GetElementData(2, 2));

  ArrayHeap other("other", "k", nullptr, 3, 3);
  EXPECT_EQ(other.AssignFrom(grid, -1, -1), 3);
  EXPECT_EQ(other.AssignFrom(grid, 0, 3), 3);  // the row counts differ
  EXPECT_EQ(other.AssignFrom(grid, 0, 4), 3);  // no such column
  // Assigning an array to itself counts as done whatever the indexes; 5,5 lies outside this 3 by 3
  // array.
  EXPECT_EQ(other.AssignFrom(other, 5, 5), 1);
}

TEST(ArrayHeapTest, LabelsMatchWholeBeforeTheyMatchAsABeginning) {
  ArrayHeap array("a", "k", nullptr, 3, 3);
  const char* columns[] = {"id", "id_type", "Name"};
  for (uint32_t j = 1; j <= 3; ++j) {
    (void)array.SetElement(0, j, columns[j - 1], static_cast<int32_t>(strlen(columns[j - 1])));
  }
  (void)array.SetElement(2, 0, "total", 5);
  struct Case {
    const char* label;
    int32_t column;
  };
  // Whole labels are compared first, ignoring case: "ID_TYPE" gives 2 although the "id" of column
  // 1 begins it. Failing that, a label that begins the text asked for is taken, so "names" finds
  // "Name". The reverse does not count: "nam" finds nothing.
  const Case cases[] = {
      {"id", 1},    {"ID_TYPE", 2}, {"name", 3}, {"id_t", 1},  // "id" begins "id_t"
      {"names", 3}, {"i", -1},      {"", -1},    {"nam", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(array.FindColumnByLabel(c.label), c.column) << c.label;
  EXPECT_EQ(array.FindColumnByLabel(nullptr), -1);
  EXPECT_EQ(array.FindRowByLabel("Total"), 2);
  // Rows 1 and 3 have empty labels, which nothing finds.
  EXPECT_EQ(array.FindRowByLabel(""), -1);
}

TEST(ArrayHeapTest, FormatAsTextWritesTheDataCellsBetweenTheirAffixes) {
  ArrayHeap grid = MakeGrid(2, 2);
  EXPECT_EQ(grid.FormatAsText("<tr>", "</tr>", "<td>", "</td>"),
            "<tr><td>1,1</td><td>1,2</td></tr><tr><td>2,1</td><td>2,2</td></tr>");
  EXPECT_EQ(grid.FormatAsText("", "\n", "", ";"), "1,1;1,2;\n2,1;2,2;\n");
  // Without data rows not even the row affixes are written, and the four label columns do not
  // show.
  EXPECT_EQ(ArrayHeap("e", "k", nullptr, 0, 4).FormatAsText("<tr>", "</tr>", "<td>", "</td>"), "");

  ArrayHeap nul("n", "k", nullptr, 1, 1);
  (void)nul.SetElement(1, 1, "a\0b", 3);
  // The cell still fills its three bytes, but what follows its first NUL comes out as NUL, so the
  // "b" is lost. The expected string needs its explicit length because it holds NULs itself.
  EXPECT_EQ(nul.FormatAsText("[", "]", "", ""), std::string("[a\0\0]", 5));
}

TEST(AttributesTest, CookieAttributesCopyOnlyFromTheirOwnKind) {
  CookieVariableAttributes cookie;
  EXPECT_EQ(cookie.GetExpires(), "");
  EXPECT_EQ(cookie.GetPath(), "");
  EXPECT_EQ(cookie.GetDomain(), "");
  EXPECT_EQ(cookie.GetSecure(), 0);

  cookie.SetPath("/shop");
  // A source of the base kind changes nothing, so the path stays. A source of the same kind hands
  // over empty fields too: other has no path, and "/shop" is cleared below.
  cookie.Assign(VariableAttributes());
  EXPECT_EQ(cookie.GetPath(), "/shop");

  CookieVariableAttributes other;
  other.SetDomain("example.org");
  other.SetSecure(1);
  cookie.Assign(other);
  EXPECT_EQ(cookie.GetDomain(), "example.org");
  EXPECT_EQ(cookie.GetPath(), "");
  EXPECT_EQ(cookie.GetSecure(), 1);

  ScalarHeap source("c", "k", nullptr);
  source.SetAttributes(cookie.Clone());
  ScalarHeap target("t", "k", nullptr);
  target.CopyAttributes(source);
  ASSERT_NE(target.GetAttributes(), nullptr);
  // The type must be known to be 1 before the static_casts below, which make no check of their
  // own.
  ASSERT_EQ(target.GetAttributes()->GetType(), 1);
  EXPECT_EQ(static_cast<CookieVariableAttributes*>(target.GetAttributes())->GetDomain(),
            "example.org");
  // A copy's attributes are its own.
  static_cast<CookieVariableAttributes*>(target.GetAttributes())->SetDomain("changed");
  EXPECT_EQ(static_cast<CookieVariableAttributes*>(source.GetAttributes())->GetDomain(),
            "example.org");
  // Copying from a variable without attributes removes the target's and does not leave the old
  // ones in place.
  target.CopyAttributes(ScalarHeap("plain", "k", nullptr));
  EXPECT_EQ(target.GetAttributes(), nullptr);
}

}  // namespace
}  // namespace velmo
