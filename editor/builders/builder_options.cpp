/*
 * Writes the HTML of the builders' forms and holds the naming and quoting rules behind it.
 * BuildForm clears the output, opens the form and table, and has AppendFieldRow pick one element
 * writer per column by its field type; all of them append to the same out_ text, so call order is
 * page order. For check boxes, lists and radios, a value expression becomes a conditional mark
 * inside the tag, and without one the item's own default flag decides. Page formats and default
 * field sizes are worked out here as well.
 */
#include "editor/builders/builder_options.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/text.h"
#include "editor/builders/record_form.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/builder_records.h"

namespace velmo {
namespace {

constexpr char kCR = '\r';
constexpr char kTab = '\t';

bool IsUnset(const std::string& text) { return text.empty() || text == "default"; }

}  // namespace

// Cuts or pads to four characters: "ab" gives 'a', 'b' and two blanks, and "iseqx" gives the same
// code as "iseq".
FourCC CodeOf(const std::string& code) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (size_t i = 0; i < code.size() && i < 4; ++i) c[i] = code[i];
  return FourCC(c[0], c[1], c[2], c[3]);
}

// Appends behind whatever `to` already holds, so clear it first for an exact copy. Objects of
// another class are skipped.
void CopyValueList(const CObList& from, CObList& to) {
  for (const auto& object : from) {
    if (const auto* item = dynamic_cast<const CFieldValue*>(object.get())) {
      to.AppendObject(std::make_unique<CFieldValue>(*item));
    }
  }
}

void CPageFormat::ReadRecord(const TPageFormatRecord& record) {
  border = record.borderWidth.GetString();
  cell_spacing = record.cellSpacing.GetString();
  cell_padding = record.cellPadding.GetString();
  background_color = record.backgroundColor.GetString();
  border_color = record.borderColor.GetString();
}

// Text longer than its record field is shortened by SetRecordText, so ReadRecord gives back the
// same format only for texts that fit.
TPageFormatRecord CPageFormat::ToRecord() const {
  TPageFormatRecord record;
  SetRecordText(record.borderWidth, border);
  SetRecordText(record.cellSpacing, cell_spacing);
  SetRecordText(record.cellPadding, cell_padding);
  SetRecordText(record.backgroundColor, background_color);
  SetRecordText(record.borderColor, border_color);
  return record;
}

void AppendTableAttributes(std::string& out, const CPageFormat& format) {
  out += "<TABLE";
  out += " BORDER=";
  // BORDER is written even when nothing is set, unlike the attributes below, which are left out.
  out += format.border.empty() || format.border == "none" ? std::string("0") : format.border;
  if (!IsUnset(format.cell_spacing)) out += " CELLSPACING=" + format.cell_spacing;
  if (!IsUnset(format.cell_padding)) out += " CELLPADDING=" + format.cell_padding;
  if (!IsUnset(format.background_color)) out += " BGCOLOR=\"" + format.background_color + "\"";
  if (!IsUnset(format.border_color)) out += " BORDERCOLOR=\"" + format.border_color + "\"";
  out += ">";
  out.push_back(kCR);
}

void MakeFieldName(std::string& name) {
  std::erase_if(name, [](char c) {
    // isalnum needs the unsigned cast, since a negative char is undefined for it. The test against
    // 128 drops the letters that a locale may add, so "Unit Price" becomes "UnitPrice" and a name
    // with no ASCII letter, digit or '_' becomes empty.
    return !(std::isalnum(static_cast<unsigned char>(c)) != 0 &&
             static_cast<unsigned char>(c) < 128) &&
           c != '_';
  });
}

void EscapeTagQuotes(std::string& text) {
  if (text.empty()) return;
  std::string out;
  for (char c : text) {
    if (c == '\'') {
      out += "<@SQ>";
    } else if (c == '"') {
      out += "<@DQ>";
    } else {
      out.push_back(c);
    }
  }
  text = std::move(out);
}

bool IsMetaTagText(std::string_view text) { return text.starts_with("<@"); }

std::string QuoteTagOperand(std::string_view text) {
  // A text that begins with a meta tag passes whole, without quotes or escapes, so that its value
  // is compared and not its spelling. A plain a"b comes out as "a<@DQ>b", outer quotes included.
  if (IsMetaTagText(text)) return std::string(text);
  std::string inner(text);
  EscapeTagQuotes(inner);
  return "\"" + inner + "\"";
}

