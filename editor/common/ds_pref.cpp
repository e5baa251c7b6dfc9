#include "editor/common/ds_pref.h"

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
