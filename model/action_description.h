#pragma once

// What an action class stores and what Find searches, described once as two tables that reading,
// writing and the text-field walk go through. Cloning is the class's copy constructor, so every
// member must be a value (texts, FixedText records in std::vector, numbers) or a DetachedPointer.
//
// Adding an action class:
//  1. Derive from TQuerySpecification (or another action class) and give it its type code in the
//     constructor: TForSpecification() : TQuerySpecification("forl"_cc) {}.
//  2. Members are values. Records are structs of FixedText<N>, int32_t, FourCC and uint8_t fields,
//     each with a RecordLayout that places its fields.
//  3. Declare `static const ActionDescription& ClassDescription();` and override Description() to
//     return it; define it in the source file:
//
//       const ActionDescription& TForSpecification::ClassDescription() {
//         using T = TForSpecification;
//         static constexpr ActionSection kSections[] = {
//             TextSection<&T::variable_>("lvar"_cc),
//             LongSection<&T::sign_>("lsgn"_cc),
//         };
//         static constexpr TextField kTextFields[] = {TextOf<&T::variable_>(160)};
//         static const ActionDescription kDescription{
//             kSections, kTextFields, &TQuerySpecification::ClassDescription()};
//         return kDescription;
//       }
//
//     Sections are written in table order, by default before those of the base class; text
//     fields are visited after the base class's.
//
//     Sections: TextSection, CipherTextSection (credentials), LongSection, FlagSection,
//     CodeSection, TextListSection, RecordsSection (a counted array of records), RecordSection
//     (one record), TextPerEntrySection (a section for each text of a list), OmittedWhen, or a
//     custom {tag, read, write, omitted} of plain functions. Text fields: TextOf, RowTextOf (a
//     FixedText field of each record of a list), ListTextOf (each text of a list), with VisitedWhen
//     and SkippedInFirstRow, or a custom {id, get, set, rows}; a custom setter may keep what
//     depends on the text up to date. A failed read of any section fails the load, so readers check
//     every count and size against the section. TBreakSpecification
//     (actions/structural_actions.cpp) is a small example; every kind is exercised by
//     tests/model/action_description_test.cpp.
//  4. Override CloneObject() as `return CloneAs<TForSpecification>(*this);`.
//  5. Add the type code to the table in action_types.cpp.
//  6. Override the behaviour that the class changes: NextNode, CheckStructure, Describe, IsLoop...

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"
#include "core/text.h"
#include "model/disk_file.h"
#include "model/query_head.h"
#include "model/record_layout.h"

