/*
 * Plays the host for tests of the expression evaluator, answering from tables that the test fills
 * before evaluation. Names are looked up among the arrays first and among the scalars after that,
 * so an array hides a scalar of the same name. Every call is also recorded, which lets a test
 * check afterwards which errors, references and pieces the evaluator passed on, and in what order.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metatags/calculator_host.h"
#include "metatags/expression.h"

namespace velmo {

// An array given row by row; a missing cell has no bytes.
class TTestArray : public TArrayView {
 public:
  // The widest row sets the column count: rows {a, b} and {c} give 2 columns, and cell (2, 2) is
  // empty. The loop reads the member because the parameter has been moved from.
  explicit TTestArray(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {
    for (const auto& row : rows_) columns_ = std::max(columns_, static_cast<int32_t>(row.size()));
  }
  int32_t Rows() const override { return static_cast<int32_t>(rows_.size()); }
  int32_t Columns() const override { return columns_; }
  // Rows and columns count from 1. The view points into the array's own strings, so it is valid
  // only while the array lives.
  std::string_view Cell(int32_t row, int32_t column) const override {
    if (row < 1 || row > Rows() || column < 1) return {};
    const auto& cells = rows_[row - 1];
    return column <= static_cast<int32_t>(cells.size()) ? std::string_view(cells[column - 1])
                                                        : std::string_view();
  }

 private:
  std::vector<std::vector<std::string>> rows_;
  int32_t columns_ = 0;
};

// Records reported errors; resolves "<@__REF name=X>" texts and substitutes "<@VAR X>" and "@@X"
// pieces from its tables, leaving other text as it stands.
class TTestCalcHost : public TExpressionHost {
 public:
  // Both lists grow together, so an index means the same error in each.
  void ReportError(Status error, std::string_view detail) override {
    statuses.push_back(error);
    details.emplace_back(detail);
  }

  std::shared_ptr<const TArrayView> ResolveArrayReference(std::string_view reference) override {
    resolved.emplace_back(reference);
    constexpr std::string_view kTag = "<@__REF name=";
    if (!reference.starts_with(kTag)) return nullptr;
    const std::string_view rest = reference.substr(kTag.size());
    // The name is everything up to the first '>', so "<@__REF name=x userref=k>" looks for an
    // array called "x userref=k".
    const auto found = arrays.find(std::string(rest.substr(0, rest.find('>'))));
    return found == arrays.end() ? nullptr : found->second;
  }

  void SubstitutePiece(CText& value, std::shared_ptr<const TArrayView>& array) override {
    const std::string piece(value.GetString(), value.GetCharCount());
    pieces.push_back(piece);
    // An array counts only when the piece as a whole names it; inside longer text the same name is
    // looked up as a scalar.
    if (const auto found = arrays.find(SingleName(piece)); found != arrays.end()) {
      array = found->second;
      // The text is the same for every array; the array itself goes back through the second
      // parameter.
      value = "<@__REF name=array>";
      return;
    }
    std::string out;
    for (size_t i = 0; i < piece.size();) {
      // A tag without its closing '>' is copied as plain text. With n = 2, "1+<@VAR n>" becomes
      // "1+2".
      if (piece.compare(i, 6, "<@VAR ") == 0 && piece.find('>', i) != std::string::npos) {
        const size_t close = piece.find('>', i);
        out += Scalar(piece.substr(i + 6, close - i - 6));
        i = close + 1;
      } else if (piece.compare(i, 2, "@@") == 0) {
        size_t end = i + 2;
        // The cast keeps bytes above 127 from reaching isalnum as negative values, which would be
        // undefined.
        while (end < piece.size() &&
               (std::isalnum(static_cast<unsigned char>(piece[end])) != 0 || piece[end] == '_')) {
          ++end;
        }
        out += Scalar(piece.substr(i + 2, end - i - 2));
        i = end;
      } else {
        out += piece[i++];
      }
    }
    value.AssignBytes(out.data(), static_cast<uint32_t>(out.size()));
  }

  std::map<std::string, std::string> scalars;
  std::map<std::string, std::shared_ptr<const TArrayView>> arrays;
  std::vector<Status> statuses;
  std::vector<std::string> details;
  std::vector<std::string> resolved;
  std::vector<std::string> pieces;

 private:
  // The variable that a piece of one tag or one variable names.
  static std::string SingleName(const std::string& piece) {
    // The first '>' must be the last character, so two tags in a row do not match. The 7 is the
    // six characters of the opening plus the '>'.
    if (piece.starts_with("<@VAR ") && piece.find('>') == piece.size() - 1) {
      return piece.substr(6, piece.size() - 7);
    }
    if (piece.starts_with("@@")) return piece.substr(2);
    return {};
  }
  // An unknown name gives empty text and reports no error.
  std::string Scalar(const std::string& name) const {
    const auto found = scalars.find(name);
    return found == scalars.end() ? std::string() : found->second;
  }
};

}  // namespace velmo
