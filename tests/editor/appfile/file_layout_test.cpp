// The bytes that the editor saves, read back by a reader of their own that knows only the stored
// layout: the 48-byte heads, the notice page, the section maps and the sections in their places.

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "model/actions/search_specification.h"
#include "model/actions/source_specification.h"
#include "tests/editor/appfile/appfile_fixture.h"

namespace velmo::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Numbers are stored high byte first: 01 00 00 02 reads as 0x01000002. Each byte is widened before
// its shift, so a high top byte does not overflow an int. The caller makes sure that four bytes
// are there.
uint32_t Big32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         uint32_t{bytes[at + 3]};
}

// Unpacks a four-character code, high byte first: 0x646F6375 gives "docu". Trailing spaces belong
// to the code, as in "if  ".
std::string Code(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The NUL-terminated text at, which must end before limit.
std::string CString(const Bytes& bytes, size_t at, size_t limit) {
  // The search stops at limit, so a full field without a NUL fails the check and comes back whole
  // instead of running into the next field.
  const auto end = std::find(bytes.begin() + static_cast<ptrdiff_t>(at),
                             bytes.begin() + static_cast<ptrdiff_t>(limit), 0);
  EXPECT_NE(end, bytes.begin() + static_cast<ptrdiff_t>(limit)) << "no NUL after " << at;
  return {bytes.begin() + static_cast<ptrdiff_t>(at), end};
}

// One 12-byte row of a section map. The offset counts from the start of the file, not from the
// map.
struct Entry {
  std::string tag;
  uint32_t offset;
  uint32_t size;
};

// A section map: a count, then tag, offset and size of each section.
std::vector<Entry> ReadMap(const Bytes& bytes, uint32_t at, uint32_t count) {
  // The sum is done in size_t, so on a 64-bit build a corrupt count cannot wrap round and pass.
  EXPECT_LE(size_t{at} + 4 + 12 * size_t{count}, bytes.size());
  // The count is stored twice, in the head that points to the map and in the map's first word, and
  // both must agree.
  EXPECT_EQ(Big32(bytes, at), count) << "the map's own count";
  std::vector<Entry> map;
  for (uint32_t i = 0; i < count; ++i) {
    // Rows follow the 4-byte count: row 0 is at + 4, row 1 at + 16.
    const size_t entry = at + 4 + 12 * size_t{i};
    map.push_back({Code(Big32(bytes, entry)), Big32(bytes, entry + 4), Big32(bytes, entry + 8)});
    EXPECT_LE(size_t{map.back().offset} + map.back().size, bytes.size()) << map.back().tag;
  }
  return map;
}

// An action as read back. The sections are keyed by tag for lookup, which loses their sequence in
// the file, so order keeps it.
struct StoredAction {
  std::string type;
  std::string name;
  std::map<std::string, Bytes> sections;
  std::vector<std::string> order;
};

// Every tag comes in the order of the list, none twice, and the list's last `always` are there.
void ExpectOrderedTail(const std::vector<std::string>& tags, const std::vector<std::string>& order,
                       const std::string& what) {
  size_t from = 0;
  for (const std::string& tag : tags) {
    const auto at = std::find(order.begin() + static_cast<ptrdiff_t>(from), order.end(), tag);
    if (at == order.end()) continue;  // the subclass's own, before the base's
    from = static_cast<size_t>(at - order.begin()) + 1;
  }
  // Checked first because size() - 2 is unsigned and would wrap for a shorter list. A failure here
  // leaves only this helper, and the test goes on.
  ASSERT_GE(tags.size(), 2u) << what;
  EXPECT_EQ(tags[tags.size() - 2], "push") << what;
  EXPECT_EQ(tags.back(), "expd") << what;
}

class FileLayoutTest : public AppFileTest {};

TEST_F(FileLayoutTest, EveryActionKindIsStoredInTheTaggedLayout) {
  auto document = NewDocument();
  CActionTreeModel& tree = document->Tree();
  // Relies on the kind constants being consecutive; a kind added between the two ends is covered
  // without a change here.
  for (int kind = kActionSearch; kind <= kActionInsertGroup; ++kind) {
    if (kind == kActionBreak) continue;  // inside the While below
    CActionItem* item = Add(tree, kind);
    if (kind == kActionWhile) Add(tree, kActionBreak, item);
  }
  // The loop began with kActionSearch and Add appends, so the first child is the Search action and
  // the cast below holds.
  CActionItem* search = tree.Root()->Children().front();
  auto* spec = static_cast<TSearchSpecification*>(search->Specification());
  // These values are looked for again in the "srch" action at the end of the test.
  CText found("<P>found</P>");
  spec->SetResultsHTML(&found);
  spec->SetComment(CText("note"));
  spec->SetPush(true);
  TSearchColumnRecord column;
  column.column = "name";
  column.table = "people";
  column.suffix = "n";
  spec->GetSelectColumnArray()->push_back(column);
  spec->SetHostType("odbc"_cc);
  spec->SetPassword(CText("pw"));
  const QString path = FilePath("every.vaf");
  ASSERT_TRUE(document->OnSaveDocument(path));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray read = file.readAll();
  // Copied into unsigned bytes, since a negative char would spoil the shifts in Big32.
  const Bytes bytes(read.begin(), read.end());
  ASSERT_GE(bytes.size(), 48u);

  // The document's head, at 0.
  EXPECT_EQ(Big32(bytes, 0), 0x01000002u);
  EXPECT_EQ(Code(Big32(bytes, 4)), "docu");
  // Words 8 and 12 of a head give its map's offset and count; the action heads below use the same
  // places.
  const uint32_t map_at = Big32(bytes, 8);
  const uint32_t map_count = Big32(bytes, 12);
  const std::vector<Entry> document_map = ReadMap(bytes, map_at, map_count);
  EXPECT_EQ(size_t{map_at} + 4 + 12 * size_t{map_count}, bytes.size()) << "the map ends the file";

  // The notice page with its NUL, at 48.
  CText notice;
  LoadTypedStringResource(kPageTypeHtml, kNoticePage, notice);
  ASSERT_GT(notice.GetCharCount(), 0u);
  // The notice has no fixed field length, so only the end of the file limits the search.
  EXPECT_EQ(CString(bytes, 48, bytes.size()), std::string(notice.GetString()));
  // The offset at which the next block must begin. A notice of 100 characters gives 48 + 100 + 1 =
  // 149. Each block below is compared with it and then moves it on, so a gap or an overlap fails.
  uint32_t position = 48 + notice.GetCharCount() + 1;

  // Each action where the last ended: its sections one after another, its map, its head.
  std::vector<StoredAction> actions;
  // Declared outside the loop because the document's own sections are read on from where the heads
  // stop.
  size_t i = 0;
  for (; i < document_map.size() && document_map[i].tag == "head"; ++i) {
    const Entry& head = document_map[i];
    // Must hold before the name is read, which fills the last 32 bytes of the head, its NUL
    // included.
    ASSERT_EQ(head.size, 48u);
    EXPECT_EQ(Big32(bytes, head.offset), 0x01000002u);
    StoredAction action;
    action.type = Code(Big32(bytes, head.offset + 4));
    action.name = CString(bytes, head.offset + 16, head.offset + 48);
    const uint32_t at = Big32(bytes, head.offset + 8);
    const uint32_t count = Big32(bytes, head.offset + 12);
    for (const Entry& section : ReadMap(bytes, at, count)) {
      EXPECT_EQ(section.offset, position) << action.name << " " << section.tag;
      position = section.offset + section.size;
      // Looked up before the assignment below, which would silently replace an earlier section
      // with the same tag.
      EXPECT_EQ(action.sections.count(section.tag), 0u) << action.name << " " << section.tag;
      action.sections[section.tag] =
          Bytes(bytes.begin() + section.offset, bytes.begin() + section.offset + section.size);
      action.order.push_back(section.tag);
    }
    EXPECT_EQ(at, position) << action.name << ": the map follows the sections";
    // If the sections end at 300 and there are 9, the map takes 4 + 108 bytes, the head is at 412
    // and the next action starts at 460.
    position = at + 4 + 12 * count;
    EXPECT_EQ(head.offset, position) << action.name << ": the head follows the map";
    position = head.offset + 48;
    actions.push_back(std::move(action));
  }

  // Then the document's own sections, in their order, and its map.
  const std::vector<std::string> header_order = {"htyp", "dsrc", "host", "data", "user", "pass",
                                                 "dbms", "dbmu", "dbmp", "dbun", "dbpw", "form",
                                                 "dbug", "asts", "cmnt", "athr", "titl", "vers"};
  ASSERT_LT(i, document_map.size());
  EXPECT_EQ(document_map[i].tag, "htyp");
  EXPECT_EQ(document_map[i].size, 4u);
  EXPECT_EQ(Code(Big32(bytes, document_map[i].offset)), "dflt");
  // One past the list index of the previous tag. After "htyp" at index 0 it is 1, so a second
  // "htyp" fails, while tags left out of the file are simply passed over.
  size_t last = 0;
  for (; i < document_map.size(); ++i) {
    const auto at = std::find(header_order.begin(), header_order.end(), document_map[i].tag);
    ASSERT_NE(at, header_order.end()) << document_map[i].tag;
    EXPECT_GE(static_cast<size_t>(at - header_order.begin()), last) << document_map[i].tag;
    last = static_cast<size_t>(at - header_order.begin()) + 1;
    EXPECT_EQ(document_map[i].offset, position) << document_map[i].tag;
    position = document_map[i].offset + document_map[i].size;
  }
  // With the earlier check that the map ends the file, this leaves no byte after the notice
  // unaccounted for.
  EXPECT_EQ(position, map_at);

  // Every kind's type code is there, under a root container, and each parent came before.
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.front().type, "cntr");
  std::set<std::string> types;
  std::set<std::string> names;
  for (const StoredAction& action : actions) {
    types.insert(action.type);
    const std::string what = action.type + " " + action.name;
    ExpectOrderedTail(action.order,
                      {"pare", "none", "rslt", "err ", "assx", "assn", "cmnt", "push", "expd"},
                      what);
    // Flags are stored as whole 32-bit words holding 0 or 1.
    for (const char* flag : {"push", "expd"}) {
      ASSERT_EQ(action.sections.at(flag).size(), 4u) << what;
      EXPECT_LE(Big32(action.sections.at(flag), 0), 1u) << what;
    }
    ASSERT_EQ(action.sections.count("pare"), 1u) << what;
    const Bytes& parent = action.sections.at("pare");
    ASSERT_FALSE(parent.empty());
    EXPECT_EQ(parent.back(), 0) << what;
    const std::string parent_name(parent.begin(), parent.end() - 1);
    // Parents are stored by name. Only the first action, the root, may name itself; any other must
    // name one already read.
    EXPECT_TRUE(names.count(parent_name) == 1 || (names.empty() && parent_name == action.name))
        << what << " under " << parent_name;
    // Inserted after the parent check, so an action cannot pass as its own parent. Names must be
    // unique because children refer to them.
    EXPECT_TRUE(names.insert(action.name).second) << what;
  }
  for (const char* type : {"srch", "insr", "updt", "dele", "cust", "bgnt", "endt", "null",
                           "mail", "flvt", "scrp", "aevt", "asgn", "grop", "if  ", "elif",
                           "else", "whil", "forl", "brek", "bran", "stop", "sgrp", "igrp"}) {
    // A set holds a code once however many actions share it, so this asks only that the type
    // occurs.
    EXPECT_EQ(types.count(type), 1u) << type;
  }

  // The Search action: its record lists, its data source and its own texts.
  const auto stored = std::find_if(actions.begin(), actions.end(),
                                   [](const StoredAction& a) { return a.type == "srch"; });
  ASSERT_NE(stored, actions.end());
  const std::vector<std::string> lists = {"tabl", "cols", "slct", "crit",
                                          "join", "ordr", "grup", "have"};
  ASSERT_GE(stored->order.size(), lists.size());
  // The size check above keeps begin() + 8 within the list.
  EXPECT_EQ(std::vector<std::string>(stored->order.begin(), stored->order.begin() + 8), lists);
  const Bytes& select = stored->sections.at("slct");
  // A 4-byte record count, then one record of three 128-byte fields: column, table and suffix.
  ASSERT_EQ(select.size(), 4u + 384u);
  EXPECT_EQ(Big32(select, 0), 1u);
  EXPECT_EQ(CString(select, 4, 4 + 128), "name");
  EXPECT_EQ(CString(select, 4 + 128, 4 + 256), "people");
  EXPECT_EQ(CString(select, 4 + 256, 4 + 384), "n");
  EXPECT_EQ(Code(Big32(stored->sections.at("htyp"), 0)), "odbc");
  const Bytes& password = stored->sections.at("pass");
  // Two characters and a NUL, so enciphering keeps the length. The next check asks only that the
  // text differs from the plain one.
  ASSERT_EQ(password.size(), 3u);
  EXPECT_NE(std::string(password.begin(), password.end() - 1), "pw") << "stored enciphered";
  const Bytes& results = stored->sections.at("rslt");
  // The HTML has 12 characters; the length 13 takes in the literal's NUL, which must be stored
  // too.
  EXPECT_EQ(std::string(results.begin(), results.end()), std::string("<P>found</P>", 13));
  EXPECT_EQ(Big32(stored->sections.at("push"), 0), 1u);
  EXPECT_EQ(stored->sections.count("cmnt"), 1u);
}

}  // namespace
}  // namespace velmo::test
