/*
 * Translates a stored search specification into editable row lists and back, and keeps those lists
 * consistent while the select type changes. Load reads the selected columns first, because order
 * and group rows are matched against them, and derives the select type from what it found. While
 * editing, an order row follows a selected column's function through a link or, failing that, by
 * name and table. Store rebuilds every record, quoting names that have a table and writing custom
 * and meta-tag texts as they stand, then records the tables and column types. The catalog may be
 * null throughout; names are then left as they are and the stored tables are not rebuilt from it.
 */
#include "editor/actions/search_state.h"

#include <algorithm>
#include <cstdio>

#include "editor/actions/column_binding.h"
#include "editor/actions/criterion_records.h"
#include "editor/actions/operator_codes.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

// A custom, meta-tag or separator row: written as it stands, never quoted, without a table.
bool IsPseudoRow(const CColumnBaseInfo& row) {
  return row.GetTable().empty() && IsPseudoColumnType(row.PseudoType());
}

// Works on its own copy, because QuoteSQLIdentifier changes its argument in place.
std::string Quoted(std::string name) {
  QuoteSQLIdentifier(name);
  return name;
}

// The comparison is exact, including case, since ParseAggregateColumn accepts only the spelling
// that AggregateColumnText writes. A stored max(price) therefore stays a text as written.
bool IsFunctionName(const std::string& name) {
  static const char* const kNames[] = {"MAX", "MIN", "AVG", "SUM", "COUNT", "NONE"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](const char* known) { return name == known; });
}

// The text of a stored field, up to its first NUL.
std::string TextOf(const CData& data) {
  if (data.GetData() == nullptr) return {};
  std::string text(data.GetData(), data.GetLength());
  text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
  return text;
}

// The leading decimal number of a text that begins with a digit; 0 for any other text.
size_t LeadingNumber(std::string_view text) {
  // "12 desc" gives 12. The cap of 1000000 keeps a long run of digits from overflowing: the next
  // step is at most 10000009 before it is capped again.
  size_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = std::min<size_t>(number * 10 + static_cast<size_t>(c - '0'), 1000000);
  }
  return number;
}

// Objects of another type are skipped, so an index into the result counts rows of this type and
// need not equal the list index. The list keeps ownership; the pointers hold until their rows are
// deleted.
template <typename Row>
std::vector<Row*> Rows(const CObList& list) {
  std::vector<Row*> rows;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (auto* row = dynamic_cast<Row*>(list.GetObjectAt(i))) rows.push_back(row);
  }
  return rows;
}

// The column text and table text of a column with or without a function, as SELECT and HAVING
// write them.
void ColumnTexts(const CColumnBaseInfo& row, const std::string& function,
                 const IActionCatalog* catalog, std::string& column, std::string& table) {
  if (IsPseudoRow(row)) {
    column = function.empty() ? row.GetName() : AggregateColumnText(function, {}, row.GetName());
    table.clear();
    return;
  }
  std::string qualified = row.GetQualifiedTable();
  std::string name = qualified.empty() ? row.GetName() : Quoted(row.GetName());
  // Without a function the table goes into its own field. A name without a table is not quoted,
  // because it may be a text rather than an identifier.
  if (function.empty()) {
    column = name;
    table = qualified.empty() ? std::string() : Quoted(qualified);
    return;
  }
  // An aggregate carries its table inside the column text, so a table without an owner is
  // completed from the catalog first: orders may become dbo.orders. If the catalog does not know
  // the table, the name is used as it is.
  if (!qualified.empty() && row.GetOwner().empty() && catalog != nullptr) {
    if (const CTableInfo* found = catalog->FindTable(qualified))
      qualified = found->GetQualifiedName();
  }
  column = qualified.empty() ? AggregateColumnText(function, {}, row.GetName())
                             : AggregateColumnText(function, Quoted(qualified), name);
  table.clear();
}

}  // namespace

