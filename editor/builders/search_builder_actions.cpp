// The actions that the Search Builder makes: the record list and record detail searches, an
// update per updated table and the delete, and the chain of conditions around them.

#include <QString>
#include <algorithm>

#include "core/text.h"
#include "editor/builders/builder_url.h"
#include "editor/builders/record_form.h"
#include "editor/builders/search_builder.h"
#include "editor/common/column_rows.h"
#include "editor/common/editor_helpers.h"
#include "editor/framework/user_interface.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

constexpr const char* kNoColumnsMessage =
    "There is not enough information to build actions.\nYou must specify at least one Record "
    "List or Detail column.\n";
constexpr const char* kRemoveLinksQuestion =
    "Some of your Record List columns specify link to a detail record, but you have not supplied "
    "any Detail columns. Do you want to remove the links now?";

// Shared by the search, key, update and delete criteria, so all of them quote names and fill in
// owners the same way. An empty conjunction becomes "none" and an empty operator becomes "iseq",
// so a caller may leave either blank. The owner is added before the table name is quoted, because
// TableForSQL works on the plain name.
TCriteriaRecord FillCriteriaRecord(const TColumnInfo& column, const std::string& value,
                                   const std::string& conjunction, bool include_empty,
                                   const std::string& op) {
  TCriteriaRecord record;
  record.conjunction = (conjunction.empty() ? std::string("none") : conjunction).c_str();
  record.op = (op.empty() ? std::string("iseq") : op).c_str();
  record.column = QuoteColumnName(column.name).c_str();
  record.table =
      QuoteTableName(TSearchBuilderModel::TableForSQL(column.GetQualifiedTable())).c_str();
  SetRecordText(record.value, value);
  record.includeEmpty = include_empty ? "true" : "false";
  record.quote = column.IsQuotedType() ? "true" : "false";
  return record;
}

// Makes the argument tag that carries one key value between pages, for example "<@ARG
// orders_uid2>" for table "orders" and number 2, provided MakeFieldName leaves that name as it is.
// The table name and the number must both equal those of the page that sends the argument, so a
// change of numbering has to be made on both sides.
std::string UidArgument(const TColumnInfo& key, int number) {
  std::string table = key.GetQualifiedTable();
  MakeFieldName(table);
  return "<@ARG " + table + "_uid" + std::to_string(number) + ">";
}

}  // namespace

void TSearchInfo::BuildSearchCriteria(CCriteriaArray& criteria,
                                      const std::map<int32_t, std::string>& lookups) const {
  // FieldNames has an entry for every column, including those the user does not enter, so the at()
  // below finds each key.
  const std::map<int32_t, std::string> names = FieldNames();
  // Only the first criterion gets "none"; three columns give "none", "and ", "and ". The count
  // goes by position and not by key, since keys may start anywhere and have gaps.
  size_t position = 0;
  for (const auto& [key, column] : KeyedColumns()) {
    const std::string& field = names.at(key);
    // A column without a lookup action passes an empty lookup name. The map is filled by
    // BuildActions, so the lookups have to be made before the criteria are.
    const auto lookup = lookups.find(key);
    TCriteriaRecord record = FillCriteriaRecord(
        *column,
        column->GetCriterionValue(field, lookup == lookups.end() ? std::string() : lookup->second),
        position++ == 0 ? "none" : "and ", column->include_empty != 0,
        column->GetOperatorValue(field));
    // An SQL expression is the author's SQL, never a literal.
    if (column->user_enters == 0 && column->value_source == 1) record.quote = "false";
    criteria.push_back(record);
  }
}

void TInfoBase::BuildSelectColumns(CSearchColumnArray& select) const {
  // Holds the quoted names with the owner already filled in. "orders" and "dbo.orders" therefore
  // count as the same table when the catalog gives "dbo" as the owner, and letter case makes no
  // difference.
  std::vector<std::pair<std::string, std::string>> chosen;
  const auto add = [&](const TColumnInfo& column) {
    const std::string table =
        QuoteTableName(TSearchBuilderModel::TableForSQL(column.GetQualifiedTable()));
    const std::string name = QuoteColumnName(column.name);
    // A column shown twice is selected once, so that both cells find it.
    for (const auto& [t, n] : chosen) {
      if (SameNoCase(t, table) && SameNoCase(n, name)) return;
    }
    chosen.emplace_back(table, name);
    TSearchColumnRecord record;
    record.column = name.c_str();
    record.table = table.c_str();
    select.push_back(record);
  };
  // Keys come before the page's own columns and are selected even when the page does not show
  // them. Position 0 means that the key is not on the page as a key; one that is there gets added
  // by the loop over Columns() instead.
  if (owner_ != nullptr) {
    for (const auto& key : owner_->GetKeyColumns()) {
      if (FindKeyColumnPosition(*key) == 0) add(*key);
    }
  }
  for (const TColumnInfo* column : Columns()) add(*column);
}

