#include "editor/actions/dml_rows.h"

#include "editor/actions/criterion_records.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

std::string Text(std::string_view view) { return std::string(view); }

bool IsQuoted(const std::string& text) {
  return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
         text.back() == text.front();
}

// Letters, digits, '_', '.' and bytes of 128 and above: a name that needs no quotes.
bool IsPlainName(const std::string& text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = byte >= 128 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                 (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == '.';
    if (!plain) return false;
  }
  return true;
}

bool IsPseudo(int32_t type) {
  return type == TypeCode(kSeparatorColumn) || type == TypeCode(kCustomColumn) ||
         type == TypeCode(kMetaTagColumn);
}

// Gives a loaded row its name and kind. A stored column that is quoted, or plain, names a column
// of the action's table; anything else was typed by the user and keeps its bytes and no table.
void FillName(CColumnBaseInfo& row, const std::string& stored, bool has_table,
              const std::string& table, const std::string& owner) {
  bool pseudo = !has_table || (!IsQuoted(stored) && !IsPlainName(stored));
  if (pseudo) {
    row.SetNameAsWritten(stored);
    row.SetDataType(row.PseudoType());
    return;
  }
  row.SetName(stored);
  row.SetOwner(owner);
  row.SetTable(table);
}

// The column text a row stores: quoted as an identifier only when it names a table's column.
std::string StoredName(const CColumnBaseInfo& row) {
  std::string name = row.GetName();
  if (!row.GetTable().empty() && !IsPseudo(row.GetDataType())) QuoteSQLIdentifier(name);
  return name;
}

TCriteriaRecord MakeCriterion(const CCriteriaInfo& row, bool first) {
  std::string table = IsPseudo(row.GetDataType()) ? std::string() : row.GetQualifiedTable();
  QuoteSQLIdentifier(table);
  return CriterionRecord(row, first, StoredName(row), table);
}

TValueRecord MakeValue(const CValueInfo& row, const TValueRecord* original) {
  TValueRecord record;
  record.column.Assign(StoredName(row));
  record.value.Assign(row.value);
  record.nullFlag = original != nullptr ? original->nullFlag : FixedText<128>("false");
  record.reserved = original != nullptr ? original->reserved : FixedText<128>("true");
  record.quote.Assign(row.quote_value);
  return record;
}

// The criteria rows that store: without leading and trailing unnamed rows.
std::pair<uint32_t, uint32_t> NamedRange(const CObList& rows) {
  uint32_t begin = 0;
  uint32_t end = rows.GetCount();
  auto named = [&](uint32_t i) {
    const auto* row = dynamic_cast<const CColumnBaseInfo*>(rows.GetObjectAt(i));
    return row != nullptr && !row->GetName().empty();
  };
  while (begin < end && !named(begin)) ++begin;
  while (end > begin && !named(end - 1)) --end;
  return {begin, end};
}

}  // namespace

CDmlRows::~CDmlRows() = default;

void CDmlRows::Clear() {
  criteria_.DeleteAll();
  values_.DeleteAll();
  criteria_origins_.clear();
  value_origins_.clear();
  loaded_tables_.clear();
  loaded_first_.clear();
  table_label_.clear();
  cleared_ = false;
}

void CDmlRows::Load(const TSearchSpecification& spec, const IActionCatalog* catalog) {
  Clear();
  spec.GetTables(loaded_tables_);
  std::string qualified;
  if (!loaded_tables_.empty()) {
    const CText& first = loaded_tables_.front();
    qualified.assign(first.GetString(), first.GetCharCount());
    StripQuotes(qualified);
  }
  loaded_first_ = qualified;
  std::string owner;
  std::string table = qualified;
  SplitQualifiedName(table, owner);
  table_label_ = IsTableWithoutOwner(catalog, qualified) ? table : qualified;

  CCriteriaArray criteria;
  spec.GetCriteria(criteria);
  for (const TCriteriaRecord& record : criteria) {
    auto row = std::make_unique<CCriteriaInfo>();
    LoadCriterionFields(record, *row);
    FillName(*row, Text(record.column.View()), !record.table.View().empty() && !table.empty(),
             table, owner);
    criteria_origins_.push_back({row.get(), {}, record});
    criteria_.AppendObject(std::move(row));
  }
  ResolveColumns(&spec, criteria_, catalog);

  const auto* insert = dynamic_cast<const TInsertSpecification*>(&spec);
  has_values_ = insert != nullptr;
  if (insert != nullptr) {
    for (const TValueRecord& record : insert->Values()) {
      auto row = std::make_unique<CValueInfo>();
      FillName(*row, Text(record.column.View()), !table.empty(), table, owner);
      row->value = Text(record.value.View());
      row->quote_value = Text(record.quote.View());
      value_origins_.push_back({row.get(), {}, record});
      values_.AppendObject(std::move(row));
    }
    ResolveColumns(&spec, values_, catalog);
  }
  // What each row stores while the user leaves it alone.
  auto [begin, end] = NamedRange(criteria_);
  for (uint32_t i = begin; i < end; ++i) {
    const auto* row = dynamic_cast<const CCriteriaInfo*>(criteria_.GetObjectAt(i));
    const auto* before =
        i > begin ? dynamic_cast<const CColumnBaseInfo*>(criteria_.GetObjectAt(i - 1)) : nullptr;
    criteria_origins_[i].built =
        MakeCriterion(*row, before == nullptr || before->GetName().empty());
  }
  for (ValueOrigin& origin : value_origins_) {
    origin.built = MakeValue(*dynamic_cast<const CValueInfo*>(origin.row), &origin.original);
  }
  loaded_criteria_ = BuildCriteria();
  loaded_values_ = BuildValues();
}

