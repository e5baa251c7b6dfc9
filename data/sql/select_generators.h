#pragma once

#include "data/sql/search_generator.h"

namespace velmo {

// The SELECT statement of a Search action and, beside it, a statement that counts every matching
// row when the action asks for the total. The subclasses write the dialect of their data source.
class TSQLSelectGenerator : public TSQLSearchGenerator {
 public:
  using TSQLSearchGenerator::TSQLSearchGenerator;

  void BuildQuery() override;
  // The count statement first when the action asks for the total (with the same bound values),
  // then the search.
  Status Execute() override;

  // The outer joins that the dialect writes into the FROM clause; none here.
  virtual void BuildFromClause() {}
  virtual void BuildCountQuery();
  // One join condition: "(" left, operator, right ")".
  virtual void AppendJoinCriterion(CText& sql, const TJoinCriteriaRecord& join);

  const CText& GetCountStatement() const { return countStatement_; }

 protected:
  CText countStatement_;

  // The qualified name under which a join's table is known, and its bare name.
  void JoinTable(const CText& table, CText& qualified, CText& bare) const;
  // Gives the table an alias unless it has one; false when it had one.
  bool EnsureAlias(const CText& table);

 private:
  void BuildSelectList();
  void BuildJoinCriteria();
  void BuildOrderByList();
  void BuildGroupByList();
  void BuildHavingCriteria();
  void BuildDistinct();
  // " WHERE " criteria and the join criteria, as both statements have them.
  void AppendConditions(CText& sql) const;
  // A record's column, substituted and resolved, with its table's qualifier.
  void AppendColumn(CText& sql, const CText& storedColumn, const CText& storedTable);

  CText selectList_;
  CText joinCriteria_;
  CText orderBy_;
  CText groupBy_;
  CText having_;
  CText distinct_;
};

// ODBC: outer joins in the escape syntax of the FROM clause, unless the DBMS behind the data
// source is one that reads the "*=" operators (Dorvik SQL and the SQL Servers) or Oracle's "(+)".
// A DBMS that is not known yet (not connected) gets the escape syntax.
class TODBCSelectGenerator : public TSQLSelectGenerator {
 public:
  using TSQLSelectGenerator::TSQLSelectGenerator;

  void AppendOperator(CText& sql, FourCC code) override;
  void BuildFromClause() override;
  void AppendJoinCriterion(CText& sql, const TJoinCriteriaRecord& join) override;

 private:
  enum class Family { Star, Oracle, Escape };
  Family GetFamily() const;
  void Warn(const char* message) const;
};

// Oracle: outer joins as "(+)" on the optional side.
class TOCISelectGenerator : public TSQLSelectGenerator {
 public:
  using TSQLSelectGenerator::TSQLSelectGenerator;

  void AppendOperator(CText& sql, FourCC code) override;
  void AppendJoinCriterion(CText& sql, const TJoinCriteriaRecord& join) override;
};

// DAL: optional tables marked "OUTER " in the FROM list, and a DAL script after the statement that
// prints the rows from the start row on.
class TDALSelectGenerator : public TSQLSelectGenerator {
 public:
  using TSQLSelectGenerator::TSQLSelectGenerator;

  void BuildQuery() override;
  void AppendOperator(CText& sql, FourCC code) override;
  void BuildFromClause() override;
  void BuildCountQuery() override;
};

// The Oracle form of one join condition, shared by Oracle and ODBC on Oracle.
void AppendOracleJoinCriterion(TSQLSearchGenerator& generator, CText& sql,
                               const TJoinCriteriaRecord& join);

}  // namespace velmo
