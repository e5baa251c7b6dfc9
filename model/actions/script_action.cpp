#include "model/actions/script_action.h"

namespace velmo {

TScriptSpecification::TScriptSpecification() : TQuerySpecification("scrp"_cc) {
  SetMemorySizeBase(sizeof(TScriptSpecification));
}

const ActionDescription& TScriptSpecification::ClassDescription() {
  using T = TScriptSpecification;
  static constexpr ActionSection kSections[] = {
      CodeSection<&T::language_>("flav"_cc),
      TextSection<&T::script_>("scrp"_cc),
      TextSection<&T::scope_>("scop"_cc),
      // Unlike the flags of every action, any value but 0 sets this one.
      {"blok"_cc,
       [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
         int32_t value = 0;
         Status status = file.ReadLong(s.tag, s.offset, s.size, value);
         if (status == Status::Ok) static_cast<T&>(action).block_ = value != 0;
         return status;
       },
       FlagSection<&T::block_>("blok"_cc).write},
  };
  static constexpr TextField kTextFields[] = {TextOf<&T::script_>(140)};
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

void TScriptSpecification::SetScript(const CData* script) {
  if (script != nullptr) {
    script_.AssignData(*script);
  } else {
    script_.Empty();
  }
}

void TScriptSpecification::SetScope(const CData* scope) {
  if (scope != nullptr) {
    scope_.AssignData(*scope);
  } else {
    scope_.Empty();
  }
}

void TScriptSpecification::Describe(CText& label, CText& detail) const {
  label = "[Script Action] ";
  detail.Empty();
}

}  // namespace velmo
