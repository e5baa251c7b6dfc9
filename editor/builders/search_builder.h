#pragma once

// The Search Builder without its windows: the tables and joins of one data source, and three
// page models (the search form, the record list, the record detail with its update and delete
// forms) whose columns carry their HTML options. From them come the pages' HTML and the chain of
// actions that makes a small database application.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/four_cc.h"
#include "editor/builders/builder_actions.h"
#include "editor/builders/builder_options.h"
#include "editor/common/ds_pref.h"
#include "model/actions/search_records.h"

namespace velmo {

class CArchive;
class CColumnInfo;
class CJoinInfo;
class CTableDragList;
class TDeleteSpecification;
class TSearchBuilderModel;
class TSearchGroupSpecification;
class TSearchSpecification;
class TUpdateSpecification;

// Display formats of list and detail columns.
inline constexpr FourCC kShowText = "txtn"_cc;
inline constexpr FourCC kShowHtml = "html"_cc;
inline constexpr FourCC kShowImageFile = "imgf"_cc;
inline constexpr FourCC kShowImageUrl = "imgu"_cc;
inline constexpr FourCC kShowDetailLink = "ldtl"_cc;
inline constexpr FourCC kShowMailLink = "leml"_cc;
inline constexpr FourCC kShowUrlLink = "lurl"_cc;
// The operator the user chooses on the form.
inline constexpr FourCC kUserOperator = "usop"_cc;

// Input kinds of search and detail fields.
enum InputKind : int32_t {
  kInputText = 0,
  kInputPopup = 1,
  kInputList = 2,
  kInputCheckBox = 3,
  kInputRadios = 4,
};

// One column placed on a builder page, with its HTML options.
class TColumnInfo : public CObject {
 public:
  TColumnInfo() = default;
  TColumnInfo(std::string table, std::string name, int32_t length, FourCC type, int32_t key);
  explicit TColumnInfo(const CColumnInfo& column);
  TColumnInfo(const TColumnInfo& other);
  TColumnInfo& operator=(const TColumnInfo& other);

  void ApplyTypeDefaults();
  // Values of such columns are quoted in SQL.
  bool IsQuotedType() const;
  // The character types: 'lcha', 'text' and 'vcha'.
  bool IsTextType() const;
  // "owner.table", or the table alone.
  std::string GetQualifiedTable() const;
  // table + "_" + name, without the owner.
  std::string GetTableColumnName() const;

  // The reference that column tags name: "table.column" (quotes escaped for tags).
  std::string GetColumnReference() const;
  std::string GetColumnTag() const;
  std::string GetURLColumnTag() const;
  std::string GetEncodingAttribute() const;
  std::string GetFormatAttribute() const;
  // The value as a list or detail page shows it.
  std::string GetDisplayHTML() const;
  // The input element; `value` is the value expression of a detail page, empty on the form.
  void AppendInputHTML(std::string& out, const std::string& name, const std::string& value) const;
  void AppendOperatorSelect(std::string& out, const std::string& name) const;
  // The form's field of a column that the user enters; the fixed value of any other.
  void AppendSearchField(std::string& out, const std::string& name) const;

  // The criterion's value: the argument of its field, the lookup's result or the fixed value.
  std::string GetCriterionValue(const std::string& field_name,
                                const std::string& lookup_name) const;
  std::string GetOperatorValue(const std::string& field_name) const;

