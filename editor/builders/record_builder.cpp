/*
 * Turns a new-record form into a chain of actions: one branch shows the form, the other checks
 * required fields, runs lookups, inserts the record and answers. The answer is plain HTML with the
 * column tags replaced by the form's own values, or, when those values are not enough, a search
 * for the new record by primary key. BuildActions does not test whether the form can be built, so
 * CanBuildActions or CheckBuild belongs before it. It also fills lookups_, which ValueOf reads for
 * the insert and the response alike. Facts about tables and keys come from the catalog behind
 * g_pApp.
 */
#include "editor/builders/record_builder.h"

#include <QString>
#include <utility>

#include "core/text.h"
#include "editor/actions/operator_codes.h"
#include "editor/builders/builder_url.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/framework/user_interface.h"
#include "metatags/tag_iterator.h"
#include "model/actions/change_actions.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

constexpr const char* kNoColumnsMessage =
    "There is not enough information to build actions.\n\nYou must specify at least one column "
    "to insert.\n";
constexpr const char* kKeysUnknownMessage =
    "Can't build actions because you are using columns in the Response HTML which require a "
    "search to be performed, but the primary key values for the table are unknown.";

// Packs one search condition into a record. The two flags are stored as the words "true" and
// "false", not as numbers.
TCriteriaRecord Criterion(const std::string& conjunction, const std::string& op,
                          const std::string& column, const std::string& table,
                          const std::string& value, bool include_empty, bool quote) {
  TCriteriaRecord record;
  record.conjunction = conjunction.c_str();
  record.op = op.c_str();
  record.column = column.c_str();
  record.table = table.c_str();
  SetRecordText(record.value, value);
  record.includeEmpty = include_empty ? "true" : "false";
  record.quote = quote ? "true" : "false";
  return record;
}

// Inserts attributes before the closing '>' of a meta tag.
std::string WithAttributes(std::string tag, const std::string& attributes) {
  if (attributes.empty() || tag.size() < 3 || tag.back() != '>') return tag;
  tag.insert(tag.size() - 1, " " + attributes);
  return tag;
}

}  // namespace

// The first column's table stands for the whole form, so the form's columns are taken to belong to
// one table. A form without columns gives an empty name.
std::string CRecordBuilderModel::GetTableName() const {
  const std::vector<CNRFormColumnInfo*> columns = form_.Columns();
  return columns.empty() ? std::string() : columns.front()->GetQualifiedTable();
}

// Null means that the form has no columns, there is no application object or the catalog does not
// know the table; callers must test for it. The array still belongs to the table.
const CObjectArray<CColumnInfo>* CRecordBuilderModel::GetTableColumns() const {
  const std::string name = GetTableName();
  if (name.empty() || g_pApp == nullptr) return nullptr;
  const CTableInfo* table = g_pApp->FindTable(ToQString(name));
  return table == nullptr ? nullptr : &table->Columns();
}

// Asks the catalog again instead of relying on the column passed in. Quotes are stripped first
// because the lookup goes by bare names, and a column the catalog does not find counts as no key.
bool CRecordBuilderModel::IsKeyColumn(const CColumnInfo& column) const {
  if (g_pApp == nullptr) return false;
  std::string table = column.GetQualifiedName();
  std::string name = column.GetName();
  StripQuotes(table);
  StripQuotes(name);
  const CColumnInfo* found = g_pApp->FindColumn(ToQString(table), ToQString(name));
  return found != nullptr && found->IsPrimaryKey() != 0;
}

