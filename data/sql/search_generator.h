#pragma once

#include <cstdint>
#include <vector>

#include "core/four_cc.h"
#include "core/text.h"
#include "data/query_generator.h"
#include "model/actions/search_records.h"

namespace velmo {

class TSearchSpecification;

// Splits text at the character c: with first, at its first occurrence after position 0 (the text
// stays whole in left without one); else at its last (the text stays whole in right).
void SplitAtChar(const CText& text, CText& left, CText& right, char c, bool first);
// Each of the four bytes lower-cased.
FourCC FourCCToLower(FourCC code);

// One table that has an alias in the statement being built.
struct TTableAlias {
  CText bareName;  // the text after the last "." of the qualified name
  CText alias;
  CText qualifiedName;  // as the action writes it
};
using CTableAliasArray = std::vector<TTableAlias>;

// What every generator of a Search, Insert, Update or Delete shares: the statement's table aliases,
// the criteria builder, the writing of values and the row limits.
//
// Values are data wherever the author did not write SQL: a value written into a quoted literal has
// its quotes doubled, and a value meant as a number is written bare only when it is a plain number.
// In particular a value that is just one request-argument tag (<@ARG x>, <@POSTARG x>,
// <@SEARCHARG x>) on a number or bool column, the cells of an 'isin' list and LIKE patterns are
// always data. A value that the author quoted, or wrote with quote "false" in other forms, goes in
// as written.
//
// A data source whose DBMS is not known yet (not connected) counts as neither Dorvik SQL nor any
// other particular DBMS.
class TSQLSearchGenerator : public TSQLQueryGenerator {
 public:
  TSQLSearchGenerator(TQueryContext* context, TSearchSpecification* action,
                      TDataSource* dataSource);

  // The row limits, then the statement.
  Status Execute() override;
  // The SQL text of a join operator code.
  virtual void AppendOperator(CText& sql, FourCC code);
  // Appends the action's tables that have no alias yet to the FROM list, with new aliases when
  // withAliases is set.
  virtual void BuildTableList(bool withAliases);
  // Passes the action's start row and maximum to the data source; a negative maximum is emptied
  // in the action for good.
  virtual void ApplyRowLimits();

  // Appends the criteria as one parenthesised condition to out; qualify names the columns by
  // their tables' aliases.
  void BuildCriteria(const CCriteriaArray& criteria, bool qualify, CText& out);
  void BuildWhereCriteria(bool qualify);

  // Writes op and value: the value is quoted unless raw.
  void AppendComparison(CText& sql, FourCC op, CText& value, bool raw);
  static void AppendConnector(CText& sql, FourCC conjunction);
  static void AppendNullTest(CText& sql, FourCC op);

  void MakeAlias(const CText& bareName, CText& alias);
  void AddAlias(const CText& bareName, const CText& qualifiedName, const CText& alias);
  // The alias of the first table whose bare or qualified name is name, ignoring case; out := name
  // and false when none has one.
  bool LookupAlias(const CText& name, CText& out) const;
  // The table's alias and "."; nothing for a table without an alias.
  void AppendTableQualifier(CText& sql, const CText& table) const;
  // The full name of the action's first table whose name after its last "." is bareName.
  bool FindQualifiedTable(const CText& bareName, CText& qualifiedName) const;
  // Turns every "qualified." into "alias.", where the qualified name stands whole outside the
  // statement's literals.
  void ReplaceQualifiedNames(CText& sql) const;
  void ResetAliases();

  const CText& GetCriteria() const { return criteria_; }

 protected:
  // How one value goes into the statement.
  struct ValueText {
    CText text;
    bool alreadyQuoted = false;    // stored in quotes: written exactly as stored
    bool requestArgument = false;  // stored as one request-argument tag
  };

  // Substitutes the request's meta tags, arrays as text unless arrayAsText is 0.
  void Substitute(CText& text, int arrayAsText = 1) const;
  // The value as stored, substituted unless it is quoted.
  ValueText ReadValue(const CText& stored) const;
  // Splits a qualified column of a record without a table into column and table where the
  // column info knows it.
  void ResolveColumn(CText& column, CText& table) const;
  FourCC ColumnType(const CText& table, const CText& column) const;
  // Whether the data source is Dorvik SQL; false while its DBMS is not known.
  bool IsDorvik() const;
  // Writes value (substituted) as quote asks and the column's type allows; answers raw: whether the
  // text is final, else it is written as a quoted literal. Bound values and typed literals need
  // typed as well: a criterion gets them only when its own column and table texts, as stored,
  // name a column of the column info.
  bool FormatValue(ValueText& value, bool quote, FourCC type, bool typed = true);
  // Writes one value that is data in every case: bound or a typed literal (when typed), a plain
  // number, or a quoted literal.
  void FormatData(CText& value, FourCC type, bool typed);
  // A plain number for a decimal column gets the database's decimal character.
  void ApplyDBDecimalChar(CText& value, FourCC type);
  // The date, time or timestamp literal of the data source; a quoted literal when the data source
  // writes none.
  void FormatDateValue(CText& value, FourCC type);
  // The request's texts, empty without a request.
  void RequestText(void (TDataContext::*get)(CText&), CText& out) const;
  // The value written as an empty text is NULL, and for criteria an empty value is a NULL test.
  bool EmptyMeansNull(FourCC type, bool nullFlag) const;

  TSearchSpecification* Search() const { return search_; }

  CText tableList_;
  CText criteria_;

 private:
  CTableAliasArray aliases_;
  int32_t aliasCounter_ = 0;
  TSearchSpecification* search_;
};

// A start row that is not a positive number becomes "1" (a negative one read as unsigned has its
// top bit set).
void NormaliseStartRow(CText& start);
// Reads the row limits of an action: start (substituted unless empty) normalised, and a negative
// max (substituted unless empty) made empty, answering true so that the caller empties the
// action's text for good.
bool ReadRowLimits(TQueryContext* context, CText& start, CText& max);

// The statement text of a flag: true when it begins with "true" in any letter case.
bool IsTrueFlag(const CText& text);
// Whether a type code names a column of numbers or of truth values.
bool IsNumberType(FourCC type);
// Whether text is a number that SQL reads as written: an optional sign, digits with at most one
// ".", and an optional exponent.
bool IsPlainNumber(const CText& text);
// Whether text is exactly one <@ARG>, <@POSTARG> or <@SEARCHARG> tag.
bool IsRequestArgumentTag(const CText& text);
// value in quotes, its quotes doubled.
void QuoteSQLLiteral(CText& value);

}  // namespace velmo
