/*
 * Keeps the state of one request and the services built on it: arguments, request variables, keys,
 * variables, errors, log lines and settings. Many of its methods substitute meta tags in the texts
 * they read, so evaluating one text can lead back into this class; the user key guards itself
 * against that recursion. Variables and settings are looked up through the server, and without a
 * server the lookups end in empty text, a null handle or a failure status. Reported errors are
 * queued and, when logging is on, pass through LogMessage, which itself needs the user key and
 * several settings.
 */
#include "engine/request/request_context.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/encodings.h"
#include "core/string_table.h"
#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "data/variables/subscript.h"
#include "metatags/tag_iterator.h"
#include "model/disk_file.h"
#include "model/query_document.h"
#include "model/query_node.h"
#include "model/query_specification.h"

namespace velmo {

// Orders by ASCII letters without case and by unsigned byte value otherwise; when one text is the
// start of the other, the shorter comes first, so "ab" sorts before "ABC". "Ab" and "aB" are
// neither less than the other, which makes them one key in an ordered container.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto lower = [](char c) {
      return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]);
  }
  return a.size() < b.size();
}

TQueryDocument* TAppFileStack::GetCurrentDocument() const {
  const TAppFileFrame* frame = Current();
  return frame != nullptr ? frame->document : nullptr;
}

TQuerySpecification* TAppFileStack::GetCurrentAction() const {
  const TAppFileFrame* frame = Current();
  return frame != nullptr ? frame->action : nullptr;
}

void TAppFileStack::GetAppFile(CText& out) const {
  const TAppFileFrame* frame = Current();
  out = frame != nullptr ? frame->appFile : CText();
}

void TAppFileStack::GetAppFilePath(CText& out) const {
  const TAppFileFrame* frame = Current();
  out = frame != nullptr ? frame->appFilePath : CText();
}

// Without a current action the answer is the four letters NULL, not an empty text, so a caller
// cannot detect the case with IsEmpty.
void TAppFileStack::GetCurrentActionName(CText& out) const {
  TQuerySpecification* action = GetCurrentAction();
  if (action == nullptr) {
    out = "NULL";
    return;
  }
  action->GetName(out);
}

namespace {

// The debug HTML beyond which a server short of memory drops it.
constexpr uint32_t kDebugHtmlSoftLimit = 1024;
// The name of the tag that stands for an array; the engine writes it in this form only.
constexpr std::string_view kReferenceTag = "@__REF";
// The longest label of a navigation form.
constexpr size_t kNavigationLabelLimit = 255;

// A read-only view of an array handle for the expression evaluator.
class VariableArrayView : public TArrayView {
 public:
  // The variable must hold an array, because the other methods use array_ without testing it;
  // ResolveArrayReference checks this before it builds a view.
  explicit VariableArrayView(std::unique_ptr<Variable> variable)
      : variable_(std::move(variable)), array_(variable_->AsArray()) {}
  int32_t Rows() const override { return static_cast<int32_t>(array_->GetRows()); }
  int32_t Columns() const override { return static_cast<int32_t>(array_->GetColumns()); }
  std::string_view Cell(int32_t row, int32_t column) const override {
    // Rows and columns count from 1, so 0 and negative indexes are answered with an empty cell
    // before the array is asked. A null element gives an empty cell too.
    if (row < 1 || column < 1) return {};
    const char* data = array_->GetElementData(row, column);
    if (data == nullptr) return {};
    return {data, static_cast<size_t>(array_->GetElementLength(row, column))};
  }

 private:
  // Declared before array_ on purpose: members are initialized in declaration order, and array_ is
  // a pointer obtained from the variable that this member has just taken over. It also keeps the
  // array alive as long as the view.
  std::unique_ptr<Variable> variable_;
  const Array* array_;
};

}  // namespace

TRequestContext::TRequestContext(TQueryServer* server) : server_(server) {}

TRequestContext::~TRequestContext() {
  // The frames own the frames around them; unlink them one by one so that no depth of loops can
  // exhaust the stack.
  while (loops_) loops_ = std::move(loops_->previous);
}

// --- Arguments and request variables -------------------------------------------------------------

