#include "model/actions/builder_records.h"

namespace velmo {

namespace {

constexpr Endian kMachine = Endian::Little;

using Search = TSearchColumnInfoRecord;
constexpr RecordField<Search> kSearchColumnInfoFields[] = {
    Field<&Search::column>(0),         Field<&Search::dataType>(128),
    Field<&Search::table>(132),        Field<&Search::owner>(260),
    Field<&Search::title>(388),        Field<&Search::columnLength>(516),
    Field<&Search::key>(520),          Field<&Search::userEnters>(524),
    Field<&Search::valueSource>(528),  Field<&Search::fixedValue>(532),
    Field<&Search::inputKind>(660),    Field<&Search::multiLine>(664),
    Field<&Search::textSize>(668),     Field<&Search::maxLength, kMachine>(672),
    Field<&Search::rows>(676),         Field<&Search::defaultText>(680),
    Field<&Search::checkedValue>(808), Field<&Search::checkedByDefault>(936),
    Field<&Search::furtherFlag>(940),  Field<&Search::op>(944),
    Field<&Search::includeEmpty>(948),
};

using List = TListColumnInfoRecord;
constexpr RecordField<List> kListColumnInfoFields[] = {
    Field<&List::column>(0),      Field<&List::dataType>(128),
    Field<&List::table>(132),     Field<&List::owner>(260),
    Field<&List::title>(388),     Field<&List::columnLength>(516),
    Field<&List::key>(520),       Field<&List::displayFormat>(524),
    Field<&List::imagePath>(528), Field<&List::valueFormat>(656),
    Field<&List::decimals>(660),  Field<&List::multiLineEncoding>(692),
};

using Detail = TDetailColumnInfoRecord;
constexpr RecordField<Detail> kDetailColumnInfoFields[] = {
    Field<&Detail::column>(0),         Field<&Detail::dataType>(128),
    Field<&Detail::table>(132),        Field<&Detail::owner>(260),
    Field<&Detail::title>(388),        Field<&Detail::columnLength>(516),
    Field<&Detail::key>(520),          Field<&Detail::allowUpdate>(524),
    Field<&Detail::inputKind>(528),    Field<&Detail::multiLine>(532),
    Field<&Detail::textSize>(536),     Field<&Detail::maxLength, kMachine>(540),
    Field<&Detail::rows>(544),         Field<&Detail::defaultText>(548),
    Field<&Detail::checkedValue>(676), Field<&Detail::checkedByDefault>(804),
    Field<&Detail::furtherFlag>(808),  Field<&Detail::displayFormat>(812),
    Field<&Detail::imagePath>(816),    Field<&Detail::valueFormat>(944),
    Field<&Detail::decimals>(948),     Field<&Detail::multiLineEncoding>(980),
};

using Choice = TFieldValueInfoRecord;
constexpr RecordField<Choice> kFieldValueInfoFields[] = {
    Field<&Choice::column>(0), Field<&Choice::table>(128), Field<&Choice::owner>(256),
    Field<&Choice::name>(384), Field<&Choice::value>(512), Field<&Choice::selected>(640),
};

using Sort = TSortColumnRecord;
constexpr RecordField<Sort> kSortColumnFields[] = {
    Field<&Sort::column>(0),
    Field<&Sort::table>(128),
    Field<&Sort::owner>(256),
    Field<&Sort::direction>(384),
};

using Join = TJoinCriteriaRecord;
constexpr RecordField<Join> kGroupJoinFields[] = {
    Field<&Join::leftColumn>(0),
    Field<&Join::leftTable>(128),
    Field<&Join::rightColumn>(256),
    Field<&Join::rightTable>(384),
    Field<&Join::op>(512),
    Field<&Join::outerJoin>(516),
    SizedField<&Join::sameTable, 4>(644),
};

using Insert = TInsertColumnRecord;
constexpr RecordField<Insert> kInsertColumnFields[] = {
    Field<&Insert::column>(0),         Field<&Insert::dataType>(128),
    Field<&Insert::table>(132),        Field<&Insert::owner>(260),
    Field<&Insert::fixedValue>(388),   Field<&Insert::title>(516),
    Field<&Insert::columnSize>(644),   Field<&Insert::userEnters>(648),
    Field<&Insert::required>(652),     Field<&Insert::valueSource, kMachine>(656),
    Field<&Insert::fieldType>(660),    Field<&Insert::multiLine>(664),
    Field<&Insert::textSize>(668),     Field<&Insert::maxLength, kMachine>(672),
    Field<&Insert::rows>(676),         Field<&Insert::defaultText>(680),
    Field<&Insert::checkedValue>(808), Field<&Insert::checkedByDefault>(936),
};

using InsertChoice = TFieldValueRecord;
constexpr RecordField<InsertChoice> kFieldValueFields[] = {
    Field<&InsertChoice::column>(0),
    Field<&InsertChoice::name>(128),
    Field<&InsertChoice::value>(256),
    Field<&InsertChoice::selected>(384),
};

using Format = TPageFormatRecord;
constexpr RecordField<Format> kPageFormatFields[] = {
    Field<&Format::borderWidth>(0),   Field<&Format::cellSpacing>(128),
    Field<&Format::cellPadding>(256), Field<&Format::backgroundColor>(384),
    Field<&Format::borderColor>(512),
};

}  // namespace

const RecordLayout<Search> kSearchColumnInfoLayout{952, kSearchColumnInfoFields};
const RecordLayout<List> kListColumnInfoLayout{696, kListColumnInfoFields};
const RecordLayout<Detail> kDetailColumnInfoLayout{984, kDetailColumnInfoFields};
const RecordLayout<Choice> kFieldValueInfoLayout{644, kFieldValueInfoFields};
const RecordLayout<Sort> kSortColumnLayout{388, kSortColumnFields};
// The same-table flag at 644 does not fit the 646 bytes of a 'join' record: it is neither stored
// nor read there.
const RecordLayout<Join> kGroupJoinLayout{646, kGroupJoinFields};
const RecordLayout<Join> kGroupDeleteJoinLayout{648, kGroupJoinFields};
const RecordLayout<Insert> kInsertColumnLayout{940, kInsertColumnFields};
const RecordLayout<InsertChoice> kFieldValueLayout{388, kFieldValueFields};
const RecordLayout<Format> kPageFormatLayout{640, kPageFormatFields};

}  // namespace velmo
