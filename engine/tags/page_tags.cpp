/*
 * Builds the replacement text of tags about the request, the response and the server. A handler
 * writes into out, and its return value says whether it handled the tag; false declines it, as
 * some do in a loop's pre-pass. Request data comes from the TRequestContext and server data from
 * its server, which may be null and is tested before use. Handlers whose text can itself hold tags
 * run SubstituteMetaTags on it before returning. Both cookie handlers pass values through
 * EncodeCookieValue, so that a value cannot end its own header line.
 */
#include "engine/tags/page_tags.h"

#include <memory>
#include <string>

#include "core/engine_log.h"
#include "core/text_fixed.h"
#include "data/variables/scalar.h"
#include "data/variables/variable.h"
#include "data/variables/variable_store.h"
#include "engine/docs/query_docs.h"
#include "engine/request/request_context.h"
#include "engine/tags/tag_support.h"
#include "model/query_specification.h"

namespace velmo {
namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// The Set-Cookie line of one cookie variable; false for a cookie that would forge header lines.
bool AppendCookieHeader(const Variable& cookie, std::string& out) {
  // The checks come before the first append, so a refused cookie leaves out exactly as it was. The
  // cast also gives null when the variable carries attributes of another kind.
  const Scalar* scalar = cookie.AsScalar();
  const auto* attributes = dynamic_cast<const CookieVariableAttributes*>(cookie.GetAttributes());
  if (scalar == nullptr || attributes == nullptr) return false;
  // The name goes through a buffer of 255 bytes, as it always has.
  const std::string_view name = std::string_view(cookie.GetName()).substr(0, 254);
  // These four go into the header unencoded, so a line break in one of them refuses the whole
  // cookie. The value needs no such check, because EncodeCookieValue escapes CR and LF.
  if (HasLineBreak(name) || HasLineBreak(attributes->GetPath()) ||
      HasLineBreak(attributes->GetExpires()) || HasLineBreak(attributes->GetDomain())) {
    return false;
  }
  out += "Set-cookie: ";
  out += name;
  out += '=';
  // A scalar without data still gets its line, with nothing after the equals sign: "Set-cookie:
  // a=; path=/;".
  if (scalar->GetData() != nullptr) {
    out += EncodeCookieValue(
        std::string_view(scalar->GetData(), static_cast<size_t>(scalar->GetLength())));
  }
  out += ';';
  out += " path=";
  out += attributes->GetPath().empty() ? "/" : attributes->GetPath();
  out += ';';
  if (!attributes->GetExpires().empty()) out += " expires=" + attributes->GetExpires() + ";";
  if (!attributes->GetDomain().empty()) out += " domain=" + attributes->GetDomain() + ";";
  // This is the one attribute written without a closing semicolon, so it has to stay last.
  if (attributes->GetSecure() != 0) out += " secure";
  out += "\r\n";
  return true;
}

}  // namespace

// Escaping '%' as well keeps the encoding reversible: "50%;" becomes "50%25%3B", and a literal
// "%3B" in the value cannot be mistaken for an escaped semicolon. Bytes from 0x80 up pass
// unchanged.
std::string EncodeCookieValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    // Where char is signed, bytes from 0x80 up would be negative: they would pass the test for
    // control bytes and index kHex below its start.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == ';' || c == '%') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Loads the file into out and then evaluates the tags inside it, unless LITERAL is "true". Both
// encoding flags are cleared at the end on every path past the pre-pass test, so the included text
// is not encoded as a whole.
bool HandleInclude(bool prePass, CText& out, CTagIterator& tag, bool* htmlEncode, int*,
                   bool* sqlEncode, TRequestContext* ctx) {
  if (prePass) return false;
  CText file;
  (void)ReadTagAttribute(ctx, tag, AttributeId::File, 1, file, false);
  if (!file.IsEmpty()) {
    // IncludeFile works on this copy, while file keeps the name for the messages below.
    CText path(file);
    Status status = ctx->IncludeFile(path, out);
    // A missing file does not count as an error of the request: the tag yields nothing, the log
    // gets a warning if logging is on, and the page goes on. Other failures are reported below.
    if (status == Status::NotFound) {
      out.Empty();
      if (ctx->GetLogLevel() > 0) {
        ctx->LogMessage(MakeText("[Warning] Missing include file: " + std::string(TextView(file))));
      }
      status = Status::Ok;
    }
    if (status != Status::Ok) {
      CText detail;
      detail.AssignBytes(tag.TagName().GetString(), tag.TagName().GetCharCount());
      detail += " ";
      detail.Append(file);
      // Tag name and file name together are cut to 254 bytes for the error report.
      detail.Mid(0, 254);
      ctx->ReportError(status, detail);
    } else {
      CText literal;
      (void)ReadTagAttribute(ctx, tag, AttributeId::Literal, 0, literal, false);
      if (!(literal == "true")) {
        // The caller's encoding flags are passed on to the nested tags here, which is why they are
        // cleared only afterwards.
        ctx->SubstituteMetaTags(out, -1, false, *htmlEncode, 0, *sqlEncode);
      }
    }
  }
  *htmlEncode = false;
  *sqlEncode = false;
  return true;
}

