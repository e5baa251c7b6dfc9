#include "engine/tags/text_tags.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/encode_decode.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"
#include "metatags/calculator.h"

namespace velmo {
namespace {

// An attribute prepared the usual way (tag_support.h); empty when the tag lacks it.
CText Prepared(TRequestContext* ctx, const CTagIterator& tag, AttributeId name, int position) {
  CText value;
  (void)ReadTagAttribute(ctx, tag, name, position, value);
  return value;
}

int32_t PreparedNumber(TRequestContext* ctx, const CTagIterator& tag, AttributeId name,
                       int position) {
  return ReadLeadingInt32(TextView(Prepared(ctx, tag, name, position)));
}

// The tags whose output is their STR, edited.
template <typename Edit>
bool EditStr(bool prePass, CText& out, const CTagIterator& tag, TRequestContext* ctx, Edit edit) {
  if (prePass) return false;
  out = Prepared(ctx, tag, AttributeId::Str, 1);
  edit(out);
  return true;
}

// OMIT and KEEP. An empty CHARS leaves STR as it is for both.
bool FilterStr(bool prePass, CText& out, const CTagIterator& tag, TRequestContext* ctx,
               bool removeListed) {
  if (prePass) return false;
  out = Prepared(ctx, tag, AttributeId::Str, 1);
  const CText chars = Prepared(ctx, tag, AttributeId::Chars, 2);
  if (!chars.IsEmpty()) out.FilterChars(chars, removeListed);
  return true;
}

// --- RANDOM --------------------------------------------------------------------------------------

struct Bound {
  int32_t value;
  bool given;  // the attribute was not empty
};

// A bound as "%d" reads it, except that a minus sign at the start, or straight after the digits
// that start the text, reads as 0. A text that starts with no number keeps the default.
Bound ReadBound(TRequestContext* ctx, const CTagIterator& tag, AttributeId name, int position,
                int32_t fallback) {
  const CText text = Prepared(ctx, tag, name, position);
  const std::string_view s = TextView(text);
  if (s.empty()) return {fallback, false};
  auto isDigit = [&s](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  if (!isDigit(i)) return {fallback, true};
  size_t digits = 0;
  while (isDigit(digits)) ++digits;
  if (s[0] == '-' || (digits > 0 && digits < s.size() && s[digits] == '-')) return {0, true};
  return {ReadLeadingInt32(s), true};
}

// The next draw of the server's generator, 0 to 32767. Requests share the seed; each draw advances
// it exactly once, however many requests draw at the same time.
uint32_t NextRandom(TRequestContext* ctx) {
  static uint32_t s_fallbackSeed = 0;
  TQueryServer* server = ctx->GetServer();
  std::atomic_ref<uint32_t> seed(server != nullptr ? server->RandomSeed() : s_fallbackSeed);
  uint32_t current = seed.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    next = current * 214013U + 2531011U;
  } while (!seed.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return static_cast<uint32_t>(static_cast<int32_t>(next) >> 16) & 32767U;
}

}  // namespace

bool HandleLength(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  out.AssignULong(Prepared(ctx, tag, AttributeId::Str, 1).GetCharCount());
  return true;
}

bool HandleUpper(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  return EditStr(prePass, out, tag, ctx, [](CText& s) { s.MakeUpper(); });
}

bool HandleLower(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  return EditStr(prePass, out, tag, ctx, [](CText& s) { s.MakeLower(); });
}

// LEFT and RIGHT keep the whole text when NUMCHARS is above its length or negative.
bool HandleLeft(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  if (prePass) return false;
  out = Prepared(ctx, tag, AttributeId::Str, 1);
  const int32_t n = PreparedNumber(ctx, tag, AttributeId::NumChars, 2);
  if (n == 0) {
    out.Empty();
  } else {
    out.Mid(0, static_cast<uint32_t>(n));
  }
  return true;
}

bool HandleRight(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  if (prePass) return false;
  out = Prepared(ctx, tag, AttributeId::Str, 1);
  const int32_t n = PreparedNumber(ctx, tag, AttributeId::NumChars, 2);
  if (n == 0) {
    out.Empty();
  } else {
    out.Mid(out.GetCharCount() - static_cast<uint32_t>(n), static_cast<uint32_t>(n));
  }
  return true;
}

// A START past the end gives nothing, a NUMCHARS past the end the rest; so do negative values,
// read as unsigned.
bool HandleSubstring(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                     TRequestContext* ctx) {
  if (prePass) return false;
  out = Prepared(ctx, tag, AttributeId::Str, 1);
  const int32_t start = PreparedNumber(ctx, tag, AttributeId::Start, 2);
  const int32_t count = PreparedNumber(ctx, tag, AttributeId::NumChars, 3);
  const uint32_t from = static_cast<uint32_t>(start) - 1;
  if (start == 0 || count == 0 || from >= out.GetCharCount()) {
    out.Empty();
    return true;
  }
  out.Mid(from, std::min(static_cast<uint32_t>(count), out.GetCharCount() - from));
  return true;
}

// Occurrences of FINDSTR are found without regard to case; POSITION n replaces only the n-th,
// 0 every one.
bool HandleReplace(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                   TRequestContext* ctx) {
  if (prePass) return false;
  if (!tag.GetAttribute(AttributeName(AttributeId::Str), 1, out) || out.IsEmpty()) {
    out.Empty();
    return true;
  }
  ctx->SubstituteMetaTags(out, -1, false, false, 0, false);
  const CText find = Prepared(ctx, tag, AttributeId::FindStr, 2);
  const CText with = Prepared(ctx, tag, AttributeId::ReplaceStr, 3);
  const int32_t n = PreparedNumber(ctx, tag, AttributeId::Position, 4);
  if (n == 0) {
    out.ReplaceAll(find, with, false);
  } else {
    out.ReplaceNth(find, with, static_cast<uint32_t>(n), false);
  }
  return true;
}

bool HandleLocate(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  const CText str = Prepared(ctx, tag, AttributeId::Str, 1);
  const CText find = Prepared(ctx, tag, AttributeId::FindStr, 2);
  const std::string_view text = TextView(str);
  const size_t at = find.IsEmpty() ? std::string_view::npos : text.find(TextView(find));
  out.AssignULong(at == std::string_view::npos ? 0 : static_cast<uint32_t>(at) + 1);
  return true;
}

bool HandleTrim(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  return EditStr(prePass, out, tag, ctx, [](CText& s) {
    s.TrimSpaces(true);
    s.TrimSpaces(false);
  });
}

bool HandleLTrim(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  return EditStr(prePass, out, tag, ctx, [](CText& s) { s.TrimSpaces(false); });
}

bool HandleRTrim(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  return EditStr(prePass, out, tag, ctx, [](CText& s) { s.TrimSpaces(true); });
}

bool HandleOmit(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  return FilterStr(prePass, out, tag, ctx, true);
}

bool HandleKeep(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  return FilterStr(prePass, out, tag, ctx, false);
}

bool HandleUrlEncode(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                     TRequestContext* ctx) {
  return EditStr(prePass, out, tag, ctx, [](CText& s) { TEncodeDecode(&s).UrlEncode(); });
}

// The byte is the output as it stands: not HTML-encoded.
bool HandleChar(bool prePass, CText& out, CTagIterator& tag, bool* htmlEncode, int*, bool*,
                TRequestContext* ctx) {
  if (prePass) return false;
  const uint32_t code = Prepared(ctx, tag, AttributeId::Code, 1).ToUnsigned();
  if (code <= 255) out.AssignChar(static_cast<char>(code));
  *htmlEncode = false;
  return true;
}

bool HandleAscii(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  if (prePass) return false;
  const CText value = Prepared(ctx, tag, AttributeId::Char, 1);
  out.AssignULong(value.IsEmpty() ? 0 : static_cast<unsigned char>(value.GetString()[0]));
  return true;
}

bool HandleRandom(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                  TRequestContext* ctx) {
  if (prePass) return false;
  Bound low = ReadBound(ctx, tag, AttributeId::Low, 0, 0);
  Bound high = ReadBound(ctx, tag, AttributeId::High, 1, 32767);
  for (Bound* bound : {&low, &high}) {
    if (bound->value < 0) bound->value = 2147483647;
  }
  const uint32_t r = NextRandom(ctx);
  if (low.value == high.value && (low.given || high.given)) {
    out.AssignULong(static_cast<uint32_t>(low.value));
    return true;
  }
  const int64_t min = std::min(low.value, high.value);
  const int64_t range = std::max(low.value, high.value) - min;
  const double draw = static_cast<double>(min) + static_cast<double>(range) * r / 32767.0 + 0.5;
  out.AssignULong(static_cast<uint32_t>(draw));
  return true;
}

// One number as the expressions read it, with the request's decimal, currency and thousands
// characters. Pages guard SQL values with it, so the function forms of the expressions
// ("len(...)", "num(...)"), whose brackets may hold any text, are no numbers here.
bool HandleIsNum(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  if (prePass) return false;
  const CText value = Prepared(ctx, tag, AttributeId::Value, 1);
  bool number = false;
  if (!value.IsEmpty() && TextView(value).find('(') == std::string_view::npos) {
    CText decimal, currency, thousands;
    ctx->GetNumberCharacters(decimal, currency, thousands);
    CCalculator calculator(nullptr, decimal, currency, thousands);
    number = calculator.IsNumber(value);
  }
  out = number ? "1" : "0";
  return true;
}

// Enciphers nothing: the output is the first value. Evaluated in a loop's pre-pass too, except
// while its values hold tags, which wait for the passes so that the tags that depend on the row
// are evaluated in each of them.
bool HandleCrypt(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                 TRequestContext* ctx) {
  const std::string_view none = TextView(AttributeName(AttributeId::None));
  CText second;
  (void)tag.GetAttribute(none, 1, out);
  (void)tag.GetAttribute(none, 2, second);
  auto holdsTags = [](const CText& text) {
    const std::string_view view = TextView(text);
    return view.find("<@") != std::string_view::npos || view.find("@@") != std::string_view::npos;
  };
  if (prePass && (holdsTags(out) || holdsTags(second))) {
    out.Empty();
    return false;
  }
  ctx->SubstituteMetaTags(out, -1, prePass, false, 0, false);
  second.Unquote();
  ctx->SubstituteMetaTags(second, -1, prePass, false, 0, false);
  return true;
}

}  // namespace velmo
