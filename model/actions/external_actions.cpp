#include "model/actions/external_actions.h"

#include <cstring>
#include <string_view>

#include "core/field_codec.h"

namespace velmo {

namespace {

constexpr int32_t kTargetField = 114;
constexpr int32_t kEventClassField = 115;
constexpr int32_t kEventCodeField = 116;
constexpr int32_t kParameterNameField = 117;
constexpr int32_t kParameterValueField = 118;

constexpr int32_t kJavaHostField = 120;
constexpr int32_t kJavaPortField = 121;
constexpr int32_t kJavaNameField = 122;
constexpr int32_t kJavaArgumentField = 123;

// A parameter list: event class, event code, the target in 64 bytes, a count, then the items in
// the layout of the section's tag.
constexpr size_t kListHeadBytes = 76;
constexpr size_t kTargetBytes = 64;

struct ParameterLayout {
  FourCC tag;
  size_t nameBytes;   // 32: a NUL-terminated name; 4: a keyword of the name's first characters
  size_t valueBytes;  // NUL-terminated
};
constexpr ParameterLayout kLayouts[] = {
    {"exev"_cc, 32, 1024},
    {"aevx"_cc, 4, 1024},
    {"aevt"_cc, 4, 256},
};

ParameterLayout LayoutOf(FourCC tag, uint32_t version) {
  // Files of that version kept the longer values in 'aevt' as well.
  if (tag == "aevt"_cc && version == kLongAssignFileVersion) return kLayouts[1];
  for (const ParameterLayout& layout : kLayouts) {
    if (layout.tag == tag) return layout;
  }
  return kLayouts[0];
}

CText FieldText(const uint8_t* field, size_t size) {
  const void* nul = std::memchr(field, 0, size);
  size_t length = nul != nullptr ? static_cast<const uint8_t*>(nul) - field : size;
  CText text;
  text.AssignBytes(field, static_cast<uint32_t>(length));
  return text;
}

// The text cut to fit a field of size bytes; the rest of the field stays zero.
void StoreText(uint8_t* field, size_t size, const CText& text, size_t terminator) {
  std::memcpy(field, text.GetString(), std::min<size_t>(text.GetCharCount(), size - terminator));
}

CText CodeText(FourCC code) {
  std::string text = code.ToString();
  return CText(text.substr(0, text.find('\0')).c_str());
}

// The first four characters of a text, padded with blanks.
FourCC CodeOf(const CText& text) {
  char chars[4] = {' ', ' ', ' ', ' '};
  std::memcpy(chars, text.GetString(), std::min<uint32_t>(text.GetCharCount(), 4));
  return FourCC(chars[0], chars[1], chars[2], chars[3]);
}

}  // namespace

TExternalQuerySpecification::TExternalQuerySpecification(FourCC type) : TQuerySpecification(type) {
  SetMemorySizeBase(sizeof(TExternalQuerySpecification));
}

const ActionDescription& TExternalQuerySpecification::ClassDescription() {
  using T = TExternalQuerySpecification;
  static constexpr ActionSection kSections[] = {
      {"exev"_cc, &T::ReadParameterList, &T::WriteParameterList},
      {"aevx"_cc, &T::ReadParameterList, &T::WriteParameterList},
      {"aevt"_cc, &T::ReadParameterList, &T::WriteParameterList},
      CodeSection<&T::platform_>("plat"_cc),
  };
  static constexpr TextField kTextFields[] = {
      TextOf<&T::target_>(kTargetField),
      {kEventClassField,
       [](const TQuerySpecification& action, int32_t, CText& out) {
         out = CodeText(static_cast<const T&>(action).eventClass_);
         return true;
       },
       [](TQuerySpecification& action, int32_t, const CText& text) {
         static_cast<T&>(action).eventClass_ = CodeOf(text);
         return true;
       }},
      {kEventCodeField,
       [](const TQuerySpecification& action, int32_t, CText& out) {
         out = CodeText(static_cast<const T&>(action).eventCode_);
         return true;
       },
       [](TQuerySpecification& action, int32_t, const CText& text) {
         static_cast<T&>(action).eventCode_ = CodeOf(text);
         return true;
       }},
      RowTextOf<&T::parameters_, &CExternalParameter::name>(kParameterNameField),
      RowTextOf<&T::parameters_, &CExternalParameter::value>(kParameterValueField),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

Status TExternalQuerySpecification::ReadParameterList(TQuerySpecification& action, TDiskFile& file,
                                                      const TQuerySection& section) {
  auto& self = static_cast<TExternalQuerySpecification&>(action);
  // The list is stored once in each layout; the first section read, 'exev', fills it.
  if (!self.parameters_.empty()) return Status::Ok;
  CData data;
  if (Status status = file.ReadData(section.tag, section.offset, section.size, data);
      status != Status::Ok) {
    return status;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.GetData());
  size_t length = data.GetLength();
  if (length < kListHeadBytes) return Status::BadAppFile;
  ParameterLayout layout = LayoutOf(section.tag, self.GetVersion());
  size_t itemBytes = layout.nameBytes + layout.valueBytes;
  auto count = static_cast<int32_t>(LoadUInt32(bytes + 72, Endian::Big));
  if (count > 0 && static_cast<uint64_t>(count) * itemBytes > length - kListHeadBytes) {
    return Status::BadAppFile;
  }
  self.eventClass_ = FourCC::FromBytes(bytes, Endian::Big);
  self.eventCode_ = FourCC::FromBytes(bytes + 4, Endian::Big);
  self.target_ = FieldText(bytes + 8, kTargetBytes);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* item = bytes + kListHeadBytes + static_cast<size_t>(i) * itemBytes;
    self.parameters_.push_back(
        {FieldText(item, layout.nameBytes), FieldText(item + layout.nameBytes, layout.valueBytes)});
  }
  return Status::Ok;
}

Status TExternalQuerySpecification::WriteParameterList(const TQuerySpecification& action,
                                                       TDiskFile& file, FourCC tag, int32_t offset,
                                                       int32_t& size) {
  const auto& self = static_cast<const TExternalQuerySpecification&>(action);
  ParameterLayout layout = LayoutOf(tag, kFileVersion);
  size_t itemBytes = layout.nameBytes + layout.valueBytes;
  uint64_t total = kListHeadBytes + self.parameters_.size() * itemBytes;
  if (total > INT32_MAX) return kSectionFileFailed;
  std::vector<uint8_t> bytes(static_cast<size_t>(total), 0);
  auto codes = self.eventClass_.ToBytes(Endian::Big);
  std::memcpy(bytes.data(), codes.data(), 4);
  codes = self.eventCode_.ToBytes(Endian::Big);
  std::memcpy(bytes.data() + 4, codes.data(), 4);
  StoreText(bytes.data() + 8, kTargetBytes, self.target_, 1);
  StoreUInt32(bytes.data() + 72, static_cast<uint32_t>(self.parameters_.size()), Endian::Big);
  uint8_t* item = bytes.data() + kListHeadBytes;
  for (const CExternalParameter& parameter : self.parameters_) {
    // A keyword fills its four bytes; a name keeps room for its NUL.
    StoreText(item, layout.nameBytes, parameter.name, layout.nameBytes == 4 ? 0 : 1);
    StoreText(item + layout.nameBytes, layout.valueBytes, parameter.value, 1);
    item += itemBytes;
  }
  size = static_cast<int32_t>(total);
  return file.WriteBytes(tag, offset, size, bytes.data());
}

void TExternalQuerySpecification::Describe(CText& label, CText& detail) const {
  label = "[External Action] ";
  detail.Empty();
}

void TNTQuerySpecification::Describe(CText& label, CText& detail) const {
  label = "[DLL External Action] ";
  detail.Empty();
}

TJavaQuerySpecification::TJavaQuerySpecification() : TQuerySpecification("jvvt"_cc) {}

const ActionDescription& TJavaQuerySpecification::ClassDescription() {
  using T = TJavaQuerySpecification;
  static constexpr ActionSection kSections[] = {
      TextSection<&T::className_>("name"_cc),
      TextSection<&T::host_>("host"_cc),
      TextSection<&T::port_>("port"_cc),
      CodeSection<&T::kind_>("type"_cc),
      TextListSection<&T::arguments_, Written::Always>("argu"_cc),
  };
  static constexpr TextField kTextFields[] = {
      TextOf<&T::host_>(kJavaHostField),
      TextOf<&T::port_>(kJavaPortField),
      TextOf<&T::className_>(kJavaNameField),
      ListTextOf<&T::arguments_>(kJavaArgumentField),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TQuerySpecification::ClassDescription()};
  return kDescription;
}

void TJavaQuerySpecification::Describe(CText& label, CText& detail) const {
  label = "[Java External Action] ";
  detail.Empty();
}

}  // namespace velmo