// COUNT counts distinct values: COUNT with id gives COUNT(DISTINCT id), while MAX with price gives
// MAX(price). Quoting is left to the caller.
std::string AggregateColumnText(const std::string& function, const std::string& qualified_table,
                                const std::string& name) {
  std::string inner = qualified_table.empty() ? name : qualified_table + "." + name;
  return function == "COUNT" ? function + "(DISTINCT " + inner + ")" : function + "(" + inner + ")";
}

// The inverse of AggregateColumnText. The four results are written only when the whole text was
// understood, so on false they still hold what the caller put there.
bool ParseAggregateColumn(const std::string& text, std::string& function, std::string& owner,
                          std::string& table, std::string& column) {
  // The first opening and the last closing parenthesis form the outer pair, so parentheses inside
  // the argument stay part of it.
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string::npos || open == 0 || close == std::string::npos || close < open) {
    return false;
  }
  std::string name = text.substr(0, open);
  if (!IsFunctionName(name)) return false;
  std::string inner = text.substr(open + 1, close - open - 1);
  // DISTINCT is removed here for any function; the comparison with the rebuilt text below sorts
  // out the forms where it does not belong.
  if (size_t distinct = inner.find("DISTINCT "); distinct != std::string::npos) {
    inner.erase(distinct, 9);
  }
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t dot = inner.find('.', start);
    parts.push_back(Stripped(inner.substr(start, dot - start)));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // At most owner, table and column are accepted, and the column may not be empty.
  if (parts.size() > 3 || parts.back().empty()) return false;
  // Without a table the inner text is a column of no table, written as it stands: its quotes
  // may be SQL ('n/a').
  if (parts.size() == 1) parts.back() = inner;
  std::string parsed_owner = parts.size() == 3 ? parts[0] : std::string();
  std::string parsed_table = parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
  std::string qualified = parsed_owner.empty() ? parsed_table : parsed_owner + "." + parsed_table;
  // Only a text that can be written back character for character counts as an aggregate. COUNT(id)
  // would come back as COUNT(DISTINCT id) and MAX(DISTINCT price) as MAX(price), so both are
  // refused and stay column texts as written, which keeps the stored query unchanged.
  std::string rebuilt = qualified.empty()
                            ? AggregateColumnText(name, {}, parts.back())
                            : AggregateColumnText(name, Quoted(qualified), Quoted(parts.back()));
  if (rebuilt != text) return false;
  function = name;
  owner = parsed_owner;
  table = parsed_table;
  column = parts.back();
  return true;
}

// Brings the functions of the order rows up to date after the selected columns changed. The link
// is tried first; rows without a usable one are matched by name and table.
void PropagateOrderFunctions(const CObList& columns, CObList& order) {
  std::vector<CSearchColumnInfo*> selected = Rows<CSearchColumnInfo>(columns);
  for (COrderInfo* row : Rows<COrderInfo>(order)) {
    if (auto* linked = dynamic_cast<CSearchOrderInfo*>(row); linked != nullptr) {
      // The link is only compared with the rows that exist now and is followed after it was found
      // among them, so a link to a deleted column falls through to the search by name.
      auto found = std::find(selected.begin(), selected.end(), linked->link);
      if (linked->link != nullptr && found != selected.end()) {
        row->function = (*found)->function;
        continue;
      }
    }
    const CSearchColumnInfo* source = nullptr;
    for (const CSearchColumnInfo* column : selected) {
      if (!column->ordered || !EqualsNoCase(column->GetName(), row->GetName()) ||
          !EqualsNoCase(column->GetTable(), row->GetTable())) {
        continue;
      }
      // A row still in step with one of the columns stays with it: the same column may be
      // selected twice with two functions.
      if (EqualsNoCase(column->function, row->function)) {
        source = nullptr;
        break;
      }
      if (source == nullptr) source = column;
    }
    // With MIN(price) and MAX(price) selected and both marked as ordered, an order row with MAX
    // stays as it is, while one with AVG takes MIN, the first match.
    if (source != nullptr) row->function = source->function;
  }
}

