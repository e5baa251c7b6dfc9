/*
 * Turns a search action's tables, criteria and row limits into SQL text and data source settings.
 * Execute hands the row limits to the data source and then lets the base class run the statement.
 * BuildTableList registers the table aliases that BuildCriteria needs when it qualifies columns,
 * so it has to run first for a qualified statement. BuildCriteria resolves a record's column and
 * type, substitutes its tags, decides between dropping it, a NULL test and a comparison, and
 * formats the value last. Formatting can bind parameters on the data source, so its order and
 * number must follow the text being written.
 */
#include "data/sql/search_generator.h"

#include <cctype>
#include <string_view>

#include "core/encodings.h"
#include "data/drivers/data_source.h"
#include "data/variables/array.h"
#include "metatags/tag_iterator.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

// ColumnType's answer for a column it cannot find; FormatValue then neither binds the value nor
// gives it a typed literal.
constexpr FourCC kNoType{};
// A count read as unsigned with this bit set was written negative.
constexpr uint32_t kSignBit = 0x80000000u;

bool IsOneOf(FourCC code, std::initializer_list<FourCC> codes) {
  for (FourCC c : codes) {
    if (c == code) return true;
  }
  return false;
}

// The number types that take the database's decimal character. IsNumberType adds whole numbers,
// row ids and bools, which are left as they are.
bool IsDecimalType(FourCC type) {
  return IsOneOf(type, {"deci"_cc, "floa"_cc, "dobl"_cc, "mone"_cc});
}
// Values of these types are offered to BindParameter. Without a data source, or when it answers
// false, they fall back to quoted literals.
bool IsBoundType(FourCC type) {
  return IsOneOf(type, {"biny"_cc, "lbin"_cc, "lcha"_cc, "vbin"_cc, "vcha"_cc});
}
bool IsDateType(FourCC type) { return IsOneOf(type, {"date"_cc, "time"_cc, "tims"_cc}); }
// An empty value of these types is the empty text, not NULL.
bool IsTextType(FourCC type) { return IsOneOf(type, {"TEXT"_cc, "text"_cc, "vcha"_cc, "lcha"_cc}); }
bool IsLikeOperator(FourCC op) { return IsOneOf(op, {"cont"_cc, "swth"_cc, "ewth"_cc}); }
bool IsNullOperator(FourCC op) { return op == "inul"_cc || op == "nnul"_cc; }

// A number, or for a bool column also true or false, that SQL reads bare.
bool IsPlainFor(FourCC type, const CText& value) {
  if (IsPlainNumber(value)) return true;
  return type == "bool"_cc && (value == "true" || value == "false");
}

// Empty, or two single or two double quotation marks.
bool IsEmptyValue(const CText& value) {
  return value.IsEmpty() || value == "''" || value == "\"\"";
}

// A conjunction text padded with blanks to four characters, as a lower-cased code.
FourCC ConjunctionCode(CText text) {
  while (text.GetCharCount() < 4) text.AppendChar(' ');
  // "OR" is padded to "OR  " and lower-cased to "or  ", the code AppendConnector compares with;
  // unpadded it would not match.
  return FourCCToLower(text.GetFourCC());
}

struct OperatorText {
  FourCC code;
  const char* text;
};
constexpr OperatorText kComparisons[] = {
    {"iseq"_cc, "="},  {"isnt"_cc, "<>"}, {"lthn"_cc, "<"},
    {"lteq"_cc, "<="}, {"gthn"_cc, ">"},  {"gteq"_cc, ">="},
};

// The SQL of a comparison code; "=" for any other code.
const char* ComparisonText(FourCC op) {
  for (const OperatorText& row : kComparisons) {
    if (row.code == op) return row.text;
  }
  return "=";
}

// Lower-casing lets "IsEq" and "iseq" give the same code, so the operator tables hold one
// spelling.
FourCC OperatorCode(const CText& text) { return FourCCToLower(text.GetFourCC()); }

// Characters that can continue a name. The dot counts, so ReplaceQualifiedNames does not match
// "dbo.items." inside "db.dbo.items.". The cast is needed because isalnum is undefined for
// negative char values.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '$' ||
         c == '#' || c == '@';
}

