/*
 * Holds the catalog's tables and columns, their copying and stored form, and the splitting of
 * owner-qualified names. A table writes its own texts and then its columns, and each column reads
 * or writes its own fields through the same archive. The stored form has no field markers, so the
 * order of reads must mirror the order of writes.
 */
#include "editor/common/catalog.h"

#include <memory>

#include "editor/common/archive.h"

namespace velmo {

CColumnInfo::CColumnInfo(const CColumnInfo* other) { CopyFrom(other); }

CColumnInfo& CColumnInfo::CopyFrom(const CColumnInfo* other) {
  // Null leaves the present values alone, which in the copy constructor are the defaults.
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

void CColumnInfo::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteString(name_);
    archive.WriteInt32(static_cast<uint32_t>(type_code_));
    archive.WriteString(table_);
    archive.WriteString(owner_);
    archive.WriteInt32(static_cast<uint32_t>(length_));
    archive.WriteInt16(static_cast<uint16_t>(nulls_allowed_));
    archive.WriteInt16(static_cast<uint16_t>(primary_key_));
    archive.WriteString(title_);
    return;
  }
  // Fields are assigned as they are read, so a failure part way leaves a mix; the table's loader
  // drops such a column.
  name_ = archive.ReadString();
  type_code_ = static_cast<int32_t>(archive.ReadInt32());
  table_ = archive.ReadString();
  owner_ = archive.ReadString();
  length_ = static_cast<int32_t>(archive.ReadInt32());
  // Read back without sign extension; 0 and 1 return unchanged.
  nulls_allowed_ = archive.ReadInt16();
  primary_key_ = archive.ReadInt16();
  title_ = archive.ReadString();
}

namespace {
// Part of the stored form: with another text here, tables already stored would fail to load their
// columns.
constexpr std::string_view kColumnClass = "CColumnInfo";
}  // namespace

void CTableInfo::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive.WriteString(name_);
    archive.WriteString(owner_);
    archive.WriteString(type_);
    archive.WriteInt32(columns_.GetCount());
    for (uint32_t i = 0; i < columns_.GetCount(); ++i) {
      archive.WriteString(kColumnClass);
      columns_.GetObjectAt(i)->Serialize(archive);
    }
    return;
  }
  name_ = archive.ReadString();
  owner_ = archive.ReadString();
  type_ = archive.ReadString();
  // Cleared before the count is read, so an unreadable count leaves the table with no columns.
  DeleteColumns();
  // Every column takes at least its tag's count and the counts of its four texts.
  uint32_t count = archive.ReadCount(4 * 5);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    if (archive.ReadString() != kColumnClass) {
      archive.Fail();  // another class in the list: it cannot be read on
      break;
    }
    auto column = std::make_unique<CColumnInfo>();
    column->Serialize(archive);
    // The column joins the list only once it is read whole; until then the unique_ptr owns it and
    // frees it on this exit.
    if (!archive.Ok()) break;
    columns_.AppendObject(std::move(column));
  }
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
  // Overwrites owners the columns already have, with an empty one too if the table has none.
  for (uint32_t i = 0; i < columns_.GetCount(); ++i) columns_.GetObjectAt(i)->SetOwner(owner_);
}

// The two arguments must be different strings, since the owner is cleared first. "a.b.c" gives
// owner "a" and text "b.c"; ".t" gives an empty owner and "t".
void SplitQualifiedName(std::string& text, std::string& owner) {
  owner.clear();
  size_t dot = text.find('.');
  if (dot == std::string::npos) return;
  owner = text.substr(0, dot);
  text.erase(0, dot + 1);
}

void SplitQualifiedIdentifier(std::string& text, std::string& owner) {
  owner.clear();
  // "my table.x" contains a blank, so it stays whole, and the owner is still cleared.
  if (IsQualifiedIdentifier(text)) SplitQualifiedName(text, owner);
}

bool IsQualifiedIdentifier(const std::string& text) {
  // Explicit ranges keep the test independent of the locale; bytes above 127, as in UTF-8 letters,
  // are refused.
  for (unsigned char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace velmo
