#include "model/actions/custom_specification.h"

namespace velmo {

TCustomSpecification::TCustomSpecification() : TSourceSpecification("cust"_cc) {
  SetMemorySizeBase(sizeof(TCustomSpecification));
}

const ActionDescription& TCustomSpecification::ClassDescription() {
  using T = TCustomSpecification;
  static constexpr ActionSection kSections[] = {
      TextSection<&T::sql_>("cust"_cc),
      TextSection<&T::maxMatches_>("maxm"_cc),
      TextSection<&T::startRow_>("strr"_cc),
  };
  static constexpr TextField kTextFields[] = {
      TextOf<&T::sql_>(140),
      TextOf<&T::maxMatches_>(141),
      TextOf<&T::startRow_>(142),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TSourceSpecification::ClassDescription()};
  return kDescription;
}

void TCustomSpecification::Describe(CText& label, CText& detail) const {
  label = "[Direct DBMS Action] ";
  detail.Empty();
}

}  // namespace velmo
