#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/error_table.h"
#include "core/status.h"
#include "core/text.h"
#include "data/query_context.h"
#include "engine/http/http_client.h"
#include "engine/request/request_records.h"
#include "engine/script/script_host.h"
#include "engine/server/query_server.h"
#include "metatags/engine_tables.h"
#include "metatags/expression.h"

namespace velmo {

class CTagIterator;
class TDataSource;
class TQueryDocument;
class TQuerySpecification;
class Variable;

// The state of one request while the engine evaluates an application file for it, and what
// actions, generators, data sources and tag handlers reach through it: arguments, request
// variables, scope keys, errors, log and debug text, transaction state, the file and action being
// run, and the server.
//
// The host derives from it, implements the host operations (the pure virtual ones below), fills the
// request data before the first action runs and binds it to the server. A context serves one
// request on one thread at a time.
class TRequestContext : public TQueryContext, public HttpFetchHost {
 public:
  explicit TRequestContext(TQueryServer* server);
  ~TRequestContext() override;
  TRequestContext(const TRequestContext&) = delete;
  TRequestContext& operator=(const TRequestContext&) = delete;

  // --- Host operations --------------------------------------------------------------------------
  // Also Yield, Wait, HasFileProvider and ReadProvidedFile (of the lower layers' interfaces) and
  // BlockingCallBegins and BlockingCallEnds (of HttpFetchHost).

  // The bytes reach the client in call order: the HTTP header, and what loops flush while they run.
  virtual void WriteOutput(const char* bytes, size_t length) = 0;
  // True once the request has run out of time; scripts and loops stop then.
  virtual bool HasTimedOut() = 0;
  virtual void GetCGIPath(CText& out) = 0;
  // Also the start of a navigation form's address, to which the file name is appended.
  virtual void GetCGIName(CText& out) = 0;
  virtual void GetCGIURL(CText& out) = 0;
  // Turns an application-file or include path, already URL-decoded, into the file to open; the
  // host confines it to its root. An empty result opens nothing.
  virtual void TranslatePath(CText& path) = 0;
  // Just before an include file is read through the server's include cache.
  virtual void BeforeIncludeRead() = 0;
  // The change stamp of the file that the provider supplied last.
  virtual int64_t GetProvidedFileTime() = 0;

  // --- Arguments and request variables ----------------------------------------------------------

  // The first value of the named argument of the query string, the POST body or the third list;
  // empty when there is none. A missing post argument or argument is logged at level 3.
  void GetSearchArgument(const CText& name, CText& out);
  void GetPostArgument(const CText& name, CText& out);
  void GetArgument(std::string_view name, CText& out);
  ArgumentList& SearchArguments() { return searchArguments_; }
  ArgumentList& PostArguments() { return postArguments_; }
  ArgumentList& Arguments() { return arguments_; }

  // The request variable of that name (ignoring case), empty for another name. HTTP_COOKIE with a
  // cookie name gives that cookie's URL-decoded value; the name is substituted first.
  void GetRequestVariable(const CText& name, const CText& cookieName, CText& out);
  void SetRequestVariable(RequestVariableId id, const CText& value);
  const CText& RequestVariable(RequestVariableId id) const;

  // The value of the cookie named name (case-sensitive) in a Cookie header; empty when absent.
  static void ExtractCookieValue(const CText& header, const CText& name, CText& out);

  // --- Keys and variables -----------------------------------------------------------------------

  // The evaluated user key, cached for the request. The template is substituted once; a template
  // that needs the user key itself reports InvalidValue once and stands as written.
  void GetUserKey(CText& out);
  // True while the user key is being evaluated: lookups then leave the user scope out.
  bool IsEvaluatingUserKey() const { return evaluatingUserKey_; }
  void SetUserKeyTemplates(const CText& userKey, const CText& altUserKey);
  const CText& GetUserKeyTemplate() const { return userKeyTemplate_; }
  const CText& GetAltUserKeyTemplate() const { return altUserKeyTemplate_; }
  // Forgets the evaluated key, after a template changed.

