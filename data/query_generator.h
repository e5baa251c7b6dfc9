#pragma once

#include "core/status.h"
#include "core/text.h"
#include "data/query_context.h"

namespace velmo {

class Array;
class TDataSource;
class TQuerySpecification;

// Runs one action on one data source for one request: made for each run of the action
// (CreateGenerator), then BuildQuery, Execute and, for actions with rows, FetchInto. The request
// context is null in the editor, which only builds and describes statements.
class TQueryGenerator {
 public:
  TQueryGenerator(TQueryContext* context, TQuerySpecification* action, TDataSource* dataSource)
      : context_(context), action_(action), dataSource_(dataSource) {}
  virtual ~TQueryGenerator() = default;
  TQueryGenerator(const TQueryGenerator&) = delete;
  TQueryGenerator& operator=(const TQueryGenerator&) = delete;

  virtual void BuildQuery() {}
  virtual Status Execute() { return Status::DataSourceError; }
  // The statement as built; empty for generators without one.
  virtual void Describe(CText& out) { out.Empty(); }
  // Whether the action yields rows to fetch.
  virtual bool IsReady() { return ready_; }
  // Fetches the rows of the executed statement into result (column names in row 0, values from
  // row 1) and answers the handle to use afterwards, which the store may have replaced. A fetch
  // that fails part-way keeps the rows it stored and reports DataSourceError to the request, so a
  // cut result never passes as whole.
  virtual Array* FetchInto(Array* result);

  TQueryContext* GetRequestContext() const { return context_; }
  TDataSource* GetDataSource() const { return dataSource_; }

 protected:
  void SetReady(bool ready) { ready_ = ready; }
  TQuerySpecification* Action() const { return action_; }

 private:
  TQueryContext* context_;
  TQuerySpecification* action_;
  TDataSource* dataSource_;
  bool ready_ = true;
};

// A generator that builds one SQL statement and runs it through its data source.
class TSQLQueryGenerator : public TQueryGenerator {
 public:
  using TQueryGenerator::TQueryGenerator;

  // Empties the statement and the values bound for it; the data source counts no rows unless
  // asked again.
  void BuildQuery() override;
  // Hands the statement to the request (for <@SQL>) and runs it; DataSourceError without a data
  // source.
  Status Execute() override;
  void Describe(CText& out) override { out = sql_; }

  const CText& GetSQL() const { return sql_; }

 protected:
  CText sql_;
};

}  // namespace velmo