void TRecordsInfo::BuildOrderBy(COrderInfoArray& order) const {
  for (const TSortColumn& entry : SortColumns()) {
    // Needs no null check: SortColumns leaves out entries whose column is no longer on the page.
    const TColumnInfo* column = FindColumn(entry.key);
    TOrderInfoRecord record;
    record.column = QuoteColumnName(column->name).c_str();
    record.table =
        QuoteTableName(TSearchBuilderModel::TableForSQL(column->GetQualifiedTable())).c_str();
    // Any direction other than 1 sorts descending.
    record.ascending = entry.direction == 1 ? "true" : "false";
    order.push_back(record);
  }
}

// Finds the one record that a detail link names, by requiring every key column of every listed
// table. The numbers run on across tables: with one key each in two tables, the first is read from
// "_uid1" and the second from "_uid2".
void TDetailsInfo::BuildKeyCriteria(CCriteriaArray& criteria) const {
  if (owner_ == nullptr) return;
  int i = 0;
  for (const auto& key : owner_->GetKeyColumns()) {
    ++i;
    criteria.push_back(
        FillCriteriaRecord(*key, UidArgument(*key, i), i == 1 ? "none" : "and ", false, "iseq"));
  }
}

void TDetailsInfo::BuildUpdateCriteria(const std::string& table, CCriteriaArray& criteria,
                                       CColumnInfoArray& info) const {
  if (owner_ == nullptr) return;
  int i = 0;
  for (const auto& key : owner_->GetKeyColumns()) {
    // Counted before the table filter, so a key keeps the number it has in BuildKeyCriteria. If
    // the first table has one key, the second table's key is still number 2; counting only the
    // matching keys would read another argument.
    ++i;
    if (!SameNoCase(key->GetQualifiedTable(), table)) continue;
    criteria.push_back(
        FillCriteriaRecord(*key, UidArgument(*key, i), i == 1 ? "none" : "and ", true, "iseq"));
    AddColumnInfoRecord(info, *key);
  }
}

void TDetailsInfo::BuildUpdateValues(const std::string& table, CValueArray& values,
                                     CColumnInfoArray& info) const {
  // Holds names for updatable columns only. The allow_update test in the loop must therefore come
  // before names.at(key), which throws for a key that is absent.
  const std::map<int32_t, std::string> names = FieldNames();
  for (const auto& [key, column] : KeyedColumns()) {
    if (column->allow_update == 0 || !SameNoCase(column->GetQualifiedTable(), table)) {
      continue;
    }
    TValueRecord record;
    record.column = QuoteColumnName(column->name).c_str();
    // The new value is what the detail form posts under the column's field name, so this and the
    // form's inputs must both take their names from FieldNames.
    record.value = ("<@ARG " + names.at(key) + ">").c_str();
    record.nullFlag = "false";
    record.reserved = "true";
    record.quote = column->IsQuotedType() ? "true" : "false";
    values.push_back(record);
    AddColumnInfoRecord(info, *column);
  }
}

void TDetailsInfo::BuildDeleteCriteria(CCriteriaArray& criteria, CColumnInfoArray& info) const {
  if (owner_ == nullptr) return;
  int i = 0;
  // Numbered within the delete table's own keys, named as the delete form names them.
  for (const auto& key : owner_->GetTableKeyColumns(delete_table)) {
    ++i;
    criteria.push_back(
        FillCriteriaRecord(*key, UidArgument(*key, i), i == 1 ? "none" : "and ", true, "iseq"));
    AddColumnInfoRecord(info, *key);
  }
}

// --- The actions ---------------------------------------------------------------------------------

std::unique_ptr<TSearchSpecification> TSearchBuilderModel::NewJoinedSearch(
    const std::string& name) const {
  // Both searches start from the same joins and tables, so the record list and the detail see the
  // same set of rows before their criteria are applied.
  auto search = std::make_unique<TSearchSpecification>();
  search->SetName(BytesText(name));
  CJoinCriteriaArray joins;
  BuildJoinRecords(joins);
  search->SetJoins(&joins);
  std::vector<std::string> table_names;
  BuildTableList(table_names);
  std::vector<CText> tables;
  tables.reserve(table_names.size());
  for (const std::string& table : table_names) tables.push_back(BytesText(table));
  search->SetTables(&tables);
  return search;
}

