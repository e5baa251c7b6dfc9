/*
 * Rewrites values so that they can stand inside meta tags. Apart from the key renaming, the
 * helpers read a text through a view, build the result in a separate string and assign it only at
 * the end, because the view points into the characters that the assignment replaces. The two that
 * write tag arguments leave inner quotes to EscapeQuotes.
 */
#include "model/convert/tag_values.h"

#include <array>
#include <string>

#include "metatags/tag_iterator.h"

namespace velmo {
namespace {

std::string_view View(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

void Assign(CText& out, std::string_view text) {
  out.AssignBytes(text.data(), static_cast<uint32_t>(text.size()));
}

bool HoldsTag(CText& text) {
  CTagIterator tags(text);
  return tags.Next();
}

struct KeyRename {
  const char* from;
  const char* to;
};

constexpr std::array kKeyRenames{
    KeyRename{"doc$globalKey", "local$userKey"},
    KeyRename{"doc$altGlobalKey", "local$altUserKey"},
    KeyRename{"doc$globalLife", "local$variableTimeout"},
    KeyRename{"sys$globalKey", "system$userKey"},
    KeyRename{"sys$altGlobalKey", "system$altUserKey"},
    KeyRename{"sys$globalLife", "system$variableTimeout"},
};

}  // namespace

bool EscapeQuotes(CText& text) {
  if (text.IsEmpty() || HoldsTag(text)) return false;
  std::string_view whole = View(text);
  // begin doubles as the number of closing characters to spare. 'it's' has 6 characters, so
  // positions 1 to 4 are scanned and the result is 'it<@SQ>s'.
  size_t begin = text.IsQuoted() ? 1 : 0;
  size_t end = whole.size() - begin;
  std::string escaped(whole.substr(0, begin));
  bool changed = false;
  for (size_t i = begin; i < end; ++i) {
    if (whole[i] == '\'') {
      escaped += "<@SQ>";
      changed = true;
    } else if (whole[i] == '"') {
      escaped += "<@DQ>";
      changed = true;
    } else {
      escaped += whole[i];
    }
  }
  if (!changed) return false;
  escaped += whole.substr(end);
  Assign(text, escaped);
  return true;
}

void QuoteTagValue(CText& text) {
  if (!text.IsEmpty()) {
    text.Unquote();
    // The surrounding quotes are gone by now, so only inner ones are escaped: "a'b" ends up as
    // 'a<@SQ>b'.
    if (View(text).find("<@") == std::string_view::npos) EscapeQuotes(text);
  }
  std::string quoted = "'" + std::string(View(text)) + "'";
  Assign(text, quoted);
}

void BuildTag(std::string_view name, const char* firstAttribute, const CText& first,
              const char* secondAttribute, const CText& second, CText& out) {
  std::string tag = "<" + std::string(name);
  auto add = [&tag](const char* attribute, const CText& value) {
    if (value.IsEmpty()) return;
    tag += ' ';
    if (attribute != nullptr) {
      tag += attribute;
      tag += '=';
    }
    // A copy is escaped, so the caller's value stays as it was. An unquoted value goes into the
    // tag unchanged.
    CText written(value);
    if (written.IsQuoted()) EscapeQuotes(written);
    tag += View(written);
  };
  add(firstAttribute, first);
  add(secondAttribute, second);
  tag += '>';
  Assign(out, tag);
}

bool RenameVariableKeys(CText& text) {
  CText before(text);
  for (const KeyRename& rename : kKeyRenames) text.ReplaceAll(rename.from, rename.to, false);
  return !(text == before);
}

bool MoveWildcardIntoQuotes(CText& text) {
  std::string_view value = View(text);
  for (const char* wildcard : {"\"*", "'*"}) {
    size_t at = value.find(wildcard);
    // The pair has to end the text and have something before it. In 'abc'* it is found at 4, and 4
    // + 2 is the length 6, so the result is 'abc*'.
    if (at == std::string_view::npos || at == 0 || at + 2 != value.size()) continue;
    std::string moved(value.substr(0, at));
    moved += '*';
    moved += wildcard[0];
    Assign(text, moved);
    return true;
  }
  return false;
}

}  // namespace velmo
