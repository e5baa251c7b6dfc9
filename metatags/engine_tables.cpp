/*
 * Copies the engine's fixed names from the string resources into global arrays, builds the tag
 * trie from the tag names, and then answers lookups by id or, for configuration variables, by
 * text. Resource rows count from 1 while the arrays and enums count from 0, so every conversion
 * between the two adds one. The accessors take no lock, so loading and freeing must not overlap
 * with lookups.
 */
#include "metatags/engine_tables.h"

#include <algorithm>

#include "core/string_table.h"
#include "metatags/tag_trie.h"

namespace velmo {

std::array<std::unique_ptr<CText>, kTagNameCount> g_tagNames;
std::array<std::unique_ptr<CText>, kRequestVariableNameCount> g_requestVariableNames;
std::array<std::unique_ptr<CText>, kErrorClassNameCount> g_errorClassNames;
std::array<std::unique_ptr<CText>, kConfigVariableNameCount> g_configVariableNames;
std::array<std::unique_ptr<CText>, kAttributeNameCount> g_attributeNames;
std::unique_ptr<CText> g_referenceTagName;
std::array<std::unique_ptr<CText31>, kMonthCount> g_shortMonthNames;
std::array<std::unique_ptr<CText31>, kMonthCount> g_longMonthNames;
std::unique_ptr<CText31> g_pmText;

namespace {

// What the C library's "%b", "%B" and "%p" give in the "C" locale.
constexpr std::array<const char*, kMonthCount> kShortMonthNames{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, kMonthCount> kLongMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kPmText = "PM";

// A missing row gives an empty text.
std::unique_ptr<CText> LoadRow(StringResource resource, int row) {
  // The call's status is ignored. Starting from null means that a row which leaves the pointer
  // unset reaches the constructor as null and not as an uninitialized pointer.
  const char* text = nullptr;
  (void)GetStringResource(resource, row, &text);
  return std::make_unique<CText>(text);
}

template <size_t N>
void Load(std::array<std::unique_ptr<CText>, N>& table, StringResource resource) {
  // Slot k takes row k + 1, so TagId::Col, which is 1, comes from row 2.
  for (size_t k = 0; k < N; ++k) table[k] = LoadRow(resource, static_cast<int>(k) + 1);
}

std::unique_ptr<CText31> Fixed(const char* text) {
  auto fixed = std::make_unique<CText31>();
  fixed->AssignString(text);
  return fixed;
}

template <typename Table>
void Clear(Table& table) {
  for (auto& slot : table) slot.reset();
}

// The index is not checked against the table size, so callers must pass a value within the enum. A
// reference to a loaded text lasts only until its slot is reset or loaded again, while the shared
// empty text stays valid.
const CText& Entry(const auto& table, int index) {
  static const CText kEmpty;
  const auto& slot = table[static_cast<size_t>(index)];
  return slot ? *slot : kEmpty;
}

// Lower-case ASCII letters lie 32 above their capitals: 'q' (113) becomes 'Q' (81). Other bytes
// pass unchanged, whatever the locale.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool EqualsIgnoringCase(const CText& text, std::string_view name) {
  // The lengths are compared first because std::equal takes its range from name alone and would
  // read past a shorter text.
  return text.GetCharCount() == name.size() &&
         std::equal(name.begin(), name.end(), text.GetString(),
                    [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

}  // namespace

void InitEngineTables() {
  Load(g_tagNames, kTagNames);
  // A fresh root keeps a repeated call from inserting into the trie that the previous call
  // compacted.
  g_tagTrieRoot = TagTrieNode();
  for (int k = 0; k < kTagNameCount; ++k) {
    const CText& name = *g_tagNames[static_cast<size_t>(k)];
    // The slot index becomes the stored id, so the order of the resource rows has to match TagId.
    g_tagTrieRoot.Insert({name.GetString(), name.GetCharCount()}, static_cast<TagId>(k));
  }
  CompactTagTrie(&g_tagTrieRoot);

  Load(g_requestVariableNames, kRequestVariableNames);
  Load(g_errorClassNames, kErrorClassNames);
  Load(g_configVariableNames, kConfigVariableNames);
  Load(g_attributeNames, kAttributeNames);
  g_referenceTagName = LoadRow(kReferenceTagName, 1);

  for (size_t m = 0; m < kMonthCount; ++m) {
    g_shortMonthNames[m] = Fixed(kShortMonthNames[m]);
    g_longMonthNames[m] = Fixed(kLongMonthNames[m]);
  }
  g_pmText = Fixed(kPmText);
}

// Resetting an empty slot does nothing, so this may run twice or before any loading. Afterwards
// the accessors return the empty text again.
void FreeEngineTables() {
  Clear(g_tagNames);
  Clear(g_requestVariableNames);
  Clear(g_errorClassNames);
  Clear(g_configVariableNames);
  Clear(g_attributeNames);
  g_referenceTagName.reset();
  Clear(g_shortMonthNames);
  Clear(g_longMonthNames);
  g_pmText.reset();
}

const CText& TagName(TagId id) { return Entry(g_tagNames, static_cast<int>(id)); }

const CText& AttributeName(AttributeId id) { return Entry(g_attributeNames, static_cast<int>(id)); }

const CText& ConfigVariableName(ConfigVariableId id) {
  return Entry(g_configVariableNames, static_cast<int>(id));
}

const CText& RequestVariableName(RequestVariableId id) {
  return Entry(g_requestVariableNames, static_cast<int>(id));
}

const CText& ErrorClassName(ErrorClass errorClass) {
  return Entry(g_errorClassNames, static_cast<int>(errorClass));
}

std::string_view TagNameText(TagId id) {
  // Starts as an empty string and not as null, because a string_view must not be built from a null
  // pointer.
  const char* text = "";
  (void)GetStringResource(kTagNames, static_cast<int>(id) + 1, &text);
  return text;
}

std::optional<ConfigVariableId> FindConfigVariable(std::string_view name) {
  // Without this check an empty name would match the first row whose text is empty.
  if (name.empty()) return std::nullopt;
  for (int k = 0; k < kConfigVariableNameCount; ++k) {
    const auto& slot = g_configVariableNames[static_cast<size_t>(k)];
    // The lowest matching id wins. Null slots are skipped, so nothing is found before the tables
    // are loaded.
    if (slot && EqualsIgnoringCase(*slot, name)) return static_cast<ConfigVariableId>(k);
  }
  return std::nullopt;
}

}  // namespace velmo
