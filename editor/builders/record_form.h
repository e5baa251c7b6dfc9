#pragma once

// The Record Builder's form: the columns of one table that a new record is made of, how each
// value is obtained (typed by the user, or fixed), the page around the form and its buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/builders/builder_options.h"
#include "editor/common/column_rows.h"

namespace velmo {

class CArchive;
class TInsertGroupSpecification;

// The form element of a user-entered column.
enum FieldType : int16_t {
  kFieldText = 0,
  kFieldPopup = 1,
  kFieldList = 2,
  kFieldCheckBox = 3,
  kFieldRadios = 4,
};

// How a fixed value is obtained.
enum ValueSource : int16_t {
  kValueEntered = 0,
  kValueSqlExpression = 1,
  kValueSqlStatement = 2,
  kValueTimeStamp = 3,
  kValueDate = 4,
  kValueTime = 5,
  kValueClientName = 6,
  kValueClientDomain = 7,
  kValueClientIp = 8,
  kValueClientBrowser = 9,
  kValueServerAddress = 10,
  kValueServerPort = 11,
  kValueReferer = 12,
  kValueMethod = 13,
};

// The texts of the window's Field Type list (5 field types, then 14 value sources).
const char* FieldTypeText(int16_t type);
const char* ValueSourceText(int16_t source);
// "<@CURRENTDATE>" and the others for the value sources 3 to 13; empty for any other.
std::string ValueSourceTag(int16_t source);

// The archive forms of the field options.
void Serialize(CArchive& archive, CTextOptions& options);
void Serialize(CArchive& archive, CCheckboxValues& values);
void Serialize(CArchive& archive, CFieldValue& value);
// A value list: a count, then each class-named CFieldValue.
void SerializeValueList(CArchive& archive, CObList& values);

// The builders' snippets: the Record Builder's (6300 to 6302) and the Search Builder's (6400 to
// 6409).
enum BuilderSnippet : int {
  kSnippetNewRecordFormFooter = 6300,
  kSnippetNewRecordFormHeader = 6301,
  kSnippetNewRecordResponse = 6302,
  kSnippetDeleteResponse = 6400,
  kSnippetSearchFormFooter = 6401,
  kSnippetSearchFormHeader = 6402,
  kSnippetNoMatches = 6403,
  kSnippetNextPrevious = 6404,
  kSnippetDetailHeader = 6405,
  kSnippetDetailFooter = 6406,
  kSnippetListFooter = 6407,
  kSnippetListHeader = 6408,
  kSnippetUpdateResponse = 6409,
};

// A builder snippet as the user last edited it in the snippet library, with bare CR line ends; the
// fallback when the library has none (or there is no application).
std::string GetBuilderSnippet(int id, const std::string& fallback = {});

class CFormButtonTitles : public CObject {
 public:
  const std::string& GetSaveTitle() const { return save_; }
  void SetSaveTitle(std::string title) { save_ = std::move(title); }
  const std::string& GetResetTitle() const { return reset_; }
  void SetResetTitle(std::string title) { reset_ = std::move(title); }

 private:
  std::string save_ = "Save";
  std::string reset_ = "Reset Values";
};

// One column of the form.
class CNRFormColumnInfo : public CColumnBaseInfo {
 public:
  CNRFormColumnInfo() = default;
  CNRFormColumnInfo(const CNRFormColumnInfo& other);
  // A column dropped from the catalog: its names, type, size and title, the defaults of its
  // type, and required when it takes no NULL.
  explicit CNRFormColumnInfo(const CColumnInfo& column);

  int32_t GetSize() const { return size_; }
  void SetSize(int32_t size) { size_ = size; }
  int32_t GetUserEnters() const { return user_enters_; }
  void SetUserEnters(int32_t on) { user_enters_ = on; }
  int32_t GetRequired() const { return required_; }
  void SetRequired(int32_t on) { required_ = on; }
  int16_t GetValueSource() const { return value_source_; }
  void SetValueSource(int16_t source) { value_source_ = source; }
  const std::string& GetValue() const { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }
  int16_t GetFieldType() const { return field_type_; }
  void SetFieldType(int16_t type) { field_type_ = type; }
  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  CObList& GetValueList() { return values_; }
  const CObList& GetValueList() const { return values_; }
  CTextOptions& GetTextOptions() { return text_; }
  const CTextOptions& GetTextOptions() const { return text_; }
  CCheckboxValues& GetCheckboxValues() { return checkbox_; }
  const CCheckboxValues& GetCheckboxValues() const { return checkbox_; }

  // The title remembered for the column, else one made of its name; then the field of its type.
  void ApplyTypeDefaults();
  // 'bool', 'deci', 'dobl', 'floa', 'long', 'mone', 'rowi', 'shor'.
  bool IsNumeric() const;
  // What the insert writes for the column, its argument read under the field name.
  std::string ValueExpression(const std::string& field_name) const;
  void Serialize(CArchive& archive);

 private:
  int32_t size_ = 0;
  int32_t user_enters_ = 1;
  int32_t required_ = 0;
  int16_t value_source_ = kValueEntered;
  std::string value_;
  int16_t field_type_ = kFieldText;
  CObList values_;  // CFieldValue
  CTextOptions text_;
  std::string title_;
  CCheckboxValues checkbox_;
};

// The whole form. Made with the builder snippets' texts and the default button titles.
class CFormInfo : public CObject {
 public:
  CFormInfo();

  CObList& GetColumns() { return columns_; }
  const CObList& GetColumns() const { return columns_; }
  // The columns in form order.
  std::vector<CNRFormColumnInfo*> Columns() const;
  // One field name per column, in form order: the column's name through MakeFieldName, numbered
  // where two give the same name. Form, checks and values all use it.
  std::vector<std::string> FieldNames() const;

  const std::string& GetHeaderHTML() const { return header_; }
  void SetHeaderHTML(std::string html) { header_ = std::move(html); }
  const std::string& GetFooterHTML() const { return footer_; }
  void SetFooterHTML(std::string html) { footer_ = std::move(html); }
  const std::string& GetResponseHTML() const { return response_; }
  void SetResponseHTML(std::string html) { response_ = std::move(html); }
  CPageFormat& PageFormat() { return format_; }
  const CPageFormat& PageFormat() const { return format_; }
  CFormButtonTitles& ButtonTitles() { return buttons_; }
  const CFormButtonTitles& ButtonTitles() const { return buttons_; }

  // The group action's form definition: button titles, page format, columns with their lists.
  // Reading appends the columns; HTML texts and the data source are not part of it.
  void ReadGroupAction(TInsertGroupSpecification& group);
  void WriteGroupAction(TInsertGroupSpecification& group) const;
  // The texts of the group action's HTML windows.
  void ReadGroupHTML(const TInsertGroupSpecification& group);
  void WriteGroupHTML(TInsertGroupSpecification& group) const;
  // The form's archive: everything but the page format.
  void Serialize(CArchive& archive);

 private:
  CObList columns_;     // CNRFormColumnInfo
  int16_t layout_ = 2;  // kept in the archive; the form has the one layout
  std::string header_;
  std::string footer_;
  std::string response_;
  CPageFormat format_;
  CFormButtonTitles buttons_;
};

}  // namespace velmo
