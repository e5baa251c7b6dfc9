/*
 * Hands work from a page to the HTTP client, the script engine, the regular expressions and the
 * ciphers, and turns the outcome into the tag's text. Each handler declines in the pre-pass before
 * it reads an attribute, so a request, script or cipher runs only when the tag is really
 * evaluated. After that the pattern is the same: read the attributes, check them, make the call,
 * convert the result. Many failures still count as handled and show up as text or as a logged
 * warning; false is kept for cases such as a missing script or an array that cannot be built.
 */
#include "engine/tags/service_tags.h"

#include <string>
#include <vector>

#include "core/cipher_text.h"
#include "core/ciphers.h"
#include "core/regex.h"
#include "engine/http/http_client.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"

namespace velmo {
namespace {

// Silent at log level 0, where the page gets no sign of the problem beyond an empty result.
void Warn(TRequestContext* ctx, const char* text) {
  if (ctx->GetLogLevel() >= 1) ctx->LogMessage(CText(text));
}

bool IsWord(const CText& text, const char* word) { return text == word; }

}  // namespace

// Replaces the tag with what FetchURL returns. HTML encoding is switched off first, so fetched
// markup enters the page as markup.
bool UrlTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int*, bool*,
            TRequestContext* ctx) {
  if (handlerFlag) return false;
  *htmlEncode = false;
  CText base;
  CText userAgent;
  CText from;
  CText location;
  (void)ReadTagAttribute(ctx, tag, AttributeId::Base, 0, base, true);
  (void)ReadTagAttribute(ctx, tag, AttributeId::UserAgent, 0, userAgent, true);
  (void)ReadTagAttribute(ctx, tag, AttributeId::From, 0, from, true);
  // Without an address no request is made, and the tag yields nothing.
  if (!ReadTagAttribute(ctx, tag, AttributeId::Location, 1, location, true) || location.IsEmpty()) {
    return true;
  }
  // The client refuses line breaks in the address and in the header values, which would add
  // request lines of their own; the refusal comes back as the page's text.
  out = FetchURL(*ctx, location, base, userAgent, from);
  return true;
}

bool ScriptTag(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
               TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText script;
  (void)tag.GetAttribute(TextView(AttributeName(AttributeId::Expr)), 0, script);
  // EXPR takes precedence, and the body is read only when EXPR is missing or empty. With neither,
  // the tag is declined.
  if (script.IsEmpty() && !tag.GetTagBody(script)) {
    out.Empty();
    return false;
  }
  CText scope;
  CText block;
  (void)tag.GetAttribute(TextView(AttributeName(AttributeId::Scope)), 0, scope);
  (void)tag.GetAttribute(TextView(AttributeName(AttributeId::Block)), 0, block);
  // Values of the request go into the source: writing the script is the page's job.
  ctx->SubstituteMetaTags(script, -1, false, false, 0, false);
  ctx->SubstituteMetaTags(scope, -1, false, false, 0, false);

  // The administrator's switch lives in the system scope alone, so that no variable of the
  // request's own scopes can turn it back on.
  CText scriptSwitch;
  CText system("system");
  if (TQueryServer* server = ctx->GetServer(); server != nullptr) {
    (void)server->GetVariableText(ctx, ConfigVariableName(ConfigVariableId::JavaScriptSwitch),
                                  system, scriptSwitch);
  }
  // The switch is tested before RunScript, so a disabled engine is never entered, and the error is
  // reported on the request.
  if (scriptSwitch.EqualsEx(CText("off"), true) || scriptSwitch.EqualsEx(CText("OFF"), true)) {
    ctx->ReportError(Status::FeatureDisabled, "JavaScript is not available");
    return false;
  }
  // The variable script serves as both input and output: what it holds after the run becomes the
  // tag's text.
  ctx->RunScript(script, scope, IsWord(block, "true"));
  out = script;
  return true;
}