std::unique_ptr<TSearchSpecification> TSearchBuilderModel::BuildRecordListSearch(
    const std::string& name) const {
  if (!records_.HasColumns()) return nullptr;
  std::unique_ptr<TSearchSpecification> search = NewJoinedSearch(name);
  CCriteriaArray criteria;
  // Uses the lookup names of the current build. BuildActions has to make the lookup actions first,
  // or the criteria would have no lookup result to refer to.
  search_.BuildSearchCriteria(criteria, lookups_);
  search->SetCriteria(&criteria);
  CSearchColumnArray select;
  records_.BuildSelectColumns(select);
  search->SetSelectColumns(&select);
  COrderInfoArray order;
  records_.BuildOrderBy(order);
  search->SetOrderBy(&order);
  // A negative limit becomes 1, and 0 leaves the text empty, which stands for no limit: -5 gives
  // "1", 0 gives "" and 100 gives "100". Paging is set up only inside the positive case, because
  // without a limit there is no page size to step by.
  int32_t most = records_.max_matches < 0 ? 1 : records_.max_matches;
  CText max_text;
  if (most > 0) {
    max_text = std::to_string(most).c_str();
    if (records_.show_multiple_pages != 0) {
      const CText start("<@ARG _start>");
      search->SetStartRow(&start);
      search->SetCountTotalRows(1);
    }
  }
  search->SetMaxMatches(&max_text);
  const CText no_results = BytesText(search_.no_results);
  search->SetNoResultsHTML(&no_results);
  CColumnInfoArray info;
  BuildColumnInfos(info);
  search->SetColumnInfo(&info);
  const CText html = BytesText(records_.BuildListHTML());
  search->SetResultsHTML(&html);
  return search;
}

std::unique_ptr<TSearchSpecification> TSearchBuilderModel::BuildRecordDetailSearch(
    const std::string& name) const {
  if (!details_.HasColumns()) return nullptr;
  std::unique_ptr<TSearchSpecification> search = NewJoinedSearch(name);
  CCriteriaArray criteria;
  // With a record list, the detail is reached through a link that carries the keys. Without one,
  // the search form leads straight here, so its criteria are used. With neither, the criteria stay
  // empty and the limit of 1 below still keeps the result to a single record.
  if (records_.HasColumns()) {
    details_.BuildKeyCriteria(criteria);
  } else if (search_.HasColumns()) {
    search_.BuildSearchCriteria(criteria, lookups_);
  }
  search->SetCriteria(&criteria);
  CSearchColumnArray select;
  details_.BuildSelectColumns(select);
  search->SetSelectColumns(&select);
  CColumnInfoArray info;
  BuildColumnInfos(info);
  search->SetColumnInfo(&info);
  const CText one("1");
  search->SetMaxMatches(&one);
  const CText html = BytesText(details_.BuildDetailHTML());
  search->SetResultsHTML(&html);
  return search;
}

std::unique_ptr<TUpdateSpecification> TSearchBuilderModel::BuildUpdateAction(
    const std::string& table, const std::string& name) const {
  auto update = std::make_unique<TUpdateSpecification>();
  const std::vector<CText> tables{BytesText(QuoteTableName(TableForSQL(table)))};
  update->SetTables(&tables);
  CCriteriaArray criteria;
  // Both calls below add to this one array, the key columns first and then the updated columns, so
  // that the action describes every column it uses.
  CColumnInfoArray info;
  details_.BuildUpdateCriteria(table, criteria, info);
  CValueArray values;
  details_.BuildUpdateValues(table, values, info);
  update->SetCriteria(&criteria);
  update->SetValues(&values);
  update->SetColumnInfo(&info);
  update->SetCommit(1);
  update->SetName(BytesText(name));
  return update;
}

