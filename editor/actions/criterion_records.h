#pragma once

#include <cstdint>
#include <string>

#include "editor/common/column_rows.h"
#include "model/actions/search_records.h"

namespace velmo {

// The text fields of WHERE criteria as Find numbers them: conjunction, operator, value, include
// empty and quote value.
inline constexpr int32_t kFirstCriteriaField = 50;
inline constexpr int32_t kLastCriteriaField = 54;

// The criteria grid's column that shows a criteria field; the last column for any other field.
int CriteriaFieldColumn(int32_t field);

// The fields of a criterion row other than its column, as a WHERE or HAVING record holds them;
// a record without a conjunction shows "and ".
void LoadCriterionFields(const TCriteriaRecord& record, CCriteriaInfo& row);

// The record of a criterion row whose column and table texts the caller made. The first
// criterion and one after a separator have no conjunction, whatever the grid shows.
TCriteriaRecord CriterionRecord(const CCriteriaInfo& row, bool first, const std::string& column,
                                const std::string& table);

}  // namespace velmo