std::string MakeIfEqualMark(std::string_view expression, std::string_view value,
                            std::string_view word) {
  // The leading blank separates the word from the attribute written before it.
  return " <@IFEQUAL " + QuoteTagOperand(expression) + " " + QuoteTagOperand(value) + ">" +
         std::string(word) + "</@IF>";
}

std::string CFieldNames::Add(std::string base) {
  // Filtering comes before the duplicate check, because different bases can end up equal: "a b"
  // and then "ab" give "ab" and "ab_1", and a third gives "ab_2".
  MakeFieldName(base);
  if (base.empty()) base = "field";
  std::string name = base;
  for (int n = 1; Contains(name); ++n) name = base + "_" + std::to_string(n);
  names_.push_back(name);
  return name;
}

bool CFieldNames::Contains(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// --- Form elements ------------------------------------------------------------------------------

void THTMLGenerator::AppendCheckbox(const std::string& name, const CCheckboxValues& values,
                                    const std::string& value) {
  // A name made by CFieldNames::Add passes through this filter unchanged, so it still matches the
  // name the value is read under.
  std::string field = name;
  MakeFieldName(field);
  out_ += "<INPUT NAME=\"" + field + "\" TYPE=CHECKBOX VALUE=\"" + values.checked_value + "\"";
  // With a value expression the default flag is not consulted; otherwise a record whose box is off
  // would show it checked.
  if (!value.empty()) {
    out_ += MakeIfEqualMark(value, values.checked_value, "CHECKED");
  } else if (values.checked_by_default != 0) {
    out_ += " CHECKED";
  }
  out_ += ">";
}

void THTMLGenerator::AppendSelect(const std::string& name, const CObList& items,
                                  const std::string& value, bool popup) {
  out_ += "<SELECT NAME=\"" + name + "\" SIZE=";
  // A scrolling list is as tall as its items up to six rows: 3 items give SIZE=3, 20 items give
  // SIZE=6.
  out_ += std::to_string(popup ? 1 : std::min<uint32_t>(items.GetCount(), 6));
  out_ += ">";
  for (const auto& object : items) {
    const auto* item = dynamic_cast<const CFieldValue*>(object.get());
    if (item == nullptr) continue;
    out_ += "<OPTION VALUE=\"" + item->value + "\"";
    if (!value.empty()) {
      out_ += MakeIfEqualMark(value, item->value, "SELECTED");
    } else if (item->selected != 0) {
      out_ += " SELECTED";
    }
    out_ += ">" + item->name;
  }
  out_ += "</SELECT>";
}

void THTMLGenerator::AppendTextField(const std::string& name, const CTextOptions& options,
                                     const std::string& value) {
  // A text area carries its value between the tags and gets no MAXLENGTH, so max_length has no
  // effect here.
  if (options.multi_line != 0) {
    out_ += "<TEXTAREA NAME=\"" + name + "\" ROWS=" + std::to_string(options.GetRows()) +
            " COLS=" + std::to_string(options.GetSize()) + " WRAP=SOFT>" + value + "</TEXTAREA>";
    return;
  }
  std::string field = name;
  MakeFieldName(field);
  out_ += "<INPUT NAME=\"" + field + "\" TYPE=TEXT SIZE=" + std::to_string(options.GetSize()) +
          " MAXLENGTH=" + std::to_string(options.max_length);
  if (!value.empty()) out_ += " VALUE=\"" + value + "\"";
  out_ += ">";
}

void THTMLGenerator::AppendRadios(const std::string& name, const CObList& items,
                                  const std::string& value) {
  // One shared name makes the buttons a single group, of which the browser lets one be chosen.
  std::string field = name;
  MakeFieldName(field);
  for (const auto& object : items) {
    const auto* item = dynamic_cast<const CFieldValue*>(object.get());
    if (item == nullptr) continue;
    out_ += "<INPUT NAME=\"" + field + "\" TYPE=RADIO VALUE=\"" + item->value + "\"";
    if (!value.empty()) {
      out_ += MakeIfEqualMark(value, item->value, "CHECKED");
    } else if (item->selected != 0) {
      out_ += " CHECKED";
    }
    out_ += ">" + item->name + " ";
  }
}

void TNewRecordHTMLGenerator::AppendFieldRow(const CNRFormColumnInfo& column,
                                             const std::string& field_name) {
  // No row for a column the user does not enter; BuildForm still uses up its name.
  if (column.GetUserEnters() == 0) return;
  out_ += "<TR ALIGN=\"LEFT\" VALIGN=\"TOP\">";
  out_ += kCR;
  out_ += kTab;
  out_ += "<TD>";
  out_ += kCR;
  out_ += "\t\t";
  const bool required = column.GetRequired() != 0;
  if (required) out_ += "<B>";
  std::string title = column.GetTitle();
  HtmlEncodeString(title);
  // A check box shows its title behind the box instead, in the switch below.
  if (column.GetFieldType() != kFieldCheckBox && !title.empty()) out_ += title + ": ";
  if (required) out_ += "</B>";
  out_ += "\r\t</TD>\r\r\t<TD>\r\t\t";
  // The empty value passed to the list, check box and radio writers makes them use the column's
  // own defaults, as a new record has no stored value yet.
  switch (column.GetFieldType()) {
    case kFieldText: {
      std::string value = column.GetTextOptions().default_text;
      // The default text lands in a quoted attribute or in a text area's body, where a raw quote
      // or '<' would break the markup.
      HtmlEncodeString(value);
      AppendTextField(field_name, column.GetTextOptions(), value);
      break;
    }
    case kFieldPopup:
      AppendSelect(field_name, column.GetValueList(), {}, true);
      break;
    case kFieldList:
      AppendSelect(field_name, column.GetValueList(), {}, false);
      break;
    case kFieldCheckBox:
      AppendCheckbox(field_name, column.GetCheckboxValues(), {});
      out_ += title;
      break;
    case kFieldRadios:
      AppendRadios(field_name, column.GetValueList(), {});
      break;
    default:
      break;
  }
  out_ += "\r\t</TD>\r</TR>\r";
}

void TNewRecordHTMLGenerator::BuildForm(const CFormInfo& form) {
  Empty();
  bool any = false;
  // The header and footer are left out too when no column is entered, so the caller gets an empty
  // text.
  for (const CNRFormColumnInfo* column : form.Columns()) any = any || column->GetUserEnters() != 0;
  if (!any) return;
  if (!form.GetHeaderHTML().empty()) out_ += form.GetHeaderHTML() + kCR;
  out_ +=
      "<FORM METHOD=\"POST\" ACTION=\"<@CGI><@APPFILE>?_function=insert&<@UserReferenceArgument>"
      "\">";
  out_ += kCR;
  AppendTableAttributes(out_, form.PageFormat());
  const std::vector<std::string> names = form.FieldNames();
  size_t index = 0;
  // Names run parallel to Columns(), skipped columns included. With A not entered and B entered, B
  // must get names[1]; counting rows instead would shift the names.
  for (const CNRFormColumnInfo* column : form.Columns()) AppendFieldRow(*column, names[index++]);
  std::string save = form.ButtonTitles().GetSaveTitle();
  std::string reset = form.ButtonTitles().GetResetTitle();
  HtmlEncodeString(save);
  HtmlEncodeString(reset);
  out_ += "</TABLE>\r<INPUT TYPE=SUBMIT VALUE=\"" + save + "\"> <INPUT TYPE=RESET VALUE=\"" +
          reset + "\">\r</FORM>\r";
  if (!form.GetFooterHTML().empty()) out_ += form.GetFooterHTML() + kCR;
}

// On false, `field` keeps what the caller had in it.
bool DefaultTextField(uint32_t type, int32_t length, TextFieldDefaults& field) {
  const auto set = [&field](int16_t size, int32_t max_length) {
    field = TextFieldDefaults{size, max_length, false, false};
    return true;
  };
  switch (type) {
    case "date"_cc.Value():
      return set(10, 20);
    case "deci"_cc.Value():
    case "dobl"_cc.Value():
    case "floa"_cc.Value():
    case "mone"_cc.Value():
    case "long"_cc.Value():
    case "shor"_cc.Value():
      return set(10, 30);
    case "time"_cc.Value():
      return set(12, 15);
    case "tims"_cc.Value():
      return set(23, 36);
    // The width follows the column up to 40 characters, the longest input its full length: 25
    // gives 25 and 25, 255 gives 40 and 255. A length of 0 gives width 40 and the largest int32_t
    // as limit.
    case "text"_cc.Value():
    case "vcha"_cc.Value():
    case "lcha"_cc.Value():
      set(static_cast<int16_t>(length >= 1 && length <= 40 ? length : 40),
          length == 0 ? 2147483647 : length);
      // Must follow set(), which resets both flags to false.
      field.multi_line = type == "lcha"_cc.Value();
      field.text = true;
      return true;
    default:
      return false;
  }
}

}  // namespace velmo
