/*
 * Holds what the new-record form consists of and converts it to and from the records of the group
 * action. A column made from the catalog receives defaults for its type, and ValueExpression later
 * turns its settings into the text that stands for its value. ReadGroupAction and WriteGroupAction
 * carry the columns, their choice values, the button titles and the page format, while
 * ReadGroupHTML and WriteGroupHTML carry the three page texts separately. Choice values are stored
 * in one flat list and find their column again by name.
 */
#include "editor/builders/record_form.h"

#include <utility>

#include "core/text.h"
#include "editor/actions/operator_codes.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "model/actions/builder_groups.h"

namespace velmo {
namespace {

// A page format equal to a default-constructed record counts as not set, and ReadGroupAction then
// keeps the format the form already has.
bool IsEmptyRecord(const TPageFormatRecord& record) { return record == TPageFormatRecord(); }

}  // namespace

// The texts stand in the order of the field type constants, since the number is used as the index.
// A number outside the table gives an empty string and never null.
const char* FieldTypeText(int16_t type) {
  static constexpr const char* kTexts[] = {"Text", "Drop-down List", "List Box", "Check Box",
                                           "Radio Buttons"};
  return type >= 0 && type < 5 ? kTexts[type] : "";
}

// Ordered by the value source constants in the same way; a new source needs its text at the
// matching place and a larger bound in the test below.
const char* ValueSourceText(int16_t source) {
  static constexpr const char* kTexts[] = {
      "Value Entered",     "SQL Expression", "SQL Statement",  "Current TimeStamp",
      "Current Date",      "Current Time",   "Client Name",    "Client Domain",
      "Client IP Address", "Client Browser", "Server Address", "Server Port",
      "Referer Page URL",  "Method"};
  return source >= 0 && source < 14 ? kTexts[source] : "";
}

std::string ValueSourceTag(int16_t source) {
  static constexpr const char* kTags[] = {"CURRENTTIMESTAMP",
                                          "CURRENTDATE",
                                          "CURRENTTIME",
                                          "CGIPARAM USERNAME",
                                          "CGIPARAM CLIENT_ADDRESS",
                                          "CGIPARAM CLIENT_IP",
                                          "CGIPARAM USER_AGENT",
                                          "CGIPARAM SERVER_NAME",
                                          "CGIPARAM SERVER_PORT",
                                          "CGIPARAM REFERER",
                                          "CGIPARAM METHOD"};
  // Typed sources have no tag of their own and give an empty string, as does a number past the
  // last source; the test also keeps the index inside the table.
  if (source < kValueTimeStamp || source > kValueMethod) return {};
  // The table starts at the time stamp source, so its index is shifted by that constant. Current
  // Date comes one after it and gives index 1, CURRENTDATE.
  std::string tag = kTags[source - kValueTimeStamp];
  MakeMetaTag(tag);
  return tag;
}

// The fallback is used both when there is no application object and when the application does not
// have the snippet.
std::string GetBuilderSnippet(int id, const std::string& fallback) {
  std::string text;
  if (g_pApp != nullptr && g_pApp->GetBuilderSnippet(id, text)) return text;
  return fallback;
}

// --- Columns ------------------------------------------------------------------------------------

CNRFormColumnInfo::CNRFormColumnInfo(const CNRFormColumnInfo& other)
    : CColumnBaseInfo(other),
      size_(other.size_),
      user_enters_(other.user_enters_),
      required_(other.required_),
      value_source_(other.value_source_),
      value_(other.value_),
      field_type_(other.field_type_),
      text_(other.text_),
      title_(other.title_),
      checkbox_(other.checkbox_) {
  // The value list owns its entries, so it is copied in a step of its own and not with the plain
  // members above.
  CopyValueList(other.values_, values_);
}

// The order matters: the type, name and size must be set before ApplyTypeDefaults reads them, and
// a catalog title assigned after it would overwrite the title chosen there. A column that does not
// allow nulls starts out as required.
CNRFormColumnInfo::CNRFormColumnInfo(const CColumnInfo& column) {
  SetFromColumn(&column);
  size_ = column.GetLength();
  title_ = column.GetTitle();
  ApplyTypeDefaults();
  required_ = column.NullsAllowed() == 0 ? 1 : 0;
}

bool CNRFormColumnInfo::IsNumeric() const { return IsNumberLikeType(GetDataType()); }

void CNRFormColumnInfo::ApplyTypeDefaults() {
  GetFieldTitle(GetTable(), GetName(), title_);
  const auto type = static_cast<uint32_t>(GetDataType());
  // A bool column becomes a pair of radio buttons that show "true" and "false" and submit 1 and 0.
  // The list is emptied first so that applying the defaults again does not double the choices.
  if (type == "bool"_cc.Value()) {
    field_type_ = kFieldRadios;
    values_.DeleteAll();
    values_.AppendObject(std::make_unique<CFieldValue>("true", "1"));
    values_.AppendObject(std::make_unique<CFieldValue>("false", "0"));
    return;
  }
  TextFieldDefaults field;
  // A type without text field defaults keeps the field type and text options it already has.
  if (!DefaultTextField(type, size_, field)) return;
  field_type_ = kFieldText;
  text_.SetSize(field.size);
  text_.max_length = field.max_length;
  if (field.multi_line) {
    text_.SetRows(3);
    text_.multi_line = 1;
  }
}

// A user-entered value reads the form argument called field_name. A SQL Statement reads the result
// of the action named field_name plus "_SQL", so for City the lookup action has to be called
// City_SQL. Typed values and expressions are returned unchanged.
std::string CNRFormColumnInfo::ValueExpression(const std::string& field_name) const {
  if (user_enters_ != 0) return "<@ARG " + field_name + ">";
  switch (value_source_) {
    case kValueSqlStatement:
      return "<@ACTIONRESULT " + field_name + "_SQL 1>";
    case kValueEntered:
    case kValueSqlExpression:
      return value_;
    default:
      return ValueSourceTag(value_source_);
  }
}

// --- The form -----------------------------------------------------------------------------------

CFormInfo::CFormInfo()
    : header_(GetBuilderSnippet(kSnippetNewRecordFormHeader)),
      footer_(GetBuilderSnippet(kSnippetNewRecordFormFooter)),
      response_(GetBuilderSnippet(kSnippetNewRecordResponse)) {}

// The pointers still belong to columns_ and become invalid when their columns are deleted. Objects
// of another type are skipped.
std::vector<CNRFormColumnInfo*> CFormInfo::Columns() const {
  std::vector<CNRFormColumnInfo*> out;
  for (const auto& object : columns_) {
    if (auto* column = dynamic_cast<CNRFormColumnInfo*>(object.get())) out.push_back(column);
  }
  return out;
}

// The result runs parallel to Columns(), so a column's index also finds its field name. All names
// go through one CFieldNames in column order.
std::vector<std::string> CFormInfo::FieldNames() const {
  CFieldNames names;
  std::vector<std::string> out;
  for (const CNRFormColumnInfo* column : Columns()) out.push_back(names.Add(column->GetName()));
  return out;
}

// Adds to the columns already present, so the caller empties the list first.
void CFormInfo::ReadGroupAction(TInsertGroupSpecification& group) {
  CText title;
  group.GetSaveButtonTitle(title);
  buttons_.SetSaveTitle(TextBytes(title));
  group.GetResetButtonTitle(title);
  buttons_.SetResetTitle(TextBytes(title));
  if (!IsEmptyRecord(*group.GetPageFormat())) format_.ReadRecord(*group.GetPageFormat());

  TInsertColumnInfoArray records;
  group.GetInsertColumns(records);
  for (const TInsertColumnRecord& record : records) {
    auto column = std::make_unique<CNRFormColumnInfo>();
    std::string name = record.column.GetString();
    StripQuotes(name);
    column->SetName(name);
    column->SetDataType(static_cast<int32_t>(record.dataType.Value()));
    // A table stored as "owner.table" is the owner's table.
    std::string table = record.table.GetString();
    std::string owner;
    SplitQualifiedName(table, owner);
    // The owner stored on its own is used only when the table name carries none: "sales.orders"
    // gives owner "sales" and table "orders", whatever the owner field says.
    column->SetOwner(owner.empty() ? record.owner.GetString() : owner);
    column->SetTable(table);
    column->SetValue(record.fixedValue.GetString());
    column->SetTitle(record.title.GetString());
    column->SetSize(record.columnSize);
    // Flags are brought to 0 or 1 here, with zero and negative numbers both read as off.
    column->SetUserEnters(record.userEnters > 0 ? 1 : 0);
    column->SetRequired(record.required > 0 ? 1 : 0);
    column->SetValueSource(static_cast<int16_t>(record.valueSource));
    column->SetFieldType(static_cast<int16_t>(record.fieldType));
    CTextOptions& text = column->GetTextOptions();
    text.multi_line = record.multiLine > 0 ? 1 : 0;
    text.SetSize(static_cast<int16_t>(record.textSize));
    text.max_length = record.maxLength;
    text.SetRows(static_cast<int16_t>(record.rows));
    text.default_text = record.defaultText.GetString();
    column->GetCheckboxValues().checked_value = record.checkedValue.GetString();
    column->GetCheckboxValues().checked_by_default = record.checkedByDefault > 0 ? 1 : 0;
    columns_.AppendObject(std::move(column));
  }
  TFieldValueInfoArray values;
  group.GetFieldValues(values);
  // Taken only after all columns have been added, since the values below are matched against this
  // list.
  const std::vector<CNRFormColumnInfo*> columns = Columns();
  for (const TFieldValueRecord& record : values) {
    // Named as its column was, quotes and all.
    const std::string name = Stripped(record.column.GetString());
    for (CNRFormColumnInfo* column : columns) {
      // The first column with the name gets the value, and a value whose column is not on the form
      // is dropped.
      if (column->GetName() == name) {
        column->GetValueList().AppendObject(std::make_unique<CFieldValue>(
            record.name.GetString(), record.value.GetString(), record.selected));
        break;
      }
    }
  }
}

void CFormInfo::WriteGroupAction(TInsertGroupSpecification& group) const {
  group.SetSaveButtonTitle(BytesText(buttons_.GetSaveTitle()));
  group.SetResetButtonTitle(BytesText(buttons_.GetResetTitle()));
  group.SetPageFormat(format_.ToRecord());
  TInsertColumnInfoArray records;
  TFieldValueInfoArray values;
  for (const CNRFormColumnInfo* column : Columns()) {
    TInsertColumnRecord record;
    record.column = column->GetName().c_str();
    record.dataType = FourCC(static_cast<uint32_t>(column->GetDataType()));
    record.table = column->GetTable().c_str();
    record.owner = column->GetOwner().c_str();
    SetRecordText(record.fixedValue, column->GetValue());
    SetRecordText(record.title, column->GetTitle());
    record.columnSize = column->GetSize();
    record.userEnters = column->GetUserEnters();
    record.required = column->GetRequired();
    record.valueSource = column->GetValueSource();
    record.fieldType = column->GetFieldType();
    const CTextOptions& text = column->GetTextOptions();
    record.multiLine = text.multi_line;
    record.textSize = text.GetSize();
    record.maxLength = text.max_length;
    record.rows = text.GetRows();
    SetRecordText(record.defaultText, text.default_text);
    SetRecordText(record.checkedValue, column->GetCheckboxValues().checked_value);
    record.checkedByDefault = column->GetCheckboxValues().checked_by_default;
    records.push_back(record);
    // Each choice becomes a record that repeats its column's name. A Size column with S, M and L
    // gives one column record and three value records, in list order, so reading them back
    // restores the order.
    for (const auto& object : column->GetValueList()) {
      const auto* item = dynamic_cast<const CFieldValue*>(object.get());
      if (item == nullptr) continue;
      TFieldValueRecord value;
      value.column = column->GetName().c_str();
      SetRecordText(value.name, item->name);
      SetRecordText(value.value, item->value);
      value.selected = item->selected;
      values.push_back(value);
    }
  }
  // Both lists are handed over even when empty, so that columns and choices removed from the form
  // also leave the group.
  group.SetInsertColumns(&records);
  group.SetFieldValues(&values);
}

// An empty text is taken over like any other, so a header the author has cleared does not return
// to the snippet set by the constructor.
void CFormInfo::ReadGroupHTML(const TInsertGroupSpecification& group) {
  CText html;
  group.GetHeaderHTML(html);
  header_ = TextBytes(html);
  group.GetFooterHTML(html);
  footer_ = TextBytes(html);
  group.GetResponseHTML(html);
  response_ = TextBytes(html);
}

void CFormInfo::WriteGroupHTML(TInsertGroupSpecification& group) const {
  group.SetHeaderHTML(BytesText(header_));
  group.SetFooterHTML(BytesText(footer_));
  group.SetResponseHTML(BytesText(response_));
}

}  // namespace velmo