// "db.dbo.items" gives "items"; a name without a dot comes back whole.
void CutAfterLastDot(const CText& name, CText& bare) {
  CText left;
  SplitAtChar(name, left, bare, '.', false);
}

}  // namespace

// Both outputs are emptied before text is read, so text must not be the same object as left or
// right.
void SplitAtChar(const CText& text, CText& left, CText& right, char c, bool first) {
  left.Empty();
  right.Empty();
  const std::string_view s(text.GetString(), text.GetCharCount());
  size_t at = std::string_view::npos;
  if (first) {
    left = text;
    // Starting at 1 keeps a leading separator in the left part: ".a.b" splits into ".a" and "b".
    if (s.size() > 1) at = s.find(c, 1);
  } else {
    right = text;
    at = s.rfind(c);
  }
  if (at == std::string_view::npos) return;
  left.AssignBytes(s.data(), static_cast<uint32_t>(at));
  // For "a.b.c" split at its last dot, at is 3: left takes 3 bytes, "a.b", and right takes 5 - 3 -
  // 1 = 1 byte, "c". A trailing separator leaves right empty.
  right.AssignBytes(s.data() + at + 1, static_cast<uint32_t>(s.size() - at - 1));
}

FourCC FourCCToLower(FourCC code) { return code.ToLower(); }

bool IsTrueFlag(const CText& text) { return OperatorCode(text) == "true"_cc; }

bool IsNumberType(FourCC type) {
  return IsDecimalType(type) || IsOneOf(type, {"long"_cc, "shor"_cc, "rowi"_cc, "bool"_cc});
}

// Walks the text once with a shared position. "-1.5e3", "5." and ".5" pass; "+" and "." fail for
// want of a mantissa digit, and "1e" for want of an exponent digit.
bool IsPlainNumber(const CText& text) {
  const std::string_view s(text.GetString(), text.GetCharCount());
  size_t i = 0;
  // Moves i past a run of digits and returns its length, so the callers can tell a missing number
  // from a present one.
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Anything left over refuses the text: "1 2" stops at the blank with i = 1 of 3. Surrounding
  // blanks are refused too.
  return i == s.size();
}

bool IsRequestArgumentTag(const CText& text) {
  const std::string_view s(text.GetString(), text.GetCharCount());
  TagTokens tokens;
  if (!CTagIterator::TokenizeTag(s, TagTokens::kCapacity, tokens) || tokens.shorthand) return false;
  // The tag has to span the whole text, so a tag followed by other characters does not count as a
  // request argument.
  if (static_cast<size_t>(tokens.tagLength) != s.size() || tokens.count < 1) return false;
  const CText name(std::string(s.substr(tokens.offsets[0], tokens.lengths[0])).c_str());
  return name == "@ARG" || name == "@POSTARG" || name == "@SEARCHARG";
}

void NormaliseStartRow(CText& start) {
  if (const uint32_t first = start.ToUnsigned(); first == 0 || (first & kSignBit) != 0) start = "1";
}

// Substitution comes first because a limit may be stored as a tag whose number is known only at
// run time. Without a context the texts are judged as stored.
bool ReadRowLimits(TQueryContext* context, CText& start, CText& max) {
  if (context != nullptr) {
    if (!start.IsEmpty()) context->SubstituteMetaTags(start, -1, false, false, 1, false);
    if (!max.IsEmpty()) context->SubstituteMetaTags(max, -1, false, false, 1, false);
  }
  NormaliseStartRow(start);
  // Unlike the start row, a maximum of 0 is kept; the sign bit alone decides.
  const bool negative = (max.ToUnsigned() & kSignBit) != 0;
  if (negative) max.Empty();
  return negative;
}

// it's becomes 'it''s', and an empty value becomes ''. Call it once per value: a second call would
// double the quotes added by the first and make them part of the data.
void QuoteSQLLiteral(CText& value) {
  const std::string quoted = "'" + encoding::DoubleSingleQuotes(value.GetString()) + "'";
  value = quoted.c_str();
}

// search_ is the action under its own type. It may be null, which is why the methods that read it
// test it first.
TSQLSearchGenerator::TSQLSearchGenerator(TQueryContext* context, TSearchSpecification* action,
                                         TDataSource* dataSource)
    : TSQLQueryGenerator(context, action, dataSource), search_(action) {}