  std::string name;
  int32_t length = 0;
  FourCC data_type;
  std::string title;
  std::string table;
  std::string owner;
  int32_t key = 0;           // the catalog marks it as a primary key
  int32_t allow_update = 0;  // editable on the detail page, written by the updates
  FourCC display_format = kShowText;
  std::string image_path;
  FourCC value_format;  // 'ccom', 'cnco', 'ncom', 'nnco', 'date', 'time', 'stmp'; 0 for none
  std::string decimals;
  int32_t multi_line_encoding = 0;
  int32_t input_kind = kInputText;
  int32_t further_flag = 0;
  CObList values;  // CFieldValue
  CTextOptions text;
  CCheckboxValues checkbox;
  int32_t user_enters = 1;
  int32_t value_source = 0;  // 1 an SQL expression, 2 a lookup; otherwise a fixed value
  std::string fixed_value;   // or the lookup's SQL
  FourCC op = "iseq"_cc;
  int32_t include_empty = 0;
};

// One button of a generated form.
struct THtmlButton {
  enum Type : int32_t { kReset = 1, kSearch = 2, kSave = 4, kDelete = 8 };
  std::string label;
  std::string caption;
  int32_t type = kSearch;
  // "RESET", "SUBMIT" or "UNKNOWN".
  const char* GetTypeName() const;
};

// Per-column descriptors that archives of older builders carry. Nothing makes them any more; they
// are read (their field descriptors brought to the current form) and written back unchanged.
struct TDisplayElement {
  int32_t reserved = 0;
  std::string first;
  std::string descriptor;  // kind ":" part 1, CR, part 2 ...
  std::string third;
  int32_t column_key = 0;
};
struct TCriteriaElement : TDisplayElement {
  FourCC op = "iseq"_cc;
  int32_t extra1 = 0;
  int32_t extra2 = 0;
};
// The descriptor of an archive of the schema in today's form: ';' separated below schema 15,
// one CR after the first part in schema 15.
void ConvertDisplayDescriptor(std::string& descriptor, uint16_t schema);

// The archive form of a page column: names, type, title, key flag and allow update (its HTML
// options live in the group action).
void Serialize(CArchive& archive, TColumnInfo& column);

// One entry of the record list's sort order.
struct TSortColumn {
  int32_t key = 0;        // the column's key in the record list
  int32_t direction = 1;  // 1 ascending, 2 descending
};

// The part the three page models share: the page texts, the columns by key and their order,
// the buttons and the table format.
class TInfoBase {
 public:
  explicit TInfoBase(TSearchBuilderModel* owner) : owner_(owner) {}
  virtual ~TInfoBase() = default;
  TInfoBase(const TInfoBase&) = delete;
  TInfoBase& operator=(const TInfoBase&) = delete;

  // The columns in key order.
  std::vector<TColumnInfo*> Columns() const;
  // The same, each with its key.
  std::vector<std::pair<int32_t, TColumnInfo*>> KeyedColumns() const;
  size_t ColumnCount() const { return columns_.size(); }
  bool HasColumns() const { return !columns_.empty(); }
  TColumnInfo* FindColumn(int32_t key) const;
  TColumnInfo* FindColumnByName(const std::string& qualified_table, const std::string& name,
                                int32_t* key = nullptr) const;
  bool ContainsCatalogColumn(const CColumnInfo& column) const;
  // Stores the column under the key; a title that a column of another table has already gets a
  // number, unless the titles are kept as loaded.
  void InsertColumn(std::unique_ptr<TColumnInfo> column, int32_t key, bool unique_title = true);
  // Appends a column under a new key (the next one of this page); its key.
  int32_t AddColumn(std::unique_ptr<TColumnInfo> column);
  virtual bool RemoveColumn(int32_t key);
  std::vector<int32_t>& KeyOrder() { return order_; }
  const std::vector<int32_t>& KeyOrder() const { return order_; }

  int IsCatalogKeyColumn(const TColumnInfo& column) const;
  int FindKeyColumnPosition(const TColumnInfo& column) const;
  bool HasUpdatableColumns() const;
  void CollectUpdateTables(std::vector<std::string>& tables) const;
  void CollectTables(std::vector<std::string>& tables) const;

  void AppendButtonsHTML(std::string& out, int32_t mask) const;
  void AppendDetailLink(const std::vector<std::unique_ptr<TColumnInfo>>& keys, std::string& out,
                        const std::string& function) const;
  void AppendDeleteFormFields(const std::vector<std::unique_ptr<TColumnInfo>>& keys,
                              std::string& out) const;
  // Empties the page of its columns.
  void ClearColumns();

  // The page's archive form; loading replaces the columns, buttons and texts.
  virtual void Serialize(CArchive& archive);

  // Labels of one page, unique: "Title", "Title 1", ...; empty titles stay empty.
  static std::string UniqueLabel(const std::string& title, std::vector<std::string>& labels);

  void AddColumnInfoRecords(CColumnInfoArray& info) const;
  static void AddColumnInfoRecord(CColumnInfoArray& info, const TColumnInfo& column);
  // The key columns of every table not on the page as keys, then the page's columns, each once.
  void BuildSelectColumns(CSearchColumnArray& select) const;

  std::string header;
  std::string footer;
  std::string no_results;
  std::vector<THtmlButton> buttons;
  CPageFormat format;

 protected:
  void Changed() const;
  TSearchBuilderModel* owner_;
  std::map<int32_t, std::unique_ptr<TColumnInfo>> columns_;
  std::vector<int32_t> order_;
};

// The search form.
class TSearchInfo : public TInfoBase {
 public:
  explicit TSearchInfo(TSearchBuilderModel* owner);

