#include "model/actions/search_specification.h"

#include <string>
#include <string_view>

namespace velmo {

TSearchSpecification::TSearchSpecification() : TSearchSpecification("srch"_cc) {
  SetMemorySizeBase(sizeof(TSearchSpecification));
}

TSearchSpecification::TSearchSpecification(FourCC type) : TSourceSpecification(type) {}

const ActionDescription& TSearchSpecification::ClassDescription() {
  using T = TSearchSpecification;
  using Crit = TCriteriaRecord;
  static constexpr ActionSection kSections[] = {
      TextListSection<&T::tables_, Written::Always>("tabl"_cc),
      RecordsSection<&T::columnInfo_, kColumnInfoLayout, Written::Always>("cols"_cc),
      RecordsSection<&T::selectColumns_, kSearchColumnLayout, Written::Always>("slct"_cc),
      RecordsSection<&T::criteria_, kCriteriaLayout, Written::Always>("crit"_cc),
      RecordsSection<&T::joins_, kJoinCriteriaLayout, Written::Always>("join"_cc),
      RecordsSection<&T::orderBy_, kOrderInfoLayout, Written::Always>("ordr"_cc),
      RecordsSection<&T::groupBy_, kColumnReferenceLayout, Written::Always>("grup"_cc),
      RecordsSection<&T::having_, kCriteriaLayout, Written::Always>("have"_cc),
      TextSection<&T::maxMatches_>("maxm"_cc),
      LongSection<&T::countTotalRows_>("totr"_cc),
      LongSection<&T::distinct_>("rdro"_cc),
      TextSection<&T::startRow_>("strr"_cc),
  };
  static constexpr TextField kTextFields[] = {
      SkippedInFirstRow(RowTextOf<&T::criteria_, &Crit::conjunction>(50)),
      RowTextOf<&T::criteria_, &Crit::op>(51),
      RowTextOf<&T::criteria_, &Crit::value>(52),
      RowTextOf<&T::criteria_, &Crit::includeEmpty>(53),
      RowTextOf<&T::criteria_, &Crit::quote>(54),
      TextOf<&T::maxMatches_>(150),
      TextOf<&T::startRow_>(151),
  };
  static const ActionDescription kDescription{kSections, kTextFields,
                                              &TSourceSpecification::ClassDescription()};
  return kDescription;
}

void TSearchSpecification::Describe(CText& label, CText& detail) const {
  label = "[Search Action] ";
  detail.Empty();
}

int32_t TSearchSpecification::GetTables(std::vector<CText>& out) const {
  out = tables_;
  return static_cast<int32_t>(tables_.size());
}

void TSearchSpecification::SetTables(const std::vector<CText>* tables) {
  if (tables != nullptr) tables_ = *tables;
}

namespace {

// A select-list text as the column lookup compares it: lower-cased, one pair of quotes removed.
std::string Normalized(std::string_view text) {
  CText normalized;
  normalized.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
  normalized.MakeLower();
  normalized.Unquote();
  return std::string(normalized.GetString(), normalized.GetCharCount());
}

bool Matches(const char* wanted, const std::string& entry) {
  return wanted == nullptr || entry.empty() || entry == wanted;
}

}  // namespace

int32_t TSearchSpecification::FindSelectColumn(const char* owner, const char* table,
                                               const char* column, const char* fullName) const {
  if (column == nullptr) return 0;
  int32_t found = 0;
  int32_t matches = 0;
  for (size_t i = 0; i < selectColumns_.size(); ++i) {
    const TSearchColumnRecord& entry = selectColumns_[i];
    std::string entryColumn = Normalized(entry.column.View());
    if (entryColumn.empty()) continue;
    bool match = false;
    if (entry.table.IsEmpty()) {
      match = fullName != nullptr && entryColumn == fullName;
    } else {
      std::string_view qualified = entry.table.View();
      size_t dot = qualified.find('.');
      std::string entryOwner =
          dot == std::string_view::npos ? "" : Normalized(qualified.substr(0, dot));
      std::string entryTable =
          Normalized(dot == std::string_view::npos ? qualified : qualified.substr(dot + 1));
      bool tableMatches = Matches(table, entryTable);
      bool ownerMatches = table == nullptr || entryTable.empty() || Matches(owner, entryOwner);
      match = entryColumn == column && tableMatches && ownerMatches;
    }
    if (match) {
      ++matches;
      found = static_cast<int32_t>(i) + 1;
    }
  }
  return matches == 1 ? found : 0;
}

}  // namespace velmo
