// The archive forms of both builders' documents. The schema read from a document's head decides
// which fields older archives carry.

#include <utility>

#include "editor/builders/record_builder.h"
#include "editor/builders/record_form.h"
#include "editor/builders/search_builder.h"
#include "editor/common/archive.h"
#include "editor/common/join_info.h"

namespace velmo {
namespace {

// From this schema on a column carries its owner.
constexpr uint16_t kSchemaWithOwners = 12;
// Above this schema the record list carries its multiple-pages flag.
constexpr uint16_t kSchemaWithPages = 10;
// From this schema on display descriptors separate their parts by CR.
constexpr uint16_t kSchemaCrDescriptors = 15;

// Each object in a stored list is preceded by its class name. These strings are part of the
// archive format, so renaming a C++ class must not change them.
constexpr const char* kFieldValueClass = "CFieldValue";
constexpr const char* kFormColumnClass = "CNRFormColumnInfo";
constexpr const char* kJoinClass = "CJoinInfo";

// Keeps a place in the format for numbers the model does not hold: storing writes zeros, loading
// reads the values and drops them. Leaving out a call would shift every field after it.
void Reserved(CArchive& archive, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t zero = 0;
    archive.Serialize(zero);
  }
}

void ReservedTexts(CArchive& archive, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    std::string empty;
    archive.Serialize(empty);
  }
}

// A dictionary: a count, then each entry's key and element.
template <class Element>
void SerializeDictionary(CArchive& archive, std::map<int32_t, Element>& entries,
                         void (*element)(CArchive&, Element&)) {
  // Like the other functions here, this one serves both directions, so the order of the calls is
  // the format itself. The count passed in matters only when storing; when loading, the returned
  // one drives the loop.
  const uint32_t count = archive.SerializeCount(static_cast<uint32_t>(entries.size()), 4);
  if (archive.IsStoring()) {
    for (auto& [key, value] : entries) {
      // Map keys are const, while Serialize needs a variable it could also read into, hence the
      // copy.
      int32_t stored_key = key;
      archive.Serialize(stored_key);
      element(archive, value);
    }
    return;
  }
  entries.clear();
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    int32_t key = 0;
    archive.Serialize(key);
    Element value;
    element(archive, value);
    // An element cut short by a failed read is not kept. If a key occurs twice, the later element
    // replaces the earlier one.
    if (archive.Ok()) entries[key] = std::move(value);
  }
}

void SerializeDisplayElement(CArchive& archive, TDisplayElement& element) {
  archive.Serialize(element.reserved);
  archive.Serialize(element.first);
  archive.Serialize(element.descriptor);
  archive.Serialize(element.third);
  // Descriptors are brought to the current form right after reading, so the rest of the program
  // sees one form only. This relies on the schema having been read at the head of the document.
  if (archive.IsLoading()) ConvertDisplayDescriptor(element.descriptor, archive.Schema());
}

void SerializeInputField(CArchive& archive, TDisplayElement& element) {
  archive.Serialize(element.column_key);
  SerializeDisplayElement(archive, element);
  Reserved(archive, 1);
}

void SerializeCriteriaElement(CArchive& archive, TCriteriaElement& element) {
  archive.Serialize(element.column_key);
  SerializeDisplayElement(archive, element);
  archive.Serialize(element.op);
  archive.Serialize(element.extra1);
  archive.Serialize(element.extra2);
}

// A plain list of keys beside a dictionary. The dictionary is written by ascending key, so the
// order in which its entries are used has to be stored on its own.
void SerializeKeyOrder(CArchive& archive, std::vector<int32_t>& keys) {
  const uint32_t count = archive.SerializeCount(static_cast<uint32_t>(keys.size()), 4);
  if (archive.IsStoring()) {
    for (int32_t key : keys) archive.Serialize(key);
    return;
  }
  keys.clear();
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    int32_t key = 0;
    archive.Serialize(key);
    if (archive.Ok()) keys.push_back(key);
  }
}

}  // namespace

