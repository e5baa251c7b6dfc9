#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/status.h"

namespace velmo {

// A read-only view of an array variable, as the expression evaluator walks it. Cells are addressed
// (row, column) from 1; row 0 and column 0 hold labels and are never read here.
class TArrayView {
 public:
  virtual ~TArrayView() = default;

  virtual int32_t Rows() const = 0;
  virtual int32_t Columns() const = 0;
  // The cell's bytes, which may hold any byte and are not terminated; empty for a cell without
  // bytes and for a cell outside the array. The view stays valid while the view object lives.
  virtual std::string_view Cell(int32_t row, int32_t column) const = 0;
};

// What the expression evaluator needs of whoever runs it.
class TCalculatorHost {
 public:
  // Records an evaluation error for the request (the evaluator passes Status::ExpressionError and
  // its message as the detail).
  virtual void ReportError(Status error, std::string_view detail) = 0;

  // The array that a reference text names. The text starts with the reference tag and may go on
  // behind it; null when it names no array (a scalar, a missing variable, no tag). The evaluator
  // may keep the view after the call.
  virtual std::shared_ptr<const TArrayView> ResolveArrayReference(std::string_view reference) = 0;

 protected:
  ~TCalculatorHost() = default;
};

}  // namespace velmo