// Rebuilds links and ordered flags from names, tables and functions alone. It has to run after
// selected columns were deleted, since an old link may lead to a row that is gone.
void RelinkOrderRows(CObList& columns, CObList& order) {
  std::vector<CSearchColumnInfo*> selected = Rows<CSearchColumnInfo>(columns);
  // Flags are cleared first, so a column whose last order row was deleted does not stay marked.
  for (CSearchColumnInfo* column : selected) column->ordered = false;
  for (COrderInfo* row : Rows<COrderInfo>(order)) {
    CSearchColumnInfo* same = nullptr;
    CSearchColumnInfo* first = nullptr;
    for (CSearchColumnInfo* column : selected) {
      if (!EqualsNoCase(column->GetName(), row->GetName()) ||
          !EqualsNoCase(column->GetTable(), row->GetTable())) {
        continue;
      }
      if (first == nullptr) first = column;
      if (same == nullptr && EqualsNoCase(column->function, row->function)) same = column;
    }
    // A column with the same function wins over an earlier one without it: with MIN(price) and
    // MAX(price) selected, an order row with MAX links to the second. With SUM it would link to
    // the first and take MIN.
    if (same == nullptr) same = first;
    // Without a match this stores null, which also clears an outdated link; the row then keeps its
    // own function.
    if (auto* linked = dynamic_cast<CSearchOrderInfo*>(row)) linked->link = same;
    if (same == nullptr) continue;
    same->ordered = true;
    row->function = same->function;
  }
}

// Looser than ParseAggregateColumn: case is ignored, only the part before the first parenthesis is
// looked at, and NONE does not count. So count(*) is an aggregate here although it cannot be
// parsed into a column.
bool IsAggregateText(const std::string& text) {
  static const char* const kNames[] = {"MAX", "MIN", "AVG", "SUM", "COUNT"};
  size_t open = text.find('(');
  if (open == std::string::npos || open == 0) return false;
  std::string name = Stripped(text.substr(0, open));
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](const char* known) { return EqualsNoCase(name, known); });
}

namespace {

// A stored column with its table, or as written when it names none.
void LoadColumn(CColumnBaseInfo& row, std::string_view column, std::string_view table) {
  if (table.empty()) {
    row.SetNameAsWritten(std::string(column));
  } else {
    row.SetName(std::string(column));
    row.SetTable(std::string(table));
  }
}

// A stored SELECT or HAVING column: without a table it may be an aggregate over a column, whose
// function goes to `function`. True for an aggregate.
bool LoadAggregateColumn(CColumnBaseInfo& row, std::string& function, std::string_view column,
                         std::string_view table) {
  std::string owner, table_name, column_name;
  // Store leaves the table field of an aggregate empty, so a record that names a table is read as
  // a plain column.
  if (table.empty() &&
      ParseAggregateColumn(std::string(column), function, owner, table_name, column_name)) {
    if (table_name.empty()) {
      row.SetNameAsWritten(column_name);
    } else {
      row.SetName(column_name);
    }
    row.SetOwner(owner);
    row.SetTable(table_name);
    return true;
  }
  LoadColumn(row, column, table);
  return false;
}

}  // namespace

