#pragma once

#include <cstdint>
#include <string>

#include "core/four_cc.h"
#include "editor/common/catalog.h"

namespace velmo {

// Pseudo column types of rows that stand for no catalog column.
inline constexpr FourCC kSeparatorColumn = "!SEP"_cc;  // a criteria separator, empty name
inline constexpr FourCC kCustomColumn = "!CST"_cc;     // free text
inline constexpr FourCC kMetaTagColumn = "!VAR"_cc;    // a meta tag, "<@" ... ">"

inline constexpr int32_t TypeCode(FourCC code) { return static_cast<int32_t>(code.Value()); }
// Custom and meta-tag columns, and those and separators: the pseudo types.
inline constexpr bool IsCustomOrMetaTagType(int32_t type) {
  return type == TypeCode(kCustomColumn) || type == TypeCode(kMetaTagColumn);
}
inline constexpr bool IsPseudoColumnType(int32_t type) {
  return type == TypeCode(kSeparatorColumn) || IsCustomOrMetaTagType(type);
}

// The row objects of the action editors' grids and lists: a column description (name, type,
// table, owner) and one subclass per kind of row. Rows own nothing but their texts.
class CColumnBaseInfo : public CObject {
 public:
  const std::string& GetName() const { return name_; }
  // Assigns, then removes one pair of matching surrounding quotes: for catalog names.
  void SetName(std::string name);
  // Assigns the text as it stands: for custom and meta-tag texts, whose quotes are SQL.
  void SetNameAsWritten(std::string name) { name_ = std::move(name); }
  int32_t GetDataType() const { return data_type_; }
  void SetDataType(int32_t type) { data_type_ = type; }
  const std::string& GetTable() const { return table_; }
  // Takes "owner.table" (quotes removed): the part after the first '.' becomes the table; the part
  // before it the owner, but only while the row has none.
  void SetTable(const std::string& qualified);
  const std::string& GetOwner() const { return owner_; }
  void SetOwner(std::string owner);
  // "owner.table", or the table alone.
  std::string GetQualifiedTable() const;
  // Owner, table, name and type of a catalog column; nothing for null.
  void SetFromColumn(const CColumnInfo* column);

  // The type of a row that has neither type nor table: an empty name is a separator, a meta tag
  // is a meta-tag column, anything else a custom column. The row's own type otherwise.
  int32_t PseudoType() const;

  // Name, data type, table and owner.
  void Serialize(CArchive& archive);

 private:
  std::string name_;
  int32_t data_type_ = kNoDataType;
  std::string table_;
  std::string owner_;
};

// A WHERE criterion.
class CCriteriaInfo : public CColumnBaseInfo {
 public:
  std::string conjunction = "and ";  // "and ", "or  ", or "none" after a separator
  std::string op = "iseq";           // a four-character comparison code
  std::string value;
  std::string extra_text;  // the record's sixth text, kept as loaded
  std::string quote_value = "true";
  std::string include_empty = "false";
};

// A HAVING criterion.
class CGroupCriteriaInfo : public CCriteriaInfo {
 public:
  std::string function;  // "MAX", "MIN", "AVG", "SUM", "COUNT"; empty for none
};

// An ORDER BY entry.
class COrderInfo : public CColumnBaseInfo {
 public:
  bool IsAscending() const { return ascending_; }
  void SetAscending(bool ascending) { ascending_ = ascending; }
  const std::string& GetAlias() const { return alias_; }
  // Stored with one pair of surrounding quotes removed.
  void SetAlias(std::string alias);
  std::string function;

 private:
  bool ascending_ = true;
  std::string alias_;
};

// A selected column of a Search.
class CSearchColumnInfo : public CColumnBaseInfo {
 public:
  std::string function;
  std::string alias;
  bool ordered = false;  // an ORDER BY entry refers to it by its alias
};

// A column value of an Insert or Update.
class CValueInfo : public CColumnBaseInfo {
 public:
  std::string value;
  std::string quote_value = "true";
  std::string null_flag = "false";  // the record's NULL-when-empty text, kept as loaded
};

// One comparison of a condition.
class CExpressionInfo : public CObject {
 public:
  std::string conjunction;  // empty for the first row, else "and " or "or  "
  std::string left;
  std::string op = "iseq";
  std::string right;
};

// One parameter of an External action.
class TExternalParam : public CObject {
 public:
  std::string name;
  std::string value;
};

}  // namespace velmo