  const CText& GetLocalKey() const { return localKey_; }
  void SetLocalKey(const CText& key) { localKey_ = key; }
  const CText& GetCookieKey() const { return cookieKey_; }
  void SetCookieKey(const CText& key) { cookieKey_ = key; }
  // Empty when no domain is defined.
  const CText& GetDomainKey() const { return domainKey_; }
  void SetDomainKey(const CText& key) { domainKey_ = key; }

  // A copy of the variable that name and scope give, or null. A reference that this request made
  // gives the variable it names. The configuration password is never answered.
  std::unique_ptr<Variable> GetVariable(const CText& name, const CText& scope);

  // The reference text of an array: "<@__REF name=NAME userref=KEY>", each part cut to 63
  // characters. Only references made this way in this request count as references.
  void MakeVariableReference(CText& out, const Variable& variable);
  // Whether the first reference tag in text is one that this request made.
  bool IsVariableReference(const CText& text);
  // The variable that such a reference names, from the local store, else the shared one; null for
  // any other text.
  std::unique_ptr<Variable> ResolveVariableReference(const CText& reference) override;
  // Replaces the first reference tag in text by "KEY$NAME"; false when text holds none.
  bool ReferenceToKeyName(CText& text);

  // "__t0", "__t1", ...: names for the temporary arrays of tags.
  void NewTempName(CText& out);
  // The variable as text: a scalar's bytes; an array between the tag's (or the configured)
  // APREFIX and ASUFFIX, its rows and cells between RPREFIX, RSUFFIX, CPREFIX and CSUFFIX. out is
  // left alone when there is no such variable.
  void FormatVariableAsText(CTagIterator& tag, const CText& name, const CText& scope, CText& out);
  // Row 1, the column'th cell of the result of the named action; empty when there is none.
  void GetActionResult(const CText& actionName, int32_t column, CText& out);

  // --- Errors -----------------------------------------------------------------------------------

  // Appends a copy of the record and logs it. NoMemory first flushes the server's caches.
  void AddError(const TErrorRecord& record) override;
  // The table's record of the error, with detail in place of the table's detail when given.
  void ReportError(Status status, const char* detail);
  // An empty detail keeps the table's detail.
  void ReportError(Status status, const CText& detail) override;
  void AddErrorFields(ErrorClass errorClass, int32_t number, int32_t subCode, const char* message,
                      const char* detail);
  void ClearErrors() override { errors_.clear(); }
  const std::vector<TErrorRecord>& GetErrors() const { return errors_; }
  // One part of the first error: CLASS, APPFILENAME, APPFILEPATH, POSITION, NUMBER1, NUMBER2,
  // MESSAGE1 or MESSAGE2 (ignoring case); empty without errors or for another part.
  void GetErrorPart(const CText& part, CText& out);

  // --- Log and modes ----------------------------------------------------------------------------

  // 3 in debug mode, else the server's logging level.
  int32_t GetLogLevel() override;
  // debugMode: "ForceOn", "ForceOff", else the current file's own flag.
  bool IsDebugMode();
  bool IsLogToResults();
  // Adds a line to the request's log (handed to the server's log at level 2 and above or in debug
  // mode) and, when the log goes to the results, a row to the debug HTML.
  void LogMessage(const CText& message) override;
  const CText& GetLogLine() const { return logLine_; }
  const CText& GetDebugHtml() const { return debugHtml_; }
  CText& DebugHtml() { return debugHtml_; }

  // --- Configuration values of the request ------------------------------------------------------

  void GetDateFormat(CText& out) override;
  void GetTimeFormat(CText& out) override;
  void GetTimestampFormat(CText& out) override;
  void GetDecimalChar(CText& out) override;
  void GetThousandsChar(CText& out);
  void GetDBDecimalChar(CText& out) override;
  void GetCurrencyChar(CText& out);
  // The configuration variable's value for this request (a variable of the request's own scopes
  // first, then the system scope); empty when not set.
  void GetConfigurationText(ConfigVariableId id, CText& out);
  // The current local time printed with format (plus " " and extra), which is unquoted and
  // substituted in place; an empty one takes the configured date, time or timestamp format.
  void GetCurrentDate(CText& out, CText& format, const CText& extra);
  void GetCurrentTime(CText& out, CText& format, const CText& extra);
  void GetCurrentTimestamp(CText& out, CText& format, const CText& extra);
  void FormatCurrentTime(CText& out, CText& format, const CText& extra, const CText& defaultFormat);

