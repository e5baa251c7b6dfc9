#pragma once

#include <vector>

#include "model/actions/search_records.h"
#include "model/actions/source_specification.h"

namespace velmo {

// The Search action ('srch'): one SELECT on the action's data source, with its tables, columns,
// criteria, HAVING criteria, joins, ORDER BY and GROUP BY, a maximum number of rows, a start row
// and two flags. Delete, Insert and Update build on it and keep its lists.
//
// Find walks, after the base fields, five texts of each criterion (50 conjunction, passed over in
// the first criterion, 51 operator, 52 value, 53 include-empty flag, 54 quote flag), then 150 the
// maximum matches and 151 the start row.
class TSearchSpecification : public TSourceSpecification {
 public:
  TSearchSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  void Describe(CText& label, CText& detail) const override;

  // Copies the table names into out (replacing what it held) and answers their number.
  int32_t GetTables(std::vector<CText>& out) const;
  void SetTables(const std::vector<CText>* tables);
  const std::vector<CText>& Tables() const { return tables_; }

  // Each list is copied out whole and replaced whole; null is ignored.
  void GetSelectColumns(CSearchColumnArray& out) const { out = selectColumns_; }
  void SetSelectColumns(const CSearchColumnArray* columns) { Replace(selectColumns_, columns); }
  void GetCriteria(CCriteriaArray& out) const { out = criteria_; }
  void SetCriteria(const CCriteriaArray* criteria) { Replace(criteria_, criteria); }
  void GetHaving(CCriteriaArray& out) const { out = having_; }
  void SetHaving(const CCriteriaArray* having) { Replace(having_, having); }
  void GetJoins(CJoinCriteriaArray& out) const { out = joins_; }
  void SetJoins(const CJoinCriteriaArray* joins) { Replace(joins_, joins); }
  void GetOrderBy(COrderInfoArray& out) const { out = orderBy_; }
  void SetOrderBy(const COrderInfoArray* order) { Replace(orderBy_, order); }
  void GetGroupBy(CColumnReferenceArray& out) const { out = groupBy_; }
  void SetGroupBy(const CColumnReferenceArray* group) { Replace(groupBy_, group); }
  void SetColumnInfo(const CColumnInfoArray* columns) { Replace(columnInfo_, columns); }

  // The action's own lists, which callers may change in place.
  CColumnInfoArray* GetColumnInfoArray() { return &columnInfo_; }
  const CColumnInfoArray* GetColumnInfoArray() const { return &columnInfo_; }
  CCriteriaArray* GetCriteriaArray() { return &criteria_; }
  const CCriteriaArray* GetCriteriaArray() const { return &criteria_; }
  CSearchColumnArray* GetSelectColumnArray() { return &selectColumns_; }
  const CSearchColumnArray* GetSelectColumnArray() const { return &selectColumns_; }
  CJoinCriteriaArray* GetJoinArray() { return &joins_; }
  const CJoinCriteriaArray* GetJoinArray() const { return &joins_; }
  const CCriteriaArray& Having() const { return having_; }
  const COrderInfoArray& OrderBy() const { return orderBy_; }
  const CColumnReferenceArray& GroupBy() const { return groupBy_; }

  // Texts that may hold meta tags; an empty maximum means no limit.
  void GetMaxMatches(CData& out) const { out.AssignData(maxMatches_); }
  void SetMaxMatches(const CData* text) { Replace(maxMatches_, text); }
  void GetStartRow(CData& out) const { out.AssignData(startRow_); }
  void SetStartRow(const CData* text) { Replace(startRow_, text); }

  // Non-zero: the generator also counts every matching row; SELECT DISTINCT.
  int32_t GetCountTotalRows() const { return countTotalRows_; }
  void SetCountTotalRows(int32_t on) { countTotalRows_ = on; }
  int32_t GetDistinct() const { return distinct_; }
  void SetDistinct(int32_t on) { distinct_ = on; }

  // The 1-based position of the only select-list entry that names the column, 0 when none or
  // several do. An entry with a table matches by column, and by table and owner where both sides
  // name one; an entry without a table matches when its column is fullName. Entries are compared
  // lower-cased and unquoted, the arguments as given.
  int32_t FindSelectColumn(const char* owner, const char* table, const char* column,
                           const char* fullName) const;

 protected:
  explicit TSearchSpecification(FourCC type);

  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

  template <class T, class U>
  static void Replace(T& field, const U* value) {
    if (value != nullptr) field = *value;
  }
  static void Replace(CText& field, const CData* value) {
    if (value != nullptr) field.AssignData(*value);
  }

 private:
  std::vector<CText> tables_;  // each optionally "owner.table"
  CColumnInfoArray columnInfo_;
  CSearchColumnArray selectColumns_;
  CCriteriaArray criteria_;
  CCriteriaArray having_;
  CJoinCriteriaArray joins_;
  COrderInfoArray orderBy_;
  CColumnReferenceArray groupBy_;
  CText maxMatches_;
  CText startRow_;
  int32_t countTotalRows_ = 0;
  int32_t distinct_ = 0;
};

}  // namespace velmo
