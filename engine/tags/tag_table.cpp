/*
 * Maps tag names to the functions that evaluate them. MakeTable fills an array indexed by TagId,
 * and g_tagHandlers keeps the result as the standard set. FindTagHandler goes from a tag's name
 * through its TagId to a slot of the table it is given. LeavesTextAlone compares a table's slot
 * with the standard one, so both lookups also work on a table whose handlers differ from
 * g_tagHandlers.
 */
#include <algorithm>
#include <array>
#include <optional>

#include "engine/tags/argument_tags.h"
#include "engine/tags/array_set_tags.h"
#include "engine/tags/array_tags.h"
#include "engine/tags/character_tags.h"
#include "engine/tags/condition_tags.h"
#include "engine/tags/data_source_tags.h"
#include "engine/tags/date_tags.h"
#include "engine/tags/format_tags.h"
#include "engine/tags/loop_tags.h"
#include "engine/tags/navigation_tags.h"
#include "engine/tags/page_tags.h"
#include "engine/tags/row_tags.h"
#include "engine/tags/service_tags.h"
#include "engine/tags/status_tags.h"
#include "engine/tags/store_tags.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/text_tags.h"
#include "engine/tags/variable_tags.h"
#include "metatags/tag_trie.h"

namespace velmo {
namespace {

// Each family binds its handlers under its own heading. Names without a binding have no handler:
// the closing tags, the words of the language, and the tags that stay in the text by design.
constexpr TagHandlerTable MakeTable() {
  // Value-initialized, so a slot that no bind call reaches stays null, and null is how
  // FindTagHandler reports a name without a handler.
  TagHandlerTable table{};
  [[maybe_unused]] auto bind = [&table](TagId tag, TagHandler handler) {
    // A second bind for the same tag replaces the first without notice, so each TagId should
    // appear once below. Several tags may share one handler.
    table[static_cast<size_t>(tag)] = handler;
  };

  // Result rows and columns.
  bind(TagId::Rows, HandleRows);
  bind(TagId::Cols, HandleCols);
  bind(TagId::Col, HandleCol);
  bind(TagId::Column, HandleColumn);
  bind(TagId::CurRow, HandleCurRow);
  bind(TagId::CurCol, HandleCurCol);
  bind(TagId::AbsRow, HandleAbsRow);
  bind(TagId::NumRows, HandleNumRows);
  // TotalRows, MaxRows and StartRow are not in the list of LeavesTextAlone, which therefore
  // answers false for them although NumRows gets true.
  bind(TagId::TotalRows, HandleTotalRows);
  bind(TagId::MaxRows, HandleMaxRows);
  bind(TagId::StartRow, HandleStartRow);

  // Variables and calculations.
  bind(TagId::Var, HandleVar);
  bind(TagId::Assign, HandleAssign);
  // HandleAssign never looks at the name of its tag, so SET and ASSIGN behave alike, and a change
  // to one changes both.
  bind(TagId::Set, HandleAssign);
  bind(TagId::Literal, HandleLiteral);
  bind(TagId::Calc, HandleCalc);

  // Arguments and arrays built from them.
  bind(TagId::SearchArg, HandleSearchArg);
  bind(TagId::PostArg, HandlePostArg);
  bind(TagId::ArgNames, HandleArgNames);
  bind(TagId::CgiParam, HandleCgiParam);
  bind(TagId::ActionResult, HandleActionResult);
  bind(TagId::Array, HandleArray);

  // Request, response and page.
  bind(TagId::Include, HandleInclude);
  bind(TagId::Results, HandleResults);
  bind(TagId::PurgeResults, HandlePurgeResults);
  bind(TagId::AppFile, HandleAppFile);
  bind(TagId::AppFilePath, HandleAppFilePath);
  bind(TagId::AppFileName, HandleAppFileName);
  bind(TagId::CurrentAction, HandleCurrentAction);
  bind(TagId::Cgi, HandleCgi);
  bind(TagId::CgiName, HandleCgiName);
  bind(TagId::CgiPath, HandleCgiPath);
  bind(TagId::UserReference, HandleUserReference);
  bind(TagId::UserReferenceArgument, HandleUserReferenceArgument);
  bind(TagId::UserReferenceCookie, HandleUserReferenceCookie);
  bind(TagId::SetCookies, HandleSetCookies);
  bind(TagId::Error, HandleError);
  bind(TagId::Errors, HandleErrors);
  bind(TagId::Html, HandleHtml);
  bind(TagId::Version, HandleVersion);
  bind(TagId::Platform, HandlePlatform);
  bind(TagId::Debug, HandleDebug);
  bind(TagId::DumpDebug, HandleDumpDebug);
  bind(TagId::Comment, HandleComment);
  bind(TagId::Docs, HandleDocs);

  // Conditionals.
  bind(TagId::If, HandleIf);
  // The table passes no TagId on, so HandleIf can tell its three tags apart only by the arguments
  // of the call.
  bind(TagId::IfEqual, HandleIf);
  bind(TagId::IfEmpty, HandleIf);

  // Text.
  bind(TagId::Length, HandleLength);
  bind(TagId::Upper, HandleUpper);
  bind(TagId::Lower, HandleLower);
  bind(TagId::Left, HandleLeft);
  bind(TagId::Right, HandleRight);
  // START counts from 1 and the length is cut to what remains: "hello" with START 2 and NUMCHARS 9
  // takes 4 characters from offset 1, "ello".
  bind(TagId::Substring, HandleSubstring);
  bind(TagId::Replace, HandleReplace);
  // Case matters here, unlike in REPLACE: in "hello", FINDSTR "l" gives 3 and "L" gives 0.
  bind(TagId::Locate, HandleLocate);
  bind(TagId::Trim, HandleTrim);
  bind(TagId::LTrim, HandleLTrim);
  bind(TagId::RTrim, HandleRTrim);
  bind(TagId::Omit, HandleOmit);
  bind(TagId::Keep, HandleKeep);
  bind(TagId::UrlEncode, HandleUrlEncode);
  bind(TagId::Char, HandleChar);
  bind(TagId::Ascii, HandleAscii);
  // Both limits can come out. With LOW 1 and HIGH 6, a draw of 0 gives 1.5, cut to 1, and a draw
  // of 32767 gives 6.5, cut to 6.
  bind(TagId::Random, HandleRandom);
  bind(TagId::IsNum, HandleIsNum);
  bind(TagId::Crypt, HandleCrypt);

  // Dates and times.
  bind(TagId::CurrentDate, HandleCurrentDate);
  bind(TagId::CurrentTime, HandleCurrentTime);
  bind(TagId::CurrentTimestamp, HandleCurrentTimestamp);
  bind(TagId::DateDiff, HandleDateDiff);
  bind(TagId::Days, HandleDays);
  bind(TagId::DateToSecs, HandleDateToSecs);
  bind(TagId::TimeToSecs, HandleTimeToSecs);
  bind(TagId::TsToSecs, HandleTsToSecs);
  bind(TagId::IsDate, HandleIsDate);
  bind(TagId::IsTime, HandleIsTime);
  bind(TagId::IsTimestamp, HandleIsTimestamp);

  // Data sources.
  bind(TagId::Dbms, HandleDbms);
  bind(TagId::DsType, HandleDsType);
  bind(TagId::DsDate, HandleDsDate);
  bind(TagId::DsTime, HandleDsTime);
  bind(TagId::DsTimestamp, HandleDsTimestamp);
  bind(TagId::DsNum, HandleDsNum);

  // Arrays.
  bind(TagId::NumCols, HandleNumCols);
  bind(TagId::Transpose, HandleTranspose);
  bind(TagId::Push, HandlePush);
  bind(TagId::Pop, HandlePop);
  bind(TagId::Tokenize, HandleTokenize);

  // Array sets.
  bind(TagId::Union, HandleUnion);
  bind(TagId::Intersect, HandleIntersect);
  bind(TagId::Filter, HandleFilter);

  // The variable store.
  bind(TagId::NextVal, HandleNextVal);
  bind(TagId::VarInfo, HandleVarInfo);
  bind(TagId::VarNames, HandleVarNames);
  bind(TagId::Purge, HandlePurge);

  // Argument names and navigation.
  bind(TagId::Arg, ArgTag);
  bind(TagId::PostArgNames, PostArgNamesTag);
  bind(TagId::SearchArgNames, SearchArgNamesTag);
  bind(TagId::NextPage, NextTag);
  bind(TagId::PrevPage, PrevTag);

  // The counting loop.
  bind(TagId::For, HandleFor);

  // Services: scripts, pages, expressions, ciphers.
  bind(TagId::Url, UrlTag);
  bind(TagId::Script, ScriptTag);
  bind(TagId::Regex, RegexTag);
  bind(TagId::Cipher, CipherTag);

  // Server status and timers.
  bind(TagId::ServerStatus, ServerStatusTag);
  bind(TagId::Timer, TimerTag);
  bind(TagId::TmpFileName, TmpFileNameTag);
  bind(TagId::Sql, SqlTag);

  // Formats and date conversions.
  bind(TagId::Format, HandleFormat);
  bind(TagId::ToGmt, HandleToGmt);
  bind(TagId::SecsToDate, HandleSecsToDate);
  bind(TagId::SecsToTime, HandleSecsToTime);
  bind(TagId::SecsToTs, HandleSecsToTs);

  // Characters, and the names that do nothing.
  bind(TagId::Sq, HandleSingleQuote);
  bind(TagId::Dq, HandleDoubleQuote);
  bind(TagId::Bs, HandleBackslash);
  bind(TagId::CrLf, HandleLineBreak);
  // These names get a handler instead of an empty slot, so FindTagHandler does not answer null for
  // them as it does for unbound names.
  bind(TagId::Connections, HandleReservedName);
  bind(TagId::CookieNames, HandleReservedName);
  bind(TagId::Exit, HandleReservedName);
  bind(TagId::Expire, HandleReservedName);
  bind(TagId::Java, HandleReservedName);
  bind(TagId::Sort, HandleReservedName);
  bind(TagId::Map, HandleReservedName);

  return table;
}

}  // namespace

// Const, so a different set of handlers has to be a separate table, passed to the functions below.
const TagHandlerTable g_tagHandlers = MakeTable();

// True only for a listed tag whose slot in table still holds the standard handler, since nothing
// is known here about a replacement. A table with its own handler for Col gives false for Col and
// still true for CurRow.
bool LeavesTextAlone(const TagHandlerTable& table, TagId tag) {
  // The handlers of the current row and of arguments: they read their attributes, the loop's row
  // and the request, and answer a value.
  static constexpr auto kReaders = [] {
    std::array<bool, kTagNameCount> readers{};
    // A tag belongs here only if its handler leaves the text around the tag as it is. ASSIGN could
    // not be listed: its handler removes the line break after the tag.
    for (TagId reader : {TagId::Col, TagId::Column, TagId::CurRow, TagId::CurCol, TagId::AbsRow,
                         TagId::NumRows, TagId::Arg, TagId::SearchArg, TagId::PostArg}) {
      readers[static_cast<size_t>(reader)] = true;
    }
    return readers;
  }();
  const size_t k = static_cast<size_t>(tag);
  // The size test has to come first, because it guards both lookups after it; a tag beyond the
  // list gives false.
  return k < kReaders.size() && kReaders[k] && table[k] == g_tagHandlers[k];
}

// Null means either an unknown name or a known one without a binding, and the caller can't tell
// which. Test the result before calling it.
TagHandler FindTagHandler(const TagHandlerTable& table, std::string_view name) {
  std::optional<TagId> tag = FindTagIndex(name);
  if (!tag) return nullptr;
  // The index is not checked here, so table needs a slot for every TagId that FindTagIndex can
  // return.
  return table[static_cast<size_t>(*tag)];
}

}  // namespace velmo
