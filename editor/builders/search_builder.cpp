/*
 * Keeps the working state of a search being built: three page models (search form, record list,
 * record detail) over one list of tables and the joins between them. A page stores its columns
 * under integer keys in columns_ and their display order in order_, and its edits are passed up to
 * the owning model through Changed(). Tables enter the model through AcceptTables, which settles
 * how a new table joins the others, and leave through PruneTables once no page column and no join
 * uses them. Reading a group action rebuilds joins and tables, then adds the tables of columns
 * already on the pages, so the pages' columns have to be loaded first. Table and column names are
 * compared without regard to case, and by the owner-qualified table name where a column is looked
 * up.
 */
#include "editor/builders/search_builder.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "core/text.h"
#include "editor/actions/operator_codes.h"
#include "editor/builders/record_form.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/join_info.h"
#include "editor/common/table_drag_list.h"
#include "editor/framework/user_interface.h"
#include "model/actions/builder_groups.h"

namespace velmo {
namespace {

bool ContainsNoCase(const std::vector<std::string>& list, const std::string& text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& entry) { return SameNoCase(entry, text); });
}

// Keeps the order of arrival and the first spelling: adding "Orders" and then "ORDERS" leaves just
// "Orders". An empty name is dropped, so callers need not test for a table that is not set.
void AppendUnique(std::vector<std::string>& list, const std::string& text) {
  if (!text.empty() && !ContainsNoCase(list, text)) list.push_back(text);
}

}  // namespace

// --- Columns ------------------------------------------------------------------------------------

TColumnInfo::TColumnInfo(std::string table_name, std::string column_name, int32_t column_length,
                         FourCC type, int32_t key_flag)
    : name(column_name),
      length(column_length),
      data_type(type),
      title(std::move(column_name)),
      table(std::move(table_name)),
      key(key_flag) {
  // Has to run after the members are set, because it reads table, name, title, data type and
  // length. The initializers copy column_name into name and then move it into title, so name must
  // stay declared before title in the class.
  ApplyTypeDefaults();
}

TColumnInfo::TColumnInfo(const CColumnInfo& column)
    : name(column.GetName()),
      length(column.GetLength()),
      data_type(static_cast<uint32_t>(column.GetDataType())),
      title(column.GetTitle()),
      table(column.GetTable()),
      owner(column.GetOwner()),
      key(column.IsPrimaryKey()) {
  ApplyTypeDefaults();
}

TColumnInfo::TColumnInfo(const TColumnInfo& other) : CObject() { *this = other; }

// The copy constructor goes through here too, so a member added to the class and not listed here
// is lost in both kinds of copy.
TColumnInfo& TColumnInfo::operator=(const TColumnInfo& other) {
  // Without this test, assigning a column to itself would empty its own value list below before
  // the list could be copied.
  if (this == &other) return *this;
  name = other.name;
  length = other.length;
  data_type = other.data_type;
  title = other.title;
  table = other.table;
  owner = other.owner;
  key = other.key;
  allow_update = other.allow_update;
  display_format = other.display_format;
  image_path = other.image_path;
  value_format = other.value_format;
  decimals = other.decimals;
  multi_line_encoding = other.multi_line_encoding;
  input_kind = other.input_kind;
  further_flag = other.further_flag;
  // The old entries go first, so the copied list replaces them and is not appended to them.
  values.DeleteAll();
  CopyValueList(other.values, values);
  text = other.text;
  checkbox = other.checkbox;
  user_enters = other.user_enters;
  value_source = other.value_source;
  fixed_value = other.fixed_value;
  op = other.op;
  include_empty = other.include_empty;
  return *this;
}

// Sets the title and then the input field that suits the data type. Both converting constructors
// end with it. A bool becomes three radio buttons, and other types get a text field if
// DefaultTextField knows one.
void TColumnInfo::ApplyTypeDefaults() {
  GetFieldTitle(table, name, title);
  if (data_type == "bool"_cc) {
    input_kind = kInputRadios;
    // Cleared first so that a second call does not leave six radio buttons.
    values.DeleteAll();
    values.AppendObject(std::make_unique<CFieldValue>("True", "1"));
    values.AppendObject(std::make_unique<CFieldValue>("False", "0"));
    // The empty value gives the user a third choice that differs from both 1 and 0.
    values.AppendObject(std::make_unique<CFieldValue>("Ignore", ""));
    return;
  }
  TextFieldDefaults field;
  // For a type without a text field default, input kind, text options and operator stay as they
  // were; only the title has been handled.
  if (!DefaultTextField(data_type.Value(), length, field)) return;
  input_kind = kInputText;
  text.SetSize(field.size);
  text.max_length = field.max_length;
  if (field.multi_line) {
    text.SetRows(3);
    text.multi_line = 1;
  }
  if (field.text) op = "swth"_cc;
}