  bool HasUserEnteredColumns() const;
  // The field name of every column in key order (also of those the user does not enter).
  std::map<int32_t, std::string> FieldNames() const;
  std::string BuildSearchFormHTML(bool show_multiple_pages, bool has_record_list) const;
  // The criteria: every column gets one, read from its field, lookup or fixed value.
  void BuildSearchCriteria(CCriteriaArray& criteria,
                           const std::map<int32_t, std::string>& lookups) const;
  void Serialize(CArchive& archive) override;

  std::map<int32_t, TCriteriaElement> criteria_elements;  // by dictionary key
};

// The record list.
class TRecordsInfo : public TInfoBase {
 public:
  explicit TRecordsInfo(TSearchBuilderModel* owner);

  bool RemoveColumn(int32_t key) override;
  // The sort entry of the column; null when the column is not sorted by.
  TSortColumn* FindSortColumn(int32_t key);
  void SetSort(int32_t key, int32_t direction);
  void RemoveSort(int32_t key);
  // Sort entries in sort order whose column is on the page.
  std::vector<TSortColumn> SortColumns() const;
  void BuildOrderBy(COrderInfoArray& order) const;
  std::string BuildListHTML() const;
  void Serialize(CArchive& archive) override;

  int32_t first_setting = 1;
  int32_t second_setting = 1;
  int32_t max_matches = 100;  // 0: no limit; negative counts as 1
  int32_t show_multiple_pages = 0;
  std::vector<TSortColumn> sort;  // in sort order
};

// The record detail with its update and delete forms.
class TDetailsInfo : public TInfoBase {
 public:
  explicit TDetailsInfo(TSearchBuilderModel* owner);

  // Removing the last column also stops deleting; removing the delete table's last column moves
  // the choice to the first table left.
  bool RemoveColumn(int32_t key) override;
  const std::string& GetDeleteTable() const { return delete_table; }
  // The input name of every updatable column.
  std::map<int32_t, std::string> FieldNames() const;
  std::string BuildDetailHTML() const;
  void BuildKeyCriteria(CCriteriaArray& criteria) const;
  void BuildUpdateCriteria(const std::string& table, CCriteriaArray& criteria,
                           CColumnInfoArray& info) const;
  void BuildUpdateValues(const std::string& table, CValueArray& values,
                         CColumnInfoArray& info) const;
  void BuildDeleteCriteria(CCriteriaArray& criteria, CColumnInfoArray& info) const;
  void Serialize(CArchive& archive) override;

  std::map<int32_t, TDisplayElement> input_fields;  // by dictionary key

  int32_t allow_delete = 0;
  std::string delete_table;
  std::string delete_response;
  std::string update_response;
};

// What the join prompt answered for a dropped table.
enum class JoinAnswer { kCancel, kLater, kDefine };
// Shows the join prompt for a table; with kDefine the join is defined (its dialog may still be
// cancelled, which answers kCancel).
using JoinPrompt = std::function<JoinAnswer(const std::string& table, CJoinInfo& join)>;

// Why Build Actions stops.
enum class SearchBuildProblem {
  kNone,
  kTablesNotJoined,  // the join check showed its message
  kNoColumns,        // "... at least one Record List or Detail column."
  kNoPrimaryKey,     // a table without primary key; `problem_table` names it
  kLinksDeclined,    // the user kept detail links without a detail page
};

class TSearchBuilderModel {
 public:
  TSearchBuilderModel();
  TSearchBuilderModel(const TSearchBuilderModel&) = delete;
  TSearchBuilderModel& operator=(const TSearchBuilderModel&) = delete;

  CDSPref& Definition() { return definition_; }
  TSearchInfo& Search() { return search_; }
  TRecordsInfo& Records() { return records_; }
  TDetailsInfo& Details() { return details_; }
  const TSearchInfo& Search() const { return search_; }
  const TRecordsInfo& Records() const { return records_; }
  const TDetailsInfo& Details() const { return details_; }
  CObList& Joins() { return joins_; }
  const CObList& Joins() const { return joins_; }
  std::vector<std::string>& Tables() { return tables_; }
  const std::vector<std::string>& Tables() const { return tables_; }

