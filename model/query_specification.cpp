/*
 * Implements what actions share: reading and writing their sections, walking and searching their
 * text fields, and the default behaviour of a leaf. Sections and text fields are both looked up in
 * the tables of ActionDescription, so Read, Write and the search contain no list of their own.
 * Read takes the sections in the order of the map and dispatches each by tag, while Write follows
 * the order of the tables. The search functions combine the field walk with the attached engine
 * and keep their place in the CActionMatch, which is therefore passed from one call to the next.
 */
#include "model/query_specification.h"

#include <cassert>
#include <optional>
#include <typeinfo>

#include "core/field_codec.h"
#include "model/find/search_engine.h"
#include "model/find/text_match.h"

namespace velmo {

namespace {

// Assignment records: the name in 32 bytes, then the value. The long form 'assx' is written first
// and wins; 'assn' is what older readers take.
constexpr uint32_t kAssignNameBytes = 32;
// 32 bytes of name and 1024 of value.
constexpr int32_t kLongAssignRecord = 1056;
// 32 bytes of name and 256 of value, so a value written in this form keeps at most 255 characters.
constexpr int32_t kShortAssignRecord = 288;

CText Cut(const CText& text, uint32_t maxChars) {
  if (text.GetCharCount() <= maxChars) return text;
  CText cut;
  cut.AssignBytes(text.GetString(), maxChars);
  return cut;
}

// Copies a C string of at most size bytes (its NUL or the field's end) into out.
void AssignField(CText& out, const uint8_t* field, size_t size) {
  const void* nul = std::memchr(field, 0, size);
  size_t length = nul != nullptr ? static_cast<const uint8_t*>(nul) - field : size;
  out.AssignBytes(field, static_cast<uint32_t>(length));
}

// Writes no terminator itself: the field must be zeroed beforehand, and the last byte is left
// alone. A 40-character name in a 32-byte field keeps 31 characters and its NUL.
void StoreField(uint8_t* field, size_t size, const CText& text) {
  std::memcpy(field, text.GetString(), std::min<size_t>(text.GetCharCount(), size - 1));
}

// The text fields of a description chain in walk order.
void CollectTextFields(const ActionDescription& description, std::vector<const TextField*>& out) {
  if (description.inheritTextFields && description.base != nullptr) {
    CollectTextFields(*description.base, out);
  }
  for (const TextField& field : description.textFields) out.push_back(&field);
}

// Follows the base chain without regard to inheritTextFields. An inherited field that the walk
// leaves out can therefore still be read and set by its id, though NextTextField answers
// kNoSuchTextField for it.
const TextField* FindTextField(const ActionDescription& description, int32_t id) {
  for (const ActionDescription* d = &description; d != nullptr; d = d->base) {
    for (const TextField& field : d->textFields) {
      if (field.id == id) return &field;
    }
  }
  return nullptr;
}

// The most derived description is searched first, so a class can take over the reading of a tag
// that its base also lists.
const ActionSection* FindSection(const ActionDescription& description, FourCC tag) {
  for (const ActionDescription* d = &description; d != nullptr; d = d->base) {
    for (const ActionSection& section : d->sections) {
      if (section.tag == tag) return &section;
    }
  }
  return nullptr;
}

// One place of the text-field walk. Rows of an empty list leave a placeholder, so that the walk
// still knows where their ids lie.
struct FieldPosition {
  int32_t id;
  int32_t index;
  bool visited;
};

// Lays the whole walk out as a list, including places that are not visited, so that NextTextField
// can find where it stands even in a field the walk skips. It is rebuilt for each call because row
// counts and visibility depend on the action's current state.
std::vector<FieldPosition> TextFieldPositions(const TQuerySpecification& action) {
  std::vector<const TextField*> fields;
  CollectTextFields(action.Description(), fields);
  std::vector<FieldPosition> positions;
  for (size_t i = 0; i < fields.size();) {
    const TextField& field = *fields[i];
    bool visited = field.visited == nullptr || field.visited(action);
    if (field.rows == nullptr) {
      positions.push_back({field.id, 0, visited});
      ++i;
      continue;
    }
    // Neighbouring fields with the same rows function form one table and are walked row by row.
    // Fields 10 and 11 with two rows give (10,1), (11,1), (10,2), (11,2), not both rows of 10
    // first.
    size_t end = i;
    while (end < fields.size() && fields[end]->rows == field.rows) ++end;
    int32_t rows = field.rows(action);
    if (rows <= 0) {
      for (size_t k = i; k < end; ++k) positions.push_back({fields[k]->id, 0, false});
    }
    for (int32_t row = 1; row <= rows; ++row) {
      for (size_t k = i; k < end; ++k) {
        const TextField& member = *fields[k];
        bool shown = (member.visited == nullptr || member.visited(action)) &&
                     !(row == 1 && member.skipFirstRow);
        positions.push_back({member.id, row, shown});
      }
    }
    i = end;
  }
  return positions;
}

}  // namespace

TQuerySpecification::TQuerySpecification(FourCC type)
    : memorySize_(static_cast<int32_t>(sizeof(TQuerySpecification))), type_(type) {}

// The copy constructor behind CloneObject does the work: node_ and engine_ are DetachedPointers
// and start null, while document_ is a plain pointer and is carried over. The class check is an
// assert, so it runs only in builds without NDEBUG.
std::unique_ptr<TQuerySpecification> TQuerySpecification::Clone() const {
  std::unique_ptr<TQuerySpecification> copy = CloneObject();
  // A class that forgets to override CloneObject would be cut down to its base here.
  [[maybe_unused]] const TQuerySpecification& made = *copy;
  assert(typeid(made) == typeid(*this));
  return copy;
}

std::unique_ptr<TQuerySpecification> TQuerySpecification::CloneObject() const {
  return CloneAs<TQuerySpecification>(*this);
}

// The memory estimate and the attached engine also stay the target's. A field added to the base
// class has to be added here by hand, whereas Clone picks it up through the copy constructor.
void TQuerySpecification::CopyCommonFields(TQuerySpecification& into) const {
  into.results_ = results_;
  into.noResults_ = noResults_;
  into.error_ = error_;
  into.comment_ = comment_;
  into.assignments_ = assignments_;
  into.name_ = name_;
  into.push_ = push_;
  into.parentName_ = parentName_;
  into.expanded_ = expanded_;
  into.document_ = document_;
}

const ActionDescription& TQuerySpecification::ClassDescription() {
  using T = TQuerySpecification;
  // The order here is the order in the file. Keep 'assx' ahead of 'assn': ReadAssignments skips
  // the short form once assignments are present, and so the full-length values survive.
  static constexpr ActionSection kSections[] = {
      {"pare"_cc,
       [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
         CText name;
         Status status = file.ReadText(s.tag, s.offset, s.size, name);
         // Goes through SetParentName so that a longer stored name is cut like the action names it
         // has to match.
         if (status == Status::Ok) action.SetParentName(name);
         return status;
       },
       [](const TQuerySpecification& action, TDiskFile& file, FourCC tag, int32_t offset,
          int32_t& size) { return file.WriteText(tag, offset, size, action.parentName_, true); },
       [](const TQuerySpecification& action) { return action.parentName_.IsEmpty(); }},
      TextSection<&T::noResults_>("none"_cc),
      TextSection<&T::results_>("rslt"_cc),
      TextSection<&T::error_>("err "_cc),
      {"assx"_cc, &T::ReadAssignments, &T::WriteAssignments,
       [](const TQuerySpecification& action) { return action.assignments_.empty(); }},
      {"assn"_cc, &T::ReadAssignments, &T::WriteAssignments,
       [](const TQuerySpecification& action) { return action.assignments_.empty(); }},
      TextSection<&T::comment_>("cmnt"_cc),
      FlagSection<&T::push_>("push"_cc),
      FlagSection<&T::expanded_>("expd"_cc),
  };
  static constexpr TextField kTextFields[] = {
      {1,
       [](const TQuerySpecification& action, int32_t, CText& out) {
         out = action.name_;
         return true;
       },
       [](TQuerySpecification& action, int32_t, const CText& text) {
         action.SetName(text);
         return true;
       }},
      TextOf<&T::comment_>(2),
      TextOf<&T::results_>(3),
      TextOf<&T::noResults_>(4),
      TextOf<&T::error_>(5),
  };
  static const ActionDescription kDescription{kSections, kTextFields};
  return kDescription;
}

Status TQuerySpecification::Read(TDiskFile& file, const TQueryHead& head) {
  // Must be set before the sections are read, since ReadAssignments chooses its record size by it.
  version_ = head.version;
  AddMemorySize(memorySize_, name_.GetCharCount());
  TQuerySectionList sections;
  if (Status status = ReadSectionMap(file, head.mapOffset, head.sectionCount, sections);
      status != Status::Ok) {
    return Status::BadAppFile;
  }
  for (const TQuerySection& section : sections) {
    if (Status status = ReadSection(file, section); status != Status::Ok) return status;
    // Counts the size given in the map, also for sections whose tag was skipped as unknown.
    AddMemorySize(memorySize_, section.size);
  }
  return Status::Ok;
}

Status TQuerySpecification::ReadSection(TDiskFile& file, const TQuerySection& section) {
  const ActionSection* known = FindSection(Description(), section.tag);
  if (known == nullptr) return Status::Ok;
  return known->read(*this, file, section);
}

Status TQuerySpecification::Write(TDiskFile& file, int32_t& position, TQueryHead& head) const {
  // The version written also tells a later ReadAssignments that 'assn' holds short records, which
  // is the form WriteAssignments gives that tag.
  head.version = kFileVersion;
  head.type = type_;
  head.name = name_;
  TQuerySectionList sections;
  if (Status status = WriteSections(file, position, sections); status != Status::Ok) {
    return status;
  }
  // Taken before WriteSectionMap moves position past the map. Sections of 10 and 20 bytes written
  // from 48 put the map at 78; with its 4 + 2 * 12 bytes, position ends at 106.
  head.mapOffset = position;
  head.sectionCount = static_cast<int32_t>(sections.size());
  return WriteSectionMap(file, sections, position);
}

namespace {

// Recurses through the base descriptions, placing the base's sections before or after the class's
// own as baseSections says. Offsets in the list are absolute, and position moves on by the size
// that each writer reports, so a writer must set size to exactly what it wrote.
Status WriteDescribedSections(const TQuerySpecification& action,
                              const ActionDescription& description, TDiskFile& file,
                              int32_t& position, TQuerySectionList& list) {
  if (description.base != nullptr && description.baseSections == BaseOrder::Before) {
    if (Status status = WriteDescribedSections(action, *description.base, file, position, list);
        status != Status::Ok) {
      return status;
    }
  }
  for (const ActionSection& section : description.sections) {
    // A repeated section: each entry is written separately and gets its own map entry under the
    // same tag.
    if (section.entries != nullptr) {
      for (int32_t entry = 0, count = section.entries(action); entry < count; ++entry) {
        int32_t size = 0;
        if (Status status = section.writeEntry(action, entry, file, section.tag, position, size);
            status != Status::Ok) {
          return status;
        }
        // A negative size means that this entry has nothing to store, so it gets no place in the
        // map.
        if (size < 0) continue;
        list.push_back({section.tag, position, size});
        if (size > INT32_MAX - position) return kSectionFileFailed;
        position += size;
      }
      continue;
    }
    if (section.omitted != nullptr && section.omitted(action)) continue;
    int32_t size = 0;
    if (Status status = section.write(action, file, section.tag, position, size);
        status != Status::Ok) {
      return status;
    }
    list.push_back({section.tag, position, size});
    if (size > INT32_MAX - position) return kSectionFileFailed;
    position += size;
  }
  if (description.base != nullptr && description.baseSections == BaseOrder::After) {
    return WriteDescribedSections(action, *description.base, file, position, list);
  }
  return Status::Ok;
}

}  // namespace

Status TQuerySpecification::WriteSections(TDiskFile& file, int32_t& position,
                                          TQuerySectionList& list) const {
  return WriteDescribedSections(*this, Description(), file, position, list);
}

Status TQuerySpecification::ReadAssignments(TQuerySpecification& action, TDiskFile& file,
                                            const TQuerySection& section) {
  bool isLong = section.tag == "assx"_cc;
  // The long form already supplied the assignments. If it held none, the short form is still read.
  if (!isLong && !action.assignments_.empty()) return Status::Ok;
  // The tag alone does not settle the layout: in a file of version kLongAssignFileVersion, 'assn'
  // has long records too.
  int32_t record =
      isLong || action.version_ == kLongAssignFileVersion ? kLongAssignRecord : kShortAssignRecord;
  CData data;
  if (Status status = file.ReadData(section.tag, section.offset, section.size, data);
      status != Status::Ok) {
    return status;
  }
  if (data.GetLength() < 4) return Status::BadAppFile;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.GetData());
  auto count = static_cast<int32_t>(LoadUInt32(bytes, Endian::Big));
  CGlobalAssignmentArray assignments;
  if (count > 0) {
    // The records must fit behind the 4-byte count: two long ones need 2112 bytes, so the section
    // must have at least 2116. The product is formed in 64 bits so that a huge count cannot wrap
    // and pass.
    if (int64_t{count} * record > int64_t{data.GetLength()} - 4) return Status::BadAppFile;
    assignments.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* at = bytes + 4 + static_cast<size_t>(i) * record;
      AssignField(assignments[i].name, at, kAssignNameBytes);
      AssignField(assignments[i].value, at + kAssignNameBytes, record - kAssignNameBytes);
    }
  }
  // Assigned only once the section has been decoded, so a failure leaves the earlier assignments
  // in place. A count of zero or less stores an empty list.
  action.assignments_ = std::move(assignments);
  return Status::Ok;
}