// The limits must reach the data source before the base class runs the statement.
Status TSQLSearchGenerator::Execute() {
  ApplyRowLimits();
  return TSQLQueryGenerator::Execute();
}

// The two outer join codes contain their own blanks; other codes go through ComparisonText, so an
// unknown one is written as "=".
void TSQLSearchGenerator::AppendOperator(CText& sql, FourCC code) {
  if (code == " *= "_cc || code == " =* "_cc) {
    sql.AppendString(code == " *= "_cc ? " *= " : " =* ");
    return;
  }
  sql.AppendString(ComparisonText(code));
}

// With aliases, dbo.items and dbo.orders give "dbo.items i1,dbo.orders o2". The alias is
// registered inside the loop, so a table that comes up again is found by LookupAlias and skipped.
void TSQLSearchGenerator::BuildTableList(bool withAliases) {
  if (search_ == nullptr) return;
  // A list begun by an earlier call is continued, so the next table then needs a comma.
  bool first = tableList_.IsEmpty();
  for (const CText& full : search_->Tables()) {
    CText bare, found;
    CutAfterLastDot(full, bare);
    if (LookupAlias(full, found)) continue;
    CText alias;
    if (withAliases) {
      MakeAlias(bare, alias);
      AddAlias(bare, full, alias);
    }
    if (!first) tableList_.AppendString(",");
    first = false;
    tableList_.Append(full);
    if (withAliases) tableList_.AppendString(" ").Append(alias);
  }
}

// The substituted limits go to the data source, while the action itself is written to only when
// the maximum was negative.
void TSQLSearchGenerator::ApplyRowLimits() {
  if (search_ == nullptr) return;
  CText start, max;
  search_->GetStartRow(start);
  search_->GetMaxMatches(max);
  if (ReadRowLimits(GetRequestContext(), start, max)) {
    const CText empty;
    search_->SetMaxMatches(&empty);
  }
  if (TDataSource* source = GetDataSource(); source != nullptr) source->SetRowLimits(start, max);
}

void TSQLSearchGenerator::Substitute(CText& text, int arrayAsText) const {
  if (TQueryContext* context = GetRequestContext(); context != nullptr) {
    context->SubstituteMetaTags(text, -1, false, false, arrayAsText, false);
  }
}

// The tag test must look at the stored text, since substitution replaces the tag. A quoted value
// skips both steps, so tags inside it stay as they are.
TSQLSearchGenerator::ValueText TSQLSearchGenerator::ReadValue(const CText& stored) const {
  ValueText value;
  value.text = stored;
  value.alreadyQuoted = stored.IsQuoted();
  if (!value.alreadyQuoted) {
    value.requestArgument = IsRequestArgumentTag(stored);
    Substitute(value.text);
  }
  return value;
}

// With no table given, "dbo.items.price" becomes column "price" and table "items", provided the
// column info knows "price" under "dbo.items". Otherwise both texts stay unchanged.
void TSQLSearchGenerator::ResolveColumn(CText& column, CText& table) const {
  if (!table.IsEmpty() || search_ == nullptr) return;
  CText tablePart, columnPart;
  SplitAtChar(column, tablePart, columnPart, '.', false);
  if (!search_->GetColumnInfoArray()->FindColumn(tablePart, columnPart, nullptr)) return;
  column = columnPart;
  if (tablePart.IsEmpty()) return;
  table = tablePart;
  CText owner, bare;
  SplitAtChar(tablePart, owner, bare, '.', false);
  // Dropping the owner still lets LookupAlias find the table, because it compares bare names as
  // well as qualified ones.
  if (!owner.IsEmpty() && !bare.IsEmpty() && bare.GetCharCount() < tablePart.GetCharCount()) {
    table = bare;
  }
}

FourCC TSQLSearchGenerator::ColumnType(const CText& table, const CText& column) const {
  TColumnInfoRecord record;
  if (search_ == nullptr || column.IsEmpty() ||
      !search_->GetColumnInfoArray()->FindColumn(table, column, &record)) {
    return kNoType;
  }
  return record.dataType;
}

