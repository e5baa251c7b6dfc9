/*
 * Rewrites old-syntax tags inside a text into their current form, then renames the file references
 * in it. ConvertText drives both passes. The tag pass keeps a stack of open tags and works from
 * the inside out, handing each tag's name and two arguments to ConvertTag, which looks the name up
 * in a rule table and either builds a replacement or leaves the tag alone. The column list in
 * columns_ decides whether a numbered column tag can become a named one. A text must go through
 * only once, because some new names are also old names with another meaning.
 */
#include "model/convert/v3_tags_converter.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "model/convert/tag_values.h"
#include "model/convert/v2_tag_iterator.h"

namespace velmo {
namespace {

// Borrows the text's bytes without copying, so take a new view after changing the text.
std::string_view View(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

void Assign(CText& out, std::string_view text) {
  out.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
}

// A file reference: a name character, ".qry", and a character that cannot continue the extension.
constexpr const char* kOldDocumentReference = "([^[:space:]\"'[(<])\\.qry([^[:alnum:]])";
// The pattern consumes the character on either side of the extension, so both are put back: in
// list.qry" the match is t.qry" and the result list.vaf".
constexpr const char* kNewDocumentReference = "\\1.vaf\\2";

enum class Rule { Rename, Assign, Column, Global, If, IfEqual };

// How each old tag becomes a current one. Where encoding is set, a second argument "HTML" first
// becomes "NONE". A renamed tag carries its arguments under the attribute names given (null: the
// argument stands without a name); the other rules are special.
struct TagRule {
  std::string_view oldName;
  bool encoding;
  Rule rule;
  std::string_view newName = {};
  // Only the Rename rule reads newName and the two attribute names; the special rules supply their
  // own in ConvertTag.
  const char* first = nullptr;
  const char* second = nullptr;
};

// @GLOBAL becomes @VAR while an old @VAR becomes @ACTIONRESULT, so feeding converted text through
// the table again would change its meaning.
constexpr std::array kTagRules{
    TagRule{"@ASCII", true, Rule::Rename, "@ASCII", nullptr, "ENCODING"},
    TagRule{"@ASSIGN", false, Rule::Assign},
    TagRule{"@CALC", false, Rule::Rename, "@CALC", nullptr, "PRECISION"},
    TagRule{"@CGIPARAM", false, Rule::Rename, "@CGIPARAM", nullptr, "COOKIE"},
    TagRule{"@CHAR", true, Rule::Rename, "@CHAR", nullptr, "ENCODING"},
    TagRule{"@COL", true, Rule::Column},
    TagRule{"@CURRENTDATE", true, Rule::Rename, "@CURRENTDATE", "FORMAT", "ENCODING"},
    TagRule{"@CURRENTTIME", true, Rule::Rename, "@CURRENTTIME", "FORMAT", "ENCODING"},
    TagRule{"@CURRENTTIMESTAMP", true, Rule::Rename, "@CURRENTTIMESTAMP", "FORMAT", "ENCODING"},
    TagRule{"@DSTIME", false, Rule::Rename, "@DSTIME", nullptr, "INFORMAT"},
    TagRule{"@DSTIMESTAMP", false, Rule::Rename, "@DSTIMESTAMP", nullptr, "INFORMAT"},
    TagRule{"@ENDIF", false, Rule::Rename, "/@IF"},
    TagRule{"@ERROR", true, Rule::Rename, "@ERROR", nullptr, "ENCODING"},
    TagRule{"@GLOBAL", true, Rule::Global},
    TagRule{"@HITS", false, Rule::Rename, "@ROWS"},
    TagRule{"/@HITS", false, Rule::Rename, "/@ROWS"},
    TagRule{"/@IFEMPTY", false, Rule::Rename, "/@IF"},
    TagRule{"/@IFEQUAL", false, Rule::Rename, "/@IF"},
    TagRule{"@IF", false, Rule::If},
    TagRule{"@IFEQUAL", false, Rule::IfEqual},
    TagRule{"@INCLUDE", true, Rule::Rename, "@INCLUDE", nullptr, "ENCODING"},
    TagRule{"@LENGTH", true, Rule::Rename, "@LENGTH", nullptr, "ENCODING"},
    TagRule{"@LOWER", true, Rule::Rename, "@LOWER", nullptr, "ENCODING"},
    TagRule{"@LTRIM", true, Rule::Rename, "@LTRIM", nullptr, "ENCODING"},
    TagRule{"@PLATFORM", false, Rule::Rename, "@PLATFORM", nullptr, "INFORMAT"},
    TagRule{"@POSTARG", true, Rule::Rename, "@POSTARG", nullptr, "ENCODING"},
    TagRule{"@QUERYDOC", false, Rule::Rename, "@APPFILE"},
    TagRule{"@QUERYPATH", false, Rule::Rename, "@APPFILEPATH"},
    TagRule{"@RANDOM", false, Rule::Rename, "@RANDOM", "LOW", "HIGH"},
    TagRule{"@RTRIM", true, Rule::Rename, "@RTRIM", nullptr, "ENCODING"},
    TagRule{"@SEARCHARG", true, Rule::Rename, "@SEARCHARG", nullptr, "ENCODING"},
    TagRule{"@TRIM", true, Rule::Rename, "@TRIM", nullptr, "ENCODING"},
    TagRule{"@UPPER", true, Rule::Rename, "@UPPER", nullptr, "ENCODING"},
    TagRule{"@VAR", false, Rule::Rename, "@ACTIONRESULT"},
};

// Null means that the table has no entry; such a tag can still be rebuilt by ConvertTag to escape
// its quotes.
const TagRule* FindRule(const CText& name) {
  for (const TagRule& rule : kTagRules) {
    if (name.EqualsBytes(rule.oldName.data(), static_cast<uint32_t>(rule.oldName.size()))) {
      return &rule;
    }
  }
  return nullptr;
}

bool IsResultsVariable(const CText& name) { return name == "doc$results"; }

void AssignTrimmed(CText& out, const std::string& part) {
  Assign(out, part);
  out.TrimTrailingWhitespace();
}

// Puts an old @IF condition into the current form, in place: the condition ends up quoted, with
// a blank on either side of its comparison operator, and a side that is one letter stands between
// the other quotes, as a string. Answers whether anything but the quoting changed.
bool ConvertCondition(CText& condition) {
  // A quoted condition keeps its own outer quote, an unquoted one gets double quotes. The other
  // kind is kept for wrapping single letters, so that the wrapping cannot end the condition early.
  char quote = '"';
  char otherQuote = '\'';
  if (condition.IsQuoted()) {
    quote = condition.GetString()[0];
    condition.Unquote();
    if (quote == '\'') otherQuote = '"';
  }

  // Operators inside tags are not the condition's.
  CText masked(condition);
  CV2TagIterator tags(masked);
  OldTag tag;
  while (tags.Next(tag)) {
    // Overwriting byte for byte keeps the length, so a position found in the mask also fits the
    // real condition.
    for (uint32_t i = tag.offset; i < tag.offset + tag.length; ++i) masked.GetData()[i] = '*';
  }

  std::string_view copy = View(masked);
  std::string_view op;
  size_t at = std::string_view::npos;
  // Two-character operators are tried first; otherwise the search for = would split >= in the
  // middle.
  for (std::string_view candidate : {">=", "<=", "!=", "<>"}) {
    size_t found = copy.find(candidate);
    if (found != std::string_view::npos && (at == std::string_view::npos || found > at)) {
      at = found;
      op = candidate;
    }
  }
  if (at == std::string_view::npos) {
    for (std::string_view candidate : {"=", "<", ">"}) {
      at = copy.find(candidate);
      if (at != std::string_view::npos) {
        op = candidate;
        break;
      }
    }
  }

  bool changed = false;
  std::string result;
  // With no operator, or nothing to the left of it, there are no two sides to treat and only the
  // quoting is settled.
  if (at != std::string_view::npos && at > 0) {
    // The sides are cut from the real condition, not from the mask, so that tags in them survive.
    std::string_view whole = View(condition);
    CText left;
    CText right;
    Assign(left, whole.substr(0, at));
    Assign(right, whole.substr(at + op.size()));
    for (CText* side : {&left, &right}) {
      side->TrimTrailingWhitespace();
      side->TrimSpaces(false);
      char c = side->GetString()[0];
      // Setting bit 0x20 folds upper case to lower. For "a=5" the left side is one letter and
      // becomes 'a', the right side is a digit and stays, and the result is "'a' = 5".
      if (side->GetCharCount() == 1 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
        std::string wrapped = otherQuote + std::string(View(*side)) + otherQuote;
        Assign(*side, wrapped);
        changed = true;
      }
    }
    if (changed) {
      result = quote + std::string(View(left)) + " " + std::string(op) + " " +
               std::string(View(right)) + quote;
    }
  }
  // If no side was wrapped, the spacing stays as written: a1=5 comes back as "a1=5" with the
  // answer false.
  if (!changed) result = quote + std::string(View(condition)) + quote;
  Assign(condition, result);
  return changed;
}

}  // namespace

CV3TagsConverter::CV3TagsConverter(MessageQueue* queue)
    : CConverter(queue), fileReferences_(kOldDocumentReference, true, true) {
  fileReferences_.SetReplaceText(kNewDocumentReference);
}

// File references are replaced after the tags, over the whole text, so those inside rebuilt tags
// are covered too. The text is written back only if something was replaced.
Status CV3TagsConverter::ConvertText(CText& text) {
  ConvertTags(text);
  CTextMatch match;
  if (fileReferences_.Find(match, text, 0) && fileReferences_.ReplaceAll(match)) {
    fileReferences_.GetText(text, false);
  }
  return Status::Ok;
}

void CV3TagsConverter::ConvertTags(CText& text) {
  // The tags being converted, outermost first. Each holds the tags nested in its arguments, which
  // are converted before it; a tag's arguments are texts of their own, so a nested tag ends
  // where the tag around it ends. Working from the inside out this way visits every tag once.
  struct OpenTag {
    // Stays valid while the tag is open, because nested conversions only change text behind this
    // point.
    uint32_t offset;
    uint32_t end;            // as the text stands now
    // The enclosing tag's end still counts this length until the tag is finished, even if nested
    // tags have since changed its size.
    uint32_t initialLength;  // when it was found
    bool closed;
  };
  std::vector<OpenTag> open;
  size_t cursor = 0;
  while (true) {
    std::string_view view = View(text);
    size_t limit = view.size();
    // Inside an open tag the search stops before its closing character, so a nested tag cannot run
    // past the tag around it.
    if (!open.empty()) limit = open.back().end - (open.back().closed ? 1 : 0);
    size_t at = cursor;
    while (at < limit && !StartsOldTag(view.substr(0, limit), at)) {
      at = view.substr(0, limit).find('<', at + 1);
      if (at == std::string_view::npos) at = limit;
    }
    if (at < limit) {
      OldTagParts parts = TokenizeOldTag(view.substr(at, limit - at));
      auto offset = static_cast<uint32_t>(at);
      open.push_back({offset, offset + parts.consumed, parts.consumed, parts.closed});
      // Steps just inside the new tag, so its nested tags are found and converted before it is.
      cursor = at + 1;
      continue;
    }
    if (open.empty()) break;

    OpenTag tag = open.back();
    open.pop_back();
    std::string_view span = view.substr(tag.offset, tag.end - tag.offset);
    // Split again, since converting nested tags may have changed the arguments since the tag was
    // found.
    OldTagParts parts = TokenizeOldTag(span);
    CText name;
    CText first;
    CText second;
    AssignTrimmed(name, parts.parts[0]);
    AssignTrimmed(first, parts.parts[1]);
    AssignTrimmed(second, parts.parts[2]);
    CText converted;
    auto length = static_cast<uint32_t>(span.size());
    if (ConvertTag(name, first, second, converted)) {
      // Whatever the tag no longer takes in after its arguments changed stays behind it.
      text.ReplaceWithText(tag.offset, parts.consumed, converted);
      length = converted.GetCharCount() + (length - parts.consumed);
    }
    // Continues behind the result, so a freshly written @VAR is not taken for an old one.
    cursor = tag.offset + length;
    // Passes the change in size one level up: a tag found with 10 bytes and now 14 moves an
    // enclosing end of 50 to 54.
    if (!open.empty()) open.back().end = open.back().end - tag.initialLength + length;
  }
}

// True means that out replaces the tag; false leaves the tag as it stands. The arguments are
// working copies and may be changed on the way.
bool CV3TagsConverter::ConvertTag(const CText& name, CText& first, CText& second, CText& out) {
  out.Empty();
  if (const TagRule* rule = FindRule(name)) {
    // Tied to the rule's flag because elsewhere the second argument is ordinary data, such as the
    // value in @ASSIGN.
    if (rule->encoding && second == "HTML") second = "NONE";
    switch (rule->rule) {
      case Rule::Rename:
        BuildTag(rule->newName, rule->first, first, rule->second, second, out);
        return true;
      case Rule::Assign:
        if (IsResultsVariable(first)) {
          first.Empty();
          second.Empty();
          BuildTag("@PURGERESULTS", nullptr, first, nullptr, second, out);
          return true;
        }
        // Only a warning; the tag is still converted below.
        if (View(first).starts_with("sys$")) {
          std::string message = "Assignment to system variable " + std::string(View(first)) +
                                " encountered in @ASSIGN tag. Such assignments now require that "
                                "the user-scope configPasswd configuration variable be set "
                                "properly in order to work upon execution. See Appendix C of the "
                                "User's Guide for more information.";
          ReportMessage(MessageCode::SystemVariableAssignTag, message.c_str());
        }
        // If no key was renamed, the tag goes on to the quote check at the end.
        if (RenameVariableKeys(first)) {
          BuildTag("@ASSIGN", nullptr, first, nullptr, second, out);
          return true;
        }
        break;
      case Rule::Column: {
        CText reference;
        if (columns_ && ResolveColumnReference(first, reference)) {
          BuildTag("@COLUMN", nullptr, reference, "ENCODING", second, out);
          return true;
        }
        // Without a column list the tag stays @COL silently; the warning is for a number that an
        // existing list cannot resolve.
        if (columns_) {
          std::string message = "Unresolved @COL " + std::string(View(first)) + " tag encountered.";
          ReportMessage(MessageCode::UnresolvedColumn, message.c_str());
        }
        BuildTag("@COL", nullptr, first, "ENCODING", second, out);
        return true;
      }
      case Rule::Global:
        if (IsResultsVariable(first)) {
          first.Empty();
          second.Empty();
          BuildTag("@RESULTS", nullptr, first, nullptr, second, out);
          return true;
        }
        // The result is ignored because the tag changes its name either way.
        RenameVariableKeys(first);
        BuildTag("@VAR", nullptr, first, "ENCODING", second, out);
        return true;
      case Rule::If: {
        // The old tag's two arguments are one condition, joined as they stand.
        CText condition(first);
        condition += second;
        second.Empty();
        if (!condition.IsQuoted()) {
          std::string quoted = "\"" + std::string(View(condition)) + "\"";
          Assign(condition, quoted);
        }
        // The tag is kept only if the joined, quoted condition equals the first argument, which
        // means the second added nothing and can be dropped without loss.
        if (ConvertCondition(condition) || !(condition == first)) {
          BuildTag(View(name), nullptr, condition, nullptr, second, out);
          return true;
        }
        break;
      }
      case Rule::IfEqual: {
        // Both calls run before the test; joined directly with ||, a change in the first argument
        // would skip the second.
        bool firstMoved = MoveWildcardIntoQuotes(first);
        bool secondMoved = MoveWildcardIntoQuotes(second);
        if (firstMoved || secondMoved) {
          BuildTag(View(name), nullptr, first, nullptr, second, out);
          return true;
        }
        break;
      }
    }
  }

  // A tag that no rule converts is rebuilt only when its quoted arguments need their quotes
  // escaped.
  bool escaped = first.IsQuoted() && EscapeQuotes(first);
  // A separate statement, so the second argument is escaped even if the first already was.
  if (second.IsQuoted() && EscapeQuotes(second)) escaped = true;
  if (!escaped) return false;
  BuildTag(View(name), nullptr, first, nullptr, second, out);
  return true;
}

// Column numbers start at 1: with three columns, 2 reads index 1, while 0 and 4 fail and leave
// reference untouched. The caller must have checked that columns_ is set.
bool CV3TagsConverter::ResolveColumnReference(const CText& number, CText& reference) const {
  uint32_t n = number.ToUnsigned();
  if (n < 1 || n > columns_->size()) return false;
  const SelectColumn& column = (*columns_)[n - 1];
  // Outer quotes go first and the remaining ones are escaped, because the finished name is put in
  // double quotes below.
  auto prepared = [](const CText& name) {
    CText text(name);
    text.Unquote();
    EscapeQuotes(text);
    return std::string(View(text));
  };
  std::string alias = prepared(column.alias);
  std::string written;
  // An alias wins over the column's own name. Without one, table orders and column id give
  // "orders.id", and an empty table gives "id".
  if (!alias.empty()) {
    written = alias;
  } else {
    std::string table = prepared(column.table);
    if (!table.empty()) written = table + ".";
    written += prepared(column.column);
  }
  Assign(reference, "\"" + written + "\"");
  return true;
}

}  // namespace velmo