Status TQuerySpecification::WriteAssignments(const TQuerySpecification& action, TDiskFile& file,
                                             FourCC tag, int32_t offset, int32_t& size) {
  int32_t record = tag == "assx"_cc ? kLongAssignRecord : kShortAssignRecord;
  int64_t total = 4 + int64_t{record} * static_cast<int64_t>(action.assignments_.size());
  if (total > INT32_MAX) return kSectionFileFailed;
  // The zeros supply the NULs and padding that StoreField relies on.
  std::vector<uint8_t> bytes(static_cast<size_t>(total), 0);
  StoreUInt32(bytes.data(), static_cast<uint32_t>(action.assignments_.size()), Endian::Big);
  uint8_t* at = bytes.data() + 4;
  for (const CGlobalAssignment& assignment : action.assignments_) {
    StoreField(at, kAssignNameBytes, assignment.name);
    StoreField(at + kAssignNameBytes, record - kAssignNameBytes, assignment.value);
    at += record;
  }
  size = static_cast<int32_t>(total);
  return file.WriteBytes(tag, offset, size, bytes.data());
}

// Ignores from, because a leaf has no block to come back out of. An action without a node ends the
// run with gNoQueryNode.
TQueryNode* TQuerySpecification::NextNode(TQueryNode*, TActionContext*, int32_t*, CText*, CText*) {
  return node_ != nullptr ? node_->parent : &gNoQueryNode;
}