// Rows are appended and no list is emptied first, so loading twice into one state would double
// them.
void CSearchEditState::Load(const TSearchSpecification& spec, const IActionCatalog* catalog) {
  // Selected columns.
  CSearchColumnArray select;
  spec.GetSelectColumns(select);
  bool has_functions = false;
  for (const TSearchColumnRecord& record : select) {
    auto row = std::make_unique<CSearchColumnInfo>();
    if (LoadAggregateColumn(*row, row->function, record.column.View(), record.table.View())) {
      has_functions = true;
    }
    row->alias = std::string(record.suffix.View());
    columns.AppendObject(std::move(row));
  }
  // Comes before ORDER BY and GROUP BY are read, because their rows copy owner and data type from
  // the selected ones.
  ResolveColumns(&spec, columns, catalog);
  std::vector<CSearchColumnInfo*> selected = Rows<CSearchColumnInfo>(columns);

  // ORDER BY: a leading number is a position among the selected columns; else a selected
  // column's alias; else a column.
  COrderInfoArray orders;
  spec.GetOrderBy(orders);
  for (const TOrderInfoRecord& record : orders) {
    auto row = std::make_unique<CSearchOrderInfo>();
    // The server reads the direction without regard to case, and substitutes its tags.
    std::string direction(record.ascending.View());
    row->SetAscending(EqualsNoCase(direction, "true"));
    // A direction that holds a tag is kept word for word, as its value is not known here;
    // BuildOrder writes it back in place of true or false.
    if (direction.find("<@") != std::string::npos) row->direction_tag = direction;
    std::string text(record.column.View());
    CSearchColumnInfo* source = nullptr;
    bool by_alias = false;
    // Positions count from 1, so "2" means selected[1]. A position of 0 or one beyond the list is
    // tried as an alias and then as a column.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
      size_t position = LeadingNumber(text);
      if (position >= 1 && position <= selected.size()) source = selected[position - 1];
    }
    if (source == nullptr && !text.empty()) {
      // The alias must match exactly, including case. If several columns share it, all are marked
      // as ordered and the last one becomes the source.
      for (CSearchColumnInfo* column : selected) {
        if (column->alias != text) continue;
        column->ordered = true;
        source = column;
      }
      by_alias = source != nullptr;
    }
    if (source != nullptr) {
      source->ordered = true;
      row->link = source;
      if (by_alias) row->SetAlias(source->alias);
      row->SetOwner(source->GetOwner());
      row->SetTable(source->GetTable());
      // The name was already taken apart when the selected column was loaded, so it is copied
      // without being interpreted again.
      row->SetNameAsWritten(source->GetName());
      row->SetDataType(source->GetDataType());
      row->function = source->function;
    } else if (record.table.IsEmpty()) {
      row->SetNameAsWritten(text);
      row->SetDataType(row->PseudoType());
    } else {
      row->SetName(text);
      row->SetTable(std::string(record.table.View()));
    }
    order.AppendObject(std::move(row));
  }

  // GROUP BY, also on columns that are not selected.
  CColumnReferenceArray groups;
  spec.GetGroupBy(groups);
  for (const TColumnReferenceRecord& record : groups) {
    auto row = std::make_unique<CColumnBaseInfo>();
    LoadColumn(*row, record.column.View(), record.table.View());
    row->SetDataType(row->PseudoType());
    // The first selected column that fits supplies the data type. An owner missing on either side
    // does not prevent a match, so a group row on orders fits a column of dbo.orders and takes
    // over dbo as its owner.
    for (CSearchColumnInfo* column : selected) {
      if (EqualsNoCase(column->GetName(), row->GetName()) &&
          EqualsNoCase(column->GetTable(), row->GetTable()) &&
          (row->GetOwner().empty() || column->GetOwner().empty() ||
           EqualsNoCase(column->GetOwner(), row->GetOwner()))) {
        row->SetDataType(column->GetDataType());
        if (row->GetOwner().empty()) row->SetOwner(column->GetOwner());
        break;
      }
    }
    group.AppendObject(std::move(row));
  }

  // HAVING, also without GROUP BY.
  CCriteriaArray havings;
  spec.GetHaving(havings);
  for (const TCriteriaRecord& record : havings) {
    auto row = std::make_unique<CGroupCriteriaInfo>();
    LoadCriterionFields(record, *row);
    LoadAggregateColumn(*row, row->function, record.column.View(), record.table.View());
    const CColumnInfo* found = catalog != nullptr && !row->GetTable().empty()
                                   ? catalog->FindColumn(row->GetQualifiedTable(), row->GetName())
                                   : nullptr;
    // A stored quote setting is kept; only an empty one becomes "false", and only if the catalog
    // knows the column and its type is like a number.
    if (row->quote_value.empty() && found != nullptr && IsNumberLikeType(found->GetDataType())) {
      row->quote_value = "false";
    }
    having.AppendObject(std::move(row));
  }
  ResolveColumns(&spec, having, catalog);

  // WHERE.
  CCriteriaArray wheres;
  spec.GetCriteria(wheres);
  for (const TCriteriaRecord& record : wheres) {
    auto row = std::make_unique<CCriteriaInfo>();
    LoadColumn(*row, record.column.View(), record.table.View());
    LoadCriterionFields(record, *row);
    criteria.AppendObject(std::move(row));
  }
  ResolveColumns(&spec, criteria, catalog);

  // Joins, tables as the catalog shows them.
  CJoinCriteriaArray join_records;
  spec.GetJoins(join_records);
  for (const TJoinCriteriaRecord& record : join_records) {
    auto join = std::make_unique<CJoinInfo>();
    join->table1 = Stripped(record.leftTable.View());
    join->column1 = Stripped(record.leftColumn.View());
    join->table2 = Stripped(record.rightTable.View());
    join->column2 = Stripped(record.rightColumn.View());
    join->op = record.op;
    join->outer_join = join->op != kPlainJoin;
    for (auto [table, column] :
         {std::pair(&join->table1, &join->column1), std::pair(&join->table2, &join->column2)}) {
      const CColumnInfo* found =
          catalog != nullptr ? catalog->FindColumn(*table, *column) : nullptr;
      // A table that already contains a dot is left alone. Otherwise orders becomes dbo.orders if
      // the catalog gives the column an owner.
      if (found != nullptr && !found->GetOwner().empty() && table->find('.') == std::string::npos) {
        *table = found->GetQualifiedName();
      }
    }
    joins.AppendObject(std::move(join));
  }

  // Results.
  CData text;
  spec.GetMaxMatches(text);
  max_matches = TextOf(text);
  spec.GetStartRow(text);
  start_row = TextOf(text);
  size_t first = start_row.find_first_not_of(" \t\r\n");
  start_row = first == std::string::npos
                  ? std::string()
                  : start_row.substr(first, start_row.find_last_not_of(" \t\r\n") - first + 1);
  // The search also finds nothing in an empty text, so both "" and "000" become "1", while "010"
  // stays as it is.
  if (start_row.find_first_not_of('0') == std::string::npos) start_row = "1";
  count_total = spec.GetCountTotalRows() != 0;
  distinct = spec.GetDistinct() != 0;

  // Group rows decide first, functions second: SUM(price) with a GROUP BY is kGroups, without one
  // kAllRows, and a query with neither is kNormal.
  select_type_ = group.GetCount() != 0 ? SelectType::kGroups
                 : has_functions       ? SelectType::kAllRows
                                       : SelectType::kNormal;
  // A summary of all rows shows MAX for the columns stored without a function. The GROUP BY and
  // HAVING records stay: they are part of the query.
  if (select_type_ == SelectType::kAllRows) GiveMaxFunctions();
  // Runs last, so order rows also receive a MAX that was filled in just before.
  PropagateFunctionsToOrder();
}

