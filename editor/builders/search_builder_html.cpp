// The HTML of the Search Builder's pages: the search form, the record list and the record detail
// with its update and delete forms. Line breaks are single CRs.

#include <algorithm>

#include "editor/builders/record_form.h"
#include "editor/builders/search_builder.h"

namespace velmo {
namespace {

// The mark of an option or box: on the detail page a tag that compares the record's value with
// the item's, on the form the word when the item starts selected.
std::string Mark(const std::string& expression, const std::string& item_value, bool selected,
                 const char* word) {
  // A non-empty expression selects the comparison, and then the selected flag has no effect. The
  // first character of the mark is cut off, since the callers already wrote a space before it; the
  // mark must not be empty, because substr(1) throws on an empty string.
  if (!expression.empty()) return MakeIfEqualMark(expression, item_value, word).substr(1);
  return selected ? word : "";
}

}  // namespace

// Table "dbo.orders" and name "id" give "dbo.orders.id"; without a table the name stands alone.
std::string TColumnInfo::GetColumnReference() const {
  const std::string qualified = GetQualifiedTable();
  std::string reference = qualified.empty() ? name : qualified + "." + name;
  // Callers put the reference between double quotes inside a tag, so quotes in the names are
  // escaped here, once, after the parts are joined.
  EscapeTagQuotes(reference);
  return reference;
}

std::string TColumnInfo::GetColumnTag() const {
  return "<@COLUMN \"" + GetColumnReference() + "\">";
}

// For values that go into a query string, where a character such as & would otherwise end the
// argument.
std::string TColumnInfo::GetURLColumnTag() const {
  return "<@COLUMN \"" + GetColumnReference() + "\" ENCODING=URL>";
}

// Only the text and HTML formats get an encoding here. Plain text without the multi-line option
// needs no attribute, and images and links are handled in GetDisplayHTML.
std::string TColumnInfo::GetEncodingAttribute() const {
  if (multi_line_encoding != 0 && display_format == kShowText) return "ENCODING=MULTILINE";
  if (multi_line_encoding != 0 && display_format == kShowHtml) return "ENCODING=MULTILINEHTML";
  if (multi_line_encoding == 0 && display_format == kShowHtml) return "ENCODING=NONE";
  return {};
}

// The four number formats combine two choices: with or without a thousands character, and with or
// without a currency character. The decimals are pasted in as text, so "2" without either gives
// num:,,2,'@@decimalChar',,,'-', as the format.
std::string TColumnInfo::GetFormatAttribute() const {
  const std::string& d = decimals;
  switch (value_format.Value()) {
    case "ccom"_cc.Value():
      return "FORMAT=\"num:3-*,'@@thousandsChar'," + d +
             ",'@@decimalChar','@@currencyChar',,'@@currencyChar(',)\"";
    case "cnco"_cc.Value():
      return "FORMAT=\"num:,," + d + ",'@@decimalChar','@@currencyChar',,'@@currencyChar(',)\"";
    case "ncom"_cc.Value():
      return "FORMAT=\"num:3-*,'@@thousandsChar'," + d + ",'@@decimalChar',,,'-',\"";
    case "nnco"_cc.Value():
      return "FORMAT=\"num:,," + d + ",'@@decimalChar',,,'-',\"";
    // Dates, times and time stamps refer to a variable for their pattern, so no pattern is fixed
    // in the page.
    case "date"_cc.Value():
      return "FORMAT=\"datetime:@@dateFormat\"";
    case "time"_cc.Value():
      return "FORMAT=\"datetime:@@timeFormat\"";
    case "stmp"_cc.Value():
      return "FORMAT=\"datetime:@@timeStampFormat\"";
    default:
      return {};
  }
}

// Builds the HTML that shows the column's value. An unknown display format gives an empty string.
std::string TColumnInfo::GetDisplayHTML() const {
  const std::string r = GetColumnReference();
  const std::string e = GetEncodingAttribute();
  const std::string f = GetFormatAttribute();
  // The space is part of the attribute, so a missing attribute leaves no gap in the tag.
  const std::string with_e = e.empty() ? "" : " " + e;
  const std::string with_f = f.empty() ? "" : " " + f;
  switch (display_format.Value()) {
    case "txtn"_cc.Value():
    case "html"_cc.Value():
      return "<@COLUMN \"" + r + "\"" + with_e + with_f + ">";
    case "imgf"_cc.Value(): {
      // The column holds a file name to be joined to the path: "img" becomes "img/", "img/" stays,
      // and an empty path adds no slash. The name is URL-encoded because it becomes part of an
      // address.
      std::string path = image_path;
      if (!path.empty() && path.back() != '/') path += '/';
      if (!f.empty())
        return "<IMG SRC=\"" + path + "<@COLUMN \"" + r + "\" " + f + " ENCODING=URL>\">";
      return "<IMG SRC=\"" + path + "<@COLUMN \"" + r + "\" ENCODING=URL>\">";
    }
    // Here the column holds the whole address. It is not URL-encoded, as that would also change
    // its colon and slashes.
    case "imgu"_cc.Value():
      return "<IMG SRC=\"<@COLUMN \"" + r + "\"" + with_f + ">\">";
    // Writes just the end of the link. The caller must have opened the anchor, as BuildListHTML
    // does, because its address needs the key columns, which are not known here.
    case "ldtl"_cc.Value():
      return "<@COLUMN \"" + r + "\"" + with_f + "></A>";
    // The value is written twice, once as the address and once as the text to click.
    case "leml"_cc.Value():
      return "<A HREF=\"mailto:<@COLUMN \"" + r + "\"" + with_f + ">\"><@COLUMN \"" + r + "\"" +
             with_f + "></A>";
    case "lurl"_cc.Value():
      return "<A HREF=\"<@COLUMN \"" + r + "\"" + with_f + ">\"><@COLUMN \"" + r + "\"" + with_f +
             "></A>";
    default:
      return {};
  }
}

// Serves two pages. The search form passes an empty value, and the column's own defaults decide
// what is preset; the detail page passes the tag of the record's value, which takes their place.
void TColumnInfo::AppendInputHTML(std::string& out, const std::string& field,
                                  const std::string& value) const {
  const auto items = [this]() {
    std::vector<const CFieldValue*> list;
    for (const auto& object : values) {
      if (const auto* item = dynamic_cast<const CFieldValue*>(object.get())) list.push_back(item);
    }
    return list;
  };
  switch (input_kind) {
    case kInputPopup:
    case kInputList: {
      const std::vector<const CFieldValue*> list = items();
      // A popup shows one line; a list shows all its items up to six, so 3 items give SIZE=3 and
      // 10 items give SIZE=6.
      const size_t size = input_kind == kInputPopup ? 1 : std::min<size_t>(list.size(), 6);
      out += "<SELECT NAME=\"" + field + "\" SIZE=" + std::to_string(size) + ">";
      for (const CFieldValue* item : list) {
        out += "\r<OPTION VALUE=\"" + item->value + "\" " +
               Mark(value, item->value, item->selected != 0, "SELECTED") + ">" + item->name;
      }
      out += "</SELECT>";
      break;
    }
    case kInputCheckBox:
      out += "<INPUT NAME=\"" + field + "\" TYPE=CHECKBOX VALUE=\"" + checkbox.checked_value +
             "\" " +
             Mark(value, checkbox.checked_value, checkbox.checked_by_default != 0, "CHECKED") + ">";
      break;
    case kInputRadios: {
      // Every button of the column gets this same name, which makes the browser treat them as one
      // group with a single choice.
      std::string radio = field;
      MakeFieldName(radio);
      for (const CFieldValue* item : items()) {
        out += "\r<INPUT NAME=\"" + radio + "\" TYPE=RADIO VALUE=\"" + item->value + "\" " +
               Mark(value, item->value, item->selected != 0, "CHECKED") + ">" + item->name;
      }
      break;
    }
    // Every other input kind becomes a text field, of one line or several.
    default: {
      // The default text is used only when no value is passed, so it does not hide a record's
      // value on the detail page.
      const std::string& shown = value.empty() ? text.default_text : value;
      if (text.multi_line != 0) {
        out += "<TEXTAREA NAME=\"" + field + "\" ROWS=" + std::to_string(text.GetRows()) +
               " COLS=" + std::to_string(text.GetSize()) + " WRAP=SOFT>" + shown + "</TEXTAREA>";
      } else {
        out += "<INPUT NAME=\"" + field + "\" TYPE=TEXT SIZE=" + std::to_string(text.GetSize()) +
               " MAXLENGTH=" + std::to_string(text.max_length) + " VALUE=\"" + shown + "\">";
      }
      break;
    }
  }
}

// Writes the list from which the user picks the comparison. Its name is the field's name with
// "_op" added, which pairs it with the input that follows.
void TColumnInfo::AppendOperatorSelect(std::string& out, const std::string& field) const {
  std::string name_op = field;
  MakeFieldName(name_op);
  const bool text_type = IsTextType();
  out += "<SELECT NAME=\"" + name_op + "_op\" SIZE=1>";
  // One option starts selected: "=" for other types, and "Begins With" for text types, which is
  // offered only to them along with "Ends With" and "Contains".
  out += text_type ? "<OPTION VALUE = \"iseq\">=" : "<OPTION VALUE = \"iseq\" SELECTED>=";
  out +=
      "\r<OPTION VALUE = \"isnt\">!=\r<OPTION VALUE = \"gthn\">&gt;\r<OPTION VALUE = "
      "\"lthn\">&lt;\r<OPTION VALUE = \"gteq\">&gt;=\r<OPTION VALUE = \"lteq\">&lt;=";
  if (text_type) {
    out +=
        "\r<OPTION VALUE = \"swth\" SELECTED>Begins With\r<OPTION VALUE = \"ewth\">Ends "
        "With\r<OPTION VALUE = \"cont\">Contains";
  }
  out += "</SELECT>";
}

void TColumnInfo::AppendSearchField(std::string& out, const std::string& field) const {
  // A column the user does not fill in yields its fixed value as it stands, with no input.
  // BuildSearchFormHTML skips such columns before it calls this.
  if (user_enters == 0) {
    out += fixed_value;
    return;
  }
  if (op == kUserOperator) {
    AppendOperatorSelect(out, field);
    out += " ";
  }
  AppendInputHTML(out, field, {});
}

// The mask names the button types to leave out, not those to write. With mask 0 every button is
// written.
void TInfoBase::AppendButtonsHTML(std::string& out, int32_t mask) const {
  for (const THtmlButton& button : buttons) {
    if ((button.type & mask) != 0) continue;
    out +=
        std::string("<INPUT TYPE=") + button.GetTypeName() + " VALUE=\"" + button.caption + "\"> ";
  }
}

// Appends an address that opens one record by its keys. With no keys nothing is appended, so the
// caller's string stays as it was.
void TInfoBase::AppendDetailLink(const std::vector<std::unique_ptr<TColumnInfo>>& keys,
                                 std::string& out, const std::string& function) const {
  if (keys.empty()) return;
  out += "<@CGI><@APPFILE>?_function=" + function;
  int i = 0;
  for (const auto& key : keys) {
    // The number runs on over all keys, not per table: two keys give _uid1 and _uid2 even when
    // they belong to different tables.
    std::string table = key->GetQualifiedTable();
    MakeFieldName(table);
    out += "&" + table + "_uid" + std::to_string(++i) + "=" + key->GetURLColumnTag();
  }
}

// Carries the same kind of key arguments as AppendDetailLink, but as hidden fields. The delete
// form uses GET, and a browser replaces the query of the form's address with the fields, so the
// function name must be a field too.
void TInfoBase::AppendDeleteFormFields(const std::vector<std::unique_ptr<TColumnInfo>>& keys,
                                       std::string& out) const {
  if (keys.empty()) return;
  out += "<INPUT TYPE=HIDDEN NAME=\"_function\" VALUE=\"delete\">";
  int i = 0;
  for (const auto& key : keys) {
    std::string table = key->GetQualifiedTable();
    MakeFieldName(table);
    // The plain column tag is used, since the browser encodes form fields itself when it sends
    // them.
    out += "\r<INPUT TYPE=HIDDEN NAME=\"" + table + "_uid" + std::to_string(++i) + "\" VALUE=\"" +
           key->GetColumnTag() + "\">";
  }
  out += "\r<INPUT TYPE=HIDDEN NAME=\"_userReference\" VALUE=\"<@UserReference>\">";
}

// Gives an empty string, without even header and footer, when the user has no column to fill in.
std::string TSearchInfo::BuildSearchFormHTML(bool show_multiple_pages, bool has_record_list) const {
  if (!HasUserEnteredColumns()) return {};
  std::string out = header + "\r";
  out += std::string("<FORM METHOD=\"POST\" ACTION=\"<@CGI><@APPFILE>?_function=") +
         (has_record_list ? "list" : "detail") + "&<@UserReferenceArgument>";
  // Both variants close the ACTION quote and the FORM tag; with several result pages the list is
  // also told to start at 1.
  out += show_multiple_pages ? "&_start=1\">\r" : "\">\r";
  AppendTableAttributes(out, format);
  // The names are looked up by column key with at(), which throws for a missing key, so the map
  // must cover every column of the loop.
  const std::map<int32_t, std::string> names = FieldNames();
  std::vector<std::string> labels;
  for (const auto& [key, column] : KeyedColumns()) {
    if (column->user_enters == 0) continue;
    const bool check_box = column->input_kind == kInputCheckBox;
    out += "<TR VALIGN=TOP ALIGN=LEFT>\r\t";
    // A check box has its title after the box, so its row has no label cell.
    if (!check_box) {
      std::string label = UniqueLabel(column->title, labels);
      if (!label.empty()) label += ": ";
      out += "<TD>\r\t\t" + label + "\r\t</TD>\r";
    }
    out += "\r\t<TD>\r\t\t";
    column->AppendSearchField(out, names.at(key));
    if (check_box) out += column->title;
    out += "\r\t</TD>\r</TR>\r";
  }
  out += "</TABLE>\r";
  AppendButtonsHTML(out, 0);
  out += "\r</FORM>\r" + footer + "\r";
  return out;
}

std::string TRecordsInfo::BuildListHTML() const {
  std::string out = header + "\r";
  std::string link;
  // The link holds column tags rather than values, so one string built before the loop serves
  // every record. Without an owner it stays empty.
  if (owner_ != nullptr) AppendDetailLink(owner_->GetKeyColumns(), link, "detail");
  AppendTableAttributes(out, format);
  const std::vector<TColumnInfo*> columns = Columns();
  out += "<TR VALIGN=TOP ALIGN=LEFT>\r";
  for (const TColumnInfo* column : columns) {
    out += "\t<TD>\r\t\t<B>" + column->title + "</B>\r\t</TD>\r";
  }
  // The title row ends before the ROWS tag and is written once; the row after it lies inside and
  // is repeated for each record.
  out += "</TR>\r<@ROWS>\r<TR VALIGN=TOP>\r";
  for (const TColumnInfo* column : columns) {
    out += "\t<TD>\r\t\t";
    // Opens the anchor that GetDisplayHTML closes for this display format.
    if (column->display_format == kShowDetailLink) out += "<A HREF=\"" + link + "\">";
    out += column->GetDisplayHTML() + "\r\t</TD>\r";
  }
  out += "</TR>\r</@ROWS>\r</TABLE>\r\r";
  if (show_multiple_pages != 0) out += GetBuilderSnippet(kSnippetNextPrevious);
  out += footer + "\r";
  return out;
}

std::string TDetailsInfo::BuildDetailHTML() const {
  std::string out = header + "\r<@ROWS>\r";
  // Without an updatable column there is no update form. The same flag governs its opening and its
  // end, so the two stay paired.
  const bool update = HasUpdatableColumns();
  if (update) {
    std::string link;
    if (owner_ != nullptr) AppendDetailLink(owner_->GetKeyColumns(), link, "update");
    out += "<FORM METHOD=\"POST\" ACTION=\"" + link + "&<@UserReferenceArgument>\">\r";
  }
  AppendTableAttributes(out, format);
  const std::map<int32_t, std::string> names = FieldNames();
  std::vector<std::string> labels;
  for (const auto& [key, column] : KeyedColumns()) {
    const bool editable = column->allow_update != 0;
    const bool check_box = column->input_kind == kInputCheckBox;
    std::string label;
    // An editable check box shows its title after the box, so its label stays empty. Unlike in the
    // search form the label cell is still written, which keeps two cells in each row.
    if (!(editable && check_box)) {
      label = UniqueLabel(column->title, labels);
      if (!label.empty()) label += ": ";
    }
    out += "<TR VALIGN=TOP ALIGN=LEFT>\r\t<TD>\r\t\t" + label + "\r\t</TD>\r\t<TD>\r\t\t";
    if (editable) {
      // The display HTML serves as the input's value: a text field shows it, while options, radio
      // buttons and check boxes compare it with their own value.
      column->AppendInputHTML(out, names.at(key), column->GetDisplayHTML());
      if (check_box) out += column->title;
    } else {
      out += column->GetDisplayHTML();
    }
    out += "\r\t</TD>\r</TR>\r";
  }
  out += "</TABLE>\r";
  if (update) {
    // Leaves out the Delete button, which belongs to the separate form below.
    AppendButtonsHTML(out, THtmlButton::kDelete);
    out += "\r</FORM>\r";
  }
  // HTML forms cannot be nested, so deleting gets its own form after the update form has ended. It
  // carries only the keys of the table to delete from.
  if (allow_delete != 0 && !delete_table.empty() && owner_ != nullptr) {
    std::string fields;
    AppendDeleteFormFields(owner_->GetTableKeyColumns(delete_table), fields);
    out += "<FORM METHOD=GET ACTION=\"<@CGI><@APPFILE>\">\r" + fields + "\r";
    // With Reset, Search and Save masked out, Delete is the button type that remains.
    AppendButtonsHTML(out, THtmlButton::kReset | THtmlButton::kSearch | THtmlButton::kSave);
    out += "\r</FORM>\r";
  }
  // Closing the ROWS block here puts both forms inside it, so each record shown has its own.
  out += "</@ROWS>\r" + footer + "\r";
  return out;
}

}  // namespace velmo
