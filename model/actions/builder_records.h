#pragma once

// The fixed records in which the Search Builder and the Record Builder keep their form definition
// inside the group action they build, so that the builder can be opened on it again. Nothing at
// run time reads them: the builders fill them and read them back, and the actions store them
// unchanged. Texts are NUL-terminated in fields of fixed size; numbers are 32-bit big-endian,
// except the few marked "machine order", which the file keeps little-endian.

#include <cstdint>
#include <vector>

#include "core/four_cc.h"
#include "model/actions/search_records.h"
#include "model/record_layout.h"

namespace velmo {

// One field of the Search Builder's search form ('scit', 952 bytes).
struct TSearchColumnInfoRecord {
  FixedText<128> column;
  FourCC dataType;
  FixedText<128> table;
  FixedText<128> owner;
  FixedText<128> title;  // searchable
  int32_t columnLength = 0;
  int32_t key = 0;
  int32_t userEnters = 0;
  int32_t valueSource = 0;
  FixedText<128> fixedValue;
  int32_t inputKind = 0;
  int32_t multiLine = 0;
  int32_t textSize = 0;   // a 16-bit value in the low half
  int32_t maxLength = 0;  // machine order
  int32_t rows = 0;       // a 16-bit value in the low half
  FixedText<128> defaultText;
  FixedText<128> checkedValue;
  int32_t checkedByDefault = 0;
  int32_t furtherFlag = 0;
  FourCC op;
  int32_t includeEmpty = 0;

  friend bool operator==(const TSearchColumnInfoRecord&, const TSearchColumnInfoRecord&) = default;
};

// One column of the Search Builder's record list ('lcit', 696 bytes).
struct TListColumnInfoRecord {
  FixedText<128> column;
  FourCC dataType;
  FixedText<128> table;
  FixedText<128> owner;
  FixedText<128> title;  // searchable
  int32_t columnLength = 0;
  int32_t key = 0;
  int32_t displayFormat = 0;
  FixedText<128> imagePath;  // searchable
  int32_t valueFormat = 0;
  FixedText<32> decimals;  // searchable
  int32_t multiLineEncoding = 0;

  friend bool operator==(const TListColumnInfoRecord&, const TListColumnInfoRecord&) = default;
};

// One field of the Search Builder's record detail ('dcit', 984 bytes).
struct TDetailColumnInfoRecord {
  FixedText<128> column;
  FourCC dataType;
  FixedText<128> table;
  FixedText<128> owner;
  FixedText<128> title;  // searchable
  int32_t columnLength = 0;
  int32_t key = 0;
  int32_t allowUpdate = 0;
  int32_t inputKind = 0;
  int32_t multiLine = 0;
  int32_t textSize = 0;   // a 16-bit value in the low half
  int32_t maxLength = 0;  // machine order
  int32_t rows = 0;       // a 16-bit value in the low half
  FixedText<128> defaultText;
  FixedText<128> checkedValue;
  int32_t checkedByDefault = 0;
  int32_t furtherFlag = 0;
  int32_t displayFormat = 0;
  FixedText<128> imagePath;  // searchable
  int32_t valueFormat = 0;
  FixedText<32> decimals;  // searchable
  int32_t multiLineEncoding = 0;

  friend bool operator==(const TDetailColumnInfoRecord&, const TDetailColumnInfoRecord&) = default;
};

// One choice of a search or detail field's list ('sfvt', 'dfvt', 644 bytes).
struct TFieldValueInfoRecord {
  FixedText<128> column;
  FixedText<128> table;
  FixedText<128> owner;
  FixedText<128> name;
  FixedText<128> value;
  int32_t selected = 0;

  friend bool operator==(const TFieldValueInfoRecord&, const TFieldValueInfoRecord&) = default;
};

// One ORDER BY column of the record list ('lsrt', 388 bytes).
struct TSortColumnRecord {
  FixedText<128> column;
  FixedText<128> table;
  FixedText<128> owner;
  int32_t direction = 0;