bool TQuerySpecification::CheckStructure(TQueryDocument*) {
  return node_ == nullptr || node_->firstChild == nullptr;
}

void TQuerySpecification::Describe(CText& label, CText& detail) const {
  label = "[Results Action] ";
  detail.Empty();
}

// Leaves id and index untouched when no field is visited.
int32_t TQuerySpecification::FirstTextField(int32_t& id, int32_t& index) const {
  for (const FieldPosition& position : TextFieldPositions(*this)) {
    if (position.visited) {
      id = position.id;
      index = position.index;
      return 0;
    }
  }
  return kTextFieldEnd;
}

// Finds the place of (id, index) in the laid-out walk, then takes the next visited place. With
// places (10,1), (11,1), (10,2), (11,2), going on from (10,1) gives (11,1); from (10,0) it gives
// (10,1); from (10,5) it starts after the last row of 10 and gives (11,2). At the end id is kept
// and index becomes 0.
int32_t TQuerySpecification::NextTextField(int32_t& id, int32_t& index) const {
  std::vector<FieldPosition> positions = TextFieldPositions(*this);
  // Id 0 stands for the first field, so the walk goes on after it.
  if (id == 0 && FirstTextField(id, index) != 0) return kTextFieldEnd;
  size_t start = 0;
  {
    const TextField* field = FindTextField(Description(), id);
    if (field == nullptr) return kNoSuchTextField;
    // A field that the walk lists twice (in places that depend on the action's settings) is
    // found where the walk visits it.
    std::optional<size_t> first, last, exact;
    // The second pass, over places not visited, runs only if the first found none, so a hidden
    // field or an empty list still has a position to go on from.
    for (bool visitedOnly : {true, false}) {
      for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i].id != id || (visitedOnly && !positions[i].visited)) continue;
        if (!first) first = i;
        last = i;
        if (positions[i].index == index) exact = i;
      }
      if (first) break;
    }
    if (!first) return kNoSuchTextField;  // a field that this action's walk leaves out
    // A row that the walk passes over (the first criterion's conjunction) still has its place.
    for (size_t i = 0; !exact && i < positions.size(); ++i) {
      if (positions[i].id == id && positions[i].index == index) exact = i;
    }
    if (field->rows == nullptr) {
      start = *first + 1;  // a single text, whatever the index
    } else if (exact && index >= 1) {
      start = *exact + 1;
    } else {
      // An index before the first row stands before it, one past the last row after it.
      start = index < 1 ? *first : *last + 1;
    }
  }
  for (size_t i = start; i < positions.size(); ++i) {
    if (positions[i].visited) {
      id = positions[i].id;
      index = positions[i].index;
      return 0;
    }
  }
  index = 0;
  return kTextFieldEnd;
}

