#pragma once

#include <string_view>

#include "core/text.h"

namespace velmo {

// Helpers that make values safe as arguments of current meta tags, shared by the converters of
// older documents.

// Writes the quotes of a value as tags: every ' becomes "<@SQ>" and every " becomes "<@DQ>"; of a
// quoted text only the characters between its quotes. A text that holds any meta tag is left as
// it is, since its quotes may belong to the tags. Answers whether the text changed.
bool EscapeQuotes(CText& text);

// Makes a value one single-quoted tag argument: an empty value becomes ''; otherwise the value
// loses its surrounding quotes, has its quotes escaped unless it holds "<@", and is put between
// single quotes.
void QuoteTagValue(CText& text);

// "<" + name, then each non-empty value after a blank, as attribute=value when it has an
// attribute name (null: the value stands alone), then ">". A quoted value has its inner quotes
// escaped first.
void BuildTag(std::string_view name, const char* firstAttribute, const CText& first,
              const char* secondAttribute, const CText& second, CText& out);

// Renames the variable keys of the previous version (doc$globalKey and the like) to the current
// ones, ignoring case. Answers whether the text changed other than in letter case.
bool RenameVariableKeys(CText& text);

// A value written as a quoted text followed by an asterisk gets the asterisk inside its quotes:
// 'abc'* becomes 'abc*'. Answers whether the text changed.
bool MoveWildcardIntoQuotes(CText& text);

}  // namespace velmo
