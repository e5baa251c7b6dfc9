#pragma once

#include <string>

#include "editor/common/column_rows.h"
#include "model/actions/search_records.h"

namespace velmo {

// The fields of a criterion row other than its column, as a WHERE or HAVING record holds them;
// a record without a conjunction shows "and ".
void LoadCriterionFields(const TCriteriaRecord& record, CCriteriaInfo& row);

// The record of a criterion row whose column and table texts the caller made. The first
// criterion and one after a separator have no conjunction, whatever the grid shows.
TCriteriaRecord CriterionRecord(const CCriteriaInfo& row, bool first, const std::string& column,
                                const std::string& table);

}  // namespace velmo