// Does not ask whether the walk visits the field, so a search may be started in a field that the
// walk would pass over.
bool TQuerySpecification::HasTextField(int32_t id, int32_t index) const {
  const TextField* field = FindTextField(Description(), id);
  if (field == nullptr) return false;
  if (field->rows == nullptr) return true;
  return index >= 1 && index <= field->rows(*this);
}

int32_t TQuerySpecification::GetTextField(CText& out, int32_t id, int32_t index) const {
  out.Empty();
  const TextField* field = FindTextField(Description(), id);
  if (field == nullptr || !field->get(*this, index, out)) {
    out.Empty();
    return kNoSuchTextField;
  }
  return 0;
}

// Storing goes through the field's own setter, so its limits apply: a name longer than
// kMaxActionName is cut.
int32_t TQuerySpecification::SetTextField(const CText& text, int32_t id, int32_t index) {
  const TextField* field = FindTextField(Description(), id);
  if (field == nullptr || !field->set(*this, index, text)) return kNoSuchTextField;
  return 0;
}

namespace {

// Stores the field in the match so that its changed flag compares with the field searched before,
// which a search that found something has made the match forget.
void NoteField(CActionMatch& match, int32_t previousId, int32_t previousIndex, int32_t id,
               int32_t index) {
  match.SetTextField(previousId, previousIndex);
  match.SetTextField(id, index);
}

}  // namespace

