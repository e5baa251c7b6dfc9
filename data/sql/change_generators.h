#pragma once

#include "data/sql/search_generator.h"

namespace velmo {

class TCustomSpecification;
class TDeleteSpecification;
class TInsertSpecification;

// The generators of the actions that change rows: one INSERT, UPDATE or DELETE statement from the
// action's tables, column = value pairs and criteria, with table and column names as the action
// writes them (no aliases). After a successful statement they commit when the action asks for it,
// which inside an open transaction does nothing. They yield no rows.
class TSQLInsertGenerator : public TSQLSearchGenerator {
 public:
  TSQLInsertGenerator(TQueryContext* context, TInsertSpecification* action,
                      TDataSource* dataSource);

  void BuildQuery() override;
  Status Execute() override;

 protected:
  // One value record as SQL: its column, and NULL or its value (quoted unless raw).
  struct PairValue {
    CText column;
    CText value;
    bool writeNull = false;
    bool raw = false;
  };
  PairValue ReadPair(const TValueRecord& record);
  TInsertSpecification* Insert() const { return insert_; }

 private:
  void BuildInsertLists();

  TInsertSpecification* insert_;
  CText columnList_;
  CText valueList_;
};

class TSQLUpdateGenerator : public TSQLInsertGenerator {
 public:
  using TSQLInsertGenerator::TSQLInsertGenerator;

  void BuildQuery() override;

 private:
  void BuildSetList();

  CText setList_;
};

class TSQLDeleteGenerator : public TSQLSearchGenerator {
 public:
  TSQLDeleteGenerator(TQueryContext* context, TDeleteSpecification* action,
                      TDataSource* dataSource);

  void BuildQuery() override;
  Status Execute() override;
};

// A Direct DBMS action's SQL after its meta tags are substituted; the substituted values are
// SQL-encoded unless the configuration variable noSQLEncoding is "true". Its rows are fetched as a
// search's are.
class TSQLCustomGenerator : public TSQLQueryGenerator {
 public:
  TSQLCustomGenerator(TQueryContext* context, TCustomSpecification* action,
                      TDataSource* dataSource);

  void BuildQuery() override;
  // The action's row limits, then the statement.
  Status Execute() override;

 private:
  TCustomSpecification* custom_;
};

// Ends the request's transaction for an End Transaction action: commits or rolls back on the data
// source that holds it. Any other action, and an End Transaction without an open transaction, only
// clears the request's transaction mark.
class TSQLTransactionGenerator : public TSQLQueryGenerator {
 public:
  TSQLTransactionGenerator(TQueryContext* context, TQuerySpecification* action,
                           TDataSource* dataSource);

  void SetCommit(bool commit) { commit_ = commit; }
  // Ok, or the failure of the commit or rollback, which the data source has reported.
  Status Execute() override;

 private:
  bool commit_ = false;
};

}  // namespace velmo