namespace velmo {

class TQuerySpecification;

// One section of an action: how it is read and how it is written.
struct ActionSection {
  FourCC tag;
  Status (*read)(TQuerySpecification& action, TDiskFile& file, const TQuerySection& section);
  // Writes the section at offset and reports its size.
  Status (*write)(const TQuerySpecification& action, TDiskFile& file, FourCC tag, int32_t offset,
                  int32_t& size);
  // Whether the section is left out of the file; null: always written.
  bool (*omitted)(const TQuerySpecification& action) = nullptr;
  // Set for a section that is written once for each entry of a list, every one a map entry of
  // its own under the same tag (read is then called for each, in file order): the number of
  // entries, and the writer of one entry, which leaves it out by reporting size -1. write and
  // omitted are not used then.
  int32_t (*entries)(const TQuerySpecification& action) = nullptr;
  Status (*writeEntry)(const TQuerySpecification& action, int32_t entry, TDiskFile& file,
                       FourCC tag, int32_t offset, int32_t& size) = nullptr;
};

// Whether a section of texts or records is written when it holds nothing.
enum class Written { IfNotEmpty, Always };

// One searchable text of an action, with the id that Find and Replace know it by.
//
// A single text has index 0. A list-valued text has one field per row, indices 1 to rows(); the
// consecutive fields of a table over the same list are visited row by row ((50,1) (51,1) ...
// (50,2) (51,2) ...).
struct TextField {
  int32_t id;
  // Copies the text into out; false for an index that is not a row.
  bool (*get)(const TQuerySpecification& action, int32_t index, CText& out);
  // Stores the text; false for an index that is not a row.
  bool (*set)(TQuerySpecification& action, int32_t index, const CText& text);
  // The number of rows of a list-valued text; null for a single text.
  int32_t (*rows)(const TQuerySpecification& action) = nullptr;
  // Whether the walk visits the field; null: always. Get and set work either way.
  bool (*visited)(const TQuerySpecification& action) = nullptr;
  // The walk passes over this field in the first row (the first criterion's conjunction).
  bool skipFirstRow = false;
};

enum class BaseOrder {
  After,   // the class's own sections come first, then the base class's
  Before,  // the base class's sections come first
};

struct ActionDescription {
  std::span<const ActionSection> sections;
  std::span<const TextField> textFields;
  // The base class's description; null for the root of the hierarchy.
  const ActionDescription* base = nullptr;
  BaseOrder baseSections = BaseOrder::After;
  // False when textFields is the action's whole walk, the base class's fields included (take
  // them from the base's ClassDescription().textFields).
  bool inheritTextFields = true;
};

namespace detail {

template <auto Member>
using ActionOf = typename MemberOf<decltype(Member)>::Class;

template <auto Member>
auto& MemberRef(TQuerySpecification& action) {
  return static_cast<ActionOf<Member>&>(action).*Member;
}
template <auto Member>
const auto& MemberRef(const TQuerySpecification& action) {
  return static_cast<const ActionOf<Member>&>(action).*Member;
}

inline bool IsEmptyValue(const CText& text) { return text.IsEmpty(); }
template <class T>
bool IsEmptyValue(const std::vector<T>& list) {
  return list.empty();
}

template <auto Member, Written When>
constexpr auto OmittedWhenEmpty() -> bool (*)(const TQuerySpecification&) {
  if constexpr (When == Written::Always) {
    return nullptr;
  } else {
    return
        [](const TQuerySpecification& action) { return IsEmptyValue(MemberRef<Member>(action)); };
  }
}

// The rows of a list member; one function per list, so that the fields over one list share it.
template <auto List>
int32_t RowCount(const TQuerySpecification& action) {
  return static_cast<int32_t>(MemberRef<List>(action).size());
}

Status ReadCipherText(TDiskFile& file, const TQuerySection& section, CText& out);
Status WriteCipherText(TDiskFile& file, FourCC tag, int32_t offset, int32_t& size,
                       const CText& text);

// Reads a fixed-record array: a count n and n records of (size - 4) / n bytes each.
template <class Record>
Status ReadRecords(TDiskFile& file, const TQuerySection& section,
                   const RecordLayout<Record>& layout, std::vector<Record>& out) {
  CData data;
  if (Status status = file.ReadData(section.tag, section.offset, section.size, data);
      status != Status::Ok) {
    return status;
  }
  if (data.GetLength() < 4) return Status::BadAppFile;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.GetData());
  auto count = static_cast<int32_t>(LoadUInt32(bytes, Endian::Big));
  out.clear();
  if (count <= 0) return Status::Ok;
  int64_t body = int64_t{data.GetLength()} - 4;
  int64_t stored = body / count;
  if (stored < std::min(layout.size, RecordLayout<Record>::kMinStoredSize)) {
    return Status::BadAppFile;
  }
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    std::span<const uint8_t> record(bytes + 4 + i * stored, static_cast<size_t>(stored));
    Record& decoded = out.emplace_back();
    if (stored != layout.size && layout.convert != nullptr) {
      if (!layout.convert(record, decoded)) return Status::BadAppFile;
    } else {
      layout.Decode(record, decoded);
    }
  }
  return Status::Ok;
}

template <class Record>
Status WriteRecords(TDiskFile& file, FourCC tag, int32_t offset, int32_t& size,
                    const RecordLayout<Record>& layout, const std::vector<Record>& records) {
  int64_t total = 4 + int64_t{layout.size} * static_cast<int64_t>(records.size());
  if (total > INT32_MAX) return kSectionFileFailed;
  std::vector<uint8_t> bytes(static_cast<size_t>(total));
  StoreUInt32(bytes.data(), static_cast<uint32_t>(records.size()), Endian::Big);
  uint8_t* cursor = bytes.data() + 4;
  for (const Record& record : records) {
    layout.Encode(record, cursor);
    cursor += layout.size;
  }
  size = static_cast<int32_t>(total);
  return file.WriteBytes(tag, offset, size, bytes.data());
}

}  // namespace detail

// A text, stored with its NUL.
template <auto Member, Written When = Written::IfNotEmpty>
constexpr ActionSection TextSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            return file.ReadText(s.tag, s.offset, s.size, detail::MemberRef<Member>(action));
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            return file.WriteText(t, offset, size, detail::MemberRef<Member>(action), true);
          },
          detail::OmittedWhenEmpty<Member, When>()};
}

