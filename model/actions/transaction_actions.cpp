/*
 * Ties the two actions that bracket a transaction to their file sections and display texts. Each
 * section table names a tag and the member it fills, and chains to the table of the base class.
 * The closing action also accepts the tag of an older format and turns it into its present field
 * while reading.
 */
#include "model/actions/transaction_actions.h"

namespace velmo {

TTransOpenSpecification::TTransOpenSpecification() : TSourceSpecification("bgnt"_cc) {
  SetMemorySizeBase(sizeof(TTransOpenSpecification));
}

const ActionDescription& TTransOpenSpecification::ClassDescription() {
  using T = TTransOpenSpecification;
  static constexpr ActionSection kSections[] = {
      LongSection<&T::isolationLevel_>("ilvl"_cc),
      LongSection<&T::rollbackOnError_>("rber"_cc),
  };
  static const ActionDescription kDescription{
      kSections, {}, &TSourceSpecification::ClassDescription()};
  return kDescription;
}

void TTransOpenSpecification::Describe(CText& label, CText& detail) const {
  label = "[Open Transaction] ";
  detail.Empty();
}

TTransCloseSpecification::TTransCloseSpecification() : TSourceSpecification("endt"_cc) {
  SetMemorySizeBase(sizeof(TTransCloseSpecification));
}

const ActionDescription& TTransCloseSpecification::ClassDescription() {
  using T = TTransCloseSpecification;
  static constexpr ActionSection kSections[] = {
      LongSection<&T::endAction_>("eact"_cc),
      // The older format's platform: files written on the Mac committed, all others rolled
      // back. Read, never written.
      {"plat"_cc,
       [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
         // The number is compared as a four-character code: 'mac ' gives kCommit, any other value
         // kRollback. When the read fails, endAction_ keeps its value and the status goes back to
         // the caller.
         int32_t value = 0;
         Status status = file.ReadLong(s.tag, s.offset, s.size, value);
         if (status == Status::Ok) {
           static_cast<T&>(action).endAction_ =
               FourCC(static_cast<uint32_t>(value)) == "mac "_cc ? kCommit : kRollback;
         }
         return status;
       },
       [](const TQuerySpecification&, TDiskFile&, FourCC, int32_t, int32_t& size) {
         // Size 0 with Ok means that there is nothing to write for 'plat'; the end action has its
         // own section, 'eact'.
         size = 0;
         return Status::Ok;
       },
       [](const TQuerySpecification&) { return true; }},
  };
  static const ActionDescription kDescription{
      kSections, {}, &TSourceSpecification::ClassDescription()};
  return kDescription;
}

void TTransCloseSpecification::Describe(CText& label, CText& detail) const {
  label = "[Close Transaction] ";
  // Only kCommit counts as a commit, so any other stored number reads as a rollback here, not just
  // kRollback.
  detail = IsCommit() ? " with commit " : " with rollback ";
}

}  // namespace velmo
