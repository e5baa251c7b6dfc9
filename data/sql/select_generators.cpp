/*
 * Assembles a search's SELECT statement clause by clause and, beside it, a COUNT(*) statement over
 * the same tables and conditions. BuildQuery empties the clause texts, runs the builders in a
 * fixed order and joins what they left, so an empty clause drops out. Dialects steer this through
 * virtual hooks: BuildFromClause comes first and may put outer joins into the table list, and
 * AppendJoinCriterion and AppendOperator then write, change or leave out the matching condition.
 * Execute sends the count text before the search, so BuildQuery must have run by then.
 */
#include "data/sql/select_generators.h"

#include <string>

#include "data/drivers/data_source.h"
#include "data/drivers/odbc_data_source.h"
#include "data/sql/outer_join_builder.h"
#include "model/actions/search_specification.h"

namespace velmo {
namespace {

// The blanks belong to the codes, which compare as four whole characters. The star stands on the
// side that keeps all its rows: " *= " makes the right table optional, " =* " the left one.
constexpr FourCC kLeftOuter = " *= "_cc;
constexpr FourCC kRightOuter = " =* "_cc;

bool IsOuterJoin(FourCC op) { return op == kLeftOuter || op == kRightOuter; }

}  // namespace

void TSQLSelectGenerator::BuildQuery() {
  TSQLQueryGenerator::BuildQuery();
  ResetAliases();
  // The builders append, and some test their text for empty to decide on a comma, so text left
  // from an earlier build would run into this one.
  for (CText* text : {&tableList_, &selectList_, &criteria_, &joinCriteria_, &orderBy_, &groupBy_,
                      &having_, &distinct_, &countStatement_}) {
    text->Empty();
  }
  TSearchSpecification* search = Search();
  if (TQueryContext* context = GetRequestContext(); context != nullptr) {
    CText start;
    search->GetStartRow(start);
    Substitute(start);
    // The row the fetch starts at, so that pages count their rows from where the rows begin.
    NormaliseStartRow(start);
    context->SetStartRow(start);
  }

  // The order matters: the dialect's outer joins enter tableList_ before the plain tables, and
  // BuildCountQuery reads the select list, the tables and both condition texts, so it follows all
  // of them.
  BuildFromClause();
  BuildTableList(true);
  BuildSelectList();
  BuildJoinCriteria();
  BuildWhereCriteria(true);
  BuildOrderByList();
  BuildGroupByList();
  BuildHavingCriteria();
  BuildDistinct();
  BuildCountQuery();
  if (TDataSource* source = GetDataSource(); source != nullptr) {
    source->SetCountRequested(search->GetCountTotalRows() != 0);
  }

  // A search without columns or tables gets no statement; sql_ stays as the base class left it.
  if (selectList_.IsEmpty() || tableList_.IsEmpty()) return;
  sql_ = "SELECT ";
  sql_.Append(distinct_).Append(selectList_).AppendString(" FROM ").Append(tableList_);
  AppendConditions(sql_);
  if (!groupBy_.IsEmpty()) sql_.AppendString(" GROUP BY ").Append(groupBy_);
  if (!having_.IsEmpty()) sql_.AppendString(" HAVING ").Append(having_);
  if (!orderBy_.IsEmpty()) sql_.AppendString(" ORDER BY ").Append(orderBy_);
  ReplaceQualifiedNames(sql_);
}

Status TSQLSelectGenerator::Execute() {
  TDataSource* source = GetDataSource();
  if (source != nullptr && Search()->GetCountTotalRows() != 0) {
    (void)source->CountRows(countStatement_);  // a failed count leaves the total at -1
  }
  return TSQLSearchGenerator::Execute();
}

void TSQLSelectGenerator::AppendConditions(CText& sql) const {
  if (!criteria_.IsEmpty()) sql.AppendString(" WHERE ").Append(criteria_);
  if (!joinCriteria_.IsEmpty()) {
    // Whichever text comes first brings the WHERE. With criteria "a=1" and joins "((t.x=u.y))" the
    // result is " WHERE a=1 AND ((t.x=u.y))"; with the joins alone it is " WHERE ((t.x=u.y))".
    sql.AppendString(criteria_.IsEmpty() ? " WHERE " : " AND ").Append(joinCriteria_);
  }
}

void TSQLSelectGenerator::AppendColumn(CText& sql, const CText& storedColumn,
                                       const CText& storedTable) {
  // Substitution and resolving work on copies, so the search keeps its stored texts for the next
  // build.
  CText column = storedColumn;
  CText table = storedTable;
  Substitute(column);
  ResolveColumn(column, table);
  AppendTableQualifier(sql, table);
  sql.Append(column);
}

void TSQLSelectGenerator::BuildSelectList() {
  bool first = true;
  for (const TSearchColumnRecord& record : *Search()->GetSelectColumnArray()) {
    if (!first) selectList_.AppendString(",");
    first = false;
    AppendColumn(selectList_, record.column.ToText(), record.table.ToText());
    if (!record.suffix.View().empty()) selectList_.AppendString(" ").Append(record.suffix.ToText());
  }
}

void TSQLSelectGenerator::BuildJoinCriteria() {
  CText collected;
  for (const TJoinCriteriaRecord& join : *Search()->GetJoinArray()) {
    if (join.sameTable != 0) continue;
    CText one;
    AppendJoinCriterion(one, join);
    // A dialect may write nothing for a join that its FROM clause already holds, so AND goes only
    // between non-empty conditions. Joins giving "(a)", "" and "(c)" become "((a) AND (c))"; when
    // all are empty, joinCriteria_ stays empty and AppendConditions skips it.
    if (!collected.IsEmpty() && !one.IsEmpty()) collected.AppendString(" AND ");
    collected.Append(one);
  }
  if (!collected.IsEmpty()) joinCriteria_.AppendString("(").Append(collected).AppendString(")");
}

void TSQLSelectGenerator::AppendJoinCriterion(CText& sql, const TJoinCriteriaRecord& join) {
  sql.AppendString("(");
  AppendTableQualifier(sql, join.leftTable.ToText());
  sql.Append(join.leftColumn.ToText());
  // The virtual call lets each dialect spell the operator without repeating the rest of the
  // condition.
  AppendOperator(sql, join.op);
  AppendTableQualifier(sql, join.rightTable.ToText());
  sql.Append(join.rightColumn.ToText()).AppendString(")");
}

void TSQLSelectGenerator::BuildOrderByList() {
  for (const TOrderInfoRecord& record : Search()->OrderBy()) {
    // Each record ends in a direction, so the text is non-empty after the first one and can itself
    // tell when a comma is due.
    if (!orderBy_.IsEmpty()) orderBy_.AppendString(",");
    AppendColumn(orderBy_, record.column.ToText(), record.table.ToText());
    CText ascending = record.ascending.ToText();
    Substitute(ascending);
    orderBy_.AppendString(IsTrueFlag(ascending) ? " ASC" : " DESC");
  }
}

void TSQLSelectGenerator::BuildGroupByList() {
  bool first = true;
  for (const TColumnReferenceRecord& record : Search()->GroupBy()) {
    if (!first) groupBy_.AppendString(",");
    first = false;
    AppendColumn(groupBy_, record.column.ToText(), record.table.ToText());
  }
}

void TSQLSelectGenerator::BuildHavingCriteria() {
  BuildCriteria(Search()->Having(), true, having_);
}

void TSQLSelectGenerator::BuildDistinct() {
  distinct_ = Search()->GetDistinct() != 0 ? " DISTINCT " : "";
}

void TSQLSelectGenerator::BuildCountQuery() {
  // The same test as for the search itself, so both statements exist or neither does.
  if (selectList_.IsEmpty() || tableList_.IsEmpty()) return;
  countStatement_ = "SELECT COUNT(*) FROM ";
  countStatement_.Append(tableList_);
  AppendConditions(countStatement_);
  ReplaceQualifiedNames(countStatement_);
}

void TSQLSelectGenerator::JoinTable(const CText& table, CText& qualified, CText& bare) const {
  CText owner;
  SplitAtChar(table, owner, bare, '.', false);
  qualified = table;
  // A bare name as long as the whole name means that there was no owner to split off, and the
  // qualified name is then looked up. "dbo.orders" has the shorter bare name "orders" and keeps
  // its own owner.
  if (bare.GetCharCount() == table.GetCharCount()) (void)FindQualifiedTable(bare, qualified);
}

bool TSQLSelectGenerator::EnsureAlias(const CText& table) {
  CText qualified, bare, alias;
  JoinTable(table, qualified, bare);
  // Aliases are kept under the qualified name, so a table written once with its owner and once
  // without shares one alias when both resolve to the same name.
  if (LookupAlias(qualified, alias)) return false;
  MakeAlias(bare, alias);
  AddAlias(bare, qualified, alias);
  return true;
}

// ODBC

TODBCSelectGenerator::Family TODBCSelectGenerator::GetFamily() const {
  TDataSource* source = GetDataSource();
  // BuildFromClause and AppendJoinCriterion both ask for the family and must get the same answer
  // within one build: the escape form drops outer joins from the WHERE clause because the FROM
  // clause carries them.
  if (source == nullptr || !source->IsDBMSKnown()) return Family::Escape;
  if (source->IsDorvikSQL() || source->IsMicrosoftSQLServer() || source->IsSQLServer()) {
    return Family::Star;
  }
  return source->IsOracle() ? Family::Oracle : Family::Escape;
}

void TODBCSelectGenerator::AppendOperator(CText& sql, FourCC code) {
  if (IsOuterJoin(code) && GetFamily() == Family::Oracle) {
    sql.AppendString("(+)");
    return;
  }
  TSQLSelectGenerator::AppendOperator(sql, code);
}

void TODBCSelectGenerator::AppendJoinCriterion(CText& sql, const TJoinCriteriaRecord& join) {
  const Family family = GetFamily();
  // An "iseq" join is a plain condition in every dialect. The Star family takes the base form for
  // outer joins too, with the operator inside the condition.
  if (join.op == "iseq"_cc || family == Family::Star) {
    TSQLSelectGenerator::AppendJoinCriterion(sql, join);
  } else if (family == Family::Oracle) {
    AppendOracleJoinCriterion(*this, sql, join);
  } else if (!IsOuterJoin(join.op)) {
    // Any other inner join is an ordinary condition; outer joins stand in the FROM clause.
    TSQLSelectGenerator::AppendJoinCriterion(sql, join);
  }
}

void TODBCSelectGenerator::Warn(const char* message) const {
  TQueryContext* context = GetRequestContext();
  // Warnings need a request context and a log level of 3 or more; the statement is built the same
  // either way.
  if (context != nullptr && context->GetLogLevel() >= 3) context->LogMessage(CText(message));
}

void TODBCSelectGenerator::BuildFromClause() {
  // The other two families express outer joins in the WHERE clause, so nothing may be added here.
  if (GetFamily() != Family::Escape) return;
  TOuterJoinBuilder builder;
  bool any = false;
  for (const TJoinCriteriaRecord& join : *Search()->GetJoinArray()) {
    if (!IsOuterJoin(join.op)) continue;
    TOuterJoinBuilder::Side sides[2];
    const CText tables[2] = {join.leftTable.ToText(), join.rightTable.ToText()};
    const CText names[2] = {join.leftColumn.ToText(), join.rightColumn.ToText()};
    for (int i = 0; i < 2; ++i) {
      (void)EnsureAlias(tables[i]);
      CText qualified, bare, alias;
      // EnsureAlias keeps the names it works out to itself, so they are derived again here to find
      // the alias it made or found.
      JoinTable(tables[i], qualified, bare);
      (void)LookupAlias(qualified, alias);
      sides[i] = {builder.AddTable(qualified.GetString(), alias.GetString()),
                  builder.AddColumn(names[i].GetString())};
    }
    // The side that keeps all its rows goes first. "orders.cust =* customers.id" keeps every
    // customer, so it is added turned round, with customers before orders.
    if (join.op == kLeftOuter) {
      (void)builder.AddJoin(sides[0], sides[1]);
    } else {
      (void)builder.AddJoin(sides[1], sides[0]);
    }
    any = true;
  }
  if (!any) return;
  // The cast also gives null for a missing data source, and then there is no driver to ask and no
  // warning.
  const auto* odbc = dynamic_cast<const TODBCDataSource*>(GetDataSource());
  if (builder.LargestTreeSize() > 2 && odbc != nullptr && !odbc->HasNestedOuterJoins()) {
    Warn("[Warning] SQL contains nested ODBC outer join, driver reports nested joins unsupported");
  }
  builder.BuildJoinTrees();
  builder.RebalanceJoinTrees();
  // Counted after rebalancing, so the warning concerns only the nesting that rebalancing could not
  // remove.
  if (builder.CountLeftNestedJoins() > 0) {
    Warn("[Warning] ODBC outer join not fully ODBC-syntax compliant");
  }
  tableList_.AppendString(builder.WriteOuterJoins(true).c_str());
}

// Oracle

void AppendOracleJoinCriterion(TSQLSearchGenerator& generator, CText& sql,
                               const TJoinCriteriaRecord& join) {
  sql.AppendString("(");
  generator.AppendTableQualifier(sql, join.leftTable.ToText());
  sql.Append(join.leftColumn.ToText());
  // The marker goes on the optional side and the operator itself becomes "=": a left outer join
  // gives "(a.x=b.y(+))", a right outer one "(a.x(+)=b.y)". Other operators go through the
  // generator's own AppendOperator.
  if (join.op == kRightOuter) sql.AppendString("(+)");
  if (IsOuterJoin(join.op)) {
    sql.AppendString("=");
  } else {
    generator.AppendOperator(sql, join.op);
  }
  generator.AppendTableQualifier(sql, join.rightTable.ToText());
  sql.Append(join.rightColumn.ToText());
  if (join.op == kLeftOuter) sql.AppendString("(+)");
  sql.AppendString(")");
}

void TOCISelectGenerator::AppendOperator(CText& sql, FourCC code) {
  if (IsOuterJoin(code)) {
    sql.AppendString("(+)");
    return;
  }
  TSQLSelectGenerator::AppendOperator(sql, code);
}

void TOCISelectGenerator::AppendJoinCriterion(CText& sql, const TJoinCriteriaRecord& join) {
  AppendOracleJoinCriterion(*this, sql, join);
}

// DAL

void TDALSelectGenerator::AppendOperator(CText& sql, FourCC code) {
  // The condition is a plain equality, since BuildFromClause marks the optional table in the FROM
  // list.
  if (IsOuterJoin(code)) {
    sql.AppendString("=");
    return;
  }
  TSQLSelectGenerator::AppendOperator(sql, code);
}

void TDALSelectGenerator::BuildFromClause() {
  bool first = tableList_.IsEmpty();
  for (const TJoinCriteriaRecord& join : *Search()->GetJoinArray()) {
    if (join.op == "iseq"_cc) continue;
    const CText tables[2] = {join.leftTable.ToText(), join.rightTable.ToText()};
    // The optional side: the left table of a right outer join, the right one of a left join.
    const bool optional[2] = {join.op == kRightOuter, join.op == kLeftOuter};
    for (int i = 0; i < 2; ++i) {
      // A table that already has an alias is already listed. The joins a *= b and a *= c therefore
      // list a, OUTER b and OUTER c, with a once.
      if (!EnsureAlias(tables[i])) continue;
      CText qualified, bare, alias;
      JoinTable(tables[i], qualified, bare);
      (void)LookupAlias(qualified, alias);
      if (!first) tableList_.AppendString(",");
      first = false;
      if (optional[i]) tableList_.AppendString("OUTER ");
      tableList_.Append(qualified).AppendString(" ").Append(alias);
    }
  }
}

void TDALSelectGenerator::BuildQuery() {
  TSQLSelectGenerator::BuildQuery();
  // Without a statement there is nothing to fetch, so no script is added either.
  if (sql_.IsEmpty()) return;
  sql_.AppendString(";");
  CText start;
  Search()->GetStartRow(start);
  if (start.IsEmpty()) {
    sql_.AppendString("PRINTALL;");
    return;
  }
  Substitute(start);
  NormaliseStartRow(start);
  // The script takes the start row as a number, so that no request value becomes script.
  sql_.AppendString(" INTEGER i = 1, n = ");
  sql_.AppendULong(start.ToUnsigned());
  // Rows before the start row are fetched and counted but not printed. With n = 11, i runs from 1
  // to 10 in silence and the eleventh row is the first one printed; a non-zero $sqlcode ends the
  // loop.
  sql_.AppendString(
      "; WHILE ($true) { FETCH NEXT; IF ($sqlcode != 0) BREAK; IF (i >= n) PRINTROW; i++; }");
}

void TDALSelectGenerator::BuildCountQuery() {
  TSQLSelectGenerator::BuildCountQuery();
  // An empty count statement must stay empty and not turn into a script with nothing to print.
  if (!GetCountStatement().IsEmpty()) countStatement_.AppendString(";PRINTALL;");
}

}  // namespace velmo
