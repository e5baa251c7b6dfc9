/*
 * Builds one SQL statement text from an action and runs it on the action's data source. The
 * row-changing builders clear the old statement, gather table, value and criteria texts, and put
 * them together in sql_ only when the required parts are there, so an incomplete action leaves
 * sql_ empty. Insert and update share the reading of value pairs, which may bind values at the
 * data source as it goes, so clearing has to come first. Running passes through the base class and
 * then, for row changes, an optional commit.
 */
#include "data/sql/change_generators.h"

#include "data/drivers/data_source.h"
#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"

namespace velmo {
namespace {

// The NULL literal of the data source; "NULL" in a statement that is only shown.
void AppendNull(TDataSource* source, CText& sql) {
  if (source == nullptr) {
    sql.AppendString("NULL");
  } else {
    source->AppendNullLiteral(sql);
  }
}

// Commits a successful statement when the action asks for it.
Status CommitAfter(Status status, TDataSource* source, const TDeleteSpecification* action) {
  // A failed statement keeps its own status and is not committed. After a successful one the
  // commit's status becomes the result, so a row change that could not be committed counts as
  // failed.
  if (status != Status::Ok || source == nullptr || action == nullptr || action->GetCommit() == 0) {
    return status;
  }
  return source->Commit(false);
}

}  // namespace

// Insert

TSQLInsertGenerator::TSQLInsertGenerator(TQueryContext* context, TInsertSpecification* action,
                                         TDataSource* dataSource)
    : TSQLSearchGenerator(context, action, dataSource), insert_(action) {
  SetReady(false);
}

// The table that ResolveColumn finds is needed by ColumnType, so the column is settled first. A
// true null flag ends the work before the value is read.
TSQLInsertGenerator::PairValue TSQLInsertGenerator::ReadPair(const TValueRecord& record) {
  PairValue pair;
  CText table;
  pair.column = record.column.ToText();
  Substitute(pair.column);
  ResolveColumn(pair.column, table);
  CText flag = record.nullFlag.ToText();
  Substitute(flag);
  if (IsTrueFlag(flag)) {
    pair.writeNull = true;
    return pair;
  }
  const FourCC type = ColumnType(table, pair.column);
  ValueText value = ReadValue(record.value.ToText());
  // Whether an empty value is NULL is settled before anything can be bound.
  if (value.text.IsEmpty() && EmptyMeansNull(type, false)) {
    pair.writeNull = true;
    return pair;
  }
  flag = record.quote.ToText();
  Substitute(flag);
  pair.raw = FormatValue(value, IsTrueFlag(flag), type);
  pair.value = value.text;
  return pair;
}

void TSQLInsertGenerator::BuildInsertLists() {
  columnList_.Empty();
  valueList_.Empty();
  // A flag, not a test for an empty list, decides on the comma: if the first value were raw and
  // empty, such a test would drop the comma from valueList_ alone and put the two lists out of
  // step. Columns a and b with the raw value 5 and a null give "a,b" and "5,NULL".
  bool first = true;
  for (const TValueRecord& record : insert_->Values()) {
    PairValue pair = ReadPair(record);
    if (!first) {
      columnList_.AppendString(",");
      valueList_.AppendString(",");
    }
    first = false;
    columnList_.Append(pair.column);
    if (pair.writeNull) {
      AppendNull(GetDataSource(), valueList_);
    } else {
      if (!pair.raw) QuoteSQLLiteral(pair.value);
      valueList_.Append(pair.value);
    }
  }
}

void TSQLInsertGenerator::BuildQuery() {
  TSQLQueryGenerator::BuildQuery();
  tableList_.Empty();
  BuildTableList(false);
  BuildInsertLists();
  if (tableList_.IsEmpty() || columnList_.IsEmpty() || valueList_.IsEmpty()) return;
  sql_ = "INSERT INTO ";
  sql_.Append(tableList_).AppendString(" (").Append(columnList_).AppendString(") VALUES (");
  sql_.Append(valueList_).AppendString(")");
}

Status TSQLInsertGenerator::Execute() {
  // TInsertSpecification converts to TDeleteSpecification, so one commit rule serves every row
  // change; updates inherit this method.
  return CommitAfter(TSQLSearchGenerator::Execute(), GetDataSource(), insert_);
}

// Update

void TSQLUpdateGenerator::BuildSetList() {
  setList_.Empty();
  for (const TValueRecord& record : Insert()->Values()) {
    PairValue pair = ReadPair(record);
    if (!setList_.IsEmpty()) setList_.AppendString(",");
    setList_.Append(pair.column);
    if (pair.writeNull) {
      // AppendNull appends, so the text must start empty. Marking it raw keeps the literal from
      // being quoted into an ordinary string.
      pair.value.Empty();
      AppendNull(GetDataSource(), pair.value);
      pair.raw = true;
    }
    AppendComparison(setList_, "iseq"_cc, pair.value, pair.raw);
  }
}

void TSQLUpdateGenerator::BuildQuery() {
  // The insert's own statement is skipped on purpose: an update writes a SET list, not the
  // insert's column and value lists, and must not leave an INSERT behind when it has no SET list.
  TSQLQueryGenerator::BuildQuery();  // NOLINT(bugprone-parent-virtual-call)
  tableList_.Empty();
  criteria_.Empty();
  BuildTableList(false);
  // SET comes before the criteria here as it does in the statement, so that values bound on the
  // way are in the order of their places in the text.
  BuildSetList();
  BuildWhereCriteria(false);
  if (tableList_.IsEmpty() || setList_.IsEmpty()) return;
  sql_ = "UPDATE ";
  sql_.Append(tableList_).AppendString("  SET ").Append(setList_);
  if (!criteria_.IsEmpty()) sql_.AppendString(" WHERE ").Append(criteria_);
}

// Delete

TSQLDeleteGenerator::TSQLDeleteGenerator(TQueryContext* context, TDeleteSpecification* action,
                                         TDataSource* dataSource)
    : TSQLSearchGenerator(context, action, dataSource) {
  SetReady(false);
}

void TSQLDeleteGenerator::BuildQuery() {
  TSQLQueryGenerator::BuildQuery();
  tableList_.Empty();
  criteria_.Empty();
  BuildTableList(false);
  BuildWhereCriteria(false);
  // Only the table is required: without criteria the statement has no WHERE and applies to all
  // rows.
  if (tableList_.IsEmpty()) return;
  sql_ = "DELETE FROM ";
  sql_.Append(tableList_).AppendString(" ");
  if (!criteria_.IsEmpty()) sql_.AppendString(" WHERE ").Append(criteria_);
}

Status TSQLDeleteGenerator::Execute() {
  // The cast holds because the constructor takes nothing but a TDeleteSpecification as the action.
  return CommitAfter(TSQLSearchGenerator::Execute(), GetDataSource(),
                     static_cast<TDeleteSpecification*>(Search()));
}

// Direct DBMS

TSQLCustomGenerator::TSQLCustomGenerator(TQueryContext* context, TCustomSpecification* action,
                                         TDataSource* dataSource)
    : TSQLQueryGenerator(context, action, dataSource), custom_(action) {}

void TSQLCustomGenerator::BuildQuery() {
  TSQLQueryGenerator::BuildQuery();
  custom_->GetSQL(sql_);
  TQueryContext* context = GetRequestContext();
  // Without a request there is nothing to substitute from, so the statement keeps its meta tags as
  // written.
  if (context == nullptr) return;
  CText noEncoding;
  if (TDataServer* server = context->GetServer(); server != nullptr) {
    (void)server->GetVariableText("noSQLEncoding", "", noEncoding);
  }
  // Encoding is the default: without a server noEncoding stays empty and the last argument is
  // true.
  context->SubstituteMetaTags(sql_, -1, false, false, 1, !(noEncoding == "true"));
}

Status TSQLCustomGenerator::Execute() {
  CText start, max;
  custom_->GetStartRow(start);
  custom_->GetMaxMatches(max);
  if (ReadRowLimits(GetRequestContext(), start, max)) {
    const CText empty;
    custom_->SetMaxMatches(&empty);
  }
  if (TDataSource* source = GetDataSource(); source != nullptr) source->SetRowLimits(start, max);
  return TSQLQueryGenerator::Execute();
}

// Transactions

TSQLTransactionGenerator::TSQLTransactionGenerator(TQueryContext* context,
                                                   TQuerySpecification* action,
                                                   TDataSource* dataSource)
    : TSQLQueryGenerator(context, action, dataSource) {
  SetReady(false);
}

Status TSQLTransactionGenerator::Execute() {
  // Other action types return here, before the request's transaction mark is touched.
  if (Action() == nullptr || Action()->GetType() != "endt"_cc) return Status::Ok;
  Status status = Status::Ok;
  if (TDataSource* source = GetDataSource(); source != nullptr) {
    status = source->EndTransaction(commit_);
    // Ending a transaction that was never opened counts as success.
    if (status == Status::NoOpenTransaction) status = Status::Ok;
  }
  if (TQueryContext* context = GetRequestContext(); context != nullptr) {
    // The mark is cleared even when the commit or rollback failed; the caller learns of the
    // failure from the status alone.
    context->SetInTransaction(false);
  }
  return status;
}

}  // namespace velmo