  // Checks and applies a configuration variable that the request sets in the system scope; false
  // refuses it. value may be rewritten into the form that is stored.
  bool ValidateConfigurationVariable(const CText& name, CText& value);

  // --- Request state ----------------------------------------------------------------------------

  void SetInTransaction(bool open) override;
  TDataSource* GetTransactionDataSource() override { return transactionSource_; }
  void SetTransactionDataSource(TDataSource* source) { transactionSource_ = source; }
  bool IsInTransaction() const { return inTransaction_; }
  void SetStartRow(const CText& start) override;
  const CText& GetStartRow() const { return startRow_; }
  void SetLastStatement(const CText& sql) override { lastSql_ = sql; }
  const CText& GetLastStatement() const { return lastSql_; }

  TAppFileStack& AppFileStack() { return appFiles_; }
  TQueryDocument* GetCurrentDocument();
  TQuerySpecification* GetCurrentAction() override;
  void GetAppFile(CText& out);
  void GetAppFilePath(CText& out);
  void GetCurrentActionName(CText& out);

  TQueryServer* GetServer() override { return server_; }
  // The server's timeout provider; null when there is none.
  TTimeoutSource* GetTimeoutSource();
  bool GetTimeoutLimit(uint32_t& milliseconds) override;

  // Around a wait that may block for long; the host is told.
  void BeginBlockingCall() override;
  void EndBlockingCall() override;
  // Leaves a blocking call for work of the request's own (a script's callback): false when one
  // was open (and is now left), true when none was.
  bool LeaveBlockingCall();

  // Sends the substituted httpHeader once per request.
  void SendHttpHeader();
  bool IsHeaderSent() const { return headerSent_; }
  // The text of an include file, through the host's provider or the server's include cache:
  // Ok, or NotFound when the file cannot be read. The include-path prefix is cut from path.
  Status IncludeFile(CText& path, CText& out);
  void SetIncludePathPrefix(const CText& prefix) { includePathPrefix_ = prefix; }
  // The form of <@NEXT> and <@PREV>.
  void BuildNavigationForm(CText& out, bool ignored, const CText& labelFormat,
                           const CText& argumentName, const CText& searchArguments,
                           const CText& trailer, const CText& image);

  // --- Substitution -----------------------------------------------------------------------------

  // Replaces every meta tag of text that begins before endOffset (-1: the whole text) by its
  // value, in place; see substitute.cpp. handlerFlag is the loops' pre-pass; htmlEncode and
  // sqlEncode encode the outputs of tags without an ENCODING; arrayAsText makes arrays text.
  void SubstituteMetaTags(CText& text, int32_t endOffset, bool handlerFlag, bool htmlEncode,
                          int arrayAsText, bool sqlEncode) override;
  void SubstituteMetaTags(CText& text, bool arraysAsText) override;
  // Substitutes text as SubstituteMetaTags does and appends the result to out, sparing a copy for
  // each pass of a loop; text is left as the walk leaves it. A loop hands every pass the same
  // memo, and each pass's text starts as the same bytes, so its tags are scanned only once for as
  // long as no tag of the pass may edit the text.
  void AppendSubstituted(CText& text, CText& out, bool handlerFlag, bool htmlEncode,
                         int arrayAsText, bool sqlEncode, CTagScanMemo* memo = nullptr);
  // How deeply substitutions may nest (tags in attributes, METAHTML, includes) before the request
  // reports TagNestingTooDeep.
  static constexpr int kMaxSubstitutionDepth = 64;
  // What a loop's PUSH does every so many passes: the results text, the page before the loop's
  // tag (as substituted so far) and output go to the client, and the tag then starts the page.
  // False, with nothing done, unless tag is in the outermost text being substituted.
  bool StreamBeforeTag(CTagIterator& tag, CText& output);