bool TSQLSearchGenerator::IsDorvik() const {
  TDataSource* source = GetDataSource();
  return source != nullptr && source->IsDBMSKnown() && source->IsDorvikSQL();
}

// An empty value for a date or number column, or one of unknown type, means NULL. For a "vcha"
// column it stays an empty text unless the flag is set or the data source is Dorvik SQL.
bool TSQLSearchGenerator::EmptyMeansNull(FourCC type, bool nullFlag) const {
  return nullFlag || IsDorvik() || !IsTextType(type);
}

// Taking the getter as a member pointer keeps the null test for the request in one place for all
// the formats.
void TSQLSearchGenerator::RequestText(void (TDataContext::*get)(CText&), CText& out) const {
  out.Empty();
  if (TQueryContext* context = GetRequestContext(); context != nullptr) (context->*get)(out);
}

void TSQLSearchGenerator::FormatDateValue(CText& value, FourCC type) {
  TDataSource* source = GetDataSource();
  // Kept to see whether the data source rewrote the value. Without a data source nothing changes
  // it, so it ends up quoted.
  const CText before = value;
  if (source != nullptr) {
    CText format;
    if (type == "date"_cc) {
      RequestText(&TDataContext::GetDateFormat, format);
      source->FormatDateLiteral(value, format);
    } else if (type == "time"_cc) {
      RequestText(&TDataContext::GetTimeFormat, format);
      source->FormatTimeLiteral(value, format);
    } else {
      RequestText(&TDataContext::GetTimestampFormat, format);
      source->FormatTimestampLiteral(value, format);
    }
  }
  // A data source that writes no literal of its own leaves the value for the database to judge.
  if (value.EqualsEx(before, true)) QuoteSQLLiteral(value);
}

void TSQLSearchGenerator::ApplyDBDecimalChar(CText& value, FourCC type) {
  TDataSource* source = GetDataSource();
  // Text that is not a plain number keeps its dots. The test has to precede the change, as a
  // number written with a decimal comma would no longer pass it.
  if (source == nullptr || !IsDecimalType(type) || !IsPlainNumber(value)) return;
  CText dbDecimal;
  RequestText(&TDataContext::GetDBDecimalChar, dbDecimal);
  source->ApplyDecimalChar(value, dbDecimal);
}

// The result is the raw argument for AppendComparison: true means the text is final, false that it
// still has to be quoted.
bool TSQLSearchGenerator::FormatValue(ValueText& value, bool quote, FourCC type, bool typed) {
  if (value.alreadyQuoted) return true;
  CText& text = value.text;
  TDataSource* source = GetDataSource();
  if (IsNumberType(type)) {
    // Remembered before the decimal character is applied, because the changed text may no longer
    // read as a plain number.
    const bool plain = IsPlainFor(type, text);
    if (plain) ApplyDBDecimalChar(text, type);
    // A plain number on a typed decimal column stays bare even when quoting is asked for: 1.5, but
    // '5' on a "long" column.
    if (quote) return plain && IsDecimalType(type) && typed;
    // Unquoted text that is no plain number is left as the author's SQL, unless it came from a
    // request argument, which is then quoted.
    return plain || !value.requestArgument;
  }
  if (!quote) return true;
  // An empty text is never bound or made into a date literal; it becomes ''.
  if (text.IsEmpty() || type == kNoType || !typed) return false;
  if (IsBoundType(type)) return source != nullptr && source->BindParameter(text, type);
  if (IsDateType(type)) {
    FormatDateValue(text, type);
    return true;
  }
  return false;  // text, and types without a literal of their own
}

// Unlike FormatValue it has no quote choice and leaves a final text on every path, so the caller
// must not quote the result again.
void TSQLSearchGenerator::FormatData(CText& value, FourCC type, bool typed) {
  TDataSource* source = GetDataSource();
  if (value.IsEmpty()) {
    QuoteSQLLiteral(value);
  } else if (typed && IsBoundType(type)) {
    if (source == nullptr || !source->BindParameter(value, type)) QuoteSQLLiteral(value);
  } else if (typed && IsDateType(type)) {
    FormatDateValue(value, type);
  } else if (IsNumberType(type) && IsPlainFor(type, value)) {
    ApplyDBDecimalChar(value, type);
  } else {
    QuoteSQLLiteral(value);
  }
}

