#include "model/actions/change_actions.h"

namespace velmo {

TDeleteSpecification::TDeleteSpecification() : TDeleteSpecification("dele"_cc) {
  SetMemorySizeBase(sizeof(TDeleteSpecification));
}

TDeleteSpecification::TDeleteSpecification(FourCC type) : TSearchSpecification(type) {}

const ActionDescription& TDeleteSpecification::ClassDescription() {
  static constexpr ActionSection kSections[] = {
      // The flag is the number's low byte.
      {"cmit"_cc,
       [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
         int32_t value = 0;
         Status status = file.ReadLong(s.tag, s.offset, s.size, value);
         static_cast<TDeleteSpecification&>(action).commit_ =
             status == Status::Ok ? static_cast<uint8_t>(value) : 1;
         return status;
       },
       [](const TQuerySpecification& action, TDiskFile& file, FourCC tag, int32_t offset,
          int32_t& size) {
         return file.WriteLong(tag, offset, size,
                               static_cast<const TDeleteSpecification&>(action).commit_);
       }},
  };
  static const ActionDescription kDescription{
      kSections, {}, &TSearchSpecification::ClassDescription()};
  return kDescription;
}

void TDeleteSpecification::Describe(CText& label, CText& detail) const {
  label = "[Delete Action] ";
  detail.Empty();
}

TInsertSpecification::TInsertSpecification() : TInsertSpecification("insr"_cc) {
  SetMemorySizeBase(sizeof(TInsertSpecification));
}

TInsertSpecification::TInsertSpecification(FourCC type) : TDeleteSpecification(type) {}

const ActionDescription& TInsertSpecification::ClassDescription() {
  using T = TInsertSpecification;
  static constexpr ActionSection kSections[] = {
      RecordsSection<&T::values_, kValueLayout, Written::Always>("valu"_cc),
  };
  static constexpr TextField kTextFields[] = {
      RowTextOf<&T::values_, &TValueRecord::value>(71),
      RowTextOf<&T::values_, &TValueRecord::quote>(72),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TDeleteSpecification::ClassDescription()};
  return kDescription;
}

void TInsertSpecification::Describe(CText& label, CText& detail) const {
  label = "[Insert Action] ";
  detail.Empty();
}

TUpdateSpecification::TUpdateSpecification() : TInsertSpecification("updt"_cc) {
  SetMemorySizeBase(sizeof(TUpdateSpecification));
}

void TUpdateSpecification::Describe(CText& label, CText& detail) const {
  label = "[Update Action] ";
  detail.Empty();
}

}  // namespace velmo