int32_t TQuerySpecification::FindInTextFields(CActionMatch& match, int32_t id, int32_t index,
                                              int32_t start) {
  if (engine_ == nullptr) return kNoSearchEngine;
  if (id == 0) {
    if (int32_t result = FirstTextField(id, index); result != 0) return result;
    start = 0;
  }
  // Moves on to the first field that exists. The start offset belonged to the field asked for, so
  // it is dropped for any other.
  while (!HasTextField(id, index)) {
    if (int32_t result = NextTextField(id, index); result != 0) return result;
    start = 0;
  }
  CText text;
  if (int32_t result = GetTextField(text, id, index); result != 0) return result;
  // Read before the engine runs, because NoteField needs the field that was searched before this
  // one.
  int32_t previousId = match.GetTextFieldId(), previousIndex = match.GetTextFieldIndex();
  // An empty field is still made the subject, so that nothing goes on in an earlier one.
  bool found = engine_->Find(match, text, start) && !text.IsEmpty();
  if (!found) match.SetMatch(-1, 0);
  NoteField(match, previousId, previousIndex, id, index);
  return found ? 0 : FindNextInTextFields(match);
}

int32_t TQuerySpecification::FindNextInTextFields(CActionMatch& match) {
  if (engine_ == nullptr) return kNoSearchEngine;
  int32_t id = match.GetTextFieldId(), index = match.GetTextFieldIndex();
  // Tries the rest of the current field first; the loop below moves to later fields only when
  // nothing more is found there.
  bool found = match.IsFound() && engine_->FindNext(match);
  NoteField(match, id, index, id, index);
  while (!found) {
    if (int32_t result = NextTextField(id, index); result != 0) return result;
    CText text;
    if (int32_t result = GetTextField(text, id, index); result != 0) return result;
    int32_t previousId = match.GetTextFieldId(), previousIndex = match.GetTextFieldIndex();
    found = engine_->Find(match, text, 0) && !text.IsEmpty();
    if (!found) match.SetMatch(-1, 0);
    NoteField(match, previousId, previousIndex, id, index);
  }
  return 0;
}