// --- Display descriptors of older archives -------------------------------------------------------

void ConvertDisplayDescriptor(std::string& descriptor, uint16_t schema) {
  // Brings "kind:part1;part2" to a fixed form of four parts separated by three CRs, where the kind
  // decides which slot part2 takes. With schema 14, "List Box:X;red,blue" becomes "List Box:X",
  // two CRs, "red" and "blue" separated by a line feed, and a closing CR. An empty text or one
  // without a colon is left as it is.
  if (descriptor.empty()) return;
  const size_t colon = descriptor.find(':');
  if (colon == std::string::npos) return;
  const char separator = schema < kSchemaCrDescriptors ? ';' : '\r';
  std::string kind = descriptor.substr(0, colon);
  const std::string rest = descriptor.substr(colon + 1);
  const size_t split = rest.find(separator);
  // Without a separator split is npos, so part1 takes the whole rest and part2 stays empty.
  std::string part1 = rest.substr(0, split);
  std::string part2;
  if (split != std::string::npos) {
    const std::string remainder = rest.substr(split + 1);
    // Converted already.
    if (remainder.find(separator) != std::string::npos) return;
    part2 = remainder;
  }
  while (!kind.empty() && kind.back() == ' ') kind.pop_back();
  if (kind == "Check Box") {
    // Rewrites what follows the first capital S as a "C=" entry and drops anything after the next
    // comma: "aS=b,c" becomes "a,C=b".
    if (const size_t s = part1.find('S'); s != std::string::npos) {
      // substr throws when it starts past the end, so a part1 that ends right at the S gives an
      // empty value instead.
      const std::string after = s + 2 <= part1.size() ? part1.substr(s + 2) : std::string();
      part1 = part1.substr(0, s) + ",C=" + after.substr(0, after.find(','));
    }
  }
  // Older archives separate the items of part2 by commas, the current form by line feeds. From
  // schema 15 on a comma is ordinary text and must stay.
  if (schema < kSchemaCrDescriptors) {
    for (char& c : part2) {
      if (c == ',') c = '\n';
    }
  }
  const std::string cr = "\r";
  if (kind == "Edit Box") {
    descriptor = kind + ":" + part1 + cr + part2 + cr + cr;
  } else if (kind == "List Box" || kind == "Combo Box" || kind == "Radio Button") {
    descriptor = kind + ":" + part1 + cr + cr + part2 + cr;
  } else if (kind == "Check Box") {
    descriptor = kind + ":" + part1 + cr + cr + cr + part2;
  } else {
    // A kind outside the five above has no slot for its second part, so the descriptor is emptied.
    descriptor.clear();
  }
}

// --- Field options

void Serialize(CArchive& archive, CTextOptions& options) {
  // Rows and size are reached through accessors, so they pass through locals. The setters run when
  // storing too, with the values the getters just gave.
  int16_t rows = options.GetRows();
  int16_t size = options.GetSize();
  archive.Serialize(rows);
  archive.Serialize(options.max_length);
  archive.Serialize(options.multi_line);
  archive.Serialize(size);
  archive.Serialize(options.default_text);
  options.SetRows(rows);
  options.SetSize(size);
}

void Serialize(CArchive& archive, CCheckboxValues& values) {
  archive.Serialize(values.checked_value);
  archive.Serialize(values.checked_by_default);
}

void Serialize(CArchive& archive, CFieldValue& value) {
  archive.Serialize(value.name);
  archive.Serialize(value.selected);
  archive.Serialize(value.value);
}

