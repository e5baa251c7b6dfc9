#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/variables/variable.h"

namespace velmo {

class DumpReader;
class Scalar;

// A variable holding a grid of byte strings. Cells are addressed (row, column), both bounds
// included: row 0 holds the column labels, column 0 the row labels, and the data cells are rows 1
// to GetRows() and columns 1 to GetColumns(). An array of 0 x 0 has the one cell (0, 0).
//
// The operations that answer an int give 1 when done and 3 when the cell lies outside the array.
class Array : public Variable {
 public:
  using Variable::Variable;

  int GetType() const override { return kArray; }

  uint32_t GetRows() const { return rows_; }
  uint32_t GetColumns() const { return columns_; }

  // The cell's bytes (null when empty or outside the array) and length (0 then); the bytes may hold
  // NUL and are not terminated.
  virtual const char* GetElementData(uint32_t row, uint32_t column) const = 0;
  virtual int32_t GetElementLength(uint32_t row, uint32_t column) const = 0;
  virtual int SetElement(uint32_t row, uint32_t column, const void* data, int32_t length) = 0;
  // The cell takes source's value.
  virtual int AssignElement(uint32_t row, uint32_t column, const Scalar& source) = 0;
  // Takes cells of source: with row 0 and a column of source, when the row counts agree, the label
  // column and that column go into columns 0 and 1; with column 0 and a row of source, when the
  // column counts agree, the label row and that row go into rows 0 and 1; with -1 and -1, when the
  // shapes agree, every cell. 3 when none of these applies.
  virtual int AssignFrom(const Array& source, int32_t row, int32_t column) = 0;
  // One more row or column of empty cells.
  virtual int AddRow() = 0;
  virtual int AddColumn() = 0;
  // The new shape: cells inside both shapes keep their values, new cells are empty.
  virtual void Resize(uint32_t rows, uint32_t columns) = 0;

  // source's attributes and shape (cells kept as Resize keeps them).
  void CopyShape(const Array& source);

  // The first data row (column) whose label equals label ignoring ASCII case; failing that, the
  // first whose non-empty label begins label, ignoring case. -1 when none does or label is null.
  int32_t FindRowByLabel(const char* label) const;
  int32_t FindColumnByLabel(const char* label) const;

  // The data cells as one text: per data row rowPrefix, per data cell cellPrefix, the cell and
  // cellSuffix, then rowSuffix. Labels are left out. A cell's bytes end at its first NUL, the rest
  // of its length filled with NULs.
  std::string FormatAsText(std::string_view rowPrefix, std::string_view rowSuffix,
                           std::string_view cellPrefix, std::string_view cellSuffix) const;

 protected:
  Array(const Array& other) = default;
  void SetShape(uint32_t rows, uint32_t columns) {
    rows_ = rows;
    columns_ = columns;
  }

 private:
  int32_t FindLabel(const char* label, bool inRows) const;

  uint32_t rows_ = 0;
  uint32_t columns_ = 0;
};

// The array that stores keep and hand out: one shared value per cell. Copies and views share the
// cells' values; every write gives the written cell a value of its own. Cells never written share
// the empty value.
class ArrayHeap final : public Array {
 public:
  ArrayHeap(const char* name, const char* scopeKey, VariableStore* store, uint32_t rows,
            uint32_t columns);
  // Shares every cell of other; name, scope key, store and change stamp copied, attributes cloned.
  ArrayHeap(const ArrayHeap& other);
  // A view of source, sharing its cells: with row and column -1 the whole array; with a column of
  // source (row -1: all its rows, else one) the label column beside that column; else with a row of
  // source (column -1: all its columns, else one) the label row above that row. Otherwise the view
  // has that shape (-1 counts all of source's rows or columns, else one) and empty cells.
  ArrayHeap(const ArrayHeap& source, int32_t row, int32_t column);