bool HandleResults(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  out = ctx->ResultsText();
  return true;
}

// ResultsText() gives access to the request's own text, so a <@RESULTS> evaluated after this one
// finds it empty.
bool HandlePurgeResults(bool, CText&, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->ResultsText().Empty();
  return true;
}

bool HandleAppFile(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->GetAppFile(out);
  return true;
}

bool HandleAppFilePath(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->GetAppFilePath(out);
  return true;
}

bool HandleAppFileName(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->GetAppFile(out);
  CText path;
  ctx->GetAppFilePath(path);
  // Removes the first occurrence of the directory: if the file is "/a/b.txt" and the path "/a/",
  // "b.txt" remains. An empty path leaves the file as it is.
  if (!path.IsEmpty()) out.ReplaceNth(path, CText(), 1, true);
  return true;
}

bool HandleCurrentAction(bool, CText& out, CTagIterator&, bool*, int*, bool*,
                         TRequestContext* ctx) {
  TQuerySpecification* action = ctx->GetCurrentAction();
  // Outside an action the tag is declined instead of yielding an empty name.
  if (action == nullptr) return false;
  action->GetName(out);
  return true;
}

bool HandleCgi(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->GetCGIURL(out);
  return true;
}

bool HandleCgiName(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->GetCGIName(out);
  return true;
}

bool HandleCgiPath(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  ctx->GetCGIPath(out);
  return true;
}

bool HandleUserReference(bool, CText& out, CTagIterator&, bool*, int*, bool*,
                         TRequestContext* ctx) {
  out = ctx->GetUserReference();
  return true;
}

bool HandleUserReferenceArgument(bool, CText& out, CTagIterator&, bool*, int*, bool*,
                                 TRequestContext* ctx) {
  out = TagName(TagId::WordUserReference);
  out += "=";
  out.Append(ctx->GetUserReference());
  return true;
}

bool HandleUserReferenceCookie(bool prePass, CText& out, CTagIterator&, bool*, int*, bool*,
                               TRequestContext* ctx) {
  if (!ctx->GetUserReferenceCookieFlag()) return true;
  // The table's line, CR LF included. The reference is a cookie value here: it goes in encoded,
  // so that it cannot end the line, and as data, so that none of it runs as a tag.
  const std::string_view line = TextView(ConfigVariableName(ConfigVariableId::DefaultHttpHeader));
  constexpr std::string_view kReference = "<@USERREFERENCE>";
  const size_t at = line.find(kReference);
  // Without the marker, at is npos, so head takes the whole line and tail must be empty; an offset
  // computed from npos would be meaningless.
  CText head = MakeText(line.substr(0, at));
  CText tail = MakeText(at == line.npos ? std::string_view() : line.substr(at + kReference.size()));
  ctx->SubstituteMetaTags(head, -1, prePass, false, 0, false);
  ctx->SubstituteMetaTags(tail, -1, prePass, false, 0, false);
  out = head;
  if (at != line.npos) out += MakeText(EncodeCookieValue(TextView(ctx->GetUserReference())));
  out += tail;
  return true;
}

// Looks up an empty name in the cookie scope just to reach that scope's store, then goes through
// its variables by index, from 1. Without a server or a store the tag yields nothing.
bool HandleSetCookies(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  TQueryServer* server = ctx->GetServer();
  if (server == nullptr) return true;
  CText name;
  CText scope("cookie");
  VariableStore* store = nullptr;
  std::unique_ptr<Variable> none;
  if (server->FindVariable(ctx, name, scope, &none, &store) != Status::Ok || store == nullptr) {
    return true;
  }
  int32_t count = 0;
  {
    // The lock is taken for the count and again for each lookup, not for the whole walk. An index
    // that no longer resolves by then is skipped.
    TWin32MutexLock lock(&store->GetMutex());
    count = store->CountScopeVariables(scope.GetString());
  }
  std::string headers;
  for (int32_t i = 1; i <= count; ++i) {
    std::unique_ptr<Variable> cookie;
    {
      TWin32MutexLock lock(&store->GetMutex());
      if (!store->FindVariable(i, scope.GetString(), &cookie)) continue;
    }
    // Only cookies changed after the request's stamp are sent: with a stamp of 5, a cookie at 5 is
    // skipped and one at 6 gets a header.
    if (cookie == nullptr ||
        cookie->GetChangeStamp() <= static_cast<int32_t>(ctx->GetCookieStamp())) {
      continue;
    }
    (void)AppendCookieHeader(*cookie, headers);
  }
  out = MakeText(headers);
  return true;
}