// A credential: a text enciphered with cipher 0 and stored with its NUL.
template <auto Member>
constexpr ActionSection CipherTextSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            return detail::ReadCipherText(file, s, detail::MemberRef<Member>(action));
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            return detail::WriteCipherText(file, t, offset, size,
                                           detail::MemberRef<Member>(action));
          },
          detail::OmittedWhenEmpty<Member, Written::IfNotEmpty>()};
}

// A 32-bit number (int32_t or uint32_t member), big-endian, always written.
template <auto Member>
constexpr ActionSection LongSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            int32_t value = 0;
            Status status = file.ReadLong(s.tag, s.offset, s.size, value);
            if (status == Status::Ok) {
              auto& member = detail::MemberRef<Member>(action);
              member = static_cast<std::remove_reference_t<decltype(member)>>(value);
            }
            return status;
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            return file.WriteLong(t, offset, size,
                                  static_cast<int32_t>(detail::MemberRef<Member>(action)));
          }};
}

// A yes/no setting stored as the number 0 or 1; any value above 0 reads as yes.
template <auto Member>
constexpr ActionSection FlagSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            int32_t value = 0;
            Status status = file.ReadLong(s.tag, s.offset, s.size, value);
            if (status == Status::Ok) detail::MemberRef<Member>(action) = value > 0;
            return status;
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            return file.WriteLong(t, offset, size, detail::MemberRef<Member>(action) ? 1 : 0);
          }};
}

// A four-character code, big-endian, always written.
template <auto Member>
constexpr ActionSection CodeSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            int32_t value = 0;
            Status status = file.ReadLong(s.tag, s.offset, s.size, value);
            if (status == Status::Ok) {
              detail::MemberRef<Member>(action) = FourCC(static_cast<uint32_t>(value));
            }
            return status;
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            return file.WriteLong(t, offset, size,
                                  static_cast<int32_t>(detail::MemberRef<Member>(action).Value()));
          }};
}

// A list of texts (std::vector<CText>): a count and NUL-terminated texts. Reading replaces the
// list.
template <auto Member, Written When = Written::IfNotEmpty>
constexpr ActionSection TextListSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            std::vector<CText> texts;
            Status status = file.ReadTextList(s.tag, s.offset, s.size, texts);
            if (status == Status::Ok) detail::MemberRef<Member>(action) = std::move(texts);
            return status;
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            return file.WriteTextList(t, offset, size, detail::MemberRef<Member>(action));
          },
          detail::OmittedWhenEmpty<Member, When>()};
}

// An array of fixed records (std::vector<Record>), laid out by Layout (a RecordLayout<Record>
// constant). Reading replaces the array.
template <auto Member, const auto& Layout, Written When = Written::IfNotEmpty>
constexpr ActionSection RecordsSection(FourCC tag) {
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            return detail::ReadRecords(file, s, Layout, detail::MemberRef<Member>(action));
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            return detail::WriteRecords(file, t, offset, size, Layout,
                                        detail::MemberRef<Member>(action));
          },
          detail::OmittedWhenEmpty<Member, When>()};
}

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

}  // namespace detail

// One fixed record, stored without a count. A std::optional<Record> member is left out while it
// holds none; a plain Record member is always written, and a section shorter than the record
// fills it as far as it goes.
template <auto Member, const auto& Layout>
constexpr ActionSection RecordSection(FourCC tag) {
  using MemberType = typename detail::MemberOf<decltype(Member)>::Type;
  constexpr bool kOptional = detail::IsOptional<MemberType>::value;
  auto omitted = [](const TQuerySpecification& action) {
    if constexpr (kOptional) {
      return !detail::MemberRef<Member>(action).has_value();
    } else {
      return false;
    }
  };
  return {tag,
          [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
            CData data;
            if (Status status = file.ReadData(s.tag, s.offset, s.size, data);
                status != Status::Ok) {
              return status;
            }
            std::span<const uint8_t> stored(reinterpret_cast<const uint8_t*>(data.GetData()),
                                            data.GetLength());
            auto& member = detail::MemberRef<Member>(action);
            auto& record = [&]() -> auto& {
              if constexpr (kOptional) {
                return member.emplace();
              } else {
                return member;
              }
            }
            ();
            if (stored.size() != static_cast<size_t>(Layout.size) && Layout.convert != nullptr) {
              if (!Layout.convert(stored, record)) return Status::BadAppFile;
            } else {
              Layout.Decode(stored, record);
            }
            return Status::Ok;
          },
          [](const TQuerySpecification& action, TDiskFile& file, FourCC t, int32_t offset,
             int32_t& size) {
            std::vector<uint8_t> bytes(static_cast<size_t>(Layout.size));
            const auto& member = detail::MemberRef<Member>(action);
            if constexpr (kOptional) {
              Layout.Encode(*member, bytes.data());
            } else {
              Layout.Encode(member, bytes.data());
            }
            size = Layout.size;
            return file.WriteBytes(t, offset, size, bytes.data());
          },
          kOptional ? +omitted : nullptr};
}