bool TColumnInfo::IsQuotedType() const {
  return !IsNumberLikeType(static_cast<int32_t>(data_type.Value()));
}

bool TColumnInfo::IsTextType() const {
  return data_type == "lcha"_cc || data_type == "text"_cc || data_type == "vcha"_cc;
}

// Owner "dbo" and table "orders" give "dbo.orders"; without an owner the result is "orders".
// Column lookups and table lists compare this form, so the same table with and without its owner
// counts as two.
std::string TColumnInfo::GetQualifiedTable() const {
  return owner.empty() ? table : owner + "." + table;
}

// Table "orders" and column "id" give "orders_id". The owner is left out, so tables of the same
// name under two owners give the same text; FieldNames passes it through CFieldNames for that
// reason.
std::string TColumnInfo::GetTableColumnName() const { return table + "_" + name; }

// Picks the value to compare with. For the field "city", a user-entered column gives "<@ARG
// city>". A column fixed by an SQL statement gives "<@ACTIONRESULT city_SQL 1>", or the same with
// lookup_name in place of city_SQL when one is passed. In other cases the stored fixed value is
// returned unchanged.
std::string TColumnInfo::GetCriterionValue(const std::string& field_name,
                                           const std::string& lookup_name) const {
  if (user_enters != 0) return "<@ARG " + field_name + ">";
  // Source 2 is kValueSqlStatement. The tag refers to an action by name, so the action that runs
  // the statement must carry exactly the name built here.
  if (value_source == 2) {
    return "<@ACTIONRESULT " + (lookup_name.empty() ? field_name + "_SQL" : lookup_name) + " 1>";
  }
  return fixed_value;
}

// A listed operator is returned as its own four-character code. When the user chooses it, the
// value is read from a second form field: "city" gives "<@ARG city_op>", so the form's operator
// list must be named with the same "_op" ending. An operator outside both cases gives an empty
// string.
std::string TColumnInfo::GetOperatorValue(const std::string& field_name) const {
  static constexpr FourCC kPlain[] = {"cont"_cc, "ewth"_cc, "gteq"_cc, "gthn"_cc,
                                      "inul"_cc, "iseq"_cc, "isnt"_cc, "lteq"_cc,
                                      "lthn"_cc, "nnul"_cc, "swth"_cc};
  if (std::find(std::begin(kPlain), std::end(kPlain), op) != std::end(kPlain)) {
    return op.ToString();
  }
  if (op == kUserOperator) return "<@ARG " + field_name + "_op>";
  return {};
}

// Search, Save and Delete share the type SUBMIT, so a button's HTML type does not tell which of
// the three it is.
const char* THtmlButton::GetTypeName() const {
  switch (type) {
    case kReset:
      return "RESET";
    case kSearch:
    case kSave:
    case kDelete:
      return "SUBMIT";
    default:
      return "UNKNOWN";
  }
}

// --- Page models --------------------------------------------------------------------------------

void TInfoBase::Changed() const {
  // A page model without an owner can still be edited; it just reports to nobody.
  if (owner_ != nullptr) owner_->Changed();
}

// Walks order_ for as many places as there are columns and skips a key that has no column. The two
// containers must therefore hold the same keys: a leftover key in order_ would use up a place and
// push the last column out of the result.
std::vector<std::pair<int32_t, TColumnInfo*>> TInfoBase::KeyedColumns() const {
  std::vector<std::pair<int32_t, TColumnInfo*>> out;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const int32_t key = i < order_.size() ? order_[i] : -1;
    if (TColumnInfo* column = FindColumn(key)) out.emplace_back(key, column);
  }
  return out;
}

// The pointers still belong to columns_. They end with the removal or replacement of the column,
// so do not keep them across an edit.
std::vector<TColumnInfo*> TInfoBase::Columns() const {
  std::vector<TColumnInfo*> out;
  for (const auto& [key, column] : KeyedColumns()) out.push_back(column);
  return out;
}