// Gives one entry for each tag the iterator finds, in text order, with an empty name where the tag
// leads to no column. SubstituteColumnTags pairs tags and names by position, so leaving out an
// entry would shift all the later ones.
std::vector<std::string> CRecordBuilderModel::ResponseColumnNames() const {
  std::vector<std::string> names;
  const CObjectArray<CColumnInfo>* columns = GetTableColumns();
  CText text = BytesText(form_.GetResponseHTML());
  CTagIterator tags(text);
  for (;;) {
    CText tag("@COL"), first, second, third;
    if (!tags.FindTagArgs(tag, first, second, third)) break;
    std::string name;
    if (TextBytes(tag) == "@COL" || SameNoCase(TextBytes(tag), "@COL")) {
      const std::string number = TextBytes(first);
      bool digits = !number.empty();
      for (char c : number) digits = digits && c >= '0' && c <= '9';
      // The number is a position in the table, counted from 1: "<@COL 3>" takes the object at
      // index 2. At most nine digits are converted, which keeps std::stoul within range; anything
      // else becomes 0 and leaves the name empty.
      const unsigned long n = digits && number.size() < 10 ? std::stoul(number) : 0;
      if (columns != nullptr && n >= 1 && n <= columns->GetCount()) {
        name = columns->GetObjectAt(static_cast<uint32_t>(n - 1))->GetName();
      }
    } else if (SameNoCase(TextBytes(tag), "@COLUMN")) {
      name = TextBytes(first);
      StripQuotes(name);
      std::string owner;
      SplitQualifiedIdentifier(name, owner);
    }
    names.push_back(name);
  }
  return names;
}

// Ignores case and returns the first match. An empty name matches nothing, so an unresolved tag is
// reported as missing from the form. The index is written only when a column is found.
const CNRFormColumnInfo* CRecordBuilderModel::FindFormColumn(const std::string& name,
                                                             size_t* index) const {
  const std::vector<CNRFormColumnInfo*> columns = form_.Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!name.empty() && SameNoCase(columns[i]->GetName(), name)) {
      if (index != nullptr) *index = i;
      return columns[i];
    }
  }
  return nullptr;
}

// Decides which kind of response is built. One tag is enough to require a search if its column is
// not on the form or its value cannot be repeated outside the database. With an unknown table the
// answer is false, and the response HTML is then used as it stands.
bool CRecordBuilderModel::ResponseNeedsSearch() const {
  if (GetTableColumns() == nullptr) return false;
  for (const std::string& name : ResponseColumnNames()) {
    const CNRFormColumnInfo* column = FindFormColumn(name);
    if (column == nullptr) return true;
    const int16_t source = column->GetValueSource();
    // Only the database knows what an SQL expression or the server's clock gave.
    if (column->GetUserEnters() == 0 && source != kValueEntered && source != kValueSqlStatement &&
        !(source >= kValueClientName && source <= 15)) {
      return true;
    }
  }
  return false;
}

// True only if the table has a key and the form supplies every part of it. With a key of order_id
// and line_no, a form that carries only order_id gives false, because a search by half the key
// could find another record.
bool CRecordBuilderModel::AreKeyValuesKnown() const {
  const CObjectArray<CColumnInfo>* columns = GetTableColumns();
  if (columns == nullptr) return false;
  bool any_key = false;
  for (const auto& column : *columns) {
    if (!IsKeyColumn(*column)) continue;
    any_key = true;
    bool found = false;
    for (const CNRFormColumnInfo* form_column : form_.Columns()) {
      if (!SameNoCase(form_column->GetName(), column->GetName())) continue;
      found = true;
      // The database works out an SQL expression during the insert, so its result is not at hand
      // for the search that follows.
      if (form_column->GetUserEnters() == 0 &&
          form_column->GetValueSource() == kValueSqlExpression) {
        return false;
      }
    }
    if (!found) return false;
  }
  return any_key;
}

// The test for columns comes first because the table name is taken from them. Unknown keys matter
// only when the response has to search; otherwise the insert can be built without them.
RecordBuildProblem CRecordBuilderModel::CheckBuild() const {
  if (form_.Columns().empty()) return RecordBuildProblem::kNoColumns;
  if (ResponseNeedsSearch() && !AreKeyValuesKnown()) return RecordBuildProblem::kKeysUnknown;
  return RecordBuildProblem::kNone;
}

