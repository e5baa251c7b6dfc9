#include "model/actions/source_specification.h"

#include "model/query_document.h"

namespace velmo {

TSourceSpecification::TSourceSpecification(FourCC type) : TQuerySpecification(type) {
  SetMemorySizeBase(sizeof(TSourceSpecification));
}

template <CText TDataSourceDescription::*Field, bool Enciphered>
constexpr ActionSection TSourceSpecification::DescriptionSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            CText& field = static_cast<TSourceSpecification&>(action).description_.*Field;
            if constexpr (Enciphered) {
              return detail::ReadCipherText(file, s, field);
            } else {
              return file.ReadText(s.tag, s.offset, s.size, field);
            }
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            const CText& field =
                static_cast<const TSourceSpecification&>(action).description_.*Field;
            if constexpr (Enciphered) {
              return detail::WriteCipherText(file, t, offset, size, field);
            } else {
              return file.WriteText(t, offset, size, field, true);
            }
          },
          [](const TQuerySpecification& action) {
            return (static_cast<const TSourceSpecification&>(action).description_.*Field).IsEmpty();
          }};
}

const ActionDescription& TSourceSpecification::ClassDescription() {
  using D = TDataSourceDescription;
  static constexpr ActionSection kSections[] = {
      {"htyp"_cc,
       [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
         int32_t value = 0;
         Status status = file.ReadLong(s.tag, s.offset, s.size, value);
         if (status == Status::Ok) {
           static_cast<TSourceSpecification&>(action).description_.hostType =
               FourCC(static_cast<uint32_t>(value));
         }
         return status;
       },
       [](const TQuerySpecification& action, TDiskFile& file, FourCC tag, int32_t offset,
          int32_t& size) {
         FourCC type = static_cast<const TSourceSpecification&>(action).description_.hostType;
         return file.WriteLong(tag, offset, size, static_cast<int32_t>(type.Value()));
       }},
      DescriptionSection<&D::dataSourceName, false>("dsrc"_cc),
      DescriptionSection<&D::host, false>("host"_cc),
      DescriptionSection<&D::database, false>("data"_cc),
      DescriptionSection<&D::user, true>("user"_cc),
      DescriptionSection<&D::password, true>("pass"_cc),
      DescriptionSection<&D::dbms, false>("dbms"_cc),
      DescriptionSection<&D::dbmsUser, true>("dbmu"_cc),
      DescriptionSection<&D::dbmsPassword, true>("dbmp"_cc),
      DescriptionSection<&D::databaseUser, true>("dbun"_cc),
      DescriptionSection<&D::databasePassword, true>("dbpw"_cc),
      DescriptionSection<&D::developmentUser, true>("dusr"_cc),
      DescriptionSection<&D::developmentPassword, true>("dpas"_cc),
      DescriptionSection<&D::developmentDBMSUser, true>("dmsu"_cc),
      DescriptionSection<&D::developmentDBMSPassword, true>("dmsp"_cc),
      DescriptionSection<&D::developmentDatabaseUser, true>("ddbu"_cc),
      DescriptionSection<&D::developmentDatabasePassword, true>("ddbp"_cc),
  };
  static const ActionDescription kDescription{
      kSections, {}, &TQuerySpecification::ClassDescription()};
  return kDescription;
}

void TSourceSpecification::Describe(CText& label, CText& detail) const {
  label = "[Data Source] ";
  detail.Empty();
}

TDataSourceDescription* TSourceSpecification::GetDataSourceDescription() {
  if (description_.hostType == kDefaultHost) ResolveDefaultDataSource();
  return &description_;
}

FourCC TSourceSpecification::GetHostType(bool resolveDefault) const {
  if (resolveDefault && description_.hostType == kDefaultHost && GetDocument() != nullptr) {
    return GetDocument()->GetHostType();
  }
  return description_.hostType;
}

void TSourceSpecification::Resolve(CText& out, const CText& own,
                                   void (TQueryDocument::*fromDocument)(CText&) const) const {
  if (description_.hostType == kDefaultHost && GetDocument() != nullptr) {
    (GetDocument()->*fromDocument)(out);
  } else {
    out = own;
  }
}

void TSourceSpecification::GetDataSourceName(CText& out) const {
  Resolve(out, description_.dataSourceName, &TQueryDocument::GetDataSourceName);
}
void TSourceSpecification::GetHost(CText& out) const {
  Resolve(out, description_.host, &TQueryDocument::GetHost);
}
void TSourceSpecification::GetDatabase(CText& out) const {
  Resolve(out, description_.database, &TQueryDocument::GetDatabase);
}
void TSourceSpecification::GetUser(CText& out) const {
  Resolve(out, description_.user, &TQueryDocument::GetUser);
}
void TSourceSpecification::GetPassword(CText& out) const {
  Resolve(out, description_.password, &TQueryDocument::GetPassword);
}
void TSourceSpecification::GetDBMS(CText& out) const {
  Resolve(out, description_.dbms, &TQueryDocument::GetDBMS);
}
void TSourceSpecification::GetDBMSUser(CText& out) const {
  Resolve(out, description_.dbmsUser, &TQueryDocument::GetDBMSUser);
}
void TSourceSpecification::GetDBMSPassword(CText& out) const {
  Resolve(out, description_.dbmsPassword, &TQueryDocument::GetDBMSPassword);
}
void TSourceSpecification::GetDatabaseUser(CText& out) const {
  Resolve(out, description_.databaseUser, &TQueryDocument::GetDatabaseUser);
}
void TSourceSpecification::GetDatabasePassword(CText& out) const {
  Resolve(out, description_.databasePassword, &TQueryDocument::GetDatabasePassword);
}

void TSourceSpecification::ResolveDefaultDataSource() {
  if (description_.hostType != kDefaultHost || GetDocument() == nullptr) return;
  using Getter = void (TSourceSpecification::*)(CText&) const;
  struct Copied {
    Getter get;
    CText TDataSourceDescription::*field;
  };
  static constexpr Copied kCopied[] = {
      {&TSourceSpecification::GetUser, &TDataSourceDescription::user},
      {&TSourceSpecification::GetPassword, &TDataSourceDescription::password},
      {&TSourceSpecification::GetDatabase, &TDataSourceDescription::database},
      {&TSourceSpecification::GetHost, &TDataSourceDescription::host},
      {&TSourceSpecification::GetDBMS, &TDataSourceDescription::dbms},
      {&TSourceSpecification::GetDBMSUser, &TDataSourceDescription::dbmsUser},
      {&TSourceSpecification::GetDBMSPassword, &TDataSourceDescription::dbmsPassword},
      {&TSourceSpecification::GetDatabaseUser, &TDataSourceDescription::databaseUser},
      {&TSourceSpecification::GetDatabasePassword, &TDataSourceDescription::databasePassword},
  };
  for (const Copied& copied : kCopied) {
    CText value;
    (this->*copied.get)(value);
    if (!value.IsEmpty()) description_.*copied.field = value;
  }
  description_.hostType = GetHostType(true);
}

void TSourceSpecification::SetCredential(CText& field, const CText& text) {
  field.AssignString(text.GetString());
}

}  // namespace velmo