namespace {

// The order of text and name ignoring case, as CText::CompareNoCase orders text and a text of
// name's bytes: an empty one first, then as C strings.
int CompareNoCase(const CText& text, std::string_view name) {
  const bool textEmpty = text.IsEmpty();
  const bool nameEmpty = name.empty();
  if (textEmpty || nameEmpty) return textEmpty == nameEmpty ? 0 : (textEmpty ? -1 : 1);
  auto lower = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const char* chars = text.GetString();
  for (size_t i = 0;; ++i) {
    const unsigned char a = lower(chars[i]);
    // The view has no terminator, so positions past its end read as NUL. Comparing "ab" with "abc"
    // reaches NUL against 'c' at the third step and answers -1; equal texts meet at NUL together
    // and answer 0.
    const unsigned char b = lower(i < name.size() ? name[i] : '\0');
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

}  // namespace

// Relies on the list being sorted by CompareNoCase: names before the wanted one are skipped and
// the first name after it ends the search. Looking for b in a, c, d passes a and stops at c. An
// argument inserted out of order could therefore go unfound. When an argument has several values,
// the first is given; on a miss out is empty.
bool TRequestContext::FindArgument(ArgumentList& list, std::string_view name, CText& out) {
  out.Empty();
  for (RequestArgument& argument : list) {
    const int order = CompareNoCase(argument.name, name);
    if (order < 0) continue;
    if (order > 0) break;
    out = argument.values.First();
    return true;
  }
  return false;
}

void TRequestContext::GetSearchArgument(const CText& name, CText& out) {
  (void)FindArgument(searchArguments_, TextView(name), out);
}

void TRequestContext::GetPostArgument(const CText& name, CText& out) {
  // The log level is asked for only after a miss, which spares the common case the settings lookup
  // behind GetLogLevel.
  if (!FindArgument(postArguments_, TextView(name), out) && GetLogLevel() >= 3) {
    CText line("[Warning] Missing post argument: ");
    line += name;
    LogMessage(line);
  }
}

void TRequestContext::GetArgument(std::string_view name, CText& out) {
  if (!FindArgument(arguments_, name, out) && GetLogLevel() >= 3) {
    CText line("[Warning] Missing argument: ");
    line.AppendBytes(name.data(), static_cast<uint32_t>(name.size()));
    LogMessage(line);
  }
}

// The id indexes the array directly, with no range check, so it must be one of the enumeration's
// real values.
void TRequestContext::SetRequestVariable(RequestVariableId id, const CText& value) {
  requestVariables_[static_cast<int>(id)] = value;
}

const CText& TRequestContext::RequestVariable(RequestVariableId id) const {
  return requestVariables_[static_cast<int>(id)];
}

void TRequestContext::GetRequestVariable(const CText& name, const CText& cookieName, CText& out) {
  out.Empty();
  for (int i = 0; i < kRequestVariableNameCount; ++i) {
    const auto id = static_cast<RequestVariableId>(i);
    if (!(RequestVariableName(id) == name)) continue;
    // With a cookie name, one cookie's decoded value is given; without one, the branch is skipped
    // and the whole cookie header is the answer.
    if (id == RequestVariableId::HttpCookie && !cookieName.IsEmpty()) {
      CText cookie(cookieName);
      SubstituteMetaTags(cookie, -1, false, false, 1, false);
      cookie.Unquote();
      ExtractCookieValue(RequestVariable(id), cookie, out);
      // Decoding comes after the extraction, because a value holding an encoded semicolon (%3B)
      // would be cut short if the header were decoded first.
      out = MakeText(encoding::UrlDecode(TextView(out)));
      return;
    }
    out = RequestVariable(id);
    return;
  }
}

// Finds a cookie by exact, case-sensitive name, examining one occurrence per stretch between
// semicolons. In "ab=1; b=2" the search for b first hits the end of ab, which is no name start,
// moves past the semicolon, and then finds b with value 2. An empty header or name gives an empty
// result.
void TRequestContext::ExtractCookieValue(const CText& header, const CText& name, CText& out) {
  out.Empty();
  const std::string_view text = TextView(header);
  const std::string_view wanted = TextView(name);
  if (text.empty() || wanted.empty()) return;
  size_t search = 0;
  while (search < text.size()) {
    const size_t at = text.find(wanted, search);
    if (at == std::string_view::npos) return;
    // A name may begin where this search began (the header's start or just behind a semicolon), or
    // after a semicolon or blank. Without this test, b would match inside ab.
    const bool boundary = at == search || text[at - 1] == ';' || text[at - 1] == ' ';
    // A header that ends in the wanted name and its equals sign holds an empty value, and out is
    // already empty.
    if (boundary && at + wanted.size() + 1 == text.size() && text[at + wanted.size()] == '=') {
      return;
    }
    // The pair "name=value;" that starts at the occurrence.
    const std::string_view pair = text.substr(at);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && equals > 0) {
      const std::string_view pairName = pair.substr(0, equals);
      const size_t end = pair.find(';', equals + 1);
      // For the last cookie there is no closing semicolon; npos as the count then takes everything
      // to the end.
      const std::string_view value =
          pair.substr(equals + 1, end == std::string_view::npos ? end : end - equals - 1);
      if (boundary && pairName == wanted) {
        out = MakeText(value);
        return;
      }
    }
    const size_t semicolon = text.find(';', at);
    if (semicolon == std::string_view::npos) return;
    // Resuming behind the semicolon passes over the rest of this pair, so further occurrences
    // inside its value are not tried.
    search = semicolon + 1;
  }
}

// --- Keys and variables --------------------------------------------------------------------------

void TRequestContext::GetUserKey(CText& out) {
  // Emptiness is the mark for "not evaluated yet". A key that evaluates to empty is therefore
  // never served from here, and the templates are evaluated again at the next request for it.
  if (!cachedUserKey_.IsEmpty()) {
    out = cachedUserKey_;
    return;
  }
  out = userKeyTemplate_;
  if (evaluatingUserKey_) {
    // The template needs the key itself. Said once; the evaluation under way finishes with the
    // template as written wherever it asks for the key.
    if (!userKeyRecursionReported_) {
      // Set before the report, so that if reporting leads back here the error is not raised a
      // second time.
      userKeyRecursionReported_ = true;
      ReportError(Status::InvalidValue, "Recursively defined global key!");
    }
    return;
  }
  evaluatingUserKey_ = true;
  SubstituteMetaTags(out, -1, false, false, 1, false);
  // The alternative template counts only when the first one evaluates to nothing, for instance
  // when it names a value this request lacks.
  if (out.IsEmpty()) {
    out = altUserKeyTemplate_;
    SubstituteMetaTags(out, -1, false, false, 1, false);
  }
  cachedUserKey_ = out;
  evaluatingUserKey_ = false;
}

void TRequestContext::SetUserKeyTemplates(const CText& userKey, const CText& altUserKey) {
  userKeyTemplate_ = userKey;
  altUserKeyTemplate_ = altUserKey;
  // Dropping the cached key makes the next GetUserKey evaluate the new templates instead of
  // answering with the old key.
  cachedUserKey_.Empty();
}

std::unique_ptr<Variable> TRequestContext::GetVariable(const CText& name, const CText& scope) {
  // A reference names its variable and key by itself, so the scope argument plays no part in this
  // branch.
  if (IsVariableReference(name)) return ResolveVariableReference(name);
  if (server_ == nullptr) return nullptr;
  CText nameCopy(name);
  CText scopeCopy(scope);
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  if (server_->FindVariable(this, nameCopy, scopeCopy, &found, &store) != Status::Ok) {
    return nullptr;
  }
  // The test reads the copies that were handed to FindVariable, so it sees the name and scope as
  // the lookup left them. A configuration password is reported as hidden and looks to the caller
  // like a variable that was not found.
  if (found && TQueryServer::IsSystemScope(scopeCopy) && TQueryServer::IsConfigPassword(nameCopy)) {
    ReportError(Status::ConfigPasswordHidden, nameCopy);
    return nullptr;
  }
  return found;
}

// Writes the tag that stands for an array, with name and scope key each cut to 63 characters, and
// remembers its exact text. That record is what lets FindOwnReference tell references made by this
// request from similar text that came in as data.
void TRequestContext::MakeVariableReference(CText& out, const Variable& variable) {
  auto cut = [](const std::string& text) { return std::string_view(text).substr(0, 63); };
  std::string reference = "<@__REF name=";
  reference += cut(variable.GetName());
  reference += " userref=";
  reference += cut(variable.GetScopeKey());
  reference += '>';
  out = MakeText(reference);
  // The string is moved into the set, so out has to be built from it first.
  references_.insert(std::move(reference));
}

bool TRequestContext::FindOwnReference(const CText& text, uint32_t& offset, uint32_t& length) {
  // A plain search rules out nearly every text cheaply, before a tag iterator is set up.
  if (references_.empty() || TextView(text).find("<@__REF") == std::string_view::npos) {
    return false;
  }
  // The iterator only reads the text here.
  CTagIterator tag(const_cast<CText&>(text));
  if (!tag.FindTag(kReferenceTag)) return false;
  offset = tag.GetTagOffset();
  length = static_cast<uint32_t>(tag.TagLength());
  // Only the first reference tag in the text is considered, and it must equal a remembered one
  // byte for byte; an extra blank or other letter case makes it foreign.
  return references_.count(std::string(TextView(text).substr(offset, length))) != 0;
}

bool TRequestContext::IsVariableReference(const CText& text) {
  uint32_t offset = 0;
  uint32_t length = 0;
  return FindOwnReference(text, offset, length);
}

// Turns a reference back into a handle by reading name and key from the tag and looking them up
// directly under that key, local store first and shared store second. Null means no server, a
// reference this request did not make, or a variable that is gone.
std::unique_ptr<Variable> TRequestContext::ResolveVariableReference(const CText& reference) {
  uint32_t offset = 0;
  uint32_t length = 0;
  if (server_ == nullptr || !FindOwnReference(reference, offset, length)) return nullptr;
  // The iterator gets a text holding just the tag, so Next lands on it whatever surrounds the
  // reference.
  CText tagText = MakeText(TextView(reference).substr(offset, length));
  CTagIterator tag(tagText);
  if (!tag.Next()) return nullptr;
  CText name;
  CText key;
  (void)tag.GetAttribute(TextView(AttributeName(AttributeId::Name)), 1, name);
  (void)tag.GetAttribute(TextView(AttributeName(AttributeId::UserRef)), 2, key);
  for (VariableHeapStore* store : {&server_->LocalStore(), &server_->SharedStore()}) {
    std::unique_ptr<Variable> found;
    bool hit = false;
    {
      // The lock covers the lookup alone and is released before the other store is tried, so the
      // two store locks are never held together here.
      TWin32MutexLock lock(&store->GetMutex());
      hit = store->FindSubscripted(name.GetString(), key.GetString(), &found);
    }
    if (hit) return found;
  }
  return nullptr;
}

// Replaces the first reference tag in place by key, "$" and name: name cart under key u1 becomes
// u1$cart. The text around the tag stays, and false means there was no such tag.
bool TRequestContext::ReferenceToKeyName(CText& text) {
  CTagIterator tag(text);
  if (!tag.FindTag(kReferenceTag)) return false;
  CText name;
  CText key;
  (void)tag.GetAttribute(TextView(AttributeName(AttributeId::Name)), 1, name);
  (void)tag.GetAttribute(TextView(AttributeName(AttributeId::UserRef)), 2, key);
  CText keyName(key);
  keyName += "$";
  keyName += name;
  text.ReplaceWithText(tag.GetTagOffset(), static_cast<uint32_t>(tag.TagLength()), keyName);
  return true;
}

// Each call uses up one number, so after "__t7" comes "__t8" and names handed out by this request
// stay distinct.
void TRequestContext::NewTempName(CText& out) {
  out = "__t";
  out.AppendULong(tempNameCounter_++);
}

void TRequestContext::FormatVariableAsText(CTagIterator& tag, const CText& name, const CText& scope,
                                           CText& out) {
  struct Affix {
    AttributeId attribute;
    ConfigVariableId setting;
    CText value;
  };
  // The order is part of the code below, which picks these by index: 0 and 1 enclose the whole
  // array, 2 and 3 are passed as the row affixes, 4 and 5 as the column affixes.
  std::array<Affix, 6> affixes{{{AttributeId::APrefix, ConfigVariableId::APrefix, {}},
                                {AttributeId::ASuffix, ConfigVariableId::ASuffix, {}},
                                {AttributeId::RPrefix, ConfigVariableId::RPrefix, {}},
                                {AttributeId::RSuffix, ConfigVariableId::RSuffix, {}},
                                {AttributeId::CPrefix, ConfigVariableId::CPrefix, {}},
                                {AttributeId::CSuffix, ConfigVariableId::CSuffix, {}}}};
  for (Affix& affix : affixes) {
    // The setting is loaded first so that an attribute on the tag can take its place; whichever
    // text results then has its meta tags evaluated.
    GetConfigurationText(affix.setting, affix.value);
    (void)tag.GetAttribute(TextView(AttributeName(affix.attribute)), 0, affix.value);
    SubstituteMetaTags(affix.value, -1, false, false, 0, false);
  }
  std::unique_ptr<Variable> variable = GetVariable(name, scope);
  // A missing variable leaves out as the caller passed it.
  if (!variable) return;
  // A scalar is copied as plain bytes; the affixes apply to arrays alone.
  if (const Scalar* scalar = variable->AsScalar()) {
    out.AssignBytes(scalar->GetData(), static_cast<uint32_t>(scalar->GetLength()));
    return;
  }
  if (const Array* array = variable->AsArray()) {
    std::string text(TextView(affixes[0].value));
    text += array->FormatAsText(TextView(affixes[2].value), TextView(affixes[3].value),
                                TextView(affixes[4].value), TextView(affixes[5].value));
    text += TextView(affixes[1].value);
    out = MakeText(text);
  }
}

// An action's rows are kept as an array named "__" plus the action name under this request's local
// key. For action find and column 2, this reads row 1, column 2 of __find. No such array, no rows,
// or a column outside 1 to the column count leaves out empty.
void TRequestContext::GetActionResult(const CText& actionName, int32_t column, CText& out) {
  out.Empty();
  if (server_ == nullptr) return;
  CText name("__");
  name += actionName;
  VariableHeapStore& store = server_->LocalStore();
  std::unique_ptr<Variable> found;
  {
    TWin32MutexLock lock(&store.GetMutex());
    if (!store.FindSubscripted(name.GetString(), localKey_.GetString(), &found)) return;
  }
  const Array* array = found ? found->AsArray() : nullptr;
  if (array == nullptr || column < 1 || static_cast<uint32_t>(column) > array->GetColumns() ||
      array->GetRows() < 1) {
    return;
  }
  out.AssignBytes(array->GetElementData(1, column),
                  static_cast<uint32_t>(array->GetElementLength(1, column)));
}

// --- Errors --------------------------------------------------------------------------------------

void TRequestContext::AddError(const TErrorRecord& record) {
  // The caches are flushed before the record is stored and a log line is built, since both of
  // those need memory themselves.
  if (record.number == ErrorNumber(Status::NoMemory) && server_ != nullptr) {
    server_->FlushDocumentCache(this);
    server_->FlushIncludeCache(this);
  }
  // The record is kept whatever the log level; only the log line below depends on it.
  errors_.push_back(record);
  if (GetLogLevel() <= 0) return;
  // The line holds at most 254 characters; a part that would not fit is left out whole.
  std::string line = "[Error] ";
  auto add = [&line](std::string_view part) {
    // The extra 1 is the blank behind each part. With the 8 characters of the opening, a first
    // part of 245 still fits (8 + 245 + 1 = 254) and one of 246 is dropped, while a shorter part
    // after it may still be added.
    if (line.size() + part.size() + 1 <= 254) {
      line += part;
      line += ' ';
    }
  };
  if (record.number != 0) add(std::to_string(record.number));
  if (record.subCode != 0) add(std::to_string(record.subCode));
  if (!record.message.IsEmpty()) add(TextView(record.message));
  if (!record.detail.IsEmpty()) add(TextView(record.detail));
  LogMessage(MakeText(line));
}

void TRequestContext::ReportError(Status status, const char* detail) {
  TErrorRecord record;
  FillErrorRecord(status, record);
  if (detail != nullptr) record.SetDetail(detail);
  AddError(record);
}

void TRequestContext::ReportError(Status status, const CText& detail) {
  ReportError(status, detail.IsEmpty() ? nullptr : detail.GetString());
}

void TRequestContext::AddErrorFields(ErrorClass errorClass, int32_t number, int32_t subCode,
                                     const char* message, const char* detail) {
  TErrorRecord record;
  record.errorClass = errorClass;
  record.number = number;
  record.subCode = subCode;
  record.SetMessage(message);
  record.SetDetail(detail);
  AddError(record);
}

void TRequestContext::GetErrorPart(const CText& part, CText& out) {
  out.Empty();
  if (errors_.empty()) return;
  // The oldest error is the one described; errors that followed it do not show here.
  const TErrorRecord& error = errors_.front();
  auto is = [&part](TagId word) { return TagName(word) == part; };
  if (is(TagId::WordClass)) {
    const int errorClass = static_cast<int>(error.errorClass);
    if (errorClass >= 0 && errorClass < kErrorClassNameCount) {
      out = ErrorClassName(error.errorClass);
    }
  } else if (is(TagId::WordAppFileName)) {
    CText path;
    GetAppFile(out);
    GetAppFilePath(path);
    // The file name is what remains after the path's length is cut from the front: with path
    // /shop/ (6 characters), /shop/cart.x gives cart.x. The minimum keeps the unsigned subtraction
    // below from wrapping when the path is the longer text.
    const uint32_t cut = std::min(path.GetCharCount(), out.GetCharCount());
    out.Mid(cut, out.GetCharCount() - cut);
  } else if (is(TagId::WordAppFilePath)) {
    GetAppFilePath(out);
  } else if (is(TagId::WordPosition)) {
    TQuerySpecification* action = GetCurrentAction();
    TQueryDocument* document = GetCurrentDocument();
    const bool top = document != nullptr && document->GetRootNode() != nullptr &&
                     document->GetRootNode()->spec == action;
    // The position stays empty for the document's root action and for one of type grop; any other
    // current action gives its name.
    if (action != nullptr && !top && action->GetType() != "grop"_cc) action->GetName(out);
  } else if (is(TagId::WordNumber1)) {
    out.AssignLong(error.number);
  } else if (is(TagId::WordNumber2)) {
    out.AssignLong(error.subCode);
  } else if (is(TagId::WordMessage1)) {
    out = error.message;
  } else if (is(TagId::WordMessage2)) {
    out = error.detail;
  }
}

// --- Log and modes -------------------------------------------------------------------------------

int32_t TRequestContext::GetLogLevel() {
  // Debug mode counts as level 3 whatever level the server is set to, which also switches on the
  // missing-argument warnings.
  if (IsDebugMode()) return 3;
  return server_ != nullptr ? server_->GetLoggingLevel() : 0;
}

bool TRequestContext::IsDebugMode() {
  CText mode;
  GetConfigurationText(ConfigVariableId::DebugMode, mode);
  // The two forcing values win over the document's own flag; with any other setting the current
  // document decides, and without a document the answer is false.
  if (mode == ConfigVariableName(ConfigVariableId::ForceOn)) return true;
  if (mode == ConfigVariableName(ConfigVariableId::ForceOff)) return false;
  TQueryDocument* document = GetCurrentDocument();
  return document != nullptr && document->IsDebugMode();
}

bool TRequestContext::IsLogToResults() {
  CText value;
  GetConfigurationText(ConfigVariableId::LogToResults, value);
  return value == ConfigVariableName(ConfigVariableId::True);
}

void TRequestContext::LogMessage(const CText& message) {
  if (message.IsEmpty()) return;
  char stamp[64];
  const std::tm now = LocalTime(WallClockNow());
  // When formatting yields nothing the buffer's content cannot be relied on, so it is made an
  // empty string before it is used below.
  if (FormatTimeInCLocale(stamp, sizeof stamp, "%d/%m/%Y\t%H:%M:%S\t", now) == 0) stamp[0] = 0;
  // While the key is being evaluated it is not known yet; asking for it would report a recursion.
  CText userKey;
  if (evaluatingUserKey_) {
    userKey = userKeyTemplate_;
  } else {
    GetUserKey(userKey);
  }
  std::string line = stamp;
  line += TextView(RequestVariable(RequestVariableId::ClientIp));
  line += '\t';
  line += TextView(userKey);
  line += '\t';
  line += std::to_string(static_cast<uint32_t>(
      server_ != nullptr ? server_->Statistics()[TServerStatistics::ActiveQryThr] : 0));
  line += '\t';
  if (auto elapsed = timers_.find("ELAPSED"); elapsed != timers_.end()) {
    // The unsigned difference stays right even if the tick counter has wrapped once since the
    // timer started. The factor turns 60 ticks into 1000.
    const uint32_t ticks = GetEngineTicks() - elapsed->second;
    line += std::to_string(static_cast<int64_t>(static_cast<double>(ticks) * 16.666666666666668));
  }
  line += "\t\t";
  line += TextView(message);
  line += '\n';
  // Lines gather here first. At level 1 or lower without debug mode they stay, and a later call
  // that does write sends them all out together.
  logLine_ += MakeText(line);

  const bool debug = IsDebugMode();
  if ((debug || GetLogLevel() > 1) && server_ != nullptr) {
    server_->WriteLogLine(logLine_);
    logLine_.Empty();
  }
  if (!debug && !IsLogToResults()) return;

  // Escaping happens before any markup is added, so characters of the message that mean something
  // in HTML appear as text in the page.
  std::string copy = encoding::EncodeHtmlEntities(TextView(message));
  // Memory is asked about only once the collected HTML exceeds the limit. If it is low, all
  // earlier rows are dropped and the warning stands in for the current message as well.
  if (debugHtml_.GetCharCount() > kDebugHtmlSoftLimit && server_ != nullptr &&
      server_->IsMemoryLow()) {
    debugHtml_.FreeStorage();
    CText warning;
    LoadStringResource(kMemoryLowWarning, 2, warning);
    copy = TextView(warning);
  }
  std::string row = "<tr>";
  const size_t close = copy.find(']');
  // A leading bracketed label gets a cell of its own: "[Error] 12 text" becomes a bold [Error] and
  // a second cell with the rest. A message without one spans both columns.
  if (!copy.empty() && copy[0] == '[' && close != std::string::npos) {
    std::string prefix =
        encoding::ReplaceChar(std::string_view(copy).substr(0, close + 1), ' ', "&nbsp;");
    row += "<td valign=top><b><tt>" + prefix + "</tt></b></td><td valign=top><tt>";
    row += copy.substr(close + 1);
  } else {
    row += "<td colspan=2><tt>";
    row += copy;
  }
  row += "</tt></td></tr>\n";
  debugHtml_ += MakeText(row);
}

// --- Configuration values ------------------------------------------------------------------------

void TRequestContext::GetConfigurationText(ConfigVariableId id, CText& out) {
  out.Empty();
  if (server_ == nullptr) return;
  CText scope;
  (void)server_->GetVariableText(this, ConfigVariableName(id), scope, out);
}

// The setting wins, and the server's system format fills in when it is empty. The time and
// timestamp versions follow the same rule, so their result is empty only if the system format is,
// or if there is no server.
void TRequestContext::GetDateFormat(CText& out) {
  GetConfigurationText(ConfigVariableId::DateFormat, out);
  if (out.IsEmpty() && server_ != nullptr) server_->GetSystemDateFormat(out);
}

void TRequestContext::GetTimeFormat(CText& out) {
  GetConfigurationText(ConfigVariableId::TimeFormat, out);
  if (out.IsEmpty() && server_ != nullptr) server_->GetSystemTimeFormat(out);
}

void TRequestContext::GetTimestampFormat(CText& out) {
  GetConfigurationText(ConfigVariableId::TimestampFormat, out);
  if (out.IsEmpty() && server_ != nullptr) server_->GetSystemTimestampFormat(out);
}

void TRequestContext::GetDecimalChar(CText& out) {
  GetConfigurationText(ConfigVariableId::DecimalChar, out);
}
void TRequestContext::GetThousandsChar(CText& out) {
  GetConfigurationText(ConfigVariableId::ThousandsChar, out);
}
void TRequestContext::GetDBDecimalChar(CText& out) {
  GetConfigurationText(ConfigVariableId::DbDecimalChar, out);
}
void TRequestContext::GetCurrencyChar(CText& out) {
  GetConfigurationText(ConfigVariableId::CurrencyChar, out);
}

void TRequestContext::GetCurrentDate(CText& out, CText& format, const CText& extra) {
  CText fallback;
  GetDateFormat(fallback);
  FormatCurrentTime(out, format, extra, fallback);
}

void TRequestContext::GetCurrentTime(CText& out, CText& format, const CText& extra) {
  CText fallback;
  GetTimeFormat(fallback);
  FormatCurrentTime(out, format, extra, fallback);
}

void TRequestContext::GetCurrentTimestamp(CText& out, CText& format, const CText& extra) {
  CText fallback;
  GetTimestampFormat(fallback);
  FormatCurrentTime(out, format, extra, fallback);
}

// Prints the current local time by a strftime-style pattern. The caller's format is changed on the
// way: extra is joined to it with a blank, quotes come off, and tags are evaluated. On return it
// holds the format chosen, which is the default if nothing was given or the given one evaluated to
// nothing.
void TRequestContext::FormatCurrentTime(CText& out, CText& format, const CText& extra,
                                        const CText& defaultFormat) {
  if (!format.IsEmpty()) {
    if (!extra.IsEmpty()) {
      format += " ";
      format += extra;
    }
    format.Unquote();
    SubstituteMetaTags(format, -1, false, false, 1, false);
  }
  if (format.IsEmpty()) format = defaultFormat;
  std::string pattern(TextView(format));
  // An overlong pattern is not shortened but discarded, and the result is then empty.
  if (pattern.size() > 254) pattern.clear();
  // The time zone name is never printed: "%H:%M %Z" is used as "%H:%M " with its blank left
  // standing.
  for (size_t at = pattern.find("%Z"); at != std::string::npos; at = pattern.find("%Z", at)) {
    pattern.erase(at, 2);
  }
  char printed[128];
  const std::tm now = LocalTime(WallClockNow());
  const size_t n =
      pattern.empty() ? 0 : FormatTimeInCLocale(printed, sizeof printed, pattern.c_str(), now);
  // The count limits what is read, so with 0 the unfilled buffer is not touched and out becomes
  // empty.
  out.AssignBytes(printed, static_cast<uint32_t>(n));
}

// --- Request state -------------------------------------------------------------------------------

void TRequestContext::SetInTransaction(bool open) {
  inTransaction_ = open;
  // The source belongs to the open transaction, so closing must forget it; opening leaves it as it
  // is.
  if (!open) transactionSource_ = nullptr;
}

void TRequestContext::SetStartRow(const CText& start) {
  // An empty start stands for the first row, so startRow_ never becomes empty through this method.
  startRow_ = start.IsEmpty() ? CText("1") : start;
}

TQueryDocument* TRequestContext::GetCurrentDocument() { return appFiles_.GetCurrentDocument(); }
TQuerySpecification* TRequestContext::GetCurrentAction() { return appFiles_.GetCurrentAction(); }
void TRequestContext::GetAppFile(CText& out) { appFiles_.GetAppFile(out); }
void TRequestContext::GetAppFilePath(CText& out) { appFiles_.GetAppFilePath(out); }
void TRequestContext::GetCurrentActionName(CText& out) { appFiles_.GetCurrentActionName(out); }

TTimeoutSource* TRequestContext::GetTimeoutSource() {
  return server_ != nullptr ? server_->GetTimeoutSource() : nullptr;
}

// When false is returned there is no timeout source, and milliseconds keeps the caller's value.
bool TRequestContext::GetTimeoutLimit(uint32_t& milliseconds) {
  TTimeoutSource* source = GetTimeoutSource();
  if (source == nullptr) return false;
  milliseconds = source->GetTimeLimit();
  return true;
}

void TRequestContext::BeginBlockingCall() {
  inBlockingCall_ = true;
  BlockingCallBegins();
}

void TRequestContext::EndBlockingCall() { (void)LeaveBlockingCall(); }

// Answers true when no blocking call was open and false when this call closed one. Testing and
// clearing the flag means a second leave does nothing, so BlockingCallEnds does not run twice for
// one beginning.
bool TRequestContext::LeaveBlockingCall() {
  if (!inBlockingCall_) return true;
  inBlockingCall_ = false;
  BlockingCallEnds();
  return false;
}

void TRequestContext::SendHttpHeader() {
  // The header goes out once per request. Its setting may contain tags, which are evaluated at
  // that moment, so changing the setting afterwards has no effect on this reply.
  if (headerSent_) return;
  CText header;
  GetConfigurationText(ConfigVariableId::HttpHeader, header);
  SubstituteMetaTags(header, -1, false, false, 1, false);
  WriteOutput(header.GetString(), header.GetCharCount());
  headerSent_ = true;
}

Status TRequestContext::IncludeFile(CText& path, CText& out) {
  // A prefix of fewer than two characters is ignored; a lone "/" would otherwise take a separator
  // out of the path.
  if (includePathPrefix_.GetCharCount() >= 2) {
    const int32_t at = path.Find(includePathPrefix_.GetString(), 0, true);
    if (at >= 0) path.Replace(static_cast<uint32_t>(at), includePathPrefix_.GetCharCount(), "", 0);
  }
  // When the request has its own file provider, that alone decides: a file it cannot give is
  // NotFound, without trying the server. The caller's path loses its quotes here, while
  // normalizing is done on a copy.
  if (HasFileProvider()) {
    path.Unquote();
    CText copy(path);
    NormalizeFilePath(copy);
    std::vector<uint8_t> data;
    if (!ReadProvidedFile(copy, data)) return Status::NotFound;
    out.AssignBytes(data.data(), static_cast<uint32_t>(data.size()));
    return Status::Ok;
  }
  BeforeIncludeRead();
  if (server_ == nullptr) return Status::NotFound;
  return server_->ReadInclude(path, out, this);
}

// Builds a one-button form that posts to the current application file, with argumentName set to 2
// and any search arguments in the address. The button is an image when one is given and a submit
// button otherwise; both branches end inside the VALUE text that the label then completes.
void TRequestContext::BuildNavigationForm(CText& out, bool ignored, const CText& labelFormat,
                                          const CText& argumentName, const CText& searchArguments,
                                          const CText& trailer, const CText& image) {
  (void)ignored;
  std::string form = "<FORM METHOD=POST ACTION=\"";
  CText part;
  GetCGIName(part);
  form += TextView(part);
  GetAppFile(part);
  form += TextView(part);
  form += "?";
  form += TextView(argumentName);
  form += "=2";
  if (!searchArguments.IsEmpty()) {
    form += "&";
    form += TextView(searchArguments);
  }
  form += "\"><INPUT TYPE=";
  if (!image.IsEmpty()) {
    form += "IMAGE SRC=\"";
    form += TextView(image);
    form += "\" VALUE=\"";
  } else {
    form += "SUBMIT VALUE=\"";
  }
  // The label is a printf format with the one integer argument 0; a format that asks for other
  // arguments stands as written.
  std::string label;
  try {
    label = fmt::sprintf(std::string(TextView(labelFormat)), 0);
  } catch (const fmt::format_error&) {
    label = TextView(labelFormat);
  }
  // The cut comes after formatting because a format can grow: "%300d" is 5 characters long but
  // prints 300, of which 255 are kept.
  if (label.size() > kNavigationLabelLimit) label.resize(kNavigationLabelLimit);
  form += label;
  form += "\">";
  form += TextView(trailer);
  form += "</FORM>";
  out = MakeText(form);
}

// --- What the lower layers need ------------------------------------------------------------------

void TRequestContext::SubstituteMetaTags(CText& text, bool arraysAsText) {
  // Short form with the handler flag and the HTML and SQL encoding off; the caller chooses just
  // whether arrays come out as text (1) or not (0).
  SubstituteMetaTags(text, -1, false, false, arraysAsText ? 1 : 0, false);
}

void TRequestContext::GetNumberCharacters(CText& decimal, CText& currency, CText& thousands) {
  GetDecimalChar(decimal);
  GetCurrencyChar(currency);
  GetThousandsChar(thousands);
}

TCalcSettings TRequestContext::GetCalcSettings() {
  TCalcSettings settings;
  GetNumberCharacters(settings.decimal, settings.currency, settings.thousands);
  return settings;
}

void TRequestContext::GetVariableText(const CText& name, const CText& scope, CText& out) {
  out.Empty();
  if (server_ == nullptr) return;
  // The server takes a scope it may change, so it is given a copy and the caller's stays as it
  // was.
  CText scopeCopy(scope);
  (void)server_->GetVariableText(this, name, scopeCopy, out);
}

void TRequestContext::SetVariableText(const CText& name, const CText& scope, const CText& value) {
  if (server_ == nullptr) return;
  CText nameCopy(name);
  CText scopeCopy(scope);
  (void)server_->SetVariable(this, nameCopy, scopeCopy, value, nullptr);
}

// Stores a whole array under a name. FindVariable runs first to settle name, scope and store, and
// its failure is returned unchanged; the value it finds is not used.
Status TRequestContext::SetArrayVariable(const CText& name, const CText& scope,
                                         const Array& value) {
  if (server_ == nullptr) return Status::NotFound;
  CText nameCopy(name);
  CText scopeCopy(scope);
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  if (Status status = server_->FindVariable(this, nameCopy, scopeCopy, &found, &store);
      status != Status::Ok) {
    return status;
  }
  // Checked after the lookup, on the scope as the lookup left it. System scope accepts no arrays,
  // and nothing has been stored at this point.
  if (TQueryServer::IsSystemScope(scopeCopy)) {
    ReportError(Status::SystemScopeConfigOnly, nameCopy);
    return Status::SystemScopeConfigOnly;
  }
  // A scope still empty after the lookup means the variable belongs to the user: it goes to the
  // shared store under the user key, overriding the store the lookup gave.
  if (scopeCopy.IsEmpty()) {
    GetUserKey(scopeCopy);
    store = &server_->SharedStore();
  }
  if (store == nullptr) store = &server_->SharedStore();
  StoreResult result;
  {
    // Held for the assignment alone. The error below is reported after the release, because
    // reporting logs and reads settings through the server, which should not happen under a
    // store's lock.
    TWin32MutexLock lock(&store->GetMutex());
    result = store->AssignVariableAs(nullptr, nameCopy.GetString(), scopeCopy.GetString(), value);
  }
  if (result == StoreResult::Done) return Status::Ok;
  const Status status = result == StoreResult::ShapeMismatch ? Status::ArraySectionMismatch
                                                             : Status::InvalidArrayName;
  ReportError(status, nameCopy);
  return status;
}

void TRequestContext::GetHttpClientIdentity(CText& userAgent, CText& from) {
  if (server_ == nullptr) return;
  server_->GetHttpClientIdentity(this, userAgent, from);
}

// --- State that the tags keep --------------------------------------------------------------------

LoopFrame& TRequestContext::PushLoopFrame(std::unique_ptr<Variable> array) {
  auto frame = std::make_unique<LoopFrame>();
  frame->array = std::move(array);
  // The outer frames must move into the new frame before loops_ is overwritten, or they would be
  // destroyed. Each frame is a separate heap object, so the returned reference stays valid through
  // deeper pushes until this frame is popped.
  frame->previous = std::move(loops_);
  loops_ = std::move(frame);
  return *loops_;
}

void TRequestContext::PopLoopFrame() {
  // The previous frame is detached before the innermost one is deleted, so just that one frame and
  // its array go. With no loop open, nothing happens.
  if (loops_) loops_ = std::move(loops_->previous);
}

int32_t TRequestContext::GetCurrentColumn() const { return loops_ ? loops_->column : 0; }

// --- The expression evaluator's view of the request ----------------------------------------------

void TRequestContext::ExpressionHost::ReportError(Status error, std::string_view detail) {
  request_.ReportError(error, MakeText(detail));
}

std::shared_ptr<const TArrayView> TRequestContext::ExpressionHost::ResolveArrayReference(
    std::string_view reference) {
  std::unique_ptr<Variable> variable = request_.ResolveVariableReference(MakeText(reference));
  if (!variable || variable->AsArray() == nullptr) return nullptr;
  // The shared view owns the variable handle, so the evaluator may keep using the cells after this
  // function has returned.
  return std::make_shared<VariableArrayView>(std::move(variable));
}

void TRequestContext::ExpressionHost::SubstitutePiece(CText& value,
                                                      std::shared_ptr<const TArrayView>& array) {
  request_.SubstituteMetaTags(value, -1, false, false, 0, false);
  // Arrays were left as references by the 0 above, so a value that is one of this request's
  // references is resolved to its array here. For any other value, array is not touched.
  if (request_.IsVariableReference(value)) array = ResolveArrayReference(TextView(value));
}

// Translates a scope key into the name of its scope. Keys are compared in a fixed order and the
// first match wins, so a key that serves as both user and cookie key is called user. A key
// matching none of the four is given back as it is.
void ScopeNameOfKey(CText& out, const CText& scope, TRequestContext* ctx) {
  out = scope;
  // No scope is no scope's name, though a request without a domain has an empty domain key.
  if (ctx == nullptr || scope.IsEmpty()) return;
  CText userKey;
  ctx->GetUserKey(userKey);
  if (scope == userKey) {
    out = "user";
  } else if (scope == ctx->GetLocalKey()) {
    out = "local";
  } else if (scope == ctx->GetCookieKey()) {
    out = "cookie";
  } else if (scope == ctx->GetDomainKey()) {
    out = "domain";
  }
}

}  // namespace velmo
