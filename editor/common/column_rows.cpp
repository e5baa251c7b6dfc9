/*
 * Fills the fields shared by the editors' rows, from typed names, catalog columns or an archive,
 * and classifies rows that have no catalog column. The setters here normalize quotes and owners,
 * while loading and catalog copies take the texts unchanged.
 */
#include "editor/common/column_rows.h"

#include "editor/common/archive.h"
#include "editor/common/editor_helpers.h"

namespace velmo {

void CColumnBaseInfo::SetName(std::string name) {
  StripQuotes(name);
  name_ = std::move(name);
}

void CColumnBaseInfo::Serialize(CArchive& archive) {
  // Works on copies in both directions, so a load that fails at any field leaves the whole row as
  // it was.
  std::string name = name_;
  int32_t type = data_type_;
  std::string table = table_;
  std::string owner = owner_;
  archive.Serialize(name);
  archive.Serialize(type);
  archive.Serialize(table);
  archive.Serialize(owner);
  if (archive.IsStoring() || !archive.Ok()) return;
  // Stored as read: the table was split from its owner when it was set.
  name_ = std::move(name);
  data_type_ = type;
  table_ = std::move(table);
  owner_ = std::move(owner);
}

void CColumnBaseInfo::SetTable(const std::string& qualified) {
  std::string table = qualified;
  StripQuotes(table);
  std::string owner;
  SplitQualifiedName(table, owner);
  table_ = std::move(table);
  // With owner "hr" already set, "sales.orders" still yields table "orders", but the owner stays
  // "hr".
  if (owner_.empty()) owner_ = std::move(owner);
}

void CColumnBaseInfo::SetOwner(std::string owner) {
  StripQuotes(owner);
  owner_ = std::move(owner);
}

std::string CColumnBaseInfo::GetQualifiedTable() const {
  return owner_.empty() ? table_ : owner_ + "." + table_;
}

void CColumnBaseInfo::SetFromColumn(const CColumnInfo* column) {
  if (column == nullptr) return;
  // Replaces an owner already set, unlike SetTable.
  owner_ = column->GetOwner();
  table_ = column->GetTable();
  name_ = column->GetName();
  data_type_ = column->GetDataType();
}

int32_t CColumnBaseInfo::PseudoType() const {
  if (data_type_ != kNoDataType || !table_.empty()) return data_type_;
  // Tested before the custom fallback, which would otherwise claim empty names.
  if (name_.empty()) return TypeCode(kSeparatorColumn);
  if (name_.size() >= 3 && name_.starts_with("<@") && name_.ends_with('>'))
    return TypeCode(kMetaTagColumn);
  return TypeCode(kCustomColumn);
}

void COrderInfo::SetAlias(std::string alias) {
  StripQuotes(alias);
  alias_ = std::move(alias);
}

}  // namespace velmo
