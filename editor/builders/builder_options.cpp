#include "editor/builders/builder_options.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <utility>

#include "core/text.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/builders/builder_dialogs.h"
#include "editor/builders/record_form.h"
#include "editor/common/catalog.h"
#include "editor/common/column_rows.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_preferences.h"
#include "editor/framework/strings.h"
#include "editor/framework/user_interface.h"
#include "model/actions/builder_records.h"
#include "model/actions/condition_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_records.h"
#include "model/actions/source_specification.h"
#include "model/actions/structural_actions.h"

namespace velmo {
namespace {

constexpr char kCR = '\r';
constexpr char kTab = '\t';
constexpr const char* kPlaceholderHost = "your.server";

bool IsUnset(const std::string& text) { return text.empty() || text == "default"; }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void ReplaceBlanks(std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') {
      out += "%20";
    } else {
      out.push_back(c);
    }
  }
  text = std::move(out);
}

// The comparison operators of conditions, as expressions write them.
const char* OperatorText(FourCC op) {
  struct Entry {
    FourCC code;
    const char* text;
  };
  static constexpr Entry kOperators[] = {
      {"iseq"_cc, "="}, {"isnt"_cc, "!="}, {"lthn"_cc, "<"},
      {"gthn"_cc, ">"}, {"lteq"_cc, "<="}, {"gteq"_cc, ">="},
  };
  for (const Entry& entry : kOperators) {
    if (entry.code == op) return entry.text;
  }
  return "=";
}

TExpressionRecord ExpressionRecord(const std::string& conjunction, const std::string& left,
                                   const std::string& op, const std::string& right) {
  TExpressionRecord record;
  record.conjunction = conjunction.c_str();
  record.left = left.c_str();
  record.op = op.c_str();
  record.right = right.c_str();
  return record;
}

std::unique_ptr<TIfSpecification> MakeCondition(FourCC kind, const std::string& name) {
  if (name.empty()) return nullptr;
  std::unique_ptr<TIfSpecification> spec;
  if (kind == "if  "_cc) {
    spec = std::make_unique<TIfSpecification>();
  } else if (kind == "elif"_cc) {
    spec = std::make_unique<TElseifSpecification>();
  } else {
    return nullptr;
  }
  spec->SetName(BytesText(name));
  return spec;
}

}  // namespace

FourCC CodeOf(const std::string& code) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (size_t i = 0; i < code.size() && i < 4; ++i) c[i] = code[i];
  return FourCC(c[0], c[1], c[2], c[3]);
}

std::string QuoteTableName(const std::string& qualified) {
  std::string table = qualified;
  StripQuotes(table);
  std::string owner;
  SplitQualifiedName(table, owner);
  StripQuotes(table);
  QuoteSQLIdentifier(table);
  if (owner.empty()) return table;
  QuoteSQLIdentifier(owner);
  return owner + "." + table;
}

std::string QuoteColumnName(const std::string& name) {
  std::string column = name;
  StripQuotes(column);
  QuoteSQLIdentifier(column);
  return column;
}

void AddBuilderColumnInfo(CColumnInfoArray& columns, const std::string& table,
                          const std::string& column, FourCC type) {
  const auto same = [](std::string a, std::string b) {
    StripQuotes(a);
    StripQuotes(b);
    return Lower(a) == Lower(b);
  };
  for (const TColumnInfoRecord& entry : columns) {
    if (same(entry.table.GetString(), table) && same(entry.column.GetString(), column)) return;
  }
  TColumnInfoRecord record;
  record.column = column.c_str();
  record.table = table.c_str();
  record.dataType = type;
  record.flag1 = 1;
  record.rowIdMark = type == "rowi"_cc ? 3 : 0;
  columns.push_back(record);
}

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

TPageFormatRecord CPageFormat::ToRecord() const {
  TPageFormatRecord record;
  record.borderWidth = border.c_str();
  record.cellSpacing = cell_spacing.c_str();
  record.cellPadding = cell_padding.c_str();
  record.backgroundColor = background_color.c_str();
  record.borderColor = border_color.c_str();
  return record;
}

void AppendTableAttributes(std::string& out, const CPageFormat& format) {
  out += "<TABLE";
  out += " BORDER=";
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
  if (IsMetaTagText(text)) return std::string(text);
  std::string inner(text);
  EscapeTagQuotes(inner);
  return "\"" + inner + "\"";
}

std::string MakeIfEqualMark(std::string_view expression, std::string_view value,
                            std::string_view word) {
  return " <@IFEQUAL " + QuoteTagOperand(expression) + " " + QuoteTagOperand(value) + ">" +
         std::string(word) + "</@IF>";
}

