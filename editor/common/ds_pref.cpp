#include "editor/common/ds_pref.h"

#include "core/cipher_text.h"
#include "editor/common/archive.h"

namespace velmo {

CDSPref& CDSPref::Assign(const CDSPref& other) {
  type_code_ = other.type_code_;
  texts_ = other.texts_;
  login_prompt_ = other.login_prompt_;
  same_deploy_credentials_ = other.same_deploy_credentials_;
  return *this;
}

CDSPref& CDSPref::CopyFrom(const CDSPref* other) {
  if (other != nullptr) Assign(*other);
  return *this;
}

bool CDSPref::IsEmpty() const { return type_code_.Value() == 0 || Text(DSText::kHost).empty(); }

bool CDSPref::IsValid() const {
  bool known = type_code_ == kOdbcSource || type_code_ == kOracleSource || type_code_ == kDalSource;
  return known && !Text(DSText::kHost).empty();
}

bool CDSPref::IsSameSource(const CDSPref* other) const {
  if (other == nullptr) return false;
  for (DSText field :
       {DSText::kName, DSText::kHost, DSText::kDatabase, DSText::kUser, DSText::kPassword}) {
    if (Text(field) != other->Text(field)) return false;
  }
  return type_code_ == other->type_code_;
}

void CDSPref::Serialize(CArchive& archive) {
  // Password before user: the order of the stored form.
  static constexpr std::array kFirst{DSText::kName, DSText::kHost, DSText::kDatabase,
                                     DSText::kPassword, DSText::kUser};
  static constexpr std::array kSecond{DSText::kDatabaseUser, DSText::kDatabasePassword,
                                      DSText::kDBMSName, DSText::kDBMSUser, DSText::kDBMSPassword};
  auto is_password = [](DSText field) {
    return field == DSText::kPassword || field == DSText::kDatabasePassword ||
           field == DSText::kDBMSPassword;
  };
  if (archive.IsStoring()) {
    archive.WriteInt32(type_code_.Value());
    for (const auto* fields : {&kFirst, &kSecond}) {
      for (DSText field : *fields) {
        archive.WriteString(is_password(field) ? EncipherCredential(Text(field)) : Text(field));
      }
    }
    return;
  }
  uint32_t code = archive.ReadInt32();
  if (!archive.Ok()) return;
  type_code_ = FourCC(code);
  auto read = [&](DSText field) {
    std::string text = archive.ReadString();
    if (!archive.Ok()) return;
    if (is_password(field) && archive.Schema() >= 16) text = DecipherCredential(text);
    SetText(field, std::move(text));
  };
  for (DSText field : kFirst) read(field);
  if (archive.Schema() < 14) return;
  for (DSText field : kSecond) read(field);
}

std::string EncipherCredential(const std::string& text) {
  if (text.empty()) return text;
  CCipherText cipher;
  cipher.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  (void)cipher.Encipher(kBitRoll, nullptr);
  return {cipher.GetString(), cipher.GetCharCount()};
}

std::string DecipherCredential(const std::string& text) {
  if (text.empty()) return text;
  CCipherText cipher;
  cipher.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  (void)cipher.Decipher(kBitRoll, nullptr);
  // A credential ends at its first NUL.
  return cipher.GetString();
}

CDSInfo::~CDSInfo() { DeleteTables(); }

CObList* CDSInfo::SetTables(std::unique_ptr<CObList> tables) {
  DeleteTables();
  tables_ = std::move(tables);
  return tables_.get();
}

int CDSInfo::DeleteTables() {
  if (tables_ == nullptr) return 0;
  tables_.reset();
  return 1;
}

}  // namespace velmo