void SerializeValueList(CArchive& archive, CObList& values) {
  if (archive.IsStoring()) {
    // The objects are filtered first so that the count written equals the number of items that
    // follow; counting the raw list would put a reader out of step if it held another class.
    std::vector<CFieldValue*> items;
    for (const auto& object : values) {
      if (auto* item = dynamic_cast<CFieldValue*>(object.get())) items.push_back(item);
    }
    (void)archive.SerializeCount(static_cast<uint32_t>(items.size()), 0);
    for (CFieldValue* item : items) {
      archive.SerializeClassName(kFieldValueClass);
      Serialize(archive, *item);
    }
    return;
  }
  values.DeleteAll();
  // The class name and three fields.
  const uint32_t count = archive.SerializeCount(0, 4 * 4);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    archive.SerializeClassName(kFieldValueClass);
    auto item = std::make_unique<CFieldValue>();
    Serialize(archive, *item);
    // The list takes ownership only of a value that was read completely.
    if (archive.Ok()) values.AppendObject(std::move(item));
  }
}

// --- The Record Builder

void CNRFormColumnInfo::Serialize(CArchive& archive) {
  CColumnBaseInfo::Serialize(archive);
  archive.Serialize(size_);
  archive.Serialize(user_enters_);
  archive.Serialize(required_);
  archive.Serialize(value_source_);
  archive.Serialize(value_);
  archive.Serialize(field_type_);
  archive.Serialize(title_);
  // Needs the namespace in front, because inside this member function the name Serialize finds the
  // member and hides the free functions.
  velmo::Serialize(archive, checkbox_);
  velmo::Serialize(archive, text_);
  SerializeValueList(archive, values_);
}

void CFormInfo::Serialize(CArchive& archive) {
  // The footer comes before the header here, the reverse of TInfoBase. Swapping the two lines
  // would exchange both texts in archives already stored.
  archive.Serialize(layout_);
  archive.Serialize(footer_);
  archive.Serialize(header_);
  archive.Serialize(response_);
  std::string save = buttons_.GetSaveTitle();
  std::string reset = buttons_.GetResetTitle();
  archive.Serialize(save);
  archive.Serialize(reset);
  // The titles live behind accessors, so storing works on copies and only loading has to put them
  // back.
  if (archive.IsLoading()) {
    buttons_.SetSaveTitle(save);
    buttons_.SetResetTitle(reset);
  }
  if (archive.IsStoring()) {
    const std::vector<CNRFormColumnInfo*> columns = Columns();
    (void)archive.SerializeCount(static_cast<uint32_t>(columns.size()), 0);
    for (CNRFormColumnInfo* column : columns) {
      archive.SerializeClassName(kFormColumnClass);
      column->Serialize(archive);
    }
    return;
  }
  columns_.DeleteAll();
  const uint32_t count = archive.SerializeCount(0, 20);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    archive.SerializeClassName(kFormColumnClass);
    auto column = std::make_unique<CNRFormColumnInfo>();
    column->Serialize(archive);
    if (archive.Ok()) columns_.AppendObject(std::move(column));
  }
}

void CRecordBuilderModel::Serialize(CArchive& archive) {
  // The schema comes first because later fields depend on it; if it fails, no member is touched.
  if (!archive.SerializeSchema()) return;
  definition_.Serialize(archive);
  form_.Serialize(archive);
  archive.Serialize(file_name_);
}

// Succeeds only if the bytes are used up exactly, so trailing data counts as a failure. Fields are
// read straight into the model, which means a false result can leave it partly overwritten.
bool CRecordBuilderModel::Load(std::string bytes) {
  CArchive archive(std::move(bytes));
  Serialize(archive);
  return archive.Ok() && archive.AtEnd();
}

// Not const, because storing runs through the same Serialize that fills the members on loading.
std::string CRecordBuilderModel::Save() {
  CArchive archive;
  Serialize(archive);
  return archive.Bytes();
}

// --- The Search Builder