std::string CFieldNames::Add(std::string base) {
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
  std::string field = name;
  MakeFieldName(field);
  out_ += "<INPUT NAME=\"" + field + "\" TYPE=CHECKBOX VALUE=\"" + values.checked_value + "\"";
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
  if (column.GetFieldType() != kFieldCheckBox && !title.empty()) out_ += title + ": ";
  if (required) out_ += "</B>";
  out_ += "\r\t</TD>\r\r\t<TD>\r\t\t";
  switch (column.GetFieldType()) {
    case kFieldText: {
      std::string value = column.GetTextOptions().default_text;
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
  for (const CNRFormColumnInfo* column : form.Columns()) AppendFieldRow(*column, names[index++]);
  std::string save = form.ButtonTitles().GetSaveTitle();
  std::string reset = form.ButtonTitles().GetResetTitle();
  HtmlEncodeString(save);
  HtmlEncodeString(reset);
  out_ += "</TABLE>\r<INPUT TYPE=SUBMIT VALUE=\"" + save + "\"> <INPUT TYPE=RESET VALUE=\"" +
          reset + "\">\r</FORM>\r";
  if (!form.GetFooterHTML().empty()) out_ += form.GetFooterHTML() + kCR;
}

// --- Action makers ------------------------------------------------------------------------------

std::unique_ptr<TQuerySpecification> MakeResultsAction(const std::string& name,
                                                       const std::string& html) {
  if (name.empty()) return nullptr;
  return MakeNamedResultsAction(name, html);
}

std::unique_ptr<TQuerySpecification> MakeNamedResultsAction(const std::string& name,
                                                            const std::string& html) {
  auto spec = std::make_unique<TNullSpecification>();
  spec->SetName(BytesText(name.substr(0, 254)));
  CText text = BytesText(html);
  spec->SetResultsHTML(&text);
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeLookupAction(const std::string& name,
                                                      const std::string& sql) {
  auto spec = std::make_unique<TCustomSpecification>();
  spec->SetName(BytesText(name.substr(0, 254)));
  CText text = BytesText(sql);
  spec->SetSQL(&text);
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeElseAction(const std::string& name) {
  if (name.empty()) return nullptr;
  auto spec = std::make_unique<TElseSpecification>();
  spec->SetName(BytesText(name));
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeReturnAction(const std::string& name) {
  if (name.empty()) return nullptr;
  auto spec = std::make_unique<TStopSpecification>();
  spec->SetName(BytesText(name));
  return spec;
}

std::string MakeConditionText(const std::string& left, FourCC op, const std::string& right) {
  std::string l = left;
  QuoteTagValueString(l);
  std::string text;
  if (op == "iemp"_cc) {
    text = "!LEN(" + l + ")";
  } else if (op == "nemp"_cc) {
    text = "LEN(" + l + ")";
  } else {
    std::string r = right;
    QuoteTagValueString(r);
    text = l + OperatorText(op) + r;
  }
  return "(" + text + ")";
}

std::unique_ptr<TQuerySpecification> MakeConditionAction(FourCC kind, const std::string& name,
                                                         const std::string& left, FourCC op,
                                                         const std::string& right) {
  std::unique_ptr<TIfSpecification> spec = MakeCondition(kind, name);
  if (spec == nullptr) return nullptr;
  const TExpressionInfoArray items{ExpressionRecord("", left, op.ToString(), right)};
  spec->SetExpressions(&items);
  spec->SetExpression(BytesText(MakeConditionText(left, op, right)));
  return spec;
}

std::unique_ptr<TQuerySpecification> MakeConditionListAction(FourCC kind, const std::string& name,
                                                             const CObList& items) {
  std::unique_ptr<TIfSpecification> spec = MakeCondition(kind, name);
  if (spec == nullptr) return nullptr;
  TExpressionInfoArray records;
  std::string text;
  for (const auto& object : items) {
    const auto* item = dynamic_cast<const CExpressionInfo*>(object.get());
    if (item == nullptr) continue;
    records.push_back(ExpressionRecord(item->conjunction, item->left, item->op, item->right));
    const std::string part = MakeConditionText(item->left, CodeOf(item->op), item->right);
    if (records.size() == 1) {
      text += item->conjunction + part;
    } else {
      std::string conjunction = item->conjunction;
      while (!conjunction.empty() && conjunction.back() == ' ') conjunction.pop_back();
      text.append(" ").append(conjunction).append(" ").append(part);
    }
  }
  spec->SetExpressions(&records);
  spec->SetExpression(BytesText(text));
  return spec;
}

// --- Names and the run --------------------------------------------------------------------------

CBuilderNames::CBuilderNames(std::function<bool(const std::string&)> taken_in_file)
    : taken_in_file_(std::move(taken_in_file)) {}

bool CBuilderNames::Taken(const std::string& name) const {
  return run_.count(Lower(name)) != 0 || (taken_in_file_ && taken_in_file_(name));
}

std::string CBuilderNames::MakeUnique(std::string name) {
  if (name.empty()) return name;
  std::replace(name.begin(), name.end(), ' ', '_');
  if (name.size() > kMaxActionName) name.resize(kMaxActionName);
  if (Taken(name)) {
    std::string base = name;
    while (base.size() > 1 && std::isdigit(static_cast<unsigned char>(base.back())) != 0) {
      base.pop_back();
    }
    for (long number = 1;; ++number) {
      const std::string digits = std::to_string(number);
      std::string candidate = base;
      if (candidate.size() + digits.size() > kMaxActionName) {
        candidate.resize(kMaxActionName - digits.size());
      }
      candidate += digits;
      if (!Taken(candidate)) {
        name = candidate;
        break;
      }
    }
  }
  run_.insert(Lower(name));
  return name;
}

CBuildRun::CBuildRun(std::function<bool(const std::string&)> taken_in_file,
                     const CDSPref& definition)
    : names_(std::move(taken_in_file)), definition_(definition) {}

void CBuildRun::Add(std::unique_ptr<TQuerySpecification> spec, const std::string& parent,
                    bool with_data_source) {
  if (spec == nullptr) return;
  if (with_data_source) {
    if (auto* source = dynamic_cast<TSourceSpecification*>(spec.get())) {
      ApplyDSPrefToSpecification(definition_, *source);
    }
  }
  actions_.push_back({std::move(spec), parent});
}

std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>> MakeBuilderItems(
    CActionTreeModel& tree, TBuiltActions&& actions) {
  std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>> items;
  for (TBuiltAction& action : actions) {
    std::unique_ptr<CActionItem> item = tree.CreateItemForSpec(std::move(action.spec));
    if (item != nullptr) items.emplace_back(std::move(item), action.parent);
  }
  return items;
}

// --- The URL of the built actions ---------------------------------------------------------------

std::string MakeBuilderFileName(const std::string& title) {
  std::string name = title;
  if (name.ends_with(" *")) name.resize(name.size() - 2);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  if (name.find("Untitled_nbd") != std::string::npos) name = "Untitled";
  return name + ".vaf";
}

std::string MakeBuilderURL(const std::string& file_name, const std::string& server,
                           const std::string& cgi_path) {
  std::string file = file_name.substr(file_name.find_last_of("\\/") + 1);
  ReplaceBlanks(file);
  std::string path = cgi_path;
  ReplaceBlanks(path);
  return "http://" + (server.empty() ? std::string(kPlaceholderHost) : server) + path +
         "/<path to application file>/" + file;
}

void ShowBuilderURL(const std::string& file_name, const std::string& /*function_text*/) {
  EditorPreferences preferences;
  (void)ReadEditorPreferences(preferences);
  // Without a 'Call' record the URL is shown, and the path is the Preferences dialog's default.
  const bool show = preferences.call_found ? preferences.display_url : true;
  std::string path =
      preferences.call_found ? preferences.cgi_path : ToUtf8(LoadString(Str::kCgiPath));
  if (!show) return;
  const std::string url = MakeBuilderURL(file_name, preferences.server_address, path);
  // The dialog's OK keeps the URL to itself; any other close copies it.
  CURLDlg dialog(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  const bool ok = RunModal(dialog) == QDialog::Accepted;
  const bool dont_show_again = dialog.DontShowAgain();
  if (!ok && !url.empty()) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
      clipboard->setText(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    }
  }
  // Only the flag changes; the path stays as the Preferences dialog keeps it.
  (void)WriteBuilderURLChoice(!dont_show_again, path);
}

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
    case "text"_cc.Value():
    case "vcha"_cc.Value():
    case "lcha"_cc.Value():
      set(static_cast<int16_t>(length >= 1 && length <= 40 ? length : 40),
          length == 0 ? 2147483647 : length);
      field.multi_line = type == "lcha"_cc.Value();
      field.text = true;
      return true;
    default:
      return false;
  }
}

}  // namespace velmo