// Shows a message box for each problem, so code that only wants the answer should call CheckBuild.
bool CRecordBuilderModel::CanBuildActions() const {
  switch (CheckBuild()) {
    case RecordBuildProblem::kNoColumns:
      ShowMessage(kNoColumnsMessage, MessageButtons::kOk, MessageIcon::kError);
      return false;
    case RecordBuildProblem::kKeysUnknown:
      ShowMessage(kKeysUnknownMessage, MessageButtons::kOk, MessageIcon::kError);
      return false;
    case RecordBuildProblem::kNone:
      break;
  }
  return true;
}

// Gives the text that stands for a column's value in the built actions. A column fed by a lookup
// named Lookup1 yields "<@ACTIONRESULT Lookup1 1>"; other columns use their own expression with
// the field name at the same index. Until BuildActions has named the lookups, a lookup column
// falls through to that expression too.
std::string CRecordBuilderModel::ValueOf(size_t index) const {
  const std::vector<CNRFormColumnInfo*> columns = form_.Columns();
  if (index >= columns.size()) return {};
  const CNRFormColumnInfo& column = *columns[index];
  if (column.GetUserEnters() == 0 && column.GetValueSource() == kValueSqlStatement &&
      index < lookups_.size() && !lookups_[index].empty()) {
    return "<@ACTIONRESULT " + lookups_[index] + " 1>";
  }
  return column.ValueExpression(form_.FieldNames()[index]);
}

// Adds the owner from the catalog when the form's name has none: "orders" owned by "sales" becomes
// "sales.orders" before quoting. If no owner is found, the name is quoted as it is.
std::string CRecordBuilderModel::QualifiedTableForSQL() const {
  std::string table = GetTableName();
  if (table.empty()) return table;
  std::string owner;
  std::string name = table;
  SplitQualifiedName(name, owner);
  if (owner.empty() && g_pApp != nullptr) {
    if (const CTableInfo* found = g_pApp->FindTable(ToQString(name));
        found != nullptr && !found->GetOwner().empty()) {
      table = found->GetOwner() + "." + name;
    }
  }
  return QuoteTableName(table);
}

// Values and column info are filled in the same pass, so entry i of both describes form column i.
// The action name is cut to 254 bytes.
std::unique_ptr<TInsertSpecification> CRecordBuilderModel::BuildInsertAction(
    const std::string& name) const {
  auto insert = std::make_unique<TInsertSpecification>();
  insert->SetName(BytesText(name.substr(0, 254)));
  const std::string table = QualifiedTableForSQL();
  std::vector<CText> tables;
  if (!table.empty()) tables.push_back(BytesText(table));
  insert->SetTables(&tables);
  CValueArray values;
  CColumnInfoArray info;
  const std::vector<CNRFormColumnInfo*> columns = form_.Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const CNRFormColumnInfo& column = *columns[i];
    TValueRecord value;
    const std::string column_name = QuoteColumnName(column.GetName());
    value.column = column_name.c_str();
    value.nullFlag = "false";
    value.reserved = "false";
    SetRecordText(value.value, ValueOf(i));
    // An SQL expression goes into the statement as the author wrote it.
    const bool expression =
        column.GetUserEnters() == 0 && column.GetValueSource() == kValueSqlExpression;
    // Numbers go unquoted as well; every other value is marked for quoting.
    value.quote = expression || column.IsNumeric() ? "false" : "true";
    values.push_back(value);
    AddBuilderColumnInfo(info, table, column_name,
                         FourCC(static_cast<uint32_t>(column.GetDataType())));
  }
  insert->SetValues(&values);
  insert->SetColumnInfo(&info);
  insert->SetCommit(1);
  return insert;
}

