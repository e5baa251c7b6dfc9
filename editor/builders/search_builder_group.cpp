// The Search Builder's pages as the group action keeps them: one record per column with its HTML
// options, the choices of list fields, the sort order, page formats, button titles and texts.

#include <array>
#include <cstdlib>
#include <type_traits>

#include "core/text.h"
#include "editor/builders/search_builder.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/builder_groups.h"

namespace velmo {
namespace {

// A column made from a record's names, type and key flag, with the defaults of its type; its
// value list is emptied, since the records carry the choices.
template <class Record>
std::unique_ptr<TColumnInfo> ColumnOf(const Record& record) {
  // Flags in the records count as set when greater than 0, so a key of 1 or 5 gives 1, and 0 or -1
  // gives 0. The other readers below treat their flags the same way.
  auto column =
      std::make_unique<TColumnInfo>(record.table.GetString(), record.column.GetString(),
                                    record.columnLength, record.dataType, record.key > 0 ? 1 : 0);
  // The owner is not among the constructor's arguments. It has to be set before the column is put
  // on a page, because choices and sort entries are later matched by owner, table and name.
  column->owner = record.owner.GetString();
  column->title = record.title.GetString();
  column->values.DeleteAll();
  return column;
}

// Writes back what ColumnOf reads, for whichever record type the page uses. The three names and
// the title are also what ties a record to its column on the next load.
template <class Record>
void FillNames(Record& record, const TColumnInfo& column) {
  record.column = column.name.c_str();
  record.dataType = column.data_type;
  record.table = column.table.c_str();
  record.owner = column.owner.c_str();
  SetRecordText(record.title, column.title);
  record.columnLength = column.length;
  record.key = column.key;
}

// Shared by search and details records, which use the same field names for these options. It must
// run after ColumnOf, since it overwrites the defaults the column got from its type.
template <class Record>
void ReadTextOptions(const Record& record, TColumnInfo& column) {
  column.input_kind = record.inputKind;
  column.text.multi_line = record.multiLine > 0 ? 1 : 0;
  column.text.SetSize(static_cast<int16_t>(record.textSize));
  column.text.max_length = record.maxLength;
  column.text.SetRows(static_cast<int16_t>(record.rows));
  column.text.default_text = record.defaultText.GetString();
  column.checkbox.checked_value = record.checkedValue.GetString();
  column.checkbox.checked_by_default = record.checkedByDefault > 0 ? 1 : 0;
  column.further_flag = record.furtherFlag > 0 ? 1 : 0;
}

// Mirror of ReadTextOptions. An option added to one of the two needs its line in the other, or it
// is lost when the group is saved and loaded again.
template <class Record>
void WriteTextOptions(Record& record, const TColumnInfo& column) {
  record.inputKind = column.input_kind;
  record.multiLine = column.text.multi_line;
  record.textSize = column.text.GetSize();
  record.maxLength = column.text.max_length;
  record.rows = column.text.GetRows();
  SetRecordText(record.defaultText, column.text.default_text);
  SetRecordText(record.checkedValue, column.checkbox.checked_value);
  record.checkedByDefault = column.checkbox.checked_by_default;
  record.furtherFlag = column.further_flag;
}

// Used for the list and details pages. Format codes are kept in the records as signed integers;
// the cast to unsigned restores the same 32 bits before the code is rebuilt.
template <class Record>
void ReadDisplay(const Record& record, TColumnInfo& column) {
  column.display_format = FourCC(static_cast<uint32_t>(record.displayFormat));
  column.image_path = record.imagePath.GetString();
  column.value_format = FourCC(static_cast<uint32_t>(record.valueFormat));
  column.decimals = record.decimals.GetString();
  column.multi_line_encoding = record.multiLineEncoding > 0 ? 1 : 0;
}

// Counterpart of ReadDisplay: the two format codes go out as their numeric value, the path and
// decimals as text.
template <class Record>
void WriteDisplay(Record& record, const TColumnInfo& column) {
  record.displayFormat = static_cast<int32_t>(column.display_format.Value());
  SetRecordText(record.imagePath, column.image_path);
  record.valueFormat = static_cast<int32_t>(column.value_format.Value());
  SetRecordText(record.decimals, column.decimals);
  record.multiLineEncoding = column.multi_line_encoding;
}

// Flattens a column's choices into the page's single list. Each record repeats the column's name,
// table and owner, as these are its only link back to the column; the order of the choices is
// kept.
void AppendChoices(CFieldValueInfoArray& out, const TColumnInfo& column) {
  for (const auto& object : column.values) {
    const auto* item = dynamic_cast<const CFieldValue*>(object.get());
    // The list holds general objects, so an entry that is not a CFieldValue is passed over.
    if (item == nullptr) continue;
    TFieldValueInfoRecord record;
    record.column = column.name.c_str();
    record.table = column.table.c_str();
    record.owner = column.owner.c_str();
    SetRecordText(record.name, item->name);
    SetRecordText(record.value, item->value);
    record.selected = item->selected;
    out.push_back(record);
  }
}

// "owner.table" of a record, or the table alone.
template <class Record>
std::string QualifiedName(const Record& record) {
  // With owner "dbo" and table "orders" the result is "dbo.orders"; with an empty owner it is
  // "orders", without a leading dot.
  std::string table = record.owner.GetString();
  if (!table.empty()) table += '.';
  table += record.table.GetString();
  return table;
}

// An empty caption leaves the button's present caption in place, so a group that stores no title
// does not blank a button. An index beyond the page's buttons is ignored.
void SetCaption(std::vector<THtmlButton>& buttons, size_t index, const CText& caption) {
  if (index < buttons.size() && !caption.IsEmpty()) buttons[index].caption = TextBytes(caption);
}

// A button the page does not have gives an empty text, which SetCaption skips on the next load.
CText Caption(const std::vector<THtmlButton>& buttons, size_t index) {
  return index < buttons.size() ? BytesText(buttons[index].caption) : CText();
}

}  // namespace

// Replaces the columns of all three pages with those of the group. On each page the columns go in
// first, because choices and sort entries are resolved against the columns already there.
void TSearchBuilderModel::LoadPages(TSearchGroupSpecification& group) {
  // Search page.
  search_.format.ReadRecord(*group.GetSearchPageFormat());
  CText caption;
  group.GetSearchButtonTitle(caption);
  SetCaption(search_.buttons, 0, caption);
  group.GetSearchResetButtonTitle(caption);
  SetCaption(search_.buttons, 1, caption);
  search_.ClearColumns();
  CSearchColumnInfoArray search_columns;
  group.GetSearchColumns(search_columns);
  // Column keys are not stored in the records. They are numbered 1, 2, 3 in record order and start
  // again for each page.
  int32_t key = 0;
  for (const TSearchColumnInfoRecord& record : search_columns) {
    std::unique_ptr<TColumnInfo> column = ColumnOf(record);
    column->user_enters = record.userEnters > 0 ? 1 : 0;
    column->value_source = record.valueSource;
    column->fixed_value = record.fixedValue.GetString();
    ReadTextOptions(record, *column);
    column->op = record.op;
    column->include_empty = record.includeEmpty > 0 ? 1 : 0;
    // Titles stay as the user left them, equal or not.
    search_.InsertColumn(std::move(column), ++key, false);
  }
  // Choices of all search columns arrive in one flat list, so each must find its column by name.
  // One whose column is not on the page is dropped.
  CFieldValueInfoArray choices;
  group.GetSearchFieldValues(choices);
  for (const TFieldValueInfoRecord& record : choices) {
    const std::string table = QualifiedName(record);
    if (TColumnInfo* column = search_.FindColumnByName(table, record.column.GetString())) {
      column->values.AppendObject(std::make_unique<CFieldValue>(
          record.name.GetString(), record.value.GetString(), record.selected > 0 ? 1 : 0));
    }
  }

  // Record List page.
  records_.format.ReadRecord(*group.GetListPageFormat());
  CText rows;
  group.GetMaxRows(rows);
  // The row limit is stored as text: "25" gives 25, and a text that does not start with a number
  // gives 0.
  records_.max_matches = std::atoi(rows.GetString());
  records_.show_multiple_pages = group.GetShowMultiplePages() > 0 ? 1 : 0;
  records_.ClearColumns();
  // Sort entries refer to columns by key, so they have to go together with the old columns; the
  // new columns reuse the same numbers.
  records_.sort.clear();
  CListColumnInfoArray list_columns;
  group.GetListColumns(list_columns);
  key = 0;
  for (const TListColumnInfoRecord& record : list_columns) {
    std::unique_ptr<TColumnInfo> column = ColumnOf(record);
    ReadDisplay(record, *column);
    records_.InsertColumn(std::move(column), ++key, false);
  }
  CSortColumnInfoArray sort;
  group.GetListSort(sort);
  for (const TSortColumnRecord& record : sort) {
    const std::string table = QualifiedName(record);
    int32_t found = 0;
    // An entry is taken when its column is on the page and not sorted yet. If a column appears
    // twice in the stored order, the first entry wins and the later one is skipped.
    if (records_.FindColumnByName(table, record.column.GetString(), &found) != nullptr &&
        records_.FindSortColumn(found) == nullptr) {
      // Direction 2 is kept and every other value becomes 1, so the model holds no third
      // direction.
      records_.sort.push_back({found, record.direction == 2 ? 2 : 1});
    }
  }

  // Details page.
  details_.allow_delete = group.GetAllowDelete() > 0 ? 1 : 0;
  CText table;
  group.GetDeleteTable(table);
  // The table name is kept only while deleting is allowed; otherwise it is emptied, whatever the
  // group holds. SavePages applies the same rule.
  details_.delete_table = details_.allow_delete != 0 ? TextBytes(table) : std::string();
  details_.format.ReadRecord(*group.GetDetailPageFormat());
  group.GetSaveButtonTitle(caption);
  SetCaption(details_.buttons, 0, caption);
  group.GetDetailResetButtonTitle(caption);
  SetCaption(details_.buttons, 1, caption);
  group.GetDeleteButtonTitle(caption);
  SetCaption(details_.buttons, 2, caption);
  details_.ClearColumns();
  CDetailColumnInfoArray detail_columns;
  group.GetDetailColumns(detail_columns);
  key = 0;
  for (const TDetailColumnInfoRecord& record : detail_columns) {
    std::unique_ptr<TColumnInfo> column = ColumnOf(record);
    column->allow_update = record.allowUpdate > 0 ? 1 : 0;
    ReadTextOptions(record, *column);
    ReadDisplay(record, *column);
    details_.InsertColumn(std::move(column), ++key, false);
  }
  group.GetDetailFieldValues(choices);
  // The list of columns is fetched once, after the last insertion, and searched for each choice
  // below.
  const std::vector<TColumnInfo*> details = details_.Columns();
  for (const TFieldValueInfoRecord& record : choices) {
    for (TColumnInfo* column : details) {
      // Name, table and owner are compared one by one here, and all three must be equal.
      if (column->name == record.column.GetString() && column->table == record.table.GetString() &&
          column->owner == record.owner.GetString()) {
        column->values.AppendObject(std::make_unique<CFieldValue>(
            record.name.GetString(), record.value.GetString(), record.selected > 0 ? 1 : 0));
        // A choice belongs to one column, so the search ends at the first match.
        break;
      }
    }
  }
}

// Writes the three pages in the form LoadPages reads. The nine HTML texts are not part of it; they
// go through WriteTexts and ReloadTexts.
void TSearchBuilderModel::SavePages(TSearchGroupSpecification& group) const {
  group.SetSearchPageFormat(search_.format.ToRecord());
  group.SetSearchButtonTitle(Caption(search_.buttons, 0));
  group.SetSearchResetButtonTitle(Caption(search_.buttons, 1));
  CSearchColumnInfoArray search_columns;
  CFieldValueInfoArray search_choices;
  // The order of the columns is saved as the order of the records, and the keys are not. Columns
  // with keys 2, 5 and 7 therefore come back with keys 1, 2 and 3.
  for (const TColumnInfo* column : search_.Columns()) {
    TSearchColumnInfoRecord record;
    FillNames(record, *column);
    record.userEnters = column->user_enters;
    record.valueSource = column->value_source;
    SetRecordText(record.fixedValue, column->fixed_value);
    WriteTextOptions(record, *column);
    record.op = column->op;
    record.includeEmpty = column->include_empty;
    search_columns.push_back(record);
    // All columns add to one array, which is handed over after the loop.
    AppendChoices(search_choices, *column);
  }
  group.SetSearchColumns(&search_columns);
  group.SetSearchFieldValues(&search_choices);

  group.SetListPageFormat(records_.format.ToRecord());
  group.SetMaxRows(BytesText(std::to_string(records_.max_matches)));
  group.SetShowMultiplePages(records_.show_multiple_pages);
  CListColumnInfoArray list_columns;
  for (const TColumnInfo* column : records_.Columns()) {
    TListColumnInfoRecord record;
    FillNames(record, *column);
    WriteDisplay(record, *column);
    list_columns.push_back(record);
  }
  group.SetListColumns(&list_columns);
  CSortColumnInfoArray sort;
  for (const TSortColumn& entry : records_.SortColumns()) {
    // The result is used without a test, so each sort entry must refer to a column that is still
    // on the Record List page.
    const TColumnInfo* column = records_.FindColumn(entry.key);
    TSortColumnRecord record;
    // The sort order is stored by names, since the keys can change on the next load.
    record.column = column->name.c_str();
    record.table = column->table.c_str();
    record.owner = column->owner.c_str();
    record.direction = entry.direction;
    sort.push_back(record);
  }
  group.SetListSort(&sort);

  // With deleting switched off an empty table name is stored, so a table chosen earlier does not
  // stay in the group.
  group.SetDeleteTable(
      BytesText(details_.allow_delete != 0 ? details_.delete_table : std::string()));
  group.SetAllowDelete(details_.allow_delete);
  group.SetDetailPageFormat(details_.format.ToRecord());
  group.SetSaveButtonTitle(Caption(details_.buttons, 0));
  group.SetDetailResetButtonTitle(Caption(details_.buttons, 1));
  group.SetDeleteButtonTitle(Caption(details_.buttons, 2));
  CDetailColumnInfoArray detail_columns;
  CFieldValueInfoArray detail_choices;
  for (const TColumnInfo* column : details_.Columns()) {
    TDetailColumnInfoRecord record;
    FillNames(record, *column);
    record.allowUpdate = column->allow_update;
    WriteTextOptions(record, *column);
    WriteDisplay(record, *column);
    detail_columns.push_back(record);
    AppendChoices(detail_choices, *column);
  }
  group.SetDetailColumns(&detail_columns);
  group.SetDetailFieldValues(&detail_choices);
}

namespace {

// One row of the table below: the group's getter and setter for a text, and the model's string
// that belongs to them. Text is const when the row comes from a const model.
template <typename Text>
struct GroupText {
  void (TSearchGroupSpecification::*get)(CData&) const;
  void (TSearchGroupSpecification::*set)(const CData&);
  Text* text;
};

}  // namespace

// One table serves both directions, so a text is added in one place. Self lets the const
// WriteTexts and the non-const ReloadTexts share it. The return type is deduced from the body, so
// the function must be defined before its callers.
template <typename Self>
auto TSearchBuilderModel::GroupTexts(Self& self) {
  using G = TSearchGroupSpecification;
  using Text = std::remove_reference_t<decltype((self.search_.header))>;
  // The doubled parentheses in the decltype above carry the constness of self into Text. The count
  // must match the rows: with too few rows the rest would hold null member pointers, which the
  // loops would then call through.
  return std::array<GroupText<Text>, 9>{{
      {&G::GetSearchHeaderHTML, &G::SetSearchHeaderHTML, &self.search_.header},
      {&G::GetSearchFooterHTML, &G::SetSearchFooterHTML, &self.search_.footer},
      {&G::GetSearchNoResultsHTML, &G::SetSearchNoResultsHTML, &self.search_.no_results},
      {&G::GetListHeaderHTML, &G::SetListHeaderHTML, &self.records_.header},
      {&G::GetListFooterHTML, &G::SetListFooterHTML, &self.records_.footer},
      {&G::GetDetailHeaderHTML, &G::SetDetailHeaderHTML, &self.details_.header},
      {&G::GetDetailFooterHTML, &G::SetDetailFooterHTML, &self.details_.footer},
      {&G::GetDeleteResponseHTML, &G::SetDeleteResponseHTML, &self.details_.delete_response},
      {&G::GetUpdateResponseHTML, &G::SetUpdateResponseHTML, &self.details_.update_response},
  }};
}

// Sends the model's texts to the group, overwriting what it holds; LoadFromGroup does this for a
// fresh group.
void TSearchBuilderModel::WriteTexts(TSearchGroupSpecification& group) const {
  for (const auto& entry : GroupTexts(*this)) (group.*entry.set)(BytesText(*entry.text));
}

// Takes all nine texts from the group, replacing those in the model.
void TSearchBuilderModel::ReloadTexts(const TSearchGroupSpecification& group) {
  CText text;
  for (const auto& entry : GroupTexts(*this)) {
    (group.*entry.get)(text);
    *entry.text = TextBytes(text);
  }
}

// Fills the model from a group, or gives a fresh group the model's starting texts.
void TSearchBuilderModel::LoadFromGroup(TSearchGroupSpecification& group, bool fresh) {
  // The group's data source is taken only when the model has none. If the group yields none
  // either, the definition stays empty.
  if (definition_.IsEmpty()) {
    if (std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(group)) {
      definition_.Assign(*definition);
    }
  }
  // A fresh group has no pages to read yet, so the model's pages are kept and only its texts go
  // out. In the other case the group is the source for both pages and texts.
  if (fresh) {
    WriteTexts(group);
  } else {
    LoadPages(group);
    ReloadTexts(group);
  }
  ReadGroupAction(group);
}

// Leaves the model unchanged. The pages are stored first, then the group's action.
void TSearchBuilderModel::SaveToGroup(TSearchGroupSpecification& group) const {
  SavePages(group);
  WriteGroupAction(group);
}

}  // namespace velmo