// One section for each non-empty text of a list (std::vector<CText>), each with its NUL; every
// such section read appends its text to the list.
template <auto Member>
constexpr ActionSection TextPerEntrySection(FourCC tag) {
  ActionSection section{tag,
                        [](TQuerySpecification& action, TDiskFile& file, const TQuerySection& s) {
                          CText text;
                          Status status = file.ReadText(s.tag, s.offset, s.size, text);
                          if (status == Status::Ok) {
                            detail::MemberRef<Member>(action).push_back(std::move(text));
                          }
                          return status;
                        },
                        nullptr};
  section.entries = &detail::RowCount<Member>;
  section.writeEntry = [](const TQuerySpecification& action, int32_t entry, TDiskFile& file,
                          FourCC t, int32_t offset, int32_t& size) {
    const CText& text = detail::MemberRef<Member>(action)[static_cast<size_t>(entry)];
    if (text.IsEmpty()) {
      size = -1;
      return Status::Ok;
    }
    return file.WriteText(t, offset, size, text, true);
  };
  return section;
}

// The same section, left out of the file when omitted(action) holds.
constexpr ActionSection OmittedWhen(ActionSection section,
                                    bool (*omitted)(const TQuerySpecification&)) {
  section.omitted = omitted;
  return section;
}

// The searchable text of a CText member.
template <auto Member>
constexpr TextField TextOf(int32_t id) {
  return {id,
          [](const TQuerySpecification& action, int32_t, CText& out) {
            out = detail::MemberRef<Member>(action);
            return true;
          },
          [](TQuerySpecification& action, int32_t, const CText& text) {
            detail::MemberRef<Member>(action) = text;
            return true;
          }};
}

// A row-valued searchable text: the FixedText or CText field Field of every record of the
// std::vector member List.
template <auto List, auto Field>
constexpr TextField RowTextOf(int32_t id) {
  return {id,
          [](const TQuerySpecification& action, int32_t index, CText& out) {
            const auto& rows = detail::MemberRef<List>(action);
            if (index < 1 || static_cast<size_t>(index) > rows.size()) return false;
            const auto& field = rows[static_cast<size_t>(index) - 1].*Field;
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, CText>) {
              out = field;
            } else {
              out = field.ToText();
            }
            return true;
          },
          [](TQuerySpecification& action, int32_t index, const CText& text) {
            auto& rows = detail::MemberRef<List>(action);
            if (index < 1 || static_cast<size_t>(index) > rows.size()) return false;
            rows[static_cast<size_t>(index) - 1].*Field = text;
            return true;
          },
          &detail::RowCount<List>};
}

// A row-valued searchable text over a std::vector<CText> member: one row per text.
template <auto List>
constexpr TextField ListTextOf(int32_t id) {
  return {id,
          [](const TQuerySpecification& action, int32_t index, CText& out) {
            const auto& rows = detail::MemberRef<List>(action);
            if (index < 1 || static_cast<size_t>(index) > rows.size()) return false;
            out = rows[static_cast<size_t>(index) - 1];
            return true;
          },
          [](TQuerySpecification& action, int32_t index, const CText& text) {
            auto& rows = detail::MemberRef<List>(action);
            if (index < 1 || static_cast<size_t>(index) > rows.size()) return false;
            rows[static_cast<size_t>(index) - 1] = text;
            return true;
          },
          &detail::RowCount<List>};
}

// The same field, visited only when visited(action) holds.
constexpr TextField VisitedWhen(TextField field, bool (*visited)(const TQuerySpecification&)) {
  field.visited = visited;
  return field;
}

// The same row field, passed over in the first row.
constexpr TextField SkippedInFirstRow(TextField field) {
  field.skipFirstRow = true;
  return field;
}

}  // namespace velmo
