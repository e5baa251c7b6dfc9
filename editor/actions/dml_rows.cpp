#include "editor/actions/dml_rows.h"

#include "editor/actions/criterion_records.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

std::string Text(std::string_view view) { return std::string(view); }

// One quoted name: 'a'||x||'b' begins and ends with a quote but is an expression.
bool IsQuoted(const std::string& text) {
  return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
         text.back() == text.front() && text.find(text.front(), 1) == text.size() - 1;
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

// Gives a loaded row its name and kind. A stored column that is quoted, or plain, names a column
// of the action's table; anything else was typed by the user and keeps its bytes and no table,
// so that no store quotes it as one identifier.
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
  if (!row.GetTable().empty() && !IsPseudoColumnType(row.GetDataType())) QuoteSQLIdentifier(name);
  return name;
}

TCriteriaRecord MakeCriterion(const CCriteriaInfo& row, bool first) {
  std::string table =
      IsPseudoColumnType(row.GetDataType()) ? std::string() : row.GetQualifiedTable();
  QuoteSQLIdentifier(table);
  return CriterionRecord(row, first, StoredName(row), table);
}

TValueRecord MakeValue(const CValueInfo& row) {
  TValueRecord record;
  record.column.Assign(StoredName(row));
  record.value.Assign(row.value);
  record.nullFlag.Assign(row.null_flag);
  record.reserved = FixedText<128>("true");
  record.quote.Assign(row.quote_value);
  return record;
}

bool IsNamed(const CObList& rows, uint32_t i) {
  const auto* row = dynamic_cast<const CColumnBaseInfo*>(rows.GetObjectAt(i));
  return row != nullptr && !row->GetName().empty();
}

// Removes the unnamed rows before the first named one and after the last; true when any went.
bool TrimUnnamed(CObList& rows) {
  bool removed = false;
  while (!rows.IsEmpty() && !IsNamed(rows, rows.GetCount() - 1)) {
    rows.DeleteAt(rows.GetCount() - 1);
    removed = true;
  }
  while (!rows.IsEmpty() && !IsNamed(rows, 0)) {
    rows.DeleteAt(0);
    removed = true;
  }
  return removed;
}

CCriteriaArray BuildCriteria(const CObList& rows) {
  CCriteriaArray out;
  bool first = true;
  for (uint32_t i = 0; i < rows.GetCount(); ++i) {
    const auto* row = dynamic_cast<const CCriteriaInfo*>(rows.GetObjectAt(i));
    if (row == nullptr) continue;
    out.push_back(MakeCriterion(*row, first));
    first = row->GetName().empty();
  }
  return out;
}

CValueArray BuildValues(const CObList& rows) {
  CValueArray out;
  for (uint32_t i = 0; i < rows.GetCount(); ++i) {
    if (const auto* row = dynamic_cast<const CValueInfo*>(rows.GetObjectAt(i))) {
      out.push_back(MakeValue(*row));
    }
  }
  return out;
}

}  // namespace

CDmlRows::~CDmlRows() = default;

void CDmlRows::Load(const TSearchSpecification& spec, const IActionCatalog* catalog) {
  criteria_.DeleteAll();
  values_.DeleteAll();
  std::vector<CText> tables;
  spec.GetTables(tables);
  std::string qualified;
  if (!tables.empty()) {
    qualified.assign(tables.front().GetString(), tables.front().GetCharCount());
    StripQuotes(qualified);
  }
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
    criteria_.AppendObject(std::move(row));
  }
  ResolveColumns(&spec, criteria_, catalog);

  if (const auto* insert = dynamic_cast<const TInsertSpecification*>(&spec)) {
    for (const TValueRecord& record : insert->Values()) {
      auto row = std::make_unique<CValueInfo>();
      FillName(*row, Text(record.column.View()), !table.empty(), table, owner);
      row->value = Text(record.value.View());
      row->quote_value = Text(record.quote.View());
      row->null_flag = Text(record.nullFlag.View());
      values_.AppendObject(std::move(row));
    }
    ResolveColumns(&spec, values_, catalog);
  }
}

bool CDmlRows::Store(TSearchSpecification& spec, const IActionCatalog* catalog) {
  auto* insert = dynamic_cast<TInsertSpecification*>(&spec);
  // An Insert has values only; criteria, if a file holds any, stay as they are.
  bool has_criteria = insert == nullptr || dynamic_cast<TUpdateSpecification*>(&spec) != nullptr;
  std::string first = GetFirstTableName(values_);
  if (first.empty()) first = GetFirstTableName(criteria_);

  const CTableInfo* found = nullptr;
  if (first.empty()) {
    // Rows that name no table (custom and meta-tag rows) leave the table the label shows.
    if (table_label_.empty()) {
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

  bool removed = false;
  CCriteriaArray criteria;
  if (has_criteria) {
    removed = TrimUnnamed(criteria_);
    criteria = BuildCriteria(criteria_);
    spec.SetCriteria(&criteria);
  }
  CValueArray values;
  if (insert != nullptr) {
    values = BuildValues(values_);
    insert->SetValues(&values);
  }
  if (found == nullptr) return removed;

  // The column types the action's SQL formats its values by, under the table's name as the
  // catalog gives it, as the action's table is: the rows loaded again take the same owner. An
  // unnamed separator gets none: it would resolve to the table on the next load.
  CColumnInfoArray& info = *spec.GetColumnInfoArray();
  info.clear();
  const std::string qualified = found->GetQualifiedName();
  auto add = [&](const std::string& column) {
    std::string name = column;
    StripQuotes(name);
    if (name.empty()) return;
    const CColumnInfo* known = catalog->FindColumn(first, name);
    FourCC type =
        known != nullptr ? FourCC(static_cast<uint32_t>(known->GetDataType())) : kNoColumnType;
    AddColumnInfoRecord(info, qualified, column, type);
  };
  for (const TCriteriaRecord& record : criteria) add(Text(record.column.View()));
  for (const TValueRecord& record : values) add(Text(record.column.View()));
  return removed;
}

}  // namespace velmo
