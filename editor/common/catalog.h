#pragma once

#include <cstdint>
#include <string>

#include "core/four_cc.h"
#include "editor/common/row_object.h"

namespace velmo {

class CArchive;

inline constexpr int32_t kNoDataType = -1;

// One column of a data source's catalog.
class CColumnInfo : public CObject {
 public:
  CColumnInfo() = default;
  // A copy of every field but the tree item; the defaults for null.
  explicit CColumnInfo(const CColumnInfo* other);
  CColumnInfo& CopyFrom(const CColumnInfo* other);

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int32_t GetDataType() const { return type_code_; }
  void SetDataType(int32_t code) { type_code_ = code; }
  const std::string& GetTable() const { return table_; }
  void SetTable(std::string table) { table_ = std::move(table); }
  const std::string& GetOwner() const { return owner_; }
  void SetOwner(std::string owner) { owner_ = std::move(owner); }
  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  int32_t GetLength() const { return length_; }
  void SetLength(int32_t length) { length_ = length; }
  int32_t NullsAllowed() const { return nulls_allowed_; }
  void SetNullsAllowed(int32_t allowed) { nulls_allowed_ = allowed; }
  int32_t IsPrimaryKey() const { return primary_key_; }
  void SetPrimaryKey(int32_t key) { primary_key_ = key; }
  void* TreeItem() const { return tree_item_; }
  void SetTreeItem(void* item) { tree_item_ = item; }

  // The qualified name of the column's table: "owner.table", or the table alone.
  std::string GetQualifiedName() const;

  // The stored form: name, type code, table, owner, length, nulls allowed and primary key (their
  // low 16 bits), title. The tree item is not stored.
  void Serialize(CArchive& archive);

 private:
  std::string name_;
  int32_t type_code_ = kNoDataType;
  std::string table_;
  std::string owner_;
  std::string title_;
  int32_t length_ = 0;
  int32_t nulls_allowed_ = 1;
  int32_t primary_key_ = 0;
  void* tree_item_ = nullptr;  // the data-source view's item, not owned
};

// One table (or view, or synonym) of a catalog, owning its columns.
class CTableInfo : public CObject {
 public:
  CTableInfo() = default;
  // Name, owner and type of the other table, without its columns; the defaults for null.
  explicit CTableInfo(const CTableInfo* other);

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetOwner() const { return owner_; }
  void SetOwner(std::string owner) { owner_ = std::move(owner); }
  const std::string& GetType() const { return type_; }
  void SetType(std::string type) { type_ = std::move(type); }
  void* TreeItem() const { return tree_item_; }
  void SetTreeItem(void* item) { tree_item_ = item; }

  CObjectArray<CColumnInfo>& Columns() { return columns_; }
  const CObjectArray<CColumnInfo>& Columns() const { return columns_; }
  void DeleteColumns() { columns_.DeleteAll(); }

  // "owner.name", or the name alone when there is no owner.
  std::string GetQualifiedName() const;
  // Gives every column the table's owner.
  void PropagateOwner();

  // The stored form: name, owner, type, then the columns as a list, each tagged with its class
  // name. Loading replaces the columns; a damaged list keeps the columns read before the damage.
  void Serialize(CArchive& archive);

 private:
  std::string name_;
  std::string owner_;
  std::string type_;
  CObjectArray<CColumnInfo> columns_;
  void* tree_item_ = nullptr;
};

// Owner-qualified names. The owner is what stands before the first '.', the text what follows it;
// a text without a '.' stays whole with an empty owner.
void SplitQualifiedName(std::string& text, std::string& owner);
// The same, but only for a text that IsQualifiedIdentifier accepts: a name with blanks or other
// characters is never split.
void SplitQualifiedIdentifier(std::string& text, std::string& owner);
// Every character an ASCII letter or digit, '_' or '.'; true for the empty text.
bool IsQualifiedIdentifier(const std::string& text);

}  // namespace velmo
