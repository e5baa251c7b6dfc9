#include "model/actions/search_records.h"

namespace velmo {

namespace {

// Older files store the same records with 32-byte texts and 256-byte values.
constexpr int32_t kOldText = 32;
constexpr int32_t kOldValue = 256;

// A stored record shorter than the current layout is of the older layout; a longer one is read as
// the current record, its further bytes ignored.
template <class Record, const RecordLayout<Record>& Current, const RecordLayout<Record>& Old>
bool ConvertShorter(std::span<const uint8_t> stored, Record& record) {
  (stored.size() < static_cast<size_t>(Current.size) ? Old : Current).Decode(stored, record);
  return true;
}

using Col = TColumnInfoRecord;
constexpr RecordField<Col> kColumnInfoFields[] = {
    Field<&Col::column>(0),          Field<&Col::table>(128),     Field<&Col::dataType>(256),
    Field<&Col::flag1>(260),         Field<&Col::flag2>(261),     Field<&Col::flag3>(262),
    Field<&Col::reserved>(263),      Field<&Col::rowIdMark>(264), Field<&Col::reservedText1>(268),
    Field<&Col::reservedText2>(396),
};
// The reserved byte is not in the old layout and keeps its default.
constexpr RecordField<Col> kOldColumnInfoFields[] = {
    SizedField<&Col::column, kOldText>(0),
    SizedField<&Col::table, kOldText>(32),
    Field<&Col::dataType>(64),
    Field<&Col::flag1>(68),
    Field<&Col::flag2>(69),
    Field<&Col::flag3>(70),
    Field<&Col::rowIdMark>(72),
    SizedField<&Col::reservedText1, kOldText>(76),
    SizedField<&Col::reservedText2, kOldText>(108),
};
constexpr RecordLayout<Col> kPlainColumnInfoLayout{524, kColumnInfoFields};
constexpr RecordLayout<Col> kOldColumnInfoLayout{140, kOldColumnInfoFields};

using Sel = TSearchColumnRecord;
constexpr RecordField<Sel> kSearchColumnFields[] = {
    Field<&Sel::column>(0),
    Field<&Sel::table>(128),
    Field<&Sel::suffix>(256),
};
constexpr RecordField<Sel> kOldSearchColumnFields[] = {
    SizedField<&Sel::column, kOldText>(0),
    SizedField<&Sel::table, kOldText>(32),
    SizedField<&Sel::suffix, kOldText>(64),
};
constexpr RecordLayout<Sel> kPlainSearchColumnLayout{384, kSearchColumnFields};
constexpr RecordLayout<Sel> kOldSearchColumnLayout{96, kOldSearchColumnFields};

using Crit = TCriteriaRecord;
constexpr RecordField<Crit> kCriteriaFields[] = {
    Field<&Crit::conjunction>(0),    Field<&Crit::op>(128),    Field<&Crit::column>(256),
    Field<&Crit::table>(384),        Field<&Crit::value>(512), Field<&Crit::nullFlag>(640),
    Field<&Crit::includeEmpty>(768), Field<&Crit::quote>(896),
};
constexpr RecordField<Crit> kOldCriteriaFields[] = {
    SizedField<&Crit::conjunction, kOldText>(0),    SizedField<&Crit::op, kOldText>(32),
    SizedField<&Crit::column, kOldText>(64),        SizedField<&Crit::table, kOldText>(96),
    SizedField<&Crit::value, kOldValue>(128),       SizedField<&Crit::nullFlag, kOldText>(384),
    SizedField<&Crit::includeEmpty, kOldText>(416),
};
constexpr int32_t kCriteriaSize = 1024;
constexpr int32_t kOldCriteriaSize = 448;
constexpr int32_t kUnquotedCriteriaSize = 896;  // the current texts, without the quote flag
constexpr RecordLayout<Crit> kPlainCriteriaLayout{kCriteriaSize, kCriteriaFields};
constexpr RecordLayout<Crit> kOldCriteriaLayout{kOldCriteriaSize, kOldCriteriaFields};

// Criteria of both older sizes are quoted; a shorter record of any other size is of no layout
// known and stays empty.
bool ConvertCriteria(std::span<const uint8_t> stored, Crit& record) {
  if (stored.size() > static_cast<size_t>(kCriteriaSize)) {
    kPlainCriteriaLayout.Decode(stored, record);
  } else if (stored.size() == static_cast<size_t>(kOldCriteriaSize)) {
    kOldCriteriaLayout.Decode(stored, record);
    record.quote = "true";
  } else if (stored.size() == static_cast<size_t>(kUnquotedCriteriaSize)) {
    kPlainCriteriaLayout.Decode(stored, record);
    record.quote = "true";
  }
  return true;
}

using Join = TJoinCriteriaRecord;
constexpr RecordField<Join> kJoinCriteriaFields[] = {
    Field<&Join::leftColumn>(0),   Field<&Join::leftTable>(128), Field<&Join::rightColumn>(256),
    Field<&Join::rightTable>(384), Field<&Join::op>(512),        Field<&Join::outerJoin>(516),
    Field<&Join::sameTable>(644),
};
constexpr RecordField<Join> kOldJoinCriteriaFields[] = {
    SizedField<&Join::leftColumn, kOldText>(0),
    SizedField<&Join::leftTable, kOldText>(32),
    SizedField<&Join::rightColumn, kOldText>(64),
    SizedField<&Join::rightTable, kOldText>(96),
    Field<&Join::op>(128),
    SizedField<&Join::outerJoin, kOldText>(132),
    Field<&Join::sameTable>(164),
};
// A join record is 648 bytes in memory, of which the first 646 are stored.
constexpr RecordLayout<Join> kPlainJoinCriteriaLayout{646, kJoinCriteriaFields};
constexpr RecordLayout<Join> kOldJoinCriteriaLayout{168, kOldJoinCriteriaFields};

using Ord = TOrderInfoRecord;
constexpr RecordField<Ord> kOrderInfoFields[] = {
    Field<&Ord::column>(0),
    Field<&Ord::table>(128),
    Field<&Ord::ascending>(256),
};
constexpr RecordField<Ord> kOldOrderInfoFields[] = {
    SizedField<&Ord::column, kOldText>(0),
    SizedField<&Ord::table, kOldText>(32),
    SizedField<&Ord::ascending, kOldText>(64),
};
constexpr RecordLayout<Ord> kPlainOrderInfoLayout{384, kOrderInfoFields};
constexpr RecordLayout<Ord> kOldOrderInfoLayout{96, kOldOrderInfoFields};

using Ref = TColumnReferenceRecord;
constexpr RecordField<Ref> kColumnReferenceFields[] = {
    Field<&Ref::column>(0),
    Field<&Ref::table>(128),
};
constexpr RecordField<Ref> kOldColumnReferenceFields[] = {
    SizedField<&Ref::column, kOldText>(0),
    SizedField<&Ref::table, kOldText>(32),
};
constexpr RecordLayout<Ref> kPlainColumnReferenceLayout{256, kColumnReferenceFields};
constexpr RecordLayout<Ref> kOldColumnReferenceLayout{64, kOldColumnReferenceFields};

using Val = TValueRecord;
constexpr RecordField<Val> kValueFields[] = {
    Field<&Val::column>(0),     Field<&Val::value>(128), Field<&Val::nullFlag>(256),
    Field<&Val::reserved>(384), Field<&Val::quote>(512),
};
constexpr RecordField<Val> kOldValueFields[] = {
    SizedField<&Val::column, kOldText>(0),
    SizedField<&Val::value, kOldValue>(32),
    SizedField<&Val::nullFlag, kOldText>(288),
    SizedField<&Val::reserved, kOldText>(320),
};
constexpr RecordLayout<Val> kPlainValueLayout{640, kValueFields};
constexpr RecordLayout<Val> kOldValueLayout{352, kOldValueFields};

// Older values are quoted.
bool ConvertValue(std::span<const uint8_t> stored, Val& record) {
  if (stored.size() > static_cast<size_t>(kPlainValueLayout.size)) {
    kPlainValueLayout.Decode(stored, record);
  } else {
    kOldValueLayout.Decode(stored, record);
    record.quote = "true";
  }
  return true;
}

}  // namespace

const RecordLayout<Col> kColumnInfoLayout{
    kPlainColumnInfoLayout.size, kColumnInfoFields,
    &ConvertShorter<Col, kPlainColumnInfoLayout, kOldColumnInfoLayout>};
const RecordLayout<Sel> kSearchColumnLayout{
    kPlainSearchColumnLayout.size, kSearchColumnFields,
    &ConvertShorter<Sel, kPlainSearchColumnLayout, kOldSearchColumnLayout>};
const RecordLayout<Crit> kCriteriaLayout{kCriteriaSize, kCriteriaFields, &ConvertCriteria};
const RecordLayout<Join> kJoinCriteriaLayout{
    kPlainJoinCriteriaLayout.size, kJoinCriteriaFields,
    &ConvertShorter<Join, kPlainJoinCriteriaLayout, kOldJoinCriteriaLayout>};
const RecordLayout<Ord> kOrderInfoLayout{
    kPlainOrderInfoLayout.size, kOrderInfoFields,
    &ConvertShorter<Ord, kPlainOrderInfoLayout, kOldOrderInfoLayout>};
const RecordLayout<Ref> kColumnReferenceLayout{
    kPlainColumnReferenceLayout.size, kColumnReferenceFields,
    &ConvertShorter<Ref, kPlainColumnReferenceLayout, kOldColumnReferenceLayout>};
const RecordLayout<Val> kValueLayout{kPlainValueLayout.size, kValueFields, &ConvertValue};

bool CColumnInfoArray::FindColumn(const CText& table, const CText& column,
                                  TColumnInfoRecord* out) const {
  for (const TColumnInfoRecord& record : *this) {
    if (!(record.column.ToText() == column)) continue;
    if (!table.IsEmpty() && !(record.table.ToText() == table)) continue;
    if (out != nullptr) *out = record;
    return true;
  }
  return false;
}

}  // namespace velmo