std::unique_ptr<TDeleteSpecification> TSearchBuilderModel::BuildDeleteAction(
    const std::string& name) const {
  // Null means that there is nothing to delete with; BuildActions then leaves out the whole delete
  // branch, its response included.
  if (details_.allow_delete == 0 || details_.delete_table.empty()) return nullptr;
  auto remove = std::make_unique<TDeleteSpecification>();
  const std::vector<CText> tables{BytesText(QuoteTableName(TableForSQL(details_.delete_table)))};
  remove->SetTables(&tables);
  remove->SetName(BytesText(name));
  CCriteriaArray criteria;
  CColumnInfoArray info;
  details_.BuildDeleteCriteria(criteria, info);
  // A delete without its key would empty the table.
  if (criteria.empty()) return nullptr;
  remove->SetCriteria(&criteria);
  remove->SetColumnInfo(&info);
  remove->SetCommit(1);
  return remove;
}

// --- Build Actions -------------------------------------------------------------------------------

SearchBuildProblem TSearchBuilderModel::CheckBuild(const std::function<bool()>& remove_links,
                                                   std::string* problem_table) {
  // The checks that can only refuse come first, and the model is changed only after them, so a
  // refusal here leaves the columns as they were.
  if (!AreTablesJoined()) return SearchBuildProblem::kTablesNotJoined;
  if (!records_.HasColumns() && !details_.HasColumns()) return SearchBuildProblem::kNoColumns;
  // Every listed table, and every table that an update or the delete changes, needs its key:
  // without one they would change every row.
  std::vector<std::string> tables = tables_;
  details_.CollectUpdateTables(tables);
  if (details_.allow_delete != 0 && !details_.delete_table.empty()) {
    tables.push_back(details_.delete_table);
  }
  for (const std::string& table : tables) {
    if (GetTableKeyColumns(table).empty()) {
      if (problem_table != nullptr) *problem_table = table;
      return SearchBuildProblem::kNoPrimaryKey;
    }
  }
  // These pointers refer to the page's own columns, so setting a format through them changes the
  // model itself.
  const std::vector<TColumnInfo*> list = records_.Columns();
  const bool links = std::any_of(list.begin(), list.end(), [](const TColumnInfo* column) {
    return column->display_format == kShowDetailLink;
  });
  if (links && !details_.HasColumns()) {
    // A missing callback counts as a refusal, so links are never removed without a yes.
    if (!remove_links || !remove_links()) return SearchBuildProblem::kLinksDeclined;
    for (TColumnInfo* column : list) {
      if (column->display_format == kShowDetailLink) column->display_format = kShowText;
    }
    Changed();
  } else if (!links && details_.HasColumns() && !list.empty()) {
    // Without any link the detail page could not be reached from the list. The first column in key
    // order becomes the link, which need not be the first one in display order.
    list.front()->display_format = kShowDetailLink;
    Changed();
  }
  return SearchBuildProblem::kNone;
}

