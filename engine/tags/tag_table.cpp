#include <optional>

#include "engine/tags/character_tags.h"
#include "engine/tags/date_tags.h"
#include "engine/tags/format_tags.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/text_tags.h"
#include "metatags/tag_trie.h"

namespace velmo {
namespace {

struct TagBinding {
  TagId tag;
  TagHandler handler;
};

// Each family adds its rows under its own heading. Names that have no row keep no handler: the
// closing tags, the words of the language, and the tags that stay in the text by design.
constexpr TagBinding kBindings[] = {
    // Text
    {TagId::Length, HandleLength},
    {TagId::Upper, HandleUpper},
    {TagId::Lower, HandleLower},
    {TagId::Left, HandleLeft},
    {TagId::Right, HandleRight},
    {TagId::Substring, HandleSubstring},
    {TagId::Replace, HandleReplace},
    {TagId::Locate, HandleLocate},
    {TagId::Trim, HandleTrim},
    {TagId::LTrim, HandleLTrim},
    {TagId::RTrim, HandleRTrim},
    {TagId::Omit, HandleOmit},
    {TagId::Keep, HandleKeep},
    {TagId::UrlEncode, HandleUrlEncode},
    {TagId::Char, HandleChar},
    {TagId::Ascii, HandleAscii},
    {TagId::Random, HandleRandom},
    {TagId::IsNum, HandleIsNum},
    {TagId::Crypt, HandleCrypt},

    // Date and time
    {TagId::CurrentDate, HandleCurrentDate},
    {TagId::CurrentTime, HandleCurrentTime},
    {TagId::CurrentTimestamp, HandleCurrentTimestamp},
    {TagId::DateDiff, HandleDateDiff},
    {TagId::Days, HandleDays},
    {TagId::DateToSecs, HandleDateToSecs},
    {TagId::TimeToSecs, HandleTimeToSecs},
    {TagId::TsToSecs, HandleTsToSecs},
    {TagId::IsDate, HandleIsDate},
    {TagId::IsTime, HandleIsTime},
    {TagId::IsTimestamp, HandleIsTimestamp},

    // Format and date conversion
    {TagId::Format, HandleFormat},
    {TagId::ToGmt, HandleToGmt},
    {TagId::SecsToDate, HandleSecsToDate},
    {TagId::SecsToTime, HandleSecsToTime},
    {TagId::SecsToTs, HandleSecsToTs},

    // Characters, and the reserved names, which stay in the text
    {TagId::Sq, HandleSingleQuote},
    {TagId::Dq, HandleDoubleQuote},
    {TagId::Bs, HandleBackslash},
    {TagId::CrLf, HandleLineBreak},
    {TagId::Connections, HandleReservedName},
    {TagId::CookieNames, HandleReservedName},
    {TagId::Exit, HandleReservedName},
    {TagId::Expire, HandleReservedName},
    {TagId::Java, HandleReservedName},
    {TagId::Sort, HandleReservedName},
    {TagId::Map, HandleReservedName},
};

constexpr TagHandlerTable MakeTable() {
  TagHandlerTable table{};
  for (const TagBinding& binding : kBindings)
    table[static_cast<int>(binding.tag)] = binding.handler;
  return table;
}

}  // namespace

const TagHandlerTable g_tagHandlers = MakeTable();

TagHandler FindTagHandler(const TagHandlerTable& table, std::string_view name) {
  std::optional<TagId> tag = FindTagIndex(name);
  if (!tag) return nullptr;
  return table[static_cast<int>(*tag)];
}

}  // namespace velmo
