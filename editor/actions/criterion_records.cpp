/*
 * Converts the text fields of a WHERE or HAVING criterion between its stored record and its grid
 * row, and maps Find's field numbers to grid columns; the column and table texts stay with the
 * caller.
 */
#include "editor/actions/criterion_records.h"

namespace velmo {

int CriteriaFieldColumn(int32_t field) {
  // The grid's column 1 is the criterion's column, which Find does not search.
  constexpr int kColumns[] = {0, 2, 3, 4, 5};
  // The range is checked before the field becomes an array index: 51 gives column 2, 54 gives 5,
  // and 49 or 55 falls back to 5.
  if (field < kFirstCriteriaField || field > kLastCriteriaField) return kColumns[4];
  return kColumns[field - kFirstCriteriaField];
}

void LoadCriterionFields(const TCriteriaRecord& record, CCriteriaInfo& row) {
  row.conjunction = record.conjunction.IsEmpty() ? "and " : std::string(record.conjunction.View());
  row.op = std::string(record.op.View());
  row.value = std::string(record.value.View());
  row.extra_text = std::string(record.nullFlag.View());
  row.include_empty = std::string(record.includeEmpty.View());
  row.quote_value = std::string(record.quote.View());
}

TCriteriaRecord CriterionRecord(const CCriteriaInfo& row, bool first, const std::string& column,
                                const std::string& table) {
  TCriteriaRecord record;
  record.conjunction.Assign(first ? std::string() : row.conjunction);
  record.op.Assign(row.op);
  record.column.Assign(column);
  record.table.Assign(table);
  record.value.Assign(row.value);
  record.nullFlag.Assign(row.extra_text);
  record.includeEmpty.Assign(row.include_empty);
  record.quote.Assign(row.quote_value);
  return record;
}

}  // namespace velmo