// Runs on the match left by an earlier find. Each round replaces in the current field, stores the
// text and looks for the next match, so the loop ends only through a nonzero status. An engine
// failure gives 1, distinct from the negative field statuses. Fields already stored stay changed
// if a later one fails.
int32_t TQuerySpecification::ReplaceAllInTextFields(CActionMatch& match) {
  if (engine_ == nullptr) return kNoSearchEngine;
  for (;;) {
    int32_t id = match.GetTextFieldId(), index = match.GetTextFieldIndex();
    if (!engine_->ReplaceAll(match)) return 1;
    NoteField(match, id, index, id, index);
    CText text;
    engine_->GetText(text, false);
    // Stored before the search goes on, since moving to another field gives the engine a new text.
    if (int32_t result = SetTextField(text, id, index); result != 0) return result;
    if (int32_t result = FindNextInTextFields(match); result != 0) return result;
  }
}

void TQuerySpecification::SetName(const CText& name) { name_ = Cut(name, kMaxActionName); }

void TQuerySpecification::SetParentName(const CText& name) {
  parentName_ = Cut(name, kMaxActionName);
}

void TQuerySpecification::SetResultsHTML(const CData* html) {
  if (html != nullptr) results_.AssignData(*html);
}

void TQuerySpecification::SetNoResultsHTML(const CData* html) {
  if (html != nullptr) noResults_.AssignData(*html);
}

void TQuerySpecification::SetErrorHTML(const CData* html) {
  if (html != nullptr) error_.AssignData(*html);
}

// Null leaves the current assignments alone; an empty array clears them. The HTML setters treat
// null the same way.
void TQuerySpecification::SetAssignments(const CGlobalAssignmentArray* assignments) {
  if (assignments != nullptr) assignments_ = *assignments;
}

// Only the first child counts; a container further along the list is not taken for the block.
bool HasBlock(const TQueryNode* node) {
  return node != nullptr && node->firstChild != nullptr && node->firstChild->spec != nullptr &&
         node->firstChild->spec->IsContainer();
}

bool IsBreak(const TQueryNode* node) {
  return node != nullptr && node->spec != nullptr && node->spec->GetType() == "brek"_cc;
}

// The test against self matters for a root, which is its own parent: without it, arriving at the
// root itself would look like a return from its block.
bool ComesFromBlock(const TQueryNode* from, const TQueryNode* self) {
  return from != nullptr && from != self && from->parent == self;
}

}  // namespace velmo
