#include "editor/actions/criterion_records.h"

namespace velmo {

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