// current collects the comparisons of the running group and groups the finished ones. The records
// a=1, "and" b=2, a separator with "or", then c=3 give "((a=1 AND b=2) OR (c=3))".
void TSQLSearchGenerator::BuildCriteria(const CCriteriaArray& criteria, bool qualify, CText& out) {
  CText groups, current;
  int count = 0;
  int groupCount = 0;
  bool haveConnector = false;
  FourCC connector{};
  bool first = true;

  for (const TCriteriaRecord& record : criteria) {
    CText table = record.table.ToText();
    CText column = record.column.ToText();
    // A tag may supply a qualified name, so substitution has to come before the split in
    // ResolveColumn.
    Substitute(column);
    ResolveColumn(column, table);

    if (column.IsEmpty()) {  // a group separator
      // A group whose criteria were all dropped adds no empty parentheses.
      if (count > 0) {
        if (haveConnector && groupCount > 0) AppendConnector(groups, connector);
        groups.AppendString("(").Append(current).AppendString(")");
        ++groupCount;
      }
      current.Empty();
      count = 0;
      first = true;
      CText conjunction = record.conjunction.ToText();
      Substitute(conjunction);
      // The separator's conjunction joins the groups before it to the one that follows, so it is
      // held until that group is complete.
      haveConnector = !conjunction.IsEmpty();
      connector = ConjunctionCode(conjunction);
      continue;
    }

    const FourCC type = ColumnType(table, column);
    // type uses the resolved names, typed the record's own texts. A column named through a tag can
    // therefore have a type and still be untyped, and then its value is neither bound nor made a
    // date literal.
    const bool typed = ColumnType(record.table.ToText(), record.column.ToText()) != kNoType;
    CText text = record.op.ToText();
    Substitute(text);
    const FourCC op = OperatorCode(text);
    text = record.quote.ToText();
    Substitute(text);
    const bool quote = IsTrueFlag(text);

    // The value: for 'isin' a list of data cells, or the author's own list; else one value.
    ValueText value;
    std::vector<CText> cells;
    CText listText;  // the list as it came, which decides whether the value is empty
    bool cellList = false;
    const CText stored = record.value.ToText();
    if (op == "isin"_cc && !stored.IsQuoted()) {
      CText probe = stored;
      // With 0 an array stays a reference that can be resolved to its cells, instead of being
      // flattened to text.
      Substitute(probe, 0);
      TQueryContext* context = GetRequestContext();
      if (context != nullptr && probe.Find("@__REF", 0, true) == 1) {
        // array points into the object variable owns, so variable has to live until the cells have
        // been read.
        std::unique_ptr<Variable> variable = context->ResolveVariableReference(probe);
        if (const Array* array = variable != nullptr ? variable->AsArray() : nullptr) {
          cellList = true;
          // Rows and columns count from 1, and cells are taken row by row. A length of 0 or less
          // gives an empty cell.
          for (uint32_t r = 1; r <= array->GetRows(); ++r) {
            for (uint32_t c = 1; c <= array->GetColumns(); ++c) {
              CText cell;
              if (const int32_t n = array->GetElementLength(r, c); n > 0) {
                cell.AssignBytes(array->GetElementData(r, c), static_cast<uint32_t>(n));
              }
              // The separators count as content: two empty cells make ", ", which is not empty,
              // while a single empty cell leaves the list empty.
              if (!cells.empty()) listText.AppendString(", ");
              listText.Append(cell);
              cells.push_back(cell);
            }
          }
        }
      }
      // A list that is to be quoted, or that comes from a request argument, is split into data
      // cells. Any other list is the author's SQL and goes through ReadValue.
      if (!cellList && (quote || IsRequestArgumentTag(stored))) {
        cellList = true;
        CText list = stored;
        Substitute(list);
        listText = list;
        const std::string_view all(list.GetString(), list.GetCharCount());
        // The <= lets a trailing comma yield a last empty cell: "a, b," gives "a", "b" and "". An
        // empty list gives no cells.
        for (size_t from = 0; !all.empty() && from <= all.size();) {
          size_t to = all.find(',', from);
          if (to == std::string_view::npos) to = all.size();
          CText cell;
          cell.AssignBytes(all.data() + from, static_cast<uint32_t>(to - from));
          cell.TrimSpaces(false);
          cell.TrimSpaces(true);
          cells.push_back(cell);
          from = to + 1;
        }
      }
    }
    if (!cellList) value = ReadValue(stored);

    const bool empty = IsEmptyValue(cellList ? listText : value.text);
    text = record.includeEmpty.ToText();
    Substitute(text);
    // Null operators need no value, so emptiness does not drop them. Skipping here, before
    // anything is appended, leaves no stray connector or column behind.
    if (empty && !IsTrueFlag(text) && !IsNullOperator(op)) continue;

    if (!first) {
      text = record.conjunction.ToText();
      Substitute(text);
      AppendConnector(current, ConjunctionCode(text));
    }
    // Cleared only once a criterion is really written, so if the first one is dropped, the next
    // starts the group without its conjunction.
    first = false;
    if (qualify) AppendTableQualifier(current, table);
    current.Append(column);

    text = record.nullFlag.ToText();
    Substitute(text);
    const bool nullFlag = IsTrueFlag(text);
    // The null flag forces a NULL test whatever the value is; without it, only an empty value can
    // lead to one.
    const bool nullTest = empty ? EmptyMeansNull(type, nullFlag) : nullFlag;
    // Values are formatted, and so bound, only for a comparison, so that the parameters always
    // match the statement's markers.
    if (nullTest || IsNullOperator(op)) {
      AppendNullTest(current, op);
    } else if (cellList) {
      CText list;
      for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) list.AppendString(", ");
        FormatData(cells[i], type, typed);
        list.Append(cells[i]);
      }
      // The cells are already final, so the joined list is passed as raw; quoting it again would
      // turn the whole list into one literal.
      AppendComparison(current, op, list, true);
    } else if (op == "isin"_cc) {
      AppendComparison(current, op, value.text, true);
    } else if (IsLikeOperator(op)) {
      // LIKE values skip FormatValue and are not bound, because the wildcards have to be placed
      // inside the literal.
      if (!value.alreadyQuoted) ApplyDBDecimalChar(value.text, type);
      AppendComparison(current, op, value.text, value.alreadyQuoted);
    } else {
      const bool raw = FormatValue(value, quote, type, typed);
      AppendComparison(current, op, value.text, raw);
    }
    ++count;
  }

  if (count > 0) {
    // The last group gets parentheses only when it is joined to earlier ones; a lone group has
    // just the outer pair.
    const bool wrap = haveConnector && groupCount > 0;
    if (wrap) {
      AppendConnector(groups, connector);
      groups.AppendString("(");
    }
    groups.Append(current);
    if (wrap) groups.AppendString(")");
  }
  if (!groups.IsEmpty()) out.AppendString("(").Append(groups).AppendString(")");
}

