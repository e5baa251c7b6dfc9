#pragma once

// The options of a form field that both builders share (text field, check box, list items), a
// page's table format, the Record Builder's form generator, the naming rules of form fields and
// the quoting of values inside tags.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/four_cc.h"
#include "editor/common/row_object.h"
#include "editor/framework/text_codec.h"
#include "model/record_layout.h"

namespace velmo {

class CFormInfo;
class CNRFormColumnInfo;
struct TPageFormatRecord;

// The most bytes a text field of the builders' records holds; the edits that fill such fields
// refuse typing beyond it, so that nothing the user types is cut on save.
inline constexpr int kBuilderRecordTextLimit = static_cast<int>(FixedText<128>::kMaxChars);
// The decimals field of the list and detail columns.
inline constexpr int kBuilderDecimalsLimit = static_cast<int>(FixedText<32>::kMaxChars);

// Puts a text into a field of a fixed record. A text the field cannot hold (one loaded longer
// than the field) is cut between two characters, never inside one.
template <uint32_t N>
void SetRecordText(FixedText<N>& field, std::string_view text) {
  field.Assign(FitText(text, FixedText<N>::kMaxChars));
}

// A text field or text area.
class CTextOptions : public CObject {
 public:
  int16_t GetSize() const { return size_; }
  void SetSize(int16_t size) { size_ = size; }
  int16_t GetRows() const { return rows_; }
  void SetRows(int16_t rows) { rows_ = rows; }

  int32_t multi_line = 0;  // a scrolling text area
  int32_t max_length = 1;
  std::string default_text;

 private:
  int16_t size_ = 1;  // the width in characters (COLS of a text area)
  int16_t rows_ = 1;
};

// A check box: the value it sends when checked, and whether it starts checked.
class CCheckboxValues : public CObject {
 public:
  std::string checked_value = "1";
  int32_t checked_by_default = 0;
};

// One item of a pop-up list, scrolling list or radio group.
class CFieldValue : public CObject {
 public:
  CFieldValue() = default;
  CFieldValue(std::string name, std::string value, int32_t selected = 0)
      : name(std::move(name)), value(std::move(value)), selected(selected) {}
  const std::string& GetName() const { return name; }
  const std::string& GetValue() const { return value; }

  std::string name;   // shown
  std::string value;  // sent
  int32_t selected = 0;
};

// The four-character code of a text such as "iseq"; blanks fill a shorter text.
FourCC CodeOf(const std::string& code);

// Copies of every item of a value list (CFieldValue objects).
void CopyValueList(const CObList& from, CObList& to);

// The attributes of a page's HTML table. "default" and an empty text leave an attribute out; a
// border of "none" or an empty border is written as 0.
class CPageFormat : public CObject {
 public:
  std::string border = "0";
  std::string border_color = "default";
  std::string background_color = "default";
  std::string cell_spacing = "default";
  std::string cell_padding = "default";

  // The group actions' record: border, cell spacing, cell padding, background, border colour.
  void ReadRecord(const TPageFormatRecord& record);
  TPageFormatRecord ToRecord() const;
};

// "<TABLE" with the format's attributes, ">" and CR.
void AppendTableAttributes(std::string& out, const CPageFormat& format);

// Keeps only ASCII letters, digits and '_'.
void MakeFieldName(std::string& name);
// In a text of one character or more, "'" becomes <@SQ> and '"' becomes <@DQ>.
void EscapeTagQuotes(std::string& text);
// The text starts with "<@".
bool IsMetaTagText(std::string_view text);
// An operand of a tag such as <@IFEQUAL a b>: a meta tag as it stands, anything else between
// double quotes with its quotes escaped, so that no value can end the tag or the operand early.
std::string QuoteTagOperand(std::string_view text);
// " <@IFEQUAL V X>WORD</@IF>": the word when the expression equals the item's value.
std::string MakeIfEqualMark(std::string_view expression, std::string_view value,
                            std::string_view word);

// The names of the form fields of one page: each column gets one non-empty name, made of the
// base through MakeFieldName and numbered "%s_%d" when the page has it already. The same name
// then serves the form, the checks, the criteria and the values.
class CFieldNames {
 public:
  std::string Add(std::string base);
  bool Contains(const std::string& name) const;

 private:
  std::vector<std::string> names_;
};

// HTML form elements appended to one output text. V is a value expression (the record's value on
// a detail page); an empty V uses the field's own defaults.
class THTMLGenerator : public CObject {
 public:
  const std::string& Output() const { return out_; }
  void Empty() { out_.clear(); }

  void AppendCheckbox(const std::string& name, const CCheckboxValues& values,
                      const std::string& value);
  void AppendSelect(const std::string& name, const CObList& items, const std::string& value,
                    bool popup);
  void AppendTextField(const std::string& name, const CTextOptions& options,
                       const std::string& value);
  void AppendRadios(const std::string& name, const CObList& items, const std::string& value);

 protected:
  std::string out_;
};

// The Record Builder's form: a row per user-entered column, Save and Reset buttons.
class TNewRecordHTMLGenerator : public THTMLGenerator {
 public:
  // The field name is the one the column's argument is read under.
  void AppendFieldRow(const CNRFormColumnInfo& column, const std::string& field_name);
  // Empty when no column is entered by the user.
  void BuildForm(const CFormInfo& form);
};

// The text field that both builders give a column of a type by default: its size and longest
// input, and whether it is an area of several lines; `text` for the character types. False for a
// type that gets no text field by default (bool, or a type that neither builder knows).
struct TextFieldDefaults {
  int16_t size = 0;
  int32_t max_length = 0;
  bool multi_line = false;
  bool text = false;
};
bool DefaultTextField(uint32_t type, int32_t length, TextFieldDefaults& field);

}  // namespace velmo