// PART is read as written, without substitution. Without it, out is left alone and the tag still
// counts as handled.
bool HandleError(bool, CText& out, CTagIterator& tag, bool*, int*, bool*, TRequestContext* ctx) {
  CText part;
  (void)tag.GetAttribute(AttributeName(AttributeId::Part), 1, part);
  if (!part.IsEmpty()) ctx->GetErrorPart(part, out);
  return true;
}

bool HandleErrors(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext*) {
  out = "@ERRORS: currently handled elsewhere.";
  return true;
}

bool HandleHtml(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext*) {
  out = "@HTML: status unknown.";
  return true;
}

bool HandleVersion(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  if (TQueryServer* server = ctx->GetServer()) server->GetVersion(out);
  return true;
}

bool HandlePlatform(bool, CText& out, CTagIterator&, bool*, int*, bool*, TRequestContext* ctx) {
  if (TQueryServer* server = ctx->GetServer()) server->GetPlatform(out);
  return true;
}

bool HandleDebug(bool prePass, CText& out, CTagIterator& tag, bool* htmlEncode, int*,
                 bool* sqlEncode, TRequestContext* ctx) {
  // The body may hold a row's tags, which a pre-pass output would keep as data.
  if (prePass) return false;
  CText body;
  if (!tag.GetTagBody(body)) return false;
  // When neither condition holds, the body is dropped unevaluated, so its tags have no effects
  // either.
  if (ctx->IsLogToResults() || ctx->IsDebugMode()) {
    out = std::move(body);
    ctx->SubstituteMetaTags(out, -1, false, *htmlEncode, 1, *sqlEncode);
  }
  *htmlEncode = false;
  return true;
}

bool HandleDumpDebug(bool prePass, CText&, CTagIterator& tag, bool*, int*, bool*,
                     TRequestContext* ctx) {
  if (prePass) return false;
  CText value;
  CText level;
  (void)ReadTagAttribute(ctx, tag, AttributeId::Value, 1, value, false);
  (void)ReadTagAttribute(ctx, tag, AttributeId::Level, 0, level, false);
  if (level.IsEmpty()) level = "Info";
  if (value.IsEmpty()) value = "(empty)";
  // Level and value are passed as arguments, never as the format, so a percent sign in page text
  // is logged as it stands.
  LogLine("USER", "User %s Message: %s", level.GetString(), value.GetString());
  return true;
}

// The body is fetched and discarded without substitution, so tags inside a comment never run. A
// tag without a body is declined.
bool HandleComment(bool, CText&, CTagIterator& tag, bool*, int*, bool*, TRequestContext*) {
  CText body;
  return tag.GetTagBody(body);
}

bool HandleDocs(bool prePass, CText& out, CTagIterator& tag, bool*, int*, bool*,
                TRequestContext* ctx) {
  TQueryServer* server = ctx->GetServer();
  if (server == nullptr) return true;
  CText docsSwitch;
  CText system("system");
  (void)server->GetVariableText(ctx, ConfigVariableName(ConfigVariableId::DocsSwitch), system,
                                docsSwitch);
  // The switch is read from the system scope, and before FILE, so a disabled tag evaluates nothing
  // of its attribute.
  if (TextView(docsSwitch) == "off" || TextView(docsSwitch) == "OFF") {
    ctx->ReportError(Status::FeatureDisabled, "<@DOCS> is not available");
    return true;
  }
  CText file;
  (void)tag.GetAttribute(AttributeName(AttributeId::File), 1, file);
  ctx->SubstituteMetaTags(file, -1, prePass, false, 0, false);
  TQueryDocs docs;
  // Text is generated only from a file that loaded; otherwise out stays as it was.
  if (docs.Load(file, ctx) == Status::Ok) docs.Generate(out);
  return true;
}

}  // namespace velmo