void TSQLSearchGenerator::BuildWhereCriteria(bool qualify) {
  if (search_ != nullptr) BuildCriteria(*search_->GetCriteriaArray(), qualify, criteria_);
}

// Quoting changes value itself, so the caller's text is altered too. With "cont", ab becomes 'ab'
// and then '%ab%'; "swth" gives 'ab%' and "ewth" '%ab'.
void TSQLSearchGenerator::AppendComparison(CText& sql, FourCC op, CText& value, bool raw) {
  // A LIKE pattern is always a literal, so no value can turn it into an expression.
  if (IsLikeOperator(op) && !value.IsQuoted()) raw = false;
  if (!raw) QuoteSQLLiteral(value);
  const std::string_view v(value.GetString(), value.GetCharCount());
  std::string text(v);
  if (IsLikeOperator(op) && v.size() >= 2) {
    const std::string_view inner = v.substr(1, v.size() - 2);
    const bool before = op == "cont"_cc || op == "ewth"_cc;
    const bool after = op == "cont"_cc || op == "swth"_cc;
    // The wildcards go between the outer quotes, which are reused from the value so that an
    // author's own quotation marks are kept.
    text = std::string(1, v.front()) + (before ? "%" : "") + std::string(inner) +
           (after ? "%" : "") + std::string(1, v.back());
    sql.AppendString(" LIKE ");
  } else if (op == "isin"_cc) {
    sql.AppendString(" in ");
    text = "(" + text + ")";
  } else {
    sql.AppendString(ComparisonText(op));
  }
  sql.AppendString(text.c_str());
}