  // The IF family: text runs from the opening tag on; true with text replaced by the chosen
  // branch (see if_block.cpp). blockLength receives the block's length for the block forms.
  bool EvaluateIfBlock(CText& text, CText& tagName, CText& operand1, CText& operand2,
                       int32_t& blockLength, bool handlerFlag, bool htmlEncode, bool sqlEncode);
  // The same for the opening tag at or after offset of text, which stays as it is: what a
  // handler calls on the text being substituted, so that no block copies the rest of the page.
  bool EvaluateIfBlockAt(const CText& text, uint32_t offset, CText& result, CText& tagName,
                         CText& operand1, CText& operand2, int32_t& blockLength, bool handlerFlag,
                         bool htmlEncode, bool sqlEncode);

  // --- What the lower layers need ---------------------------------------------------------------

  TExpressionHost& GetExpressionHost() override { return expressionHost_; }
  void GetNumberCharacters(CText& decimal, CText& currency, CText& thousands) override;
  void GetVariableText(const CText& name, const CText& scope, CText& out) override;
  void SetVariableText(const CText& name, const CText& scope, const CText& value) override;
  Status SetArrayVariable(const CText& name, const CText& scope, const Array& value) override;
  // Runs the script in the engine's JavaScript (request_scripts.cpp). block spares the host the
  // notices of a blocking call while it runs.
  void RunScript(CText& script, const CText& scope, bool block) override;
  void GetHttpClientIdentity(CText& userAgent, CText& from) override;
  // The settings by which the request's expressions read and print numbers.
  TCalcSettings GetCalcSettings();

  // --- State that the tags keep -----------------------------------------------------------------

  CText& ResultsText() { return resultsText_; }
  // The innermost loop; null outside loops.
  LoopFrame* GetLoopFrame() { return loops_.get(); }
  LoopFrame& PushLoopFrame(std::unique_ptr<Variable> array);
  void PopLoopFrame();
  // The column of the innermost loop; 0 outside loops.
  int32_t GetCurrentColumn() const;
  TimerList& Timers() { return timers_; }
  AssignmentLog& Assignments() { return assignments_; }
  uint32_t GetCookieStamp() const { return cookieStamp_; }
  void SetCookieStamp(uint32_t stamp) { cookieStamp_ = stamp; }
  TDataSource* GetCurrentDataSource() const { return currentSource_; }
  void SetCurrentDataSource(TDataSource* source) { currentSource_ = source; }
  bool HasResultSet() const { return hasResultSet_; }
  void SetHasResultSet(bool has) { hasResultSet_ = has; }
  const CText& GetUserReference() const { return userReference_; }
  void SetUserReference(const CText& reference) { userReference_ = reference; }
  bool GetUserReferenceCookieFlag() const { return userReferenceCookie_; }
  void SetUserReferenceCookieFlag(bool set) { userReferenceCookie_ = set; }
  bool AreTagsEscaped() const { return tagsEscaped_; }

 private:
  class ExpressionHost : public TExpressionHost {
   public:
    explicit ExpressionHost(TRequestContext& request) : request_(request) {}
    void ReportError(Status error, std::string_view detail) override;
    std::shared_ptr<const TArrayView> ResolveArrayReference(std::string_view reference) override;
    void SubstitutePiece(CText& value, std::shared_ptr<const TArrayView>& array) override;

   private:
    TRequestContext& request_;
  };

