/*
 * Answers tags with the request's arguments, by value or by name, and builds the next and previous
 * navigation forms. Lists go out through a TTagArray of one column: it is sized first, checked
 * with Ok, filled row by row and written by Finish, and a failure before that makes the handler
 * return false. The two name tags differ only in the list they pass to ArgumentNames, the two
 * navigation tags only in their default format.
 */
#include "engine/tags/navigation_tags.h"

#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"

namespace velmo {
namespace {

// One row a name, in the list's order.
bool ArgumentNames(CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
                   TRequestContext* ctx, const ArgumentList& list) {
  TTagArray array(*ctx, list.GetCount(), 1);
  if (!array.Ok()) return false;
  uint32_t row = 0;
  for (const RequestArgument& argument : list) {
    // Rows count from 1, hence the increment before use.
    if (!array.SetCell(++row, 1, argument.name)) return false;
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

bool NavigationForm(CText& out, const CTagIterator& tag, TRequestContext* ctx,
                    const char* defaultFormat) {
  CText format;
  CText name;
  CText search;
  CText post;
  CText image;
  // Values come straight from the tag, not through ReadTagAttribute. The result is dropped because
  // an absent attribute and an empty one are treated alike by the defaults below.
  auto read = [&tag](AttributeId id, int position, CText& value) {
    (void)tag.GetAttribute(TextView(AttributeName(id)), position, value);
  };
  read(AttributeId::Format, 0, format);
  read(AttributeId::Name, 1, name);
  read(AttributeId::Search, 2, search);
  read(AttributeId::Post, 3, post);
  read(AttributeId::Image, 4, image);
  if (format.IsEmpty()) format = defaultFormat;
  if (name.IsEmpty()) name = "start";
  ctx->BuildNavigationForm(out, false, format, name, search, post, image);
  return true;
}

}  // namespace

// The flag is the parameter that the date and loop handlers call prePass. Without TYPE=ARRAY the
// answer is text, formatted if FORMAT is present; with it, an array of the argument's values.
bool ArgTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
            bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  // The view in name may point into this buffer, so it must live as long as name and cannot share
  // scratch.
  CText substitutedName;
  const std::string_view name =
      ReadTagAttributeView(ctx, tag, AttributeId::Name, 1, substitutedName).value_or("");
  if (name.empty()) return true;
  // TYPE's text, then FORMAT's.
  CText scratch;
  const std::string_view type =
      ReadTagAttributeView(ctx, tag, AttributeId::Type, 0, scratch).value_or("");
  if (!EqualsAsciiNoCase(type, "ARRAY")) {
    ctx->GetArgument(name, out);
    // Reusing the buffer overwrites what type may point to, so type must not be read from here on.
    CText& format = scratch;
    if (ReadTagAttribute(ctx, tag, AttributeId::Format, 0, format, false)) {
      (void)FormatTagValue(ctx, out, format.GetString(), nullptr, "ARG");
    }
    return true;
  }

  // Stays null when no argument has the name, which gives an array of no rows. The first match
  // wins; later arguments of the same name are not looked at.
  const Lists<CText>* values = nullptr;
  for (const RequestArgument& argument : ctx->Arguments()) {
    if (argument.name.EqualsBytes(name.data(), static_cast<uint32_t>(name.size()))) {
      values = &argument.values;
      break;
    }
  }
  TTagArray array(*ctx, values != nullptr ? values->GetCount() : 0, 1);
  if (!array.Ok()) return false;
  if (values != nullptr) {
    uint32_t row = 0;
    for (const CText& value : *values) {
      if (!array.SetCell(++row, 1, value)) return false;
    }
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

bool PostArgNamesTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                     int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  return ArgumentNames(out, tag, htmlEncode, arrayAsText, ctx, ctx->PostArguments());
}

bool SearchArgNamesTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode,
                       int* arrayAsText, bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  return ArgumentNames(out, tag, htmlEncode, arrayAsText, ctx, ctx->SearchArguments());
}

bool NextTag(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
             TRequestContext* ctx) {
  if (handlerFlag) return false;
  // Handed on with its %d unfilled; a non-empty FORMAT takes its place.
  return NavigationForm(out, tag, ctx, "Next %d Matches");
}

bool PrevTag(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
             TRequestContext* ctx) {
  if (handlerFlag) return false;
  return NavigationForm(out, tag, ctx, "Previous %d Matches");
}

}  // namespace velmo