  // The group action's pages: on a builder's first opening its texts go into the action; on
  // every later one the pages, joins and tables come from it. Every page is read and stored
  // whether or not its window was ever shown.
  void LoadFromGroup(TSearchGroupSpecification& group, bool fresh);
  void SaveToGroup(TSearchGroupSpecification& group) const;
  void LoadPages(TSearchGroupSpecification& group);
  void SavePages(TSearchGroupSpecification& group) const;
  // The pages' HTML texts, which their HTML windows edit in the action.
  void WriteTexts(TSearchGroupSpecification& group) const;
  void ReloadTexts(const TSearchGroupSpecification& group);

  // Primary-key columns of the listed tables, in table and catalog order; of one table.
  std::vector<std::unique_ptr<TColumnInfo>> GetKeyColumns() const;
  std::vector<std::unique_ptr<TColumnInfo>> GetTableKeyColumns(const std::string& table) const;
  // The first listed table without primary key; empty when every table has one.
  std::string FindTableWithoutKey() const;
  bool HasJoins() const { return !joins_.IsEmpty(); }
  bool AreTablesJoined() const;
  void AddJoinTables();
  void CollectModelTables(std::vector<std::string>& tables) const;
  bool IsTableJoined(const std::string& table) const;
  void PruneTables();
  bool ResetIfEmpty();
  // Takes the tables of a drop: a new table joins the list through the join prompt; a refused
  // table leaves the drop. True when the drop still holds a table.
  bool AcceptTables(CTableDragList& drop, const JoinPrompt& prompt);

  // The joins and tables of the group action, and back.
  void ReadGroupAction(TSearchGroupSpecification& group);
  void WriteGroupAction(TSearchGroupSpecification& group) const;

  // The records of the generated actions.
  void BuildJoinRecords(CJoinCriteriaArray& joins) const;
  void BuildTableList(std::vector<std::string>& tables) const;
  void BuildColumnInfos(CColumnInfoArray& info) const;
  // A table for SQL, given its owner from the catalog when it has none.
  static std::string TableForSQL(const std::string& table);

  // A Search of that name over the builder's tables and joins; the pages add the rest.
  std::unique_ptr<TSearchSpecification> NewJoinedSearch(const std::string& name) const;
  std::unique_ptr<TSearchSpecification> BuildRecordListSearch(const std::string& name) const;
  std::unique_ptr<TSearchSpecification> BuildRecordDetailSearch(const std::string& name) const;
  std::unique_ptr<TUpdateSpecification> BuildUpdateAction(const std::string& table,
                                                          const std::string& name) const;
  std::unique_ptr<TDeleteSpecification> BuildDeleteAction(const std::string& name) const;

  // The checks of Build Actions before anything is changed; `remove_links` answers the question
  // about detail links without a detail page. Messages are shown by the caller.
  SearchBuildProblem CheckBuild(const std::function<bool()>& remove_links,
                                std::string* problem_table = nullptr);
  // Build Actions after the checks and once the group was emptied: the chain.
  TBuiltActions BuildActions(const std::function<bool(const std::string&)>& taken_in_file);
  // The whole command without windows: the pages' texts re-read, the checks with their
  // messages, what the checks changed stored into the group, then the chain; false when it
  // stopped. `clear_group` empties the builder's group (false: the user keeps edited actions).
  bool RunBuildActions(TSearchGroupSpecification* group,
                       const std::function<bool(const std::string&)>& taken_in_file,
                       const std::function<bool()>& clear_group, TBuiltActions& out);

  // The document's archive: schema, definition, the three pages, joins and tables. Reading fails
  // (false) on an archive that it cannot use; the model may then be partly read.
  void Serialize(CArchive& archive);
  bool Load(std::string bytes);
  std::string Save();
  // The reserved text that the archive carries.
  std::string reserved_text;

  // Build Actions' last step: the URL dialog for the file of the document's title.
  void ShowURL(const std::string& title) const;

  // The lookup actions of the last build, by search-column key.
  const std::map<int32_t, std::string>& LookupNames() const { return lookups_; }

  // Told of every change of the model, for the windows.
  std::function<void()> on_changed;
  void Changed() const {
    if (on_changed) on_changed();
  }

 private:
  // The group's nine page texts, each with its accessors and the page string that holds it.
  template <typename Self>
  static auto GroupTexts(Self& self);

  CDSPref definition_;
  TSearchInfo search_;
  TRecordsInfo records_;
  TDetailsInfo details_;
  CObList joins_;  // CJoinInfo
  std::vector<std::string> tables_;
  std::map<int32_t, std::string> lookups_;
};

}  // namespace velmo