  friend bool operator==(const TSortColumnRecord&, const TSortColumnRecord&) = default;
};

// One field of the Record Builder's form ('icol', 940 bytes).
struct TInsertColumnRecord {
  FixedText<128> column;
  FourCC dataType;
  FixedText<128> table;
  FixedText<128> owner;
  FixedText<128> fixedValue;  // used when the user does not enter the value
  FixedText<128> title;       // shown on the form; searchable
  int32_t columnSize = 0;
  int32_t userEnters = 0;  // 1: the user enters the value; 0: the fixed value is used
  int32_t required = 0;
  int32_t valueSource = 0;  // a 16-bit value, machine order
  int32_t fieldType = 0;    // a 16-bit value in the low half
  int32_t multiLine = 0;
  int32_t textSize = 0;   // a 16-bit value in the low half
  int32_t maxLength = 0;  // machine order
  int32_t rows = 0;       // a 16-bit value in the low half
  FixedText<128> defaultText;
  FixedText<128> checkedValue;
  int32_t checkedByDefault = 0;

  friend bool operator==(const TInsertColumnRecord&, const TInsertColumnRecord&) = default;
};

// One choice of a Record Builder field's list ('fval', 388 bytes).
struct TFieldValueRecord {
  FixedText<128> column;
  FixedText<128> name;
  FixedText<128> value;
  int32_t selected = 0;

  friend bool operator==(const TFieldValueRecord&, const TFieldValueRecord&) = default;
};

// The HTML table settings of one builder page, as the Page Format dialog offers them ("none" or
// "1" to "8", "default" or a colour name); stored as one section of 640 bytes. A new action's
// formats are all zero.
struct TPageFormatRecord {
  FixedText<128> borderWidth;
  FixedText<128> cellSpacing;
  FixedText<128> cellPadding;
  FixedText<128> backgroundColor;
  FixedText<128> borderColor;

  friend bool operator==(const TPageFormatRecord&, const TPageFormatRecord&) = default;
};

using CSearchColumnInfoArray = std::vector<TSearchColumnInfoRecord>;
using CListColumnInfoArray = std::vector<TListColumnInfoRecord>;
using CDetailColumnInfoArray = std::vector<TDetailColumnInfoRecord>;
using CFieldValueInfoArray = std::vector<TFieldValueInfoRecord>;
using CSortColumnInfoArray = std::vector<TSortColumnRecord>;
// The builder's joins have the Search action's records, but keep the same-table flag as a 32-bit
// number. Stored as 'join' only their first 646 bytes are kept, so the flag is lost there (the
// builder works it out again); as 'dltj' all 648 bytes are.
using CJoinInfoArray = std::vector<TJoinCriteriaRecord>;
using TInsertColumnInfoArray = std::vector<TInsertColumnRecord>;
using TFieldValueInfoArray = std::vector<TFieldValueRecord>;

extern const RecordLayout<TSearchColumnInfoRecord> kSearchColumnInfoLayout;
extern const RecordLayout<TListColumnInfoRecord> kListColumnInfoLayout;
extern const RecordLayout<TDetailColumnInfoRecord> kDetailColumnInfoLayout;
extern const RecordLayout<TFieldValueInfoRecord> kFieldValueInfoLayout;
extern const RecordLayout<TSortColumnRecord> kSortColumnLayout;
extern const RecordLayout<TJoinCriteriaRecord> kGroupJoinLayout;        // 'join', 646 bytes
extern const RecordLayout<TJoinCriteriaRecord> kGroupDeleteJoinLayout;  // 'dltj', 648 bytes
extern const RecordLayout<TInsertColumnRecord> kInsertColumnLayout;
extern const RecordLayout<TFieldValueRecord> kFieldValueLayout;
extern const RecordLayout<TPageFormatRecord> kPageFormatLayout;

}  // namespace velmo