void Serialize(CArchive& archive, TColumnInfo& column) {
  archive.Serialize(column.name);
  archive.Serialize(column.length);
  archive.Serialize(column.data_type);
  archive.Serialize(column.title);
  archive.Serialize(column.table);
  // Storing writes the owner whatever the schema. When an archive below schema 12 is loaded, the
  // field is not in the bytes and the owner keeps the value it had.
  if (archive.IsStoring() || archive.Schema() >= kSchemaWithOwners) {
    archive.Serialize(column.owner);
  }
  ReservedTexts(archive, 2);
  archive.Serialize(column.key);
  Reserved(archive, 3);
  archive.Serialize(column.allow_update);
}

void TInfoBase::Serialize(CArchive& archive) {
  archive.Serialize(header);
  archive.Serialize(footer);
  ReservedTexts(archive, 10);
  Reserved(archive, 2);
  archive.Serialize(no_results);
  SerializeKeyOrder(archive, order_);
  if (archive.IsStoring()) {
    (void)archive.SerializeCount(static_cast<uint32_t>(columns_.size()), 0);
    for (auto& [key, column] : columns_) {
      int32_t stored_key = key;
      archive.Serialize(stored_key);
      // Storing dereferences each pointer unchecked, so columns_ must not hold a null. Loading
      // keeps to this by allocating every column before it is entered.
      velmo::Serialize(archive, *column);
    }
    (void)archive.SerializeCount(static_cast<uint32_t>(buttons.size()), 0);
    for (THtmlButton& button : buttons) {
      archive.Serialize(button.label);
      archive.Serialize(button.caption);
      archive.Serialize(button.type);
    }
    return;
  }
  columns_.clear();
  uint32_t count = archive.SerializeCount(0, 4);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    int32_t key = 0;
    archive.Serialize(key);
    auto column = std::make_unique<TColumnInfo>();
    velmo::Serialize(archive, *column);
    if (archive.Ok()) columns_[key] = std::move(column);
  }
  buttons.clear();
  // Three texts.
  count = archive.SerializeCount(0, 3 * 4);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    THtmlButton button;
    archive.Serialize(button.label);
    archive.Serialize(button.caption);
    archive.Serialize(button.type);
    buttons.push_back(std::move(button));
  }
}

void TSearchInfo::Serialize(CArchive& archive) {
  // The base part has to come first, in both directions, as it does in the other two info classes.
  TInfoBase::Serialize(archive);
  SerializeDictionary(archive, criteria_elements, &SerializeCriteriaElement);
}

void TRecordsInfo::Serialize(CArchive& archive) {
  TInfoBase::Serialize(archive);
  archive.Serialize(first_setting);
  archive.Serialize(second_setting);
  Reserved(archive, 1);
  archive.Serialize(max_matches);
  // Strictly above 10: a schema 10 archive has no flag and leaves show_multiple_pages unchanged,
  // while a schema 11 archive has it.
  if (archive.IsStoring() || archive.Schema() > kSchemaWithPages) {
    archive.Serialize(show_multiple_pages);
  }
  std::vector<int32_t> order;
  if (archive.IsStoring()) {
    // The map gives one entry per key, written by ascending key, while order keeps the sequence of
    // the sort. Sorting by column 7 and then 3 writes the entries 3 and 7 and the order 7, 3.
    // Should a key occur twice in sort, the last direction is the one kept.
    std::map<int32_t, TSortColumn> entries;
    for (const TSortColumn& entry : sort) {
      entries[entry.key] = entry;
      order.push_back(entry.key);
    }
    (void)archive.SerializeCount(static_cast<uint32_t>(entries.size()), 0);
    for (auto& [key, entry] : entries) {
      int32_t stored_key = key;
      archive.Serialize(stored_key);
      archive.Serialize(entry.key);
      // Each entry embeds a full column record. For a key that is not in the list an empty one is
      // written, so the layout stays the same.
      TColumnInfo scratch;
      TColumnInfo* column = FindColumn(entry.key);
      velmo::Serialize(archive, column != nullptr ? *column : scratch);
      archive.Serialize(entry.direction);
      archive.Serialize(entry.key);
    }
    SerializeKeyOrder(archive, order);
    return;
  }
  sort.clear();
  std::map<int32_t, TSortColumn> entries;
  const uint32_t count = archive.SerializeCount(0, 8);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    int32_t dictionary_key = 0, column_key = 0;
    archive.Serialize(dictionary_key);
    archive.Serialize(column_key);
    if (!archive.Ok()) return;
    // The column's record again; read into the list's column of that key, or set aside.
    TColumnInfo scratch;
    // Works only because TInfoBase::Serialize has already loaded the columns. When one is found,
    // its fields are overwritten by this second copy.
    TColumnInfo* column = FindColumn(column_key);
    velmo::Serialize(archive, column != nullptr ? *column : scratch);
    TSortColumn entry;
    archive.Serialize(entry.direction);
    archive.Serialize(entry.key);
    // An entry whose column is gone is still read to the end, to stay in step with the bytes, but
    // is then dropped.
    if (column != nullptr) entries[dictionary_key] = entry;
  }
  SerializeKeyOrder(archive, order);
  // Rebuilds the sort in its stored sequence. Keys without an entry, such as those of columns just
  // dropped, are passed over.
  for (int32_t key : order) {
    if (auto found = entries.find(key); found != entries.end()) sort.push_back(found->second);
  }
}