TBuiltActions TSearchBuilderModel::BuildActions(
    const std::function<bool(const std::string&)>& taken_in_file) {
  CBuildRun run(taken_in_file, definition_);
  // Names left from an earlier build would otherwise end up in the new criteria.
  lookups_.clear();
  const bool list = records_.HasColumns();
  const bool detail = details_.HasColumns();
  const std::string form = search_.BuildSearchFormHTML(records_.show_multiple_pages != 0, list);
  const bool has_form = !form.empty();
  // True until a branch has been added. The chain's first condition must be an "If" and the later
  // ones an "ElseIf": without a form the list gets "IfList", with one it gets "ElseIfList".
  bool first = true;

  if (has_form) {
    const std::string if_form = run.Name("IfForm");
    // Conditions are added with an empty parent and the actions of a branch with the condition's
    // name as parent, which is what ties them to that branch.
    run.Add(MakeFunctionCondition(true, if_form, "form"), {});
    run.Add(MakeResultsAction(run.Name("Form"), form), if_form);
    first = false;
  }

  // The lookups of the search criteria go where those criteria are read: the record list, or
  // the detail when the form posts to it.
  const auto add_lookups = [&](const std::string& parent) {
    const bool joined = HasJoins();
    std::vector<std::string> made;
    for (const auto& [key, column] : search_.KeyedColumns()) {
      // Only a fixed value taken from a lookup needs an action; a column that the user enters is
      // skipped even if a lookup is still set on it.
      if (column->user_enters != 0 || column->value_source != 2) continue;
      // With joined tables two columns may share a name, so the table is put in front: "orders_id"
      // and "customers_id" instead of "id" twice.
      const std::string base = joined ? column->GetTableColumnName() : column->name;
      // Stores the name that the run hands back, not the base name, because the criteria must
      // refer to the action as it is really called.
      lookups_[key] = run.Name(MakeLookupName(base, made));
      run.Add(MakeLookupAction(lookups_[key], column->fixed_value), parent, true);
    }
  };

  if (list) {
    const std::string condition = run.Name(first ? "IfList" : "ElseIfList");
    run.Add(MakeFunctionCondition(first, condition, "list"), {});
    first = false;
    // Must precede BuildRecordListSearch, which reads lookups_ while it builds its criteria.
    add_lookups(condition);
    run.Add(BuildRecordListSearch(run.Name("RecordList")), condition, true);
  }
  if (detail) {
    const std::string condition = run.Name(first ? "IfDetail" : "ElseIfDetail");
    run.Add(MakeFunctionCondition(first, condition, "detail"), {});
    first = false;
    // Mirrors the choice in BuildRecordDetailSearch: the detail reads the search criteria only
    // when there is no list. The lookups are thus made for one branch at most.
    if (!list && search_.HasColumns()) add_lookups(condition);
    run.Add(BuildRecordDetailSearch(run.Name("RecordDetail")), condition, true);
  }
  if (detail && details_.HasUpdatableColumns()) {
    const std::string condition = run.Name("ElseIfUpdate");
    run.Add(MakeFunctionCondition(false, condition, "update"), {});
    std::vector<std::string> tables;
    details_.CollectUpdateTables(tables);
    int i = 0;
    for (const std::string& table : tables) {
      // Counts before the test for an empty name, so the number follows the table's place in the
      // list: with an empty first entry the second table still gets "Update2".
      ++i;
      if (table.empty()) continue;
      run.Add(BuildUpdateAction(table, run.Name("Update" + std::to_string(i))), condition, true);
    }
    // Follows the updates so that the response comes after them in the branch; one response serves
    // all updated tables.
    run.Add(MakeResultsAction(run.Name("UpdateResponse"), details_.update_response), condition);
  }
  if (detail && details_.allow_delete != 0) {
    // No delete branch answers "deleted" without deleting.
    if (std::unique_ptr<TDeleteSpecification> remove = BuildDeleteAction("Delete")) {
      const std::string condition = run.Name("ElseIfDelete");
      run.Add(MakeFunctionCondition(false, condition, "delete"), {});
      const std::string name = run.Name("Delete");
      remove->SetName(BytesText(name));
      run.Add(std::move(remove), condition, true);
      run.Add(MakeResultsAction(run.Name("DeleteResponse"), details_.delete_response), condition);
    }
  }
  run.AddChainEnd();
  return run.Take();
}

bool TSearchBuilderModel::RunBuildActions(
    TSearchGroupSpecification* group, const std::function<bool(const std::string&)>& taken_in_file,
    const std::function<bool()>& clear_group, TBuiltActions& out) {
  // Comes first because BuildActions takes the page texts, such as the update and delete
  // responses, from the model, while their latest edits are in the group.
  if (group != nullptr) ReloadTexts(*group);
  std::string table;
  const auto ask = [] {
    return ShowMessage(kRemoveLinksQuestion, MessageButtons::kYesNo, MessageIcon::kInformation) ==
           Answer::kYes;
  };
  switch (CheckBuild(ask, &table)) {
    case SearchBuildProblem::kNone:
      break;
    case SearchBuildProblem::kNoColumns:
      ShowMessage(kNoColumnsMessage, MessageButtons::kOk, MessageIcon::kInformation);
      return false;
    case SearchBuildProblem::kNoPrimaryKey:
      ShowMessage(
          ToQString("Can't build actions because the table \"" + table + "\" has no primary keys."),
          MessageButtons::kOk, MessageIcon::kError);
      return false;
    // No message here: the join check has shown its own, and declined links are the user's own
    // answer.
    case SearchBuildProblem::kTablesNotJoined:
    case SearchBuildProblem::kLinksDeclined:
      return false;
  }
  // The links that the checks changed are the builder's settings too.
  if (group != nullptr) SavePages(*group);
  // Asked only after the pages are stored, so a refusal keeps the changed links but builds nothing
  // and leaves `out` untouched. Without a callback the step is skipped.
  if (clear_group && !clear_group()) return false;
  out = BuildActions(taken_in_file);
  return true;
}

}  // namespace velmo

namespace velmo {

void TSearchBuilderModel::ShowURL(const std::string& title) const {
  ShowBuilderURL(MakeBuilderFileName(title),
                 search_.HasColumns() ? "?function=form" : "?function=search");
}

}  // namespace velmo