TColumnInfo* TInfoBase::FindColumn(int32_t key) const {
  auto found = columns_.find(key);
  return found == columns_.end() ? nullptr : found->second.get();
}

// The table must be given in the form of GetQualifiedTable. When nothing matches, key is left
// untouched, so test the returned pointer before using it.
TColumnInfo* TInfoBase::FindColumnByName(const std::string& qualified_table,
                                         const std::string& name, int32_t* key) const {
  for (const auto& [column_key, column] : columns_) {
    if (SameNoCase(column->GetQualifiedTable(), qualified_table) &&
        SameNoCase(column->name, name)) {
      if (key != nullptr) *key = column_key;
      return column.get();
    }
  }
  return nullptr;
}

bool TInfoBase::ContainsCatalogColumn(const CColumnInfo& column) const {
  return FindColumnByName(column.GetQualifiedName(), column.GetName()) != nullptr;
}

// Stores the column under the given key, replacing and destroying one that is already there. With
// unique_title, a title also used by a column of another table gets a number: if "Name" is taken
// the new column becomes "Name1", and if that is taken too, "Name2".
void TInfoBase::InsertColumn(std::unique_ptr<TColumnInfo> column, int32_t key, bool unique_title) {
  if (column == nullptr) return;
  if (unique_title) {
    const std::string base = column->title;
    std::string candidate = base;
    for (int n = 1;; ++n) {
      bool clash = false;
      for (const auto& [other_key, other] : columns_) {
        // The column about to be replaced does not count as a clash, and neither do columns of the
        // same table, which may share a title.
        if (other_key != key &&
            !SameNoCase(other->GetQualifiedTable(), column->GetQualifiedTable()) &&
            SameNoCase(other->title, candidate)) {
          clash = true;
        }
      }
      if (!clash) break;
      // The number is added to the base title and not to the last candidate, which would turn
      // "Name1" into "Name12".
      candidate = base + std::to_string(n);
    }
    column->title = candidate;
  }
  columns_[key] = std::move(column);
  // A replaced column keeps its place in the order; a new key goes to the end.
  if (std::find(order_.begin(), order_.end(), key) == order_.end()) order_.push_back(key);
  Changed();
}

// The new key is one above the highest in use, starting at 1: keys 1 and 3 give 4. If the highest
// key is removed, the next column added receives it again, so data kept by key elsewhere must be
// dropped along with the column.
int32_t TInfoBase::AddColumn(std::unique_ptr<TColumnInfo> column) {
  int32_t key = 1;
  for (const auto& [used, unused] : columns_) key = std::max(key, used + 1);
  for (int32_t used : order_) key = std::max(key, used + 1);
  InsertColumn(std::move(column), key);
  return key;
}

// Unlike RemoveColumn, this does not call Changed(); a caller that needs the notice must send it.
void TInfoBase::ClearColumns() {
  columns_.clear();
  order_.clear();
}

bool TInfoBase::RemoveColumn(int32_t key) {
  if (columns_.erase(key) == 0) return false;
  // Keeps order_ in step with columns_, as KeyedColumns requires.
  std::erase(order_, key);
  Changed();
  return true;
}

// Asks the catalog as it is now and ignores the key flag stored in the column. Without an
// application or a matching catalog column the answer is 0, the same as for a column that is no
// key.
int TInfoBase::IsCatalogKeyColumn(const TColumnInfo& column) const {
  if (g_pApp == nullptr) return 0;
  const CColumnInfo* found = g_pApp->FindColumn(ToQString(Stripped(column.GetQualifiedTable())),
                                                ToQString(Stripped(column.name)));
  return found == nullptr ? 0 : found->IsPrimaryKey();
}

// Returns a position counted from 1 over the page's columns, key or not: with name first and the
// key id second, id gives 2. Zero means that the column is not on the page or is not a key in the
// catalog.
int TInfoBase::FindKeyColumnPosition(const TColumnInfo& column) const {
  int position = 0;
  for (const TColumnInfo* candidate : Columns()) {
    ++position;
    if (IsCatalogKeyColumn(*candidate) != 0 &&
        SameNoCase(candidate->GetQualifiedTable(), column.GetQualifiedTable()) &&
        SameNoCase(candidate->name, column.name)) {
      return position;
    }
  }
  return 0;
}