void TDetailsInfo::Serialize(CArchive& archive) {
  TInfoBase::Serialize(archive);
  archive.Serialize(allow_delete);
  archive.Serialize(delete_table);
  archive.Serialize(delete_response);
  archive.Serialize(update_response);
  // The input fields are keyed like the criteria elements but have a layout of their own, hence
  // the separate element function.
  SerializeDictionary(archive, input_fields, &SerializeInputField);
}

void TSearchBuilderModel::Serialize(CArchive& archive) {
  if (!archive.SerializeSchema()) return;
  archive.Serialize(reserved_text);
  definition_.Serialize(archive);
  // The three pages are stored in this fixed order, each one reading exactly its own fields before
  // the next begins.
  search_.Serialize(archive);
  records_.Serialize(archive);
  details_.Serialize(archive);
  if (archive.IsStoring()) {
    std::vector<CJoinInfo*> joins;
    // Only real joins are counted and written, so the count matches what follows.
    for (const auto& object : joins_) {
      if (auto* join = dynamic_cast<CJoinInfo*>(object.get())) joins.push_back(join);
    }
    (void)archive.SerializeCount(static_cast<uint32_t>(joins.size()), 0);
    for (CJoinInfo* join : joins) {
      archive.SerializeClassName(kJoinClass);
      join->Serialize(archive);
    }
    (void)archive.SerializeCount(static_cast<uint32_t>(tables_.size()), 0);
    for (std::string& table : tables_) archive.Serialize(table);
    return;
  }
  joins_.DeleteAll();
  // The class name, four texts and two numbers.
  uint32_t count = archive.SerializeCount(0, 5 * 4 + 8);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    archive.SerializeClassName(kJoinClass);
    auto join = std::make_unique<CJoinInfo>();
    join->Serialize(archive);
    if (archive.Ok()) joins_.AppendObject(std::move(join));
  }
  tables_.clear();
  count = archive.SerializeCount(0, 4);
  for (uint32_t i = 0; i < count && archive.Ok(); ++i) {
    std::string table;
    archive.Serialize(table);
    if (archive.Ok()) tables_.push_back(std::move(table));
  }
}

// Same contract as CRecordBuilderModel::Load. The table names are read last, so any byte after
// them makes the load fail.
bool TSearchBuilderModel::Load(std::string bytes) {
  CArchive archive(std::move(bytes));
  Serialize(archive);
  return archive.Ok() && archive.AtEnd();
}

std::string TSearchBuilderModel::Save() {
  CArchive archive;
  Serialize(archive);
  return archive.Bytes();
}

}  // namespace velmo