void CSearchEditState::GiveMaxFunctions() {
  for (CSearchColumnInfo* column : Rows<CSearchColumnInfo>(columns)) {
    // MAX(COUNT(*)) is no query.
    if (IsPseudoRow(*column) && IsAggregateText(column->GetName())) continue;
    if (column->function.empty()) column->function = "MAX";
  }
}

void CSearchEditState::PropagateFunctionsToOrder() { PropagateOrderFunctions(columns, order); }

// Changes the rows in place and deletes what the new type cannot hold. Group and having rows
// removed here do not return when the user switches back.
void CSearchEditState::ChangeSelectType(SelectType type) {
  if (type == select_type_) return;
  select_type_ = type;
  std::vector<CSearchColumnInfo*> selected = Rows<CSearchColumnInfo>(columns);
  switch (type) {
    case SelectType::kNormal:
      for (CSearchColumnInfo* column : selected) column->function.clear();
      // Cleared directly because propagation reaches only order rows that match a selected column;
      // the others would keep their old function.
      for (COrderInfo* row : Rows<COrderInfo>(order)) row->function.clear();
      group.DeleteAll();
      having.DeleteAll();
      break;
    case SelectType::kGroups:
      // MAX is filled in only when there is neither a group row nor a function, as when coming
      // from kNormal. Coming from a summary of all rows, the functions already chosen stay and
      // columns without one are left alone.
      if (group.GetCount() == 0 &&
          std::none_of(selected.begin(), selected.end(),
                       [](const CSearchColumnInfo* c) { return !c->function.empty(); })) {
        GiveMaxFunctions();
      }
      break;
    case SelectType::kAllRows:
      GiveMaxFunctions();
      group.DeleteAll();
      having.DeleteAll();
      break;
  }
  PropagateFunctionsToOrder();
}