void TSQLSearchGenerator::AppendConnector(CText& sql, FourCC conjunction) {
  if (conjunction == "and "_cc) sql.AppendString(" AND ");
  if (conjunction == "or  "_cc) sql.AppendString(" OR ");
}

void TSQLSearchGenerator::AppendNullTest(CText& sql, FourCC op) {
  // "isnt" is negated like "nnul", so "not equal to an empty value" becomes IS NOT NULL; other
  // operators give IS NULL.
  sql.AppendString(op == "isnt"_cc || op == "nnul"_cc ? " IS NOT " : " IS ");
  sql.AppendString("NULL");
}

// Takes the first ASCII letter and a running number: "orders" and "owners" give "o1" and "o2",
// "9_items" might follow as "i3", and a name without letters gets "A". The number alone keeps the
// aliases distinct.
void TSQLSearchGenerator::MakeAlias(const CText& bareName, CText& alias) {
  alias = "A";
  for (const char* p = bareName.GetString(); *p != 0; ++p) {
    if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
      alias = CText(*p);
      break;
    }
  }
  alias.AppendLong(++aliasCounter_);
}

void TSQLSearchGenerator::AddAlias(const CText& bareName, const CText& qualifiedName,
                                   const CText& alias) {
  aliases_.push_back({bareName, alias, qualifiedName});
}

bool TSQLSearchGenerator::LookupAlias(const CText& name, CText& out) const {
  for (const TTableAlias& entry : aliases_) {
    if (entry.bareName == name || entry.qualifiedName == name) {
      out = entry.alias;
      return true;
    }
  }
  // The name is handed back on failure, so a caller that ignores the result still has a usable
  // table name.
  out = name;
  return false;
}

void TSQLSearchGenerator::AppendTableQualifier(CText& sql, const CText& table) const {
  if (table.IsEmpty()) return;
  CText alias;
  // A table without a registered alias leaves its column unqualified.
  if (LookupAlias(table, alias)) sql.Append(alias).AppendString(".");
}

bool TSQLSearchGenerator::FindQualifiedTable(const CText& bareName, CText& qualifiedName) const {
  if (search_ == nullptr) return false;
  for (const CText& full : search_->Tables()) {
    CText bare;
    CutAfterLastDot(full, bare);
    if (bare == bareName) {
      qualifiedName = full;
      return true;
    }
  }
  return false;
}

// With alias i1 for dbo.items, dbo.items.price='dbo.items.x' becomes i1.price='dbo.items.x'. Every
// alias makes its own pass over the result of the one before.
void TSQLSearchGenerator::ReplaceQualifiedNames(CText& sql) const {
  for (const TTableAlias& entry : aliases_) {
    if (entry.qualifiedName.IsEmpty()) continue;
    const std::string find = std::string(entry.qualifiedName.GetString()) + ".";
    const std::string with = std::string(entry.alias.GetString()) + ".";
    const std::string in(sql.GetString(), sql.GetCharCount());
    std::string result;
    result.reserve(in.size());
    bool literal = false;
    for (size_t i = 0; i < in.size();) {
      const char c = in[i];
      if (c == '\'') literal = !literal;  // a doubled quote leaves and re-enters the literal
      // A match must not begin inside a longer name: in "mydbo.items." the "y" before "dbo" rules
      // it out.
      const bool whole = i == 0 || !IsNameChar(in[i - 1]);
      if (!literal && whole && in.size() - i >= find.size() &&
          CText(in.substr(i, find.size()).c_str()) == CText(find.c_str())) {
        result += with;
        i += find.size();
        continue;
      }
      result += c;
      ++i;
    }
    sql = result.c_str();
  }
}

// The list and the counter are reset together so that the next statement numbers its aliases from
// 1; tableList_ is not touched.
void TSQLSearchGenerator::ResetAliases() {
  aliases_.clear();
  aliasCounter_ = 0;
}

}  // namespace velmo