CCriteriaArray CDmlRows::BuildCriteria() {
  CCriteriaArray out;
  auto [begin, end] = NamedRange(criteria_);
  bool first = true;
  for (uint32_t i = begin; i < end; ++i) {
    const auto* row = dynamic_cast<const CCriteriaInfo*>(criteria_.GetObjectAt(i));
    if (row == nullptr) continue;
    TCriteriaRecord record = MakeCriterion(*row, first);
    for (const Origin& origin : criteria_origins_) {
      if (origin.row == row && origin.built == record) record = origin.original;
    }
    out.push_back(record);
    first = row->GetName().empty();
  }
  return out;
}

CValueArray CDmlRows::BuildValues() const {
  CValueArray out;
  for (uint32_t i = 0; i < values_.GetCount(); ++i) {
    const auto* row = dynamic_cast<const CValueInfo*>(values_.GetObjectAt(i));
    if (row == nullptr) continue;
    const ValueOrigin* from = nullptr;
    for (const ValueOrigin& origin : value_origins_) {
      if (origin.row == row) from = &origin;
    }
    TValueRecord record = MakeValue(*row, from != nullptr ? &from->original : nullptr);
    if (from != nullptr && from->built == record) record = from->original;
    out.push_back(record);
  }
  return out;
}

bool CDmlRows::TableUnchanged(const std::string& first) const {
  return EqualsNoCase(first, loaded_first_);
}

void CDmlRows::Store(TSearchSpecification& spec, const IActionCatalog* catalog) {
  std::string first = GetFirstTableName(values_);
  if (first.empty()) first = GetFirstTableName(criteria_);
  auto* insert = dynamic_cast<TInsertSpecification*>(&spec);
  // An Insert has values only; its criteria, if a file holds any, stay as they are.
  bool values_only = insert != nullptr && dynamic_cast<TUpdateSpecification*>(&spec) == nullptr;
  CCriteriaArray criteria = values_only ? *spec.GetCriteriaArray() : BuildCriteria();
  CValueArray values = has_values_ ? BuildValues() : CValueArray();

  bool rows_unchanged = criteria == loaded_criteria_ && values == loaded_values_;
  if (values_only || criteria == loaded_criteria_) criteria = *spec.GetCriteriaArray();
  if (insert != nullptr && values == loaded_values_) values = insert->Values();
  bool table_kept = first.empty() ? !cleared_ : TableUnchanged(first);
  if (rows_unchanged && table_kept) return;

  const CTableInfo* found = nullptr;
  if (!table_kept) {
    if (first.empty()) {
      if (criteria_.IsEmpty() && values_.IsEmpty()) {
        std::vector<CText> none;
        spec.SetTables(&none);
      }
    } else if (catalog != nullptr && (found = catalog->FindTable(first)) != nullptr) {
      std::string name = found->GetQualifiedName();
      QuoteSQLIdentifier(name);
      std::vector<CText> tables(1);
      tables.front().AssignBytes(name.data(), static_cast<uint32_t>(name.size()));
      spec.SetTables(&tables);
    }
  } else if (catalog != nullptr && !first.empty()) {
    found = catalog->FindTable(first);
  }
  spec.SetCriteria(&criteria);
  if (insert != nullptr) insert->SetValues(&values);
  if (found == nullptr) return;

  // The column types the action's SQL formats its values by.
  CColumnInfoArray& info = *spec.GetColumnInfoArray();
  info.clear();
  auto add = [&](const std::string& column) {
    std::string name = column;
    StripQuotes(name);
    if (name.empty()) return;
    const CColumnInfo* known = catalog->FindColumn(first, name);
    FourCC type =
        known != nullptr ? FourCC(static_cast<uint32_t>(known->GetDataType())) : kNoColumnType;
    AddColumnInfoRecord(info, first, column, type);
  };
  if (!values_only) {
    for (const TCriteriaRecord& record : criteria) add(Text(record.column.View()));
  }
  for (const TValueRecord& record : values) add(Text(record.column.View()));
}

}  // namespace velmo