std::vector<std::string> CSearchEditState::UsedTables() const {
  std::vector<std::string> names;
  auto add = [&](const std::string& name) {
    if (name.empty()) return;
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return EqualsNoCase(n, name); })) {
      names.push_back(name);
    }
  };
  for (const CColumnBaseInfo* row : Rows<CColumnBaseInfo>(columns)) add(row->GetQualifiedTable());
  for (const CColumnBaseInfo* row : Rows<CColumnBaseInfo>(criteria)) add(row->GetQualifiedTable());
  return names;
}

TSearchColumnRecord CSearchEditState::BuildColumn(const CSearchColumnInfo& row,
                                                  const IActionCatalog* catalog) const {
  std::string column, table;
  ColumnTexts(row, row.function, catalog, column, table);
  TSearchColumnRecord record;
  record.column.Assign(column);
  record.table.Assign(table);
  record.suffix.Assign(row.alias);
  return record;
}

// A row that matches a selected column in name, table and function is written as that column's
// position. With name and MAX(price) selected, sorting by MAX(price) is stored as "2". The
// position is worked out anew from the list, so it stays right after the columns were rearranged.
// A row that matches none is written as a column.
TOrderInfoRecord CSearchEditState::BuildOrder(const COrderInfo& row) const {
  TOrderInfoRecord record;
  std::vector<CSearchColumnInfo*> selected = Rows<CSearchColumnInfo>(columns);
  size_t position = 0;
  // Zero means not found, which is why i + 1 is stored; the loop ends with the first match.
  for (size_t i = 0; i < selected.size() && position == 0; ++i) {
    if (EqualsNoCase(selected[i]->GetName(), row.GetName()) &&
        EqualsNoCase(selected[i]->GetTable(), row.GetTable()) &&
        EqualsNoCase(selected[i]->function, row.function)) {
      position = i + 1;
    }
  }
  if (position != 0) {
    record.column = std::to_string(position).c_str();
  } else if (IsPseudoRow(row)) {
    record.column.Assign(row.GetName());
  } else {
    std::string qualified = row.GetQualifiedTable();
    record.column.Assign(qualified.empty() ? row.GetName() : Quoted(row.GetName()));
    record.table.Assign(qualified.empty() ? qualified : Quoted(qualified));
  }
  const auto* loaded = dynamic_cast<const CSearchOrderInfo*>(&row);
  if (loaded != nullptr && !loaded->direction_tag.empty()) {
    record.ascending.Assign(loaded->direction_tag);
  } else {
    record.ascending = row.IsAscending() ? "true" : "false";
  }
  return record;
}

// No function is written, since GROUP BY takes the column itself. A row without a table keeps its
// text unquoted.
TColumnReferenceRecord CSearchEditState::BuildGroup(const CColumnBaseInfo& row) const {
  TColumnReferenceRecord record;
  std::string qualified = row.GetQualifiedTable();
  if (IsPseudoRow(row) || qualified.empty()) {
    record.column.Assign(row.GetName());
  } else {
    record.column.Assign(Quoted(row.GetName()));
    record.table.Assign(Quoted(qualified));
  }
  return record;
}

TCriteriaRecord CSearchEditState::BuildHaving(const CGroupCriteriaInfo& row,
                                              const IActionCatalog* catalog) const {
  std::string column, table;
  ColumnTexts(row, row.function, catalog, column, table);
  // Unlike WHERE, HAVING keeps each row's conjunction as it stands: the grid gives the first row
  // (and one after a separator) "none", which the server passes over as it does an empty one.
  return CriterionRecord(row, false, column, table);
}