  const char* GetElementData(uint32_t row, uint32_t column) const override;
  int32_t GetElementLength(uint32_t row, uint32_t column) const override;
  int SetElement(uint32_t row, uint32_t column, const void* data, int32_t length) override;
  int AssignElement(uint32_t row, uint32_t column, const Scalar& source) override;
  int AssignFrom(const Array& source, int32_t row, int32_t column) override;
  int AddRow() override;
  int AddColumn() override;
  void Resize(uint32_t rows, uint32_t columns) override;

  // The cell's value itself (empty outside the array), and the cell taking a shared value: 1, or 3
  // outside the array.
  SharedValue GetElementValue(uint32_t row, uint32_t column) const;
  int ShareElement(uint32_t row, uint32_t column, SharedValue value);

  // The store's handle operations change a stored array and its handle alike, through these. While
  // the two hold the same cells and no other array does, the change is made once for both.
  int ShareElementWith(ArrayHeap& handle, uint32_t row, uint32_t column, SharedValue value) {
    if (row <= GetRows() && column <= GetColumns() && SharesCellsOnlyWith(handle)) {
      (*cells_)[Index(row, column)] = std::move(value);
      return 1;
    }
    return ShareElementApart(handle, row, column, std::move(value));
  }
  void GrowWith(ArrayHeap& handle, bool addRow);
  // Whether this array and handle hold their cells alone together and the row lies inside: until
  // either changes shape, SetSharedElement then writes a cell of the row for both.
  bool RowSharedWith(const ArrayHeap& handle, uint32_t row) const {
    return row <= GetRows() && SharesCellsOnlyWith(handle);
  }
  void SetSharedElement(uint32_t row, uint32_t column, SharedValue value) {
    (*cells_)[Index(row, column)] = std::move(value);
  }
  // SetSharedElement of values.Add(cells[i]) into (row, column + i) for each of count cells, which
  // lie inside.
  void SetSharedElements(uint32_t row, uint32_t column, const std::string_view* cells,
                         uint32_t count, SharedValueBlock& values);

  // Kind, name, shape and every cell, row by row from (0, 0).
  bool Write(std::FILE* file) const override;
  // Reads the cells that Write wrote after a shape of rows x columns, and takes that shape. The
  // storage grows with the cells that the file holds, never on the shape's word alone. A file that
  // ends at a cell's length line leaves the rest empty, unless the shape has more cells than the
  // file had bytes left for them: a damaged shape then fails instead of claiming the memory. False
  // also at a malformed length or a file that ends inside a cell; the array is unchanged then.
  bool Read(DumpReader& reader, uint32_t rows, uint32_t columns);
  void Dump(std::FILE* out) const override;

 private:
  // In blocks: a row added moves no cell and touches no memory but its own.
  using Cells = std::deque<SharedValue>;

  const SharedValue* Cell(uint32_t row, uint32_t column) const;
  size_t Index(uint32_t row, uint32_t column) const {
    return static_cast<size_t>(row) * Width() + column;
  }
  size_t Width() const { return static_cast<size_t>(GetColumns()) + 1; }
  // The cells for a change: copied first when another array holds them too, so that no array
  // ever sees another's change.
  Cells& Own();
  SharedValue& At(uint32_t row, uint32_t column) { return Own()[Index(row, column)]; }
  bool SharesCellsOnlyWith(const ArrayHeap& other) const {
    // The count cannot grow behind the caller's back: other arrays get these cells only from the
    // two, whose owners hold the store's lock or are the caller.
    return &other != this && cells_ == other.cells_ && cells_.use_count() == 2 &&
           GetRows() == other.GetRows() && GetColumns() == other.GetColumns();
  }
  int ShareElementApart(ArrayHeap& handle, uint32_t row, uint32_t column, SharedValue value);
  // The new shape, laid out in cells, which hold the present one.
  void ResizeCells(Cells& cells, uint32_t rows, uint32_t columns);

  // rows + 1 rows of columns + 1 cells each, row after row. Copies and views of a whole array hold
  // the same cells until one of them changes: handing out an array costs nothing per cell.
  std::shared_ptr<Cells> cells_ = std::make_shared<Cells>();
};

}  // namespace velmo
