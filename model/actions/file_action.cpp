#include "model/actions/file_action.h"

namespace velmo {

namespace {

using T = TFileQuerySpecification;

bool Writes(const TQuerySpecification& action) {
  char mode = static_cast<const T&>(action).GetMode();
  return mode == T::kWrite || mode == T::kAppend || mode == T::kCreate;
}
bool Deletes(const TQuerySpecification& action) {
  return static_cast<const T&>(action).GetMode() == T::kDelete;
}
bool Reads(const TQuerySpecification& action) { return !Writes(action) && !Deletes(action); }

}  // namespace

TFileQuerySpecification::TFileQuerySpecification() : TQuerySpecification("flvt"_cc) {}

const ActionDescription& TFileQuerySpecification::ClassDescription() {
  static constexpr ActionSection kSections[] = {
      TextSection<&T::fileName_>("flnm"_cc),
      {"flmd"_cc,
       [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
         int32_t value = 0;
         Status status = file.ReadLong(s.tag, s.offset, s.size, value);
         if (status == Status::Ok) static_cast<T&>(action).mode_ = static_cast<char>(value & 0xFF);
         return status;
       },
       [](const TQuerySpecification& action, TDiskFile& file, FourCC tag, int32_t offset,
          int32_t& size) {
         return file.WriteLong(tag, offset, size,
                               static_cast<signed char>(static_cast<const T&>(action).mode_));
       }},
      TextPerEntrySection<&T::variables_>("vbls"_cc),
      TextSection<&T::content_>("acsg"_cc),
      TextSection<&T::fileNameVariable_>("fnvr"_cc),
      TextSection<&T::macType_>("mctp"_cc),
      TextSection<&T::macCreator_>("mccr"_cc),
  };
  // Find visits what the mode uses: a read its file name, template and first variable entry; a
  // write its file name, content, Mac type and creator and the file-name variable; a delete its
  // file name.
  static constexpr TextField kTextFields[] = {
      TextOf<&T::fileName_>(210),
      VisitedWhen(TextOf<&T::content_>(211),
                  [](const TQuerySpecification& a) { return !Deletes(a); }),
      VisitedWhen(TextOf<&T::macType_>(212), &Writes),
      VisitedWhen(TextOf<&T::macCreator_>(213), &Writes),
      VisitedWhen({214,
                   [](const TQuerySpecification& action, int32_t, CText& out) {
                     const auto& self = static_cast<const T&>(action);
                     if (Reads(action) && !self.variables_.empty()) out = self.variables_.front();
                     return true;
                   },
                   [](TQuerySpecification& action, int32_t, const CText& text) {
                     auto& self = static_cast<T&>(action);
                     if (!Reads(action)) return true;
                     if (self.variables_.empty()) {
                       self.variables_.push_back(text);
                     } else {
                       self.variables_.front() = text;
                     }
                     return true;
                   }},
                  &Reads),
      VisitedWhen(TextOf<&T::fileNameVariable_>(215), &Writes),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

CText* TFileQuerySpecification::GetVariable(int32_t index) {
  if (index < 0 || index >= GetVariableCount()) return nullptr;
  return &variables_[static_cast<size_t>(index)];
}

void TFileQuerySpecification::AddVariable(const CData& text) {
  CText entry;
  entry.AssignData(text);
  variables_.push_back(std::move(entry));
}

void TFileQuerySpecification::Describe(CText& label, CText& detail) const {
  label = "[File Action] ";
  detail.Empty();
}

}  // namespace velmo