TCriteriaRecord CSearchEditState::BuildCriterion(const CCriteriaInfo& row, bool first) const {
  std::string column, table;
  // A WHERE row has no function, and ColumnTexts uses the catalog for aggregates only, so null is
  // enough here.
  ColumnTexts(row, {}, nullptr, column, table);
  return CriterionRecord(row, first, column, table);
}

TJoinCriteriaRecord CSearchEditState::BuildJoin(const CJoinInfo& join) const {
  TJoinCriteriaRecord record;
  std::string table1 = Quoted(join.table1), table2 = Quoted(join.table2);
  record.leftColumn.Assign(Quoted(join.column1));
  record.leftTable.Assign(table1);
  record.rightColumn.Assign(Quoted(join.column2));
  record.rightTable.Assign(table2);
  record.op = join.op;
  // The outer-join text follows the operator, whatever the flag says.
  record.outerJoin = join.op == kLeftOuterJoin || join.op == kRightOuterJoin ? "true" : "false";
  // Both names have been quoted the same way by now, so only their text is compared, without
  // regard to case.
  record.sameTable = EqualsNoCase(table1, table2) ? 1 : 0;
  return record;
}

// Not const, because separators at the ends of the criteria are deleted from the state itself and
// not just left out of the records.
void CSearchEditState::Store(TSearchSpecification& spec, const IActionCatalog* catalog) {
  CSearchColumnArray select;
  for (CSearchColumnInfo* row : Rows<CSearchColumnInfo>(columns)) {
    select.push_back(BuildColumn(*row, catalog));
  }
  spec.SetSelectColumns(&select);

  COrderInfoArray orders;
  for (COrderInfo* row : Rows<COrderInfo>(order)) orders.push_back(BuildOrder(*row));
  spec.SetOrderBy(&orders);

  CColumnReferenceArray groups;
  for (CColumnBaseInfo* row : Rows<CColumnBaseInfo>(group)) groups.push_back(BuildGroup(*row));
  spec.SetGroupBy(&groups);

  CCriteriaArray havings;
  for (CGroupCriteriaInfo* row : Rows<CGroupCriteriaInfo>(having)) {
    havings.push_back(BuildHaving(*row, catalog));
  }
  spec.SetHaving(&havings);

  // Separators at either end of the criteria go.
  while (criteria.GetCount() != 0 &&
         dynamic_cast<CCriteriaInfo*>(criteria.GetObjectAt(0))->GetName().empty()) {
    (void)criteria.DeleteAt(0);
  }
  // If the list held nothing but separators, the loop above has already emptied it and the count
  // check ends this one at once.
  while (criteria.GetCount() != 0 &&
         dynamic_cast<CCriteriaInfo*>(criteria.GetObjectAt(criteria.GetCount() - 1))
             ->GetName()
             .empty()) {
    (void)criteria.DeleteAt(criteria.GetCount() - 1);
  }
  CCriteriaArray criteria_records;
  std::vector<CCriteriaInfo*> wheres = Rows<CCriteriaInfo>(criteria);
  for (size_t i = 0; i < wheres.size(); ++i) {
    // A separator is a row without a name, and the row after it starts a new block. For rows a, b,
    // separator, c, both a and c are first.
    bool first = i == 0 || wheres[i - 1]->GetName().empty();
    criteria_records.push_back(BuildCriterion(*wheres[i], first));
  }
  spec.SetCriteria(&criteria_records);

  CJoinCriteriaArray join_records;
  for (CJoinInfo* join : Rows<CJoinInfo>(joins)) join_records.push_back(BuildJoin(*join));
  spec.SetJoins(&join_records);

  // Results. A summary starts at no row.
  CData max;
  max.AssignBytes(max_matches.data(), static_cast<uint32_t>(max_matches.size()));
  spec.SetMaxMatches(&max);
  // Only the stored value is blank for a summary; start_row itself is kept, so it is there again
  // after a switch back to kNormal.
  std::string start = select_type_ == SelectType::kNormal ? start_row : std::string();
  CData start_data;
  start_data.AssignBytes(start.data(), static_cast<uint32_t>(start.size()));
  spec.SetStartRow(&start_data);
  spec.SetCountTotalRows(count_total ? 1 : 0);
  spec.SetDistinct(distinct ? 1 : 0);

  // Comes after the separators were trimmed, so tables and column records are drawn from the same
  // criteria that were just stored.
  StoreTables(spec, catalog);
}