  // The script bridge's view of the request: the server's stores, the request's keys, errors and
  // blocking notices (request_scripts.cpp). Made only while the request has a server.
  class ScriptHost final : public TScriptHost {
   public:
    explicit ScriptHost(TRequestContext& request) : request_(request) {}
    void ReportError(Status status, const CText& detail) override;
    void AddErrorFields(ErrorClass errorClass, int32_t number, int32_t subCode,
                        const CText& message, const CText& detail) override;
    bool HasTimedOut() override;
    void BeginBlockingCall() override;
    bool EndBlockingCall() override;
    Status FindVariable(CText& name, CText& scope, std::unique_ptr<Variable>& out) override;
    Status SetVariable(CText& name, CText& scope, const CText& value) override;
    VariableStore& GetLocalStore() override;
    void GetLocalKey(CText& out) override;
    void NewTempName(CText& out) override;
    void MakeVariableReference(CText& out, const Variable& variable) override;
    JavaScriptScopes& GetScriptScopes() override;

   private:
    TRequestContext& request_;
  };

  // The substitution driver's walk over one text (substitute.cpp).
  // With appendTo the result goes to its end and text keeps what the walk left of it.
  void Nest(CText& text, int32_t endOffset, bool handlerFlag, bool htmlEncode, int arrayAsText,
            bool sqlEncode, CText* appendTo, CTagScanMemo* memo);
  void Substitute(CText& text, uint32_t endOffset, bool handlerFlag, bool htmlEncode,
                  int& arrayAsText, bool sqlEncode, CText* appendTo, CTagScanMemo* memo);
  // The pre-pass keeps a tag's output apart, standing in the text as a placeholder that the pass
  // after it replaces by the output as data.
  void KeepPrePassOutput(CText& out);
  bool TakePrePassOutput(CTagIterator& tag, CText& out) const;
  friend class SubstitutionScope;
  // The walk of one Substitute call, for StreamBeforeTag; walks nest through previous.
  struct WalkState {
    CText* result;
    uint32_t* copied;
    uint32_t* endOffset;
    WalkState* previous;
  };
  WalkState* outerWalk_ = nullptr;

  // The first value of the named argument; false, with out empty, when there is none.
  static bool FindArgument(ArgumentList& list, std::string_view name, CText& out);
  // The first reference tag of text as this request made it: its offset and length in text.
  bool FindOwnReference(const CText& text, uint32_t& offset, uint32_t& length);

  TQueryServer* server_;
  ExpressionHost expressionHost_{*this};

  CText resultsText_;
  bool headerSent_ = false;
  std::unique_ptr<LoopFrame> loops_;
  TimerList timers_;
  uint32_t cookieStamp_ = 0;
  ArgumentList searchArguments_;
  ArgumentList postArguments_;
  ArgumentList arguments_;
  CText domainKey_;
  std::array<CText, kRequestVariableNameCount> requestVariables_;
  TDataSource* currentSource_ = nullptr;
  bool hasResultSet_ = false;
  CText userKeyTemplate_;
  CText altUserKeyTemplate_;
  CText userReference_;
  CText localKey_;
  CText cookieKey_;
  CText cachedUserKey_;
  bool evaluatingUserKey_ = false;
  bool userKeyRecursionReported_ = false;
  CText logLine_;
  CText debugHtml_;
  bool userReferenceCookie_ = false;
  bool inBlockingCall_ = false;
  CText startRow_{"1"};
  bool inTransaction_ = false;
  TDataSource* transactionSource_ = nullptr;
  std::vector<TErrorRecord> errors_;
  TAppFileStack appFiles_;
  uint32_t tempNameCounter_ = 0;
  CText includePathPrefix_;
  bool tagsEscaped_ = false;
  CText lastSql_;
  AssignmentLog assignments_;

  // The reference texts that this request made.
  std::unordered_set<std::string> references_;
  // The outputs that pre-passes kept apart, by placeholder number.
  std::vector<std::string> prePassOutputs_;
  // How deeply substitutions nest now, and whether the limit was reached in the current outermost
  // substitution (every nested one then returns at once until it ends).
  int substitutionDepth_ = 0;
  bool nestingExceeded_ = false;
};

// The scope name ("user", "local", "cookie", "domain") of a scope key of the request, or the key
// itself.
void ScopeNameOfKey(CText& out, const CText& scope, TRequestContext* ctx);

}  // namespace velmo