// Adds one equality condition for each key column, joined by "and". The values come from ValueOf,
// as they do for the insert, so the search looks for what the insert was given.
void CRecordBuilderModel::BuildKeyCriteria(CCriteriaArray& criteria,
                                           const std::string& table) const {
  const CObjectArray<CColumnInfo>* columns = GetTableColumns();
  if (columns == nullptr) return;
  for (const auto& column : *columns) {
    if (!IsKeyColumn(*column)) continue;
    size_t index = 0;
    const CNRFormColumnInfo* form_column = FindFormColumn(column->GetName(), &index);
    // An empty key argument must find no record rather than every record.
    criteria.push_back(Criterion("and ", "iseq", QuoteColumnName(column->GetName()),
                                 QuoteTableName(table),
                                 form_column != nullptr ? ValueOf(index) : std::string(), true,
                                 !IsNumberLikeType(column->GetDataType())));
  }
}

// Selects all columns in catalog order, the order by which ResponseColumnNames counts "<@COL n>".
// Selecting fewer would change which column a number means. An unknown table leaves both arrays as
// they were.
void CRecordBuilderModel::BuildSelectList(CSearchColumnArray& select, CColumnInfoArray& info,
                                          const std::string& table) const {
  if (g_pApp == nullptr) return;
  const CTableInfo* found = g_pApp->FindTable(ToQString(table));
  if (found == nullptr) return;
  const std::string quoted_table = QuoteTableName(table);
  for (const auto& column : found->Columns()) {
    TSearchColumnRecord record;
    const std::string name = QuoteColumnName(column->GetName());
    record.column = name.c_str();
    record.table = quoted_table.c_str();
    select.push_back(record);
    AddBuilderColumnInfo(info, quoted_table, name,
                         FourCC(static_cast<uint32_t>(column->GetDataType())));
  }
}

// Replaces column tags by the values the form already has. The names are read from the form's
// response HTML, so the text passed in must be that same HTML, or tags and names no longer pair
// up.
std::string CRecordBuilderModel::SubstituteColumnTags(const std::string& text) const {
  if (GetTableColumns() == nullptr) return text;
  const std::vector<std::string> names = ResponseColumnNames();
  CText out = BytesText(text);
  CTagIterator tags(out);
  for (size_t n = 0;; ++n) {
    CText tag("@COL"), first, second, third;
    if (!tags.FindTagArgs(tag, first, second, third)) break;
    std::string attributes;
    CText value;
    if (tags.GetAttribute("FORMAT", 0, value)) attributes += "FORMAT=\"" + TextBytes(value) + "\"";
    const bool encoding = tags.GetAttribute("ENCODING", 0, value);
    // ENCODING goes first and defaults to MULTILINE, followed by a FORMAT if the tag has one. A
    // tag with only FORMAT="x" thus hands on ENCODING=MULTILINE FORMAT="x".
    std::string words = "ENCODING=";
    words += encoding ? TextBytes(value) : std::string("MULTILINE");
    if (!attributes.empty()) words.append(" ").append(attributes);
    attributes = std::move(words);
    std::string replacement;
    size_t index = 0;
    if (n < names.size() && FindFormColumn(names[n], &index) != nullptr) {
      replacement = ValueOf(index);
      // Only a value that is itself a meta tag can carry the attributes; literal text goes in
      // bare.
      if (IsMetaTagText(replacement)) replacement = WithAttributes(replacement, attributes);
    }
    const uint32_t offset = tags.GetTagOffset();
    std::string whole = TextBytes(out);
    whole.replace(offset, static_cast<size_t>(tags.TagLength()), replacement);
    out = BytesText(whole);
    // Continues behind the inserted value. Scanning it again could find a column tag inside the
    // value and put n out of step with the names.
    tags.RestartAt(offset + static_cast<uint32_t>(replacement.size()));
  }
  return TextBytes(out);
}