// Works on an all or nothing basis: until every table has been found in the catalog nothing is
// written, so an early return leaves the stored tables and column records as they were. Only an
// empty search clears the table list without a catalog.
void CSearchEditState::StoreTables(TSearchSpecification& spec,
                                   const IActionCatalog* catalog) const {
  std::vector<std::string> names = UsedTables();
  // A table may take part in a join without supplying a selected column or a criterion, so join
  // tables are added to the list here.
  for (const CJoinInfo* join : Rows<CJoinInfo>(joins)) {
    for (const std::string* table : {&join->table1, &join->table2}) {
      if (!table->empty() && std::none_of(names.begin(), names.end(), [&](const std::string& n) {
            return EqualsNoCase(n, *table);
          })) {
        names.push_back(*table);
      }
    }
  }
  if (names.empty()) {
    // Rows that name no table (custom, meta tags) keep the stored tables; the last row gone
    // takes them along.
    if (IsEmpty()) {
      std::vector<CText> none;
      spec.SetTables(&none);
    }
    return;
  }
  // Tables and types come from the action's own catalog only, and only when it knows them all.
  if (catalog == nullptr) return;
  std::vector<CText> tables;
  std::vector<std::string> qualified;
  for (const std::string& name : names) {
    const CTableInfo* found = catalog->FindTable(name);
    // One unknown table is enough to keep everything as stored, rather than writing a list with a
    // gap in it.
    if (found == nullptr) return;
    // "orders" and "dbo.orders" are one table.
    std::string quoted = Quoted(found->GetQualifiedName());
    if (std::find(qualified.begin(), qualified.end(), quoted) != qualified.end()) continue;
    qualified.push_back(quoted);
    CText text;
    text.AssignBytes(quoted.data(), quoted.size());
    tables.push_back(text);
  }
  spec.SetTables(&tables);

  // The column records are edited in place inside the specification, not handed over through a
  // setter, so they are emptied before being filled again.
  CColumnInfoArray& info = *spec.GetColumnInfoArray();
  info.clear();
  auto add = [&](const std::string& table, const std::string& column) {
    // A column the catalog lacks gets no record: as a custom column's record it would take the
    // row's table away when the action is opened again.
    const CColumnInfo* found = catalog->FindColumn(table, column);
    if (found == nullptr) return;
    AddColumnInfoRecord(info, found->GetQualifiedName(), column,
                        FourCC(static_cast<uint32_t>(found->GetDataType())));
  };
  for (const CJoinInfo* join : Rows<CJoinInfo>(joins)) {
    add(join->table1, join->column1);
    add(join->table2, join->column2);
  }
  auto add_row = [&](const CColumnBaseInfo* row) {
    // Separators have no name and therefore nothing to record.
    if (row->GetName().empty()) return;
    if (IsPseudoRow(*row)) {
      // A custom or meta-tag text is recorded as it stands, without a table.
      TColumnInfoRecord record =
          MakeColumnInfoRecord({}, {}, FourCC(static_cast<uint32_t>(row->PseudoType())));
      record.column.Assign(row->GetName());
      // Each text gets one record. If it occurs again, the later row replaces the earlier record,
      // so the type of the last one stands.
      auto same = std::find_if(info.begin(), info.end(), [&](const TColumnInfoRecord& entry) {
        return entry.table.IsEmpty() && entry.column == record.column;
      });
      if (same != info.end()) {
        *same = record;
      } else {
        info.push_back(record);
      }
    } else {
      add(row->GetQualifiedTable(), row->GetName());
    }
  };
  // Only selected columns and criteria are recorded besides the join columns; order, group and
  // having rows add no records of their own.
  for (const CColumnBaseInfo* row : Rows<CColumnBaseInfo>(columns)) add_row(row);
  for (const CColumnBaseInfo* row : Rows<CColumnBaseInfo>(criteria)) add_row(row);
}

}  // namespace velmo
