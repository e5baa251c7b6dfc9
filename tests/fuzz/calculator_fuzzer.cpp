// Feeds the expression evaluator arbitrary expressions: marked by the caller, marked and
// substituted by the shared evaluation path, and as operands of Compare and IsNumber.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/text.h"
#include "metatags/calculator.h"
#include "metatags/expression.h"
#include "metatags/expression_marker.h"

namespace velmo {
namespace {

// One cell with bytes, so that nested foreach bodies run once per level, and one without.
class FuzzArray : public TArrayView {
 public:
  int32_t Rows() const override { return 1; }
  int32_t Columns() const override { return 2; }
  std::string_view Cell(int32_t row, int32_t column) const override {
    return row == 1 && column == 1 ? std::string_view("-1.5e-3") : std::string_view();
  }
};

class FuzzHost : public TExpressionHost {
 public:
  void ReportError(Status, std::string_view detail) override { reported += detail.size(); }
  std::shared_ptr<const TArrayView> ResolveArrayReference(std::string_view reference) override {
    if (!reference.starts_with("<@__REF")) return nullptr;
    return std::make_shared<FuzzArray>();
  }
  // Pieces naming "arr" are arrays; the others keep their own text, marks and all.
  void SubstitutePiece(CText& value, std::shared_ptr<const TArrayView>& array) override {
    if (std::string_view(value.GetString(), value.GetCharCount()).find("arr") !=
        std::string_view::npos) {
      array = std::make_shared<FuzzArray>();
    }
  }
  size_t reported = 0;
};

CText TextOf(std::string_view bytes) {
  // Texts hold no NUL byte.
  std::string text(bytes);
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  CText result;
  result.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  return result;
}

}  // namespace
}  // namespace velmo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmo;
  if (size < 4) return 0;
  const uint8_t mode = data[0] % 4;
  const CText precision(std::to_string(static_cast<int>(data[1] % 20) - 2).c_str());
  const CText decimal(data[2] % 2 == 0 ? "." : ",");
  const CText thousands(data[2] % 3 == 0 ? "," : data[2] % 3 == 1 ? "" : ".");
  const CText currency(data[3] % 2 == 0 ? "" : "$");
  const std::string_view input(reinterpret_cast<const char*>(data) + 4, size - 4);

  FuzzHost host;
  CText text = TextOf(input);
  switch (mode) {
    case 0: {
      CCalculator calculator(&host, precision, decimal, currency, thousands);
      (void)calculator.Evaluate(text);
      break;
    }
    case 1: {
      CText result;
      const TCalcSettings settings{precision, decimal, currency, thousands};
      (void)EvaluateExpression(host, text, settings, result);
      break;
    }
    case 2: {
      const size_t half = input.size() / 2;
      CCalculator calculator(&host, decimal, currency, thousands);
      (void)calculator.Compare(TextOf(input.substr(0, half)), TextOf(input.substr(half)));
      (void)calculator.IsNumber(text);
      break;
    }
    default: {
      MarkExpressionTokens(text);
      CCalculator calculator(&host, precision, decimal, currency, thousands);
      (void)calculator.Evaluate(text);
      break;
    }
  }
  return 0;
}