bool TInfoBase::HasUpdatableColumns() const {
  return std::any_of(columns_.begin(), columns_.end(),
                     [](const auto& entry) { return entry.second->allow_update != 0; });
}

// Adds to what the list already holds, so one list can be filled from several pages.
void TInfoBase::CollectUpdateTables(std::vector<std::string>& tables) const {
  for (const TColumnInfo* column : Columns()) {
    if (column->allow_update != 0) AppendUnique(tables, column->GetQualifiedTable());
  }
}

void TInfoBase::CollectTables(std::vector<std::string>& tables) const {
  for (const TColumnInfo* column : Columns()) AppendUnique(tables, column->GetQualifiedTable());
}

// Labels used so far are collected in labels, so one list must be passed for the whole set: three
// columns titled "Name" become "Name", "Name 1" and "Name 2". Empty titles are never numbered and
// may repeat.
std::string TInfoBase::UniqueLabel(const std::string& title, std::vector<std::string>& labels) {
  std::string label = title;
  for (int n = 1; !title.empty() && ContainsNoCase(labels, label); ++n) {
    label = title + " " + std::to_string(n);
  }
  labels.push_back(label);
  return label;
}

void TInfoBase::AddColumnInfoRecords(CColumnInfoArray& info) const {
  for (const TColumnInfo* column : Columns()) AddColumnInfoRecord(info, *column);
}

// TableForSQL strips the name and may put an owner before it, so quoting has to come after it.
void TInfoBase::AddColumnInfoRecord(CColumnInfoArray& info, const TColumnInfo& column) {
  AddBuilderColumnInfo(info,
                       QuoteTableName(TSearchBuilderModel::TableForSQL(column.GetQualifiedTable())),
                       QuoteColumnName(column.name), column.data_type);
}

// --- Search form ---------------------------------------------------------------------------------

TSearchInfo::TSearchInfo(TSearchBuilderModel* owner) : TInfoBase(owner) {
  // The snippets are read once, when the page model is made; editing the snippet library later
  // does not alter these texts.
  header = GetBuilderSnippet(kSnippetSearchFormHeader);
  footer = GetBuilderSnippet(kSnippetSearchFormFooter);
  no_results = GetBuilderSnippet(kSnippetNoMatches);
}

bool TSearchInfo::HasUserEnteredColumns() const {
  const std::vector<TColumnInfo*> columns = Columns();
  return std::any_of(columns.begin(), columns.end(),
                     [](const TColumnInfo* column) { return column->user_enters != 0; });
}

// Maps column keys to form field names, assigned in display order. With joins the table is put in
// front, so the id columns of orders and customers start from "orders_id" and "customers_id";
// without joins both would start from "id". Defining the first join or removing the last one thus
// renames the fields, and everything that refers to them must ask again.
std::map<int32_t, std::string> TSearchInfo::FieldNames() const {
  std::map<int32_t, std::string> names;
  CFieldNames used;
  const bool joined = owner_ != nullptr && owner_->HasJoins();
  for (const auto& [key, column] : KeyedColumns()) {
    names[key] = used.Add(joined ? column->GetTableColumnName() : column->name);
  }
  return names;
}

// --- Record list ---------------------------------------------------------------------------------

TRecordsInfo::TRecordsInfo(TSearchBuilderModel* owner) : TInfoBase(owner) {
  header = GetBuilderSnippet(kSnippetListHeader);
  footer = GetBuilderSnippet(kSnippetListFooter);
  no_results = GetBuilderSnippet(kSnippetNoMatches);
}

bool TRecordsInfo::RemoveColumn(int32_t key) {
  if (!TInfoBase::RemoveColumn(key)) return false;
  // AddColumn can give the same key to a later column, which would otherwise inherit this one's
  // sort entry.
  RemoveSort(key);
  return true;
}