std::unique_ptr<TQuerySpecification> CRecordBuilderModel::BuildResponseAction(
    const std::string& name) const {
  if (!ResponseNeedsSearch()) {
    return MakeNamedResultsAction(name, SubstituteColumnTags(form_.GetResponseHTML()));
  }
  auto search = std::make_unique<TSearchSpecification>();
  search->SetName(BytesText(name.substr(0, 254)));
  const std::string table = QualifiedTableForSQL();
  std::vector<CText> tables;
  if (!table.empty()) tables.push_back(BytesText(table));
  search->SetTables(&tables);
  // The criteria and the select list start from the form's own table name, which they look up or
  // quote themselves; the already quoted name is only for the table list.
  const std::string unquoted = GetTableName();
  CCriteriaArray criteria;
  BuildKeyCriteria(criteria, unquoted);
  search->SetCriteria(&criteria);
  CSearchColumnArray select;
  CColumnInfoArray info;
  BuildSelectList(select, info, unquoted);
  search->SetSelectColumns(&select);
  search->SetColumnInfo(&info);
  // The complete primary key picks out one record, so one match is enough.
  const CText one("1");
  search->SetMaxMatches(&one);
  const CText html = BytesText(EncodeColumnTags(form_.GetResponseHTML()));
  search->SetResultsHTML(&html);
  return search;
}

// Adds ENCODING=MULTILINE to column tags that name no encoding, the same default
// SubstituteColumnTags uses, so both kinds of response treat values alike. "<@COL 1>" becomes
// "<@COL 1 ENCODING=MULTILINE>"; other tags and those with their own ENCODING stay as they are.
std::string CRecordBuilderModel::EncodeColumnTags(const std::string& text) {
  CText out = BytesText(text);
  CTagIterator tags(out);
  for (;;) {
    CText tag("@COL"), first, second, third;
    if (!tags.FindTagArgs(tag, first, second, third)) break;
    const uint32_t offset = tags.GetTagOffset();
    const auto length = static_cast<size_t>(tags.TagLength());
    CText value;
    if (!(SameNoCase(TextBytes(tag), "@COL") || SameNoCase(TextBytes(tag), "@COLUMN")) ||
        tags.GetAttribute("ENCODING", 0, value)) {
      tags.RestartAt(offset + static_cast<uint32_t>(length));
      continue;
    }
    std::string whole = TextBytes(out);
    const std::string replacement =
        WithAttributes(whole.substr(offset, length), "ENCODING=MULTILINE");
    whole.replace(offset, length, replacement);
    out = BytesText(whole);
    tags.RestartAt(offset + static_cast<uint32_t>(replacement.size()));
  }
  return TextBytes(out);
}

// Lists one "is empty" test for each required field the user fills in. The first has no
// conjunction and the later ones are joined by "or", so a single empty field is enough to stop the
// insert. An empty list tells BuildActions to leave out the whole check.
CObList CRecordBuilderModel::BuildMissingFieldsCondition() const {
  CObList items;
  const std::vector<CNRFormColumnInfo*> columns = form_.Columns();
  const std::vector<std::string> names = form_.FieldNames();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i]->GetUserEnters() == 0 || columns[i]->GetRequired() == 0) continue;
    auto item = std::make_unique<CExpressionInfo>();
    item->conjunction = items.IsEmpty() ? "" : "or  ";
    item->left = "<@ARG " + names[i] + ">";
    item->op = "iemp";
    items.AppendObject(std::move(item));
  }
  return items;
}

std::string CRecordBuilderModel::BuildMissingFieldsHTML() const {
  std::string list;
  const std::vector<CNRFormColumnInfo*> columns = form_.Columns();
  const std::vector<std::string> names = form_.FieldNames();
  for (size_t i = 0; i < columns.size(); ++i) {
    // This must stay the same test as in BuildMissingFieldsCondition; if they differ, the page
    // could appear without naming the field that caused it. Each entry has its own <@IFEMPTY>, so
    // only the fields left empty are listed when the page is served.
    if (columns[i]->GetUserEnters() == 0 || columns[i]->GetRequired() == 0) continue;
    list += "<@IFEMPTY <@ARG " + names[i] + ">>\r\t<LI>" + columns[i]->GetTitle() + "\r</@IF>\r";
  }
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r<HTML>\r\r<HEAD>\r\t<TITLE>Error: "
         "Missing Required Fields</TITLE>\r</HEAD>\r\r<BODY>\r\r<H2>Error: Missing Required "
         "Fields</H2>\r\r<P>\r\tThe record could not be added because the following required "
         "fields were left empty:\r</P>\r\r<UL TYPE=SQUARE>\r" +
         list +
         "</UL>\r\r<P>\rPlease go back and enter values for these fields.</P>\r\r</BODY>\r\r"
         "</HTML>";
}

