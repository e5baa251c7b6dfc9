#pragma once

// The fixed records of the database actions: what a Search, Delete, Insert or Update action keeps
// of its columns, select list, criteria, joins, sort order, grouping and values. They are stored
// raw in the application file, texts NUL-terminated in fields of fixed size, numbers big-endian;
// the layouts in search_records.cpp give the offsets. Files of an older format stored the same
// records with 32-byte texts; those are read into the current records.

#include <cstdint>
#include <vector>

#include "core/four_cc.h"
#include "core/text.h"
#include "model/record_layout.h"

namespace velmo {

// What the data source's catalog says about a column that the action uses ('cols', 524 bytes).
struct TColumnInfoRecord {
  FixedText<128> column;
  FixedText<128> table;   // optionally "owner.table"
  FourCC dataType;        // the catalog's type code; '!CST' for a custom column
  uint8_t flag1 = 0;      // the editor writes 1
  uint8_t flag2 = 0;      // the editor writes 0
  uint8_t flag3 = 0;      // the editor writes 0
  uint8_t reserved = 0;   // not set by the editor; kept as read
  int32_t rowIdMark = 0;  // 3 for a 'rowi' column, else 0
  FixedText<128> reservedText1;
  FixedText<128> reservedText2;

  friend bool operator==(const TColumnInfoRecord&, const TColumnInfoRecord&) = default;
};

// One entry of the SELECT list ('slct', 384 bytes).
struct TSearchColumnRecord {
  FixedText<128> column;  // a column, "table.column" or an expression; may hold meta tags
  FixedText<128> table;
  FixedText<128> suffix;  // written after the column and a blank: an alias

  friend bool operator==(const TSearchColumnRecord&, const TSearchColumnRecord&) = default;
};

// One criterion of WHERE ('crit') or HAVING ('have'), 1024 bytes.
struct TCriteriaRecord {
  FixedText<128> conjunction;  // "and " or "or  "; the first criterion's is empty or "none"
  FixedText<128> op;           // the operator's code as text: "iseq", "cont", "inul" ...
  FixedText<128> column;
  FixedText<128> table;
  FixedText<128> value;         // may hold meta tags
  FixedText<128> nullFlag;      // "true": a NULL test
  FixedText<128> includeEmpty;  // "true": kept when the value is empty
  FixedText<128> quote;         // "true": the value is written as a quoted literal

  friend bool operator==(const TCriteriaRecord&, const TCriteriaRecord&) = default;
};

// One join condition ('join'): stored in 646 bytes by the Search family; the builder groups keep
// the same-table flag as a 32-bit number (builder_records.h).
struct TJoinCriteriaRecord {
  FixedText<128> leftColumn;
  FixedText<128> leftTable;
  FixedText<128> rightColumn;
  FixedText<128> rightTable;
  FourCC op;                 // 'iseq', 'isnt', 'lthn', ... or the outer joins ' *= ', ' =* '
  FixedText<128> outerJoin;  // "true" when the operator is not 'iseq'
  uint8_t sameTable = 0;     // 1 when both tables are the same; the WHERE clause leaves it out

  friend bool operator==(const TJoinCriteriaRecord&, const TJoinCriteriaRecord&) = default;
};

// One ORDER BY entry ('ordr', 384 bytes).
struct TOrderInfoRecord {
  FixedText<128> column;  // a column, or the position of a selected column as decimal text
  FixedText<128> table;
  FixedText<128> ascending;  // "true" after substitution: ascending, else descending

  friend bool operator==(const TOrderInfoRecord&, const TOrderInfoRecord&) = default;
};

// One GROUP BY column ('grup', 256 bytes).
struct TColumnReferenceRecord {
  FixedText<128> column;
  FixedText<128> table;

  friend bool operator==(const TColumnReferenceRecord&, const TColumnReferenceRecord&) = default;
};

// One column = value pair of an Insert or Update ('valu', 640 bytes).
struct TValueRecord {
  FixedText<128> column;
  FixedText<128> value;     // may hold meta tags
  FixedText<128> nullFlag;  // "true": the column becomes NULL whatever the value
  FixedText<128> reserved;  // the editor writes "true"; nothing reads it
  FixedText<128> quote;     // "true": written as a quoted literal unless quoted already

  friend bool operator==(const TValueRecord&, const TValueRecord&) = default;
};

class CColumnInfoArray : public std::vector<TColumnInfoRecord> {
 public:
  using vector::vector;

  // The first record of that column (and, when table is not empty, of that table), ignoring case.
  bool FindColumn(const CText& table, const CText& column, TColumnInfoRecord* out) const;
};
using CSearchColumnArray = std::vector<TSearchColumnRecord>;
using CCriteriaArray = std::vector<TCriteriaRecord>;
using CJoinCriteriaArray = std::vector<TJoinCriteriaRecord>;
using COrderInfoArray = std::vector<TOrderInfoRecord>;
using CColumnReferenceArray = std::vector<TColumnReferenceRecord>;
using CValueArray = std::vector<TValueRecord>;

// The stored layouts of the records; older layouts are read through them too.
extern const RecordLayout<TColumnInfoRecord> kColumnInfoLayout;
extern const RecordLayout<TSearchColumnRecord> kSearchColumnLayout;
extern const RecordLayout<TCriteriaRecord> kCriteriaLayout;
extern const RecordLayout<TJoinCriteriaRecord> kJoinCriteriaLayout;
extern const RecordLayout<TOrderInfoRecord> kOrderInfoLayout;
extern const RecordLayout<TColumnReferenceRecord> kColumnReferenceLayout;
extern const RecordLayout<TValueRecord> kValueLayout;

}  // namespace velmo