bool RegexTag(bool handlerFlag, CText& out, CTagIterator& tag, bool* htmlEncode, int* arrayAsText,
              bool*, TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText expression;
  CText subject;
  CText type;
  const bool hasExpression = ReadTagAttribute(ctx, tag, AttributeId::Expr, 2, expression, false);
  const bool hasSubject = ReadTagAttribute(ctx, tag, AttributeId::Str, 1, subject, false);
  const bool hasType = ReadTagAttribute(ctx, tag, AttributeId::Type, 0, type, false);
  // All three attributes are required, TYPE included. The text names each missing one: without
  // EXPR and TYPE it reads "REGEX: no expression, type."
  if (!hasExpression || !hasSubject || !hasType) {
    std::string missing;
    auto add = [&missing](bool present, const char* what) {
      if (present) return;
      if (!missing.empty()) missing += ", ";
      missing += what;
    };
    add(hasExpression, "expression");
    add(hasSubject, "string");
    add(hasType, "type");
    out = MakeText("REGEX: no " + missing + ".");
    return true;
  }

  CRegex regex;
  // TYPE "B" compiles without the extended flag, and other values compile with it. A pattern that
  // does not compile yields "C", and one that finds no match yields "M", so a page can tell these
  // apart from an array.
  if (!regex.Compile(TextView(expression), IsWord(type, "B") ? 0 : CRegex::kExtended)) {
    out = "C";
    return true;
  }
  std::vector<RegexSpan> groups;
  const std::string_view text = TextView(subject);
  if (!regex.Search(text, &groups)) {
    out = "M";
    return true;
  }

  // Rows 1 to n hold groups 1 to n, the last row the whole match: text, position from 1, length.
  const auto rows = static_cast<uint32_t>(groups.size());
  TTagArray array(*ctx, rows, 3);
  if (!array.Ok()) return false;
  for (uint32_t row = 1; row <= rows; ++row) {
    // Span 0 is the whole match and is moved to the last row. For "([a-z]+)([0-9]+)" on "ab12" the
    // rows are "ab", 1, 2, then "12", 3, 2, then "ab12", 1, 4.
    const RegexSpan& span = groups[row == rows ? 0 : row];
    // A group that took no part in the match gives empty text, position 0 and length 0. A group
    // that matched an empty string also has length 0, but its position is at least 1.
    const bool took = span.start >= 0 && span.end >= span.start;
    const std::string_view match = took ? text.substr(static_cast<size_t>(span.start),
                                                      static_cast<size_t>(span.end - span.start))
                                        : std::string_view();
    const std::string position = std::to_string(took ? span.start + 1 : 0);
    const std::string length = std::to_string(match.size());
    if (!array.SetCell(row, 1, match.data(), static_cast<int32_t>(match.size())) ||
        !array.SetCell(row, 2, position.data(), static_cast<int32_t>(position.size())) ||
        !array.SetCell(row, 3, length.data(), static_cast<int32_t>(length.size()))) {
      return false;
    }
  }
  array.Finish(tag, out, htmlEncode, arrayAsText);
  return true;
}

bool CipherTag(bool handlerFlag, CText& out, CTagIterator& tag, bool*, int*, bool*,
               TRequestContext* ctx) {
  if (handlerFlag) return false;
  CText action;
  (void)ReadTagAttribute(ctx, tag, AttributeId::Action, 1, action, false);
  const bool hash = IsWord(action, "hash");
  const bool encipher = hash || IsWord(action, "encrypt") || IsWord(action, "encipher");
  const bool decipher = IsWord(action, "decrypt") || IsWord(action, "decipher");
  // For "hash" the type stays md5 and TYPE is not even read; the work then goes through Encipher
  // like an encryption.
  CText type("md5");
  if (!hash) (void)ReadTagAttribute(ctx, tag, AttributeId::Type, 2, type, false);
  CCipherText text;
  CText key;
  const bool hasText = ReadTagAttribute(ctx, tag, AttributeId::Str, 3, text, false);
  (void)ReadTagAttribute(ctx, tag, AttributeId::Key, 0, key, false);
  const int cipher = FindCipher(type.GetString());

  out.Empty();
  // From here on each problem leaves out empty and the tag handled. The action is checked before
  // the type, so a tag lacking both logs just the first warning, and a missing STR logs none.
  if (!encipher && !decipher) {
    Warn(ctx, "[Warning] CIPHER: no action specified");
    return true;
  }
  if (cipher < 0) {
    Warn(ctx, "[Warning] CIPHER: type not specified or unknown");
    return true;
  }
  if (!hasText) return true;
  // The cipher works in place on text, which is copied to out only on success, so a failed call
  // never puts its input or a partial result on the page.
  const int result =
      encipher ? text.Encipher(cipher, key.GetString()) : text.Decipher(cipher, key.GetString());
  if (result == kCipherDone) {
    out = text;
  } else if (result == kCipherKeyError) {
    Warn(ctx, "[Warning] CIPHER: specified key not valid for this cipher");
  } else {
    Warn(ctx, "[Warning] CIPHER: requested cipher type or action not possible");
  }
  return true;
}

}  // namespace velmo
