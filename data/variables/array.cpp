/*
 * Finds array rows and columns by label, formats arrays as text, and implements the array that
 * keeps its cells in one shared block. The block holds the rows one after another, label row and
 * label column included, so a cell's place depends on the current column count. Copies and whole
 * views point at the same block; ordinary writes go through Own, which splits it off first when
 * another array holds it too. A stored array and its handle can instead change the common block
 * once for both, provided that nobody else holds it.
 */
#include "data/variables/array.h"

#include <algorithm>
#include <cstring>

#include "data/variables/dump_reader.h"
#include "data/variables/scalar.h"

namespace velmo {
namespace {

// Only the ASCII letters are folded, whatever the locale; all other bytes must match exactly.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// The value of another array's cell, shared when that array is one of ours.
SharedValue ElementOf(const Array& source, uint32_t row, uint32_t column) {
  if (const auto* cells = dynamic_cast<const ArrayHeap*>(&source)) {
    return cells->GetElementValue(row, column);
  }
  return MakeSharedValue(source.GetElementData(row, column), source.GetElementLength(row, column));
}

}  // namespace

void Array::CopyShape(const Array& source) {
  if (&source == this) return;
  CopyAttributes(source);
  // Resize takes the cells for a change and would copy a shared block, so an unchanged shape
  // leaves it alone.
  if (rows_ != source.rows_ || columns_ != source.columns_) Resize(source.rows_, source.columns_);
}

int32_t Array::FindRowByLabel(const char* label) const { return FindLabel(label, true); }

int32_t Array::FindColumnByLabel(const char* label) const { return FindLabel(label, false); }

int32_t Array::FindLabel(const char* label, bool inRows) const {
  if (label == nullptr) return -1;
  std::string_view wanted(label);
  uint32_t count = inRows ? rows_ : columns_;
  auto labelOf = [&](uint32_t i) {
    uint32_t row = inRows ? i : 0;
    uint32_t column = inRows ? 0 : i;
    const char* data = GetElementData(row, column);
    return data ? std::string_view(data, static_cast<size_t>(GetElementLength(row, column)))
                : std::string_view();
  };
  // An exact label wins over one that only begins the wanted text, wherever they stand: the label
  // "id" must not answer for "id_type".
  for (uint32_t i = 1; i <= count; ++i) {
    std::string_view candidate = labelOf(i);
    if (!candidate.empty() && EqualsNoCase(candidate, wanted)) return static_cast<int32_t>(i);
  }
  for (uint32_t i = 1; i <= count; ++i) {
    std::string_view candidate = labelOf(i);
    // For the wanted text "id_type", a label "id" matches here because its 2 characters equal the
    // first 2 wanted. Empty labels are passed over, since they would begin any text.
    if (!candidate.empty() && candidate.size() <= wanted.size() &&
        EqualsNoCase(candidate, wanted.substr(0, candidate.size()))) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

std::string Array::FormatAsText(std::string_view rowPrefix, std::string_view rowSuffix,
                                std::string_view cellPrefix, std::string_view cellSuffix) const {
  size_t total = 0;
  for (uint32_t row = 1; row <= rows_; ++row) {
    total += rowPrefix.size() + rowSuffix.size();
    for (uint32_t column = 1; column <= columns_; ++column) {
      total += cellPrefix.size() + static_cast<size_t>(GetElementLength(row, column)) +
               cellSuffix.size();
    }
  }
  std::string text;
  text.reserve(total);
  for (uint32_t row = 1; row <= rows_; ++row) {
    text += rowPrefix;
    for (uint32_t column = 1; column <= columns_; ++column) {
      text += cellPrefix;
      const char* data = GetElementData(row, column);
      size_t length = static_cast<size_t>(GetElementLength(row, column));
      // The cell keeps its full length, so the size reserved above is exact: the 5 bytes "ab",
      // NUL, "cd" come out as "ab" and three NULs.
      size_t shown = data ? strnlen(data, length) : 0;
      text.append(data ? data : "", shown);
      text.append(length - shown, '\0');
      text += cellSuffix;
    }
    text += rowSuffix;
  }
  return text;
}

ArrayHeap::ArrayHeap(const char* name, const char* scopeKey, VariableStore* store, uint32_t rows,
                     uint32_t columns)
    : Array(name, scopeKey, store) {
  Resize(rows, columns);
}

ArrayHeap::ArrayHeap(const ArrayHeap& other) = default;

ArrayHeap::ArrayHeap(const ArrayHeap& source, int32_t row, int32_t column) : Array(source) {
  if (row == -1 && column == -1) {
    // The whole array, its shape and the cells it holds.
    cells_ = source.cells_;
    return;
  }
  uint32_t rows = row < 0 ? source.GetRows() : 1;
  uint32_t columns = column < 0 ? source.GetColumns() : 1;
  // The base copy brought source's shape along while the block here is still empty, so shape and
  // block are made to agree before Resize works from them.
  SetShape(0, 0);
  Resize(rows, columns);
  // Column 2 of a source of 3 x 4 gives a view of 3 x 1: cell (i, 0) takes the row label and cell
  // (i, 1) takes source cell (i, 2), for i from 0 to 3. The row form below does the same with the
  // axes swapped.
  if (column >= 0 && static_cast<uint32_t>(column) <= source.GetColumns()) {
    for (uint32_t i = 0; i <= rows; ++i) {
      At(i, 0) = source.GetElementValue(i, 0);
      At(i, 1) = source.GetElementValue(i, static_cast<uint32_t>(column));
    }
  } else if (row >= 0 && static_cast<uint32_t>(row) <= source.GetRows()) {
    for (uint32_t j = 0; j <= columns; ++j) {
      At(0, j) = source.GetElementValue(0, j);
      At(1, j) = source.GetElementValue(static_cast<uint32_t>(row), j);
    }
  }
}

const SharedValue* ArrayHeap::Cell(uint32_t row, uint32_t column) const {
  // Both bounds are included, because row 0 and column 0 hold the labels.
  if (row > GetRows() || column > GetColumns()) return nullptr;
  return &(*cells_)[Index(row, column)];
}

SharedValue ArrayHeap::GetElementValue(uint32_t row, uint32_t column) const {
  const SharedValue* cell = Cell(row, column);
  return cell ? *cell : nullptr;
}

const char* ArrayHeap::GetElementData(uint32_t row, uint32_t column) const {
  const SharedValue* cell = Cell(row, column);
  return cell ? ValueData(*cell) : nullptr;
}

int32_t ArrayHeap::GetElementLength(uint32_t row, uint32_t column) const {
  const SharedValue* cell = Cell(row, column);
  return cell ? ValueLength(*cell) : 0;
}

int ArrayHeap::ShareElement(uint32_t row, uint32_t column, SharedValue value) {
  // At checks no bounds, so the test has to come first; a refused write then also leaves a shared
  // block unsplit.
  if (row > GetRows() || column > GetColumns()) return 3;
  At(row, column) = std::move(value);
  return 1;
}

int ArrayHeap::SetElement(uint32_t row, uint32_t column, const void* data, int32_t length) {
  if (row > GetRows() || column > GetColumns()) return 3;
  return ShareElement(row, column, MakeSharedValue(data, length));
}

int ArrayHeap::AssignElement(uint32_t row, uint32_t column, const Scalar& source) {
  if (row > GetRows() || column > GetColumns()) return 3;
  // A heap scalar hands over its value to be shared; other scalars go by way of their bytes.
  if (const auto* heap = dynamic_cast<const ScalarHeap*>(&source)) {
    return ShareElement(row, column, heap->GetValue());
  }
  return SetElement(row, column, source.GetData(), source.GetLength());
}

int ArrayHeap::AssignFrom(const Array& source, int32_t row, int32_t column) {
  if (&source == this) return 1;
  // The first form that fits is taken. A target of 3 x 1 can take column 2 of a source of 3 x 4,
  // as the row counts agree; a target without data columns takes the labels alone.
  if (column >= 0 && static_cast<uint32_t>(column) <= source.GetColumns() && row == 0 &&
      GetRows() == source.GetRows()) {
    for (uint32_t i = 0; i <= GetRows(); ++i) {
      At(i, 0) = ElementOf(source, i, 0);
      if (GetColumns() >= 1) At(i, 1) = ElementOf(source, i, static_cast<uint32_t>(column));
    }
    return 1;
  }
  if (row >= 0 && static_cast<uint32_t>(row) <= source.GetRows() && column == 0 &&
      GetColumns() == source.GetColumns()) {
    for (uint32_t j = 0; j <= GetColumns(); ++j) {
      At(0, j) = ElementOf(source, 0, j);
      if (GetRows() >= 1) At(1, j) = ElementOf(source, static_cast<uint32_t>(row), j);
    }
    return 1;
  }
  if (row == -1 && column == -1 && GetRows() == source.GetRows() &&
      GetColumns() == source.GetColumns()) {
    for (uint32_t i = 0; i <= GetRows(); ++i) {
      for (uint32_t j = 0; j <= GetColumns(); ++j) At(i, j) = ElementOf(source, i, j);
    }
    return 1;
  }
  return 3;
}

int ArrayHeap::AddRow() {
  Resize(GetRows() + 1, GetColumns());
  return 1;
}

int ArrayHeap::AddColumn() {
  Resize(GetRows(), GetColumns() + 1);
  return 1;
}

void ArrayHeap::Resize(uint32_t rows, uint32_t columns) { ResizeCells(Own(), rows, columns); }

void ArrayHeap::ResizeCells(Cells& cells, uint32_t rows, uint32_t columns) {
  // Widened before the addition and the product, so that large 32-bit counts do not wrap where
  // size_t is wider.
  const size_t width = static_cast<size_t>(columns) + 1;
  const size_t count = (static_cast<size_t>(rows) + 1) * width;
  if (columns == GetColumns() && !cells.empty()) {
    // Rows come and go at the end.
    cells.resize(count);
  } else {
    // A new width moves nearly every cell: going from 2 to 3 columns, cell (1, 1) goes from place
    // 1 * 3 + 1 = 4 to 1 * 4 + 1 = 5.
    Cells laidOut(count);
    const size_t keptRows = std::min(rows, GetRows()) + size_t{1};
    const size_t keptColumns = std::min(width, Width());
    // At least one row and one column are always kept, so a block that is still empty must be
    // ruled out before it is read.
    for (size_t row = 0; row < keptRows && !cells.empty(); ++row) {
      for (size_t column = 0; column < keptColumns; ++column) {
        laidOut[row * width + column] = std::move(cells[row * Width() + column]);
      }
    }
    cells = std::move(laidOut);
  }
  // Set last, because the old places above are worked out from the old column count.
  SetShape(rows, columns);
}

ArrayHeap::Cells& ArrayHeap::Own() {
  // The copy takes the cells' shared values, not their bytes.
  if (cells_.use_count() > 1) cells_ = std::make_shared<Cells>(*cells_);
  return *cells_;
}

int ArrayHeap::ShareElementApart(ArrayHeap& handle, uint32_t row, uint32_t column,
                                 SharedValue value) {
  // ShareElementWith has already written the cell when the pair shares its block and the cell lies
  // inside, so a pair that still shares here was asked for a cell outside.
  if (SharesCellsOnlyWith(handle)) return 3;
  if (&handle == this) return ShareElement(row, column, std::move(value));
  if (ShareElement(row, column, value) != 1) return 3;
  return handle.ShareElement(row, column, std::move(value));
}

void ArrayHeap::SetSharedElements(uint32_t row, uint32_t column, const std::string_view* cells,
                                  uint32_t count, SharedValueBlock& values) {
  // Writes without Own and without a bounds check, so that the handle sees the values too.
  // RowSharedWith must hold beforehand, or other holders of the block would change as well.
  auto cell = cells_->begin() + static_cast<std::ptrdiff_t>(Index(row, column));
  for (uint32_t i = 0; i < count; ++i, ++cell) *cell = values.Add(cells[i]);
}

void ArrayHeap::GrowWith(ArrayHeap& handle, bool addRow) {
  const uint32_t rows = GetRows() + (addRow ? 1 : 0);
  const uint32_t columns = GetColumns() + (addRow ? 0 : 1);
  if (SharesCellsOnlyWith(handle)) {
    // Passed directly, because Own would see two holders and split the pair.
    ResizeCells(*cells_, rows, columns);
    // The handle's block has grown already; its shape must follow, or it would look for cells by
    // the old width.
    handle.SetShape(rows, columns);
    return;
  }
  Resize(rows, columns);
  // Apart, each array grows from its own shape; an array that is its own handle must grow just
  // once.
  if (&handle != this)
    handle.Resize(handle.GetRows() + (addRow ? 1 : 0), handle.GetColumns() + (addRow ? 0 : 1));
}

bool ArrayHeap::Write(std::FILE* file) const {
  if (!Variable::Write(file) || !WriteDumpNumber(file, GetRows()) ||
      !WriteDumpNumber(file, GetColumns())) {
    return false;
  }
  // The block's order is row by row from (0, 0), which lets Read append the cells one after
  // another.
  for (const SharedValue& cell : *cells_) {
    if (!WriteDumpValue(file, ValueData(cell), ValueLength(cell))) return false;
  }
  return true;
}

bool ArrayHeap::Read(DumpReader& reader, uint32_t rows, uint32_t columns) {
  const size_t width = static_cast<size_t>(columns) + 1;
  const uint64_t count = (static_cast<uint64_t>(rows) + 1) * width;
  const uint64_t start = reader.consumed();
  Cells cells;
  std::string bytes;
  for (uint64_t k = 0; k < count; ++k) {
    std::optional<int64_t> length = reader.ReadNumber();
    if (!length) {
      // Every cell takes at least one byte of a whole dump.
      if (reader.malformed() || count > reader.consumed() - start) return false;
      break;
    }
    // Lengths are 32-bit signed in memory, so the range is checked before the casts.
    if (*length < 0 || *length > INT32_MAX) return false;
    if (!reader.ReadValue(static_cast<int32_t>(*length), bytes)) return false;
    cells.push_back(MakeSharedValue(bytes.data(), static_cast<int32_t>(bytes.size())));
  }
  cells.resize((static_cast<size_t>(rows) + 1) * width);
  // A new block replaces the old one, so copies that share the old block keep their cells.
  cells_ = std::make_shared<Cells>(std::move(cells));
  SetShape(rows, columns);
  return true;
}

void ArrayHeap::Dump(std::FILE* out) const {
  static constexpr char kRule[] = "----------------------------------------";
  std::fprintf(out, "%s\nName: %s\nUserRef: %s\n", kRule, GetName().c_str(), GetScopeKey().c_str());
  for (uint32_t row = 1; row <= GetRows(); ++row) {
    for (uint32_t column = 1; column <= GetColumns(); ++column) {
      std::fprintf(out, "\t------------------------------------\n\tArray Element: %lu, %lu\n",
                   static_cast<unsigned long>(row), static_cast<unsigned long>(column));
      const SharedValue& cell = *Cell(row, column);
      if (cell) {
        // The text stops at the first NUL, while the length printed counts all bytes.
        std::fprintf(out, "\tData: %.*s\n\tDataLen: %lu\n", static_cast<int>(cell.size()),
                     cell.data(), static_cast<unsigned long>(cell.size()));
      } else {
        std::fprintf(out, "\tNULL Data!\n");
      }
    }
  }
  std::fprintf(out, "%s\n", kRule);
}

}  // namespace velmo