TBuiltActions CRecordBuilderModel::BuildActions(
    const std::function<bool(const std::string&)>& taken_in_file) {
  CBuildRun run(taken_in_file, definition_);
  TNewRecordHTMLGenerator generator;
  generator.BuildForm(form_);
  const std::string form = generator.Output();

  std::string branch;
  // Without form HTML there is no form branch, and the insert condition has to open the chain as
  // an "if" instead of continuing it as an "else if".
  if (!form.empty()) {
    const std::string if_form = run.Name("IfForm");
    run.Add(MakeFunctionCondition(true, if_form, "form"), {});
    run.Add(MakeResultsAction(run.Name("Form"), form), if_form);
    branch = run.Name("ElseIfInsert");
    run.Add(MakeFunctionCondition(false, branch, "insert"), {});
  } else {
    branch = run.Name("IfInsert");
    run.Add(MakeConditionAction("if  "_cc, branch, kFunctionArgument, "iseq"_cc, "insert"), {});
  }

  // Everything that belongs to the insert hangs under this action. It is the insert branch itself,
  // or the "else" of the required-field check when there is one, so nothing is looked up or
  // inserted while a field is missing.
  std::string insert_parent = branch;
  const CObList missing = BuildMissingFieldsCondition();
  if (!missing.IsEmpty()) {
    const std::string if_missing = run.Name("IfMissingRequiredField");
    run.Add(MakeConditionListAction("if  "_cc, if_missing, missing), branch);
    run.Add(MakeResultsAction(run.Name("MissingFieldsMessage"), BuildMissingFieldsHTML()),
            if_missing);
    insert_parent = run.Name("ElseDoInsert");
    run.Add(MakeElseAction(insert_parent), branch);
  }

  // Lookups come first, so that the values read them under their final names.
  const std::vector<CNRFormColumnInfo*> columns = form_.Columns();
  // Clears the names of an earlier build and gives every column a slot, because ValueOf uses the
  // column index here.
  lookups_.assign(columns.size(), std::string());
  std::vector<std::string> run_lookups;
  for (size_t i = 0; i < columns.size(); ++i) {
    const CNRFormColumnInfo& column = *columns[i];
    if (column.GetUserEnters() != 0 || column.GetValueSource() != kValueSqlStatement) continue;
    std::string base = column.GetName().substr(0, kLookupBaseLimit);
    MakeFieldName(base);
    // A column name may leave nothing usable for a field name, and the lookup still needs one.
    if (base.empty()) base = "field";
    lookups_[i] = run.Name(MakeLookupName(base, run_lookups));
    run.Add(MakeLookupAction(lookups_[i], column.GetValue()), insert_parent, true);
  }

  // The insert has to come before the response, which may search for the record just added.
  run.Add(BuildInsertAction(run.Name("Insert")), insert_parent, true);
  run.Add(BuildResponseAction(run.Name("InsertResponse")), insert_parent, true);
  run.AddChainEnd();
  return run.Take();
}

// If the user enters at least one column, the URL is meant to open the form; otherwise it goes
// straight to the insert. The file name is made afresh from the title on each call: "orders.abc *"
// gives "orders.vaf".
void CRecordBuilderModel::ShowURL(const std::string& title) const {
  bool any = false;
  for (const CNRFormColumnInfo* column : form_.Columns()) any = any || column->GetUserEnters() != 0;
  file_name_ = MakeBuilderFileName(title);
  ShowBuilderURL(file_name_, any ? "?function=form" : "?function=insert");
}

}  // namespace velmo
