#include "editor/common/catalog.h"

namespace velmo {

CColumnInfo::CColumnInfo(const CColumnInfo* other) { CopyFrom(other); }

CColumnInfo& CColumnInfo::CopyFrom(const CColumnInfo* other) {
  if (other == nullptr) return *this;
  owner_ = other->owner_;
  table_ = other->table_;
  name_ = other->name_;
  type_code_ = other->type_code_;
  length_ = other->length_;
  nulls_allowed_ = other->nulls_allowed_;
  primary_key_ = other->primary_key_;
  title_ = other->title_;
  return *this;
}

std::string CColumnInfo::GetQualifiedName() const {
  return owner_.empty() ? table_ : owner_ + "." + table_;
}

CTableInfo::CTableInfo(const CTableInfo* other) {
  if (other == nullptr) return;
  name_ = other->name_;
  owner_ = other->owner_;
  type_ = other->type_;
}

std::string CTableInfo::GetQualifiedName() const {
  return owner_.empty() ? name_ : owner_ + "." + name_;
}

void CTableInfo::PropagateOwner() {
  for (uint32_t i = 0; i < columns_.GetCount(); ++i) columns_.GetObjectAt(i)->SetOwner(owner_);
}

void SplitQualifiedName(std::string& text, std::string& owner) {
  owner.clear();
  size_t dot = text.find('.');
  if (dot == std::string::npos) return;
  owner = text.substr(0, dot);
  text.erase(0, dot + 1);
}

void SplitQualifiedIdentifier(std::string& text, std::string& owner) {
  owner.clear();
  if (IsQualifiedIdentifier(text)) SplitQualifiedName(text, owner);
}

bool IsQualifiedIdentifier(const std::string& text) {
  for (unsigned char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace velmo