// Points into sort, so the pointer must not be used after an entry is added or removed.
TSortColumn* TRecordsInfo::FindSortColumn(int32_t key) {
  for (TSortColumn& entry : sort) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// Changing the direction keeps the entry's rank among the sort columns; a new entry is added as
// the last one.
void TRecordsInfo::SetSort(int32_t key, int32_t direction) {
  if (TSortColumn* entry = FindSortColumn(key)) {
    entry->direction = direction;
  } else {
    sort.push_back({key, direction});
  }
  Changed();
}

void TRecordsInfo::RemoveSort(int32_t key) {
  // By key: a column whose name begins another's never takes the other's entry with it.
  if (std::erase_if(sort, [key](const TSortColumn& entry) { return entry.key == key; }) != 0) {
    Changed();
  }
}

// Leaves out entries whose key has no column on the page, so callers can look up each key
// returned.
std::vector<TSortColumn> TRecordsInfo::SortColumns() const {
  std::vector<TSortColumn> out;
  for (const TSortColumn& entry : sort) {
    if (FindColumn(entry.key) != nullptr) out.push_back(entry);
  }
  return out;
}

// --- Record detail -------------------------------------------------------------------------------

TDetailsInfo::TDetailsInfo(TSearchBuilderModel* owner) : TInfoBase(owner) {
  header = GetBuilderSnippet(kSnippetDetailHeader);
  footer = GetBuilderSnippet(kSnippetDetailFooter);
  no_results = GetBuilderSnippet(kSnippetNoMatches);
  delete_response = GetBuilderSnippet(kSnippetDeleteResponse);
  update_response = GetBuilderSnippet(kSnippetUpdateResponse);
}

// Also keeps the delete settings valid. If orders is the delete table and its last column goes
// while customers columns remain, customers becomes the delete table. When no column is left,
// deleting is turned off.
bool TDetailsInfo::RemoveColumn(int32_t key) {
  const TColumnInfo* column = FindColumn(key);
  if (column == nullptr) return false;
  // Copied before the removal, which destroys the column that the pointer refers to.
  const std::string table = column->GetQualifiedTable();
  TInfoBase::RemoveColumn(key);
  std::vector<std::string> tables;
  CollectTables(tables);
  if (tables.empty()) {
    allow_delete = 0;
    delete_table.clear();
  } else if (SameNoCase(table, delete_table) && !ContainsNoCase(tables, table)) {
    delete_table = tables.front();
  }
  return true;
}

// Only updatable columns get a name, since the others have no input field; a skipped column does
// not use up a name either. Joined tables are treated as in the search form's names.
std::map<int32_t, std::string> TDetailsInfo::FieldNames() const {
  std::map<int32_t, std::string> names;
  CFieldNames used;
  const bool joined = owner_ != nullptr && owner_->HasJoins();
  for (const TColumnInfo* column : Columns()) {
    if (column->allow_update == 0) continue;
    int32_t key = 0;
    // Columns() returns no keys, so the key is found again by comparing addresses, which also
    // tells apart two columns of the same name.
    for (const auto& [column_key, entry] : columns_) {
      if (entry.get() == column) key = column_key;
    }
    names[key] = used.Add(joined ? column->GetTableColumnName() : column->name);
  }
  return names;
}

// --- The document --------------------------------------------------------------------------------

TSearchBuilderModel::TSearchBuilderModel() : search_(this), records_(this), details_(this) {
  search_.buttons = {{"&Find:", "Find", THtmlButton::kSearch},
                     {"&Reset Values:", "Reset Values", THtmlButton::kReset}};
  details_.buttons = {{"&Save:", "Save", THtmlButton::kSave},
                      {"&Reset Values:", "Reset Values", THtmlButton::kReset},
                      {"&Delete:", "Delete", THtmlButton::kDelete}};
}

// Builds new columns from the catalog, owned by the caller. An empty result can mean no
// application, an unknown table or a table without a primary key.
std::vector<std::unique_ptr<TColumnInfo>> TSearchBuilderModel::GetTableKeyColumns(
    const std::string& table) const {
  std::vector<std::unique_ptr<TColumnInfo>> keys;
  if (g_pApp == nullptr || table.empty()) return keys;
  // The table as the catalog finds it, owner or not.
  const CTableInfo* found = g_pApp->FindTable(ToQString(Stripped(table)));
  if (found == nullptr) return keys;
  for (const auto& column : found->Columns()) {
    if (column->IsPrimaryKey() == 0) continue;
    auto key = std::make_unique<TColumnInfo>(*column);
    // Filled in from the table that was found, so that GetQualifiedTable gives a usable name even
    // if the catalog column carries none.
    if (key->table.empty()) key->table = found->GetName();
    if (key->owner.empty()) key->owner = found->GetOwner();
    keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::unique_ptr<TColumnInfo>> TSearchBuilderModel::GetKeyColumns() const {
  std::vector<std::unique_ptr<TColumnInfo>> keys;
  for (const std::string& table : tables_) {
    for (auto& key : GetTableKeyColumns(table)) keys.push_back(std::move(key));
  }
  return keys;
}

// Returns the first such table, or an empty string when there is none. A table that the catalog
// does not know counts as having no key.
std::string TSearchBuilderModel::FindTableWithoutKey() const {
  for (const std::string& table : tables_) {
    if (GetTableKeyColumns(table).empty()) return table;
  }
  return {};
}

bool TSearchBuilderModel::AreTablesJoined() const {
  // One table, or none, needs no join.
  if (tables_.size() < 2) return true;
  QStringList tables;
  for (const std::string& table : tables_) tables.append(ToQString(table));
  return CheckTablesJoined(tables, &joins_);
}

// Only adds tables; PruneTables is what takes them out.
void TSearchBuilderModel::AddJoinTables() {
  for (const auto& object : joins_) {
    const auto* join = dynamic_cast<const CJoinInfo*>(object.get());
    if (join == nullptr) continue;
    AppendUnique(tables_, join->table1);
    AppendUnique(tables_, join->table2);
  }
}

void TSearchBuilderModel::CollectModelTables(std::vector<std::string>& tables) const {
  search_.CollectTables(tables);
  records_.CollectTables(tables);
  details_.CollectTables(tables);
}

bool TSearchBuilderModel::IsTableJoined(const std::string& table) const {
  for (const auto& object : joins_) {
    const auto* join = dynamic_cast<const CJoinInfo*>(object.get());
    if (join != nullptr && (SameNoCase(join->table1, table) || SameNoCase(join->table2, table))) {
      return true;
    }
  }
  return false;
}

// A table stays while a page column or a join names it. One just accepted without a join has no
// columns yet and would be removed, so insert the dropped columns before calling this.
void TSearchBuilderModel::PruneTables() {
  std::vector<std::string> used;
  CollectModelTables(used);
  const size_t before = tables_.size();
  std::erase_if(tables_, [&](const std::string& table) {
    return !ContainsNoCase(used, table) && !IsTableJoined(table);
  });
  if (tables_.size() != before) Changed();
}

bool TSearchBuilderModel::ResetIfEmpty() {
  if (search_.HasColumns() || records_.HasColumns() || details_.HasColumns() || HasJoins()) {
    return false;
  }
  // With the list empty, the next table dropped is accepted as the first one, without a question
  // about joins.
  tables_.clear();
  Changed();
  return true;
}

// Decides for each dropped table whether it may come in, and takes refused ones out of drop; true
// means that something is left to insert. Dropping A, B and C on an empty model accepts C at once,
// then asks about B and A, each with C as the proposed partner.
bool TSearchBuilderModel::AcceptTables(CTableDragList& drop, const JoinPrompt& prompt) {
  // Runs backwards because RemoveAt shifts the later entries, which have been handled by then.
  for (int i = drop.GetCount() - 1; i >= 0; --i) {
    const CTableInfo* table = drop.GetAt(i);
    if (table == nullptr) continue;
    std::string name = table->GetQualifiedName();
    // The name is taken from the table's first column where there is one, so that it matches what
    // the inserted columns will report as their table.
    if (!table->Columns().IsEmpty()) name = table->Columns().GetObjectAt(0)->GetQualifiedName();
    // Repeated for each table, because a join defined a moment ago may name tables that are not
    // listed yet.
    AddJoinTables();
    bool accepted = true;
    if (tables_.empty()) {
      tables_.push_back(name);
    } else if (!ContainsNoCase(tables_, name)) {
      auto join = std::make_unique<CJoinInfo>();
      join->table1 = name;
      join->table2 = tables_.front();
      // Without a prompt there is nobody to ask, so a further table is refused.
      switch (prompt ? prompt(name, *join) : JoinAnswer::kCancel) {
        case JoinAnswer::kCancel:
          accepted = false;
          break;
        // The table comes in and the proposed join is discarded; AreTablesJoined is the check that
        // covers the link still to be made.
        case JoinAnswer::kLater:
          tables_.push_back(name);
          break;
        case JoinAnswer::kDefine:
          // The join is handed over to joins_ here; with the other two answers it is destroyed at
          // the end of the block.
          joins_.AppendObject(std::move(join));
          tables_.push_back(name);
          break;
      }
    }
    if (!accepted) drop.RemoveAt(i);
  }
  Changed();
  return drop.GetCount() > 0;
}

// Replaces the joins and tables with those of the group. The data source definition is replaced
// only if one can be made from the group; otherwise the current one stays.
void TSearchBuilderModel::ReadGroupAction(TSearchGroupSpecification& group) {
  if (std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(group)) {
    definition_.CopyFrom(definition.get());
  }
  joins_.DeleteAll();
  tables_.clear();
  CJoinInfoArray records;
  group.GetJoins(records);
  for (const TJoinCriteriaRecord& record : records) {
    auto join = std::make_unique<CJoinInfo>();
    // Removes the quoting that BuildJoinRecords puts on the names when it writes them.
    join->column1 = Stripped(record.leftColumn.GetString());
    join->table1 = Stripped(record.leftTable.GetString());
    join->column2 = Stripped(record.rightColumn.GetString());
    join->table2 = Stripped(record.rightTable.GetString());
    AppendUnique(tables_, join->table1);
    AppendUnique(tables_, join->table2);
    join->QualifyTables();
    join->op = record.op;
    // The stored outer flag is lost with the record's last bytes; the operator tells it.
    join->outer_join = record.op != kPlainJoin;
    joins_.AppendObject(std::move(join));
  }
  // Tables accepted without a join are still the pages' tables.
  std::vector<std::string> model_tables;
  CollectModelTables(model_tables);
  for (const std::string& table : model_tables) AppendUnique(tables_, table);
}

// The reverse of the loop in ReadGroupAction: names are quoted, the outer flag is written as the
// text "true" or "false", and sameTable is 1 for a table joined to itself.
void TSearchBuilderModel::BuildJoinRecords(CJoinCriteriaArray& records) const {
  for (const auto& object : joins_) {
    const auto* join = dynamic_cast<const CJoinInfo*>(object.get());
    if (join == nullptr) continue;
    TJoinCriteriaRecord record;
    record.leftColumn = QuoteColumnName(join->column1).c_str();
    record.leftTable = QuoteTableName(join->table1).c_str();
    record.rightColumn = QuoteColumnName(join->column2).c_str();
    record.rightTable = QuoteTableName(join->table2).c_str();
    record.op = join->op;
    record.outerJoin = join->outer_join ? "true" : "false";
    record.sameTable = SameNoCase(join->table1, join->table2) ? 1 : 0;
    records.push_back(record);
  }
}

// Writes the joins alone; the data source definition and the pages are not stored by this call.
void TSearchBuilderModel::WriteGroupAction(TSearchGroupSpecification& group) const {
  CJoinInfoArray records;
  BuildJoinRecords(records);
  group.SetJoins(&records);
}

// Adds the owner known to the catalog when the name has none: "orders" owned by "dbo" becomes
// "dbo.orders". A name that already has an owner, or that the catalog cannot find, comes back
// merely stripped.
std::string TSearchBuilderModel::TableForSQL(const std::string& table) {
  std::string name = Stripped(table);
  std::string owner;
  std::string bare = name;
  SplitQualifiedName(bare, owner);
  if (owner.empty() && g_pApp != nullptr) {
    if (const CTableInfo* found = g_pApp->FindTable(ToQString(bare));
        found != nullptr && !found->GetOwner().empty()) {
      name = found->GetOwner() + "." + bare;
    }
  }
  return name;
}

void TSearchBuilderModel::BuildTableList(std::vector<std::string>& tables) const {
  // Works on a copy, so tables named only by a join are listed without being added to the model.
  std::vector<std::string> listed = tables_;
  for (const auto& object : joins_) {
    const auto* join = dynamic_cast<const CJoinInfo*>(object.get());
    if (join == nullptr) continue;
    AppendUnique(listed, join->table1);
    AppendUnique(listed, join->table2);
  }
  for (const std::string& table : listed) tables.push_back(QuoteTableName(TableForSQL(table)));
}

// The pages are taken in turn, so a column shown on two of them is passed to AddBuilderColumnInfo
// twice.
void TSearchBuilderModel::BuildColumnInfos(CColumnInfoArray& info) const {
  search_.AddColumnInfoRecords(info);
  records_.AddColumnInfoRecords(info);
  details_.AddColumnInfoRecords(info);
}

}  // namespace velmo
