#include "model/actions/mail_action.h"

namespace velmo {

TEmailSpecification::TEmailSpecification() : TQuerySpecification("mail"_cc) {
  SetMemorySizeBase(sizeof(TEmailSpecification));
}

const ActionDescription& TEmailSpecification::ClassDescription() {
  using T = TEmailSpecification;
  static constexpr ActionSection kSections[] = {
      TextSection<&T::server_>("srvr"_cc),  TextSection<&T::port_>("port"_cc),
      TextSection<&T::from_>("from"_cc),    TextSection<&T::to_>("to  "_cc),
      TextSection<&T::cc_>("cc  "_cc),      TextSection<&T::bcc_>("bcc "_cc),
      TextSection<&T::subject_>("subj"_cc), TextSection<&T::body_>("body"_cc),
  };
  // Find and replace walks the message, never the server and port.
  static constexpr TextField kTextFields[] = {
      TextOf<&T::from_>(170), TextOf<&T::to_>(171),      TextOf<&T::cc_>(172),
      TextOf<&T::bcc_>(173),  TextOf<&T::subject_>(174), TextOf<&T::body_>(175),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

void TEmailSpecification::Describe(CText& label, CText& detail) const {
  label = "[Mail Action] ";
  detail.Empty();
}

}  // namespace velmo
