/*
 * Gives the engine a server and requests that live in memory and drives them in two ways:
 * RunPageText substitutes one text, while RunFile walks an application file and hands its
 * childless actions to RunAction. Both clear errors, set up the engine tables, preset the system
 * variables and then build the request, in that order. An action's result set goes to the server's
 * local store and its data source to a list that RunFile holds, where later actions can reach
 * them.
 */
#include "tests/support/testhost/test_host.h"

#include <algorithm>
#include <atomic>

#include "core/encodings.h"
#include "core/four_cc.h"
#include "data/action_runtime.h"
#include "data/drivers/data_source.h"
#include "data/variables/array.h"
#include "data/variables/variable_heap_store.h"
#include "metatags/engine_tables.h"
#include "model/query_document.h"
#include "model/query_node.h"
#include "model/query_specification.h"

namespace velmo::test {
namespace {

// Shared by the requests of the whole process; atomic, so requests made on different threads still
// get different numbers.
std::atomic<uint32_t> g_requestNumber{0};

}  // namespace

TestServer::TestServer() {
  // The defaults are set by name, so the name tables come first.
  if (!g_configVariableNames[0]) InitEngineTables();
  const std::pair<ConfigVariableId, const char*> defaults[] = {
      {ConfigVariableId::DateFormat, "%Y-%m-%d"},
      {ConfigVariableId::TimeFormat, "%H:%M:%S"},
      {ConfigVariableId::TimestampFormat, "%Y-%m-%d %H:%M:%S"},
      {ConfigVariableId::DecimalChar, "."},
      {ConfigVariableId::ThousandsChar, ","},
      {ConfigVariableId::CurrencyChar, "$"},
  };
  for (const auto& [id, value] : defaults) {
    (void)SetSystemVariable(ConfigVariableName(id).GetString(), CText(value));
  }
}

TestRequest::TestRequest(TestServer& server) : TRequestContext(&server) {
  // The first request gets "local-0" and "cookie-0", the next "local-1" and "cookie-1", so their
  // variables do not meet even on one server.
  const uint32_t number = g_requestNumber++;
  SetLocalKey(MakeText("local-" + std::to_string(number)));
  SetCookieKey(MakeText("cookie-" + std::to_string(number)));
  CText userKey;
  CText altUserKey;
  server.GetUserKeyTemplate(userKey);
  server.GetAltUserKeyTemplate(altUserKey);
  // A template set on the server wins, which lets several requests share one user key; without one
  // the user is as unique as the request.
  if (userKey.IsEmpty()) userKey = MakeText("user-" + std::to_string(number));
  SetUserKeyTemplates(userKey, altUserKey);
  SetRequestVariable(RequestVariableId::Method, "GET");
  SetRequestVariable(RequestVariableId::ClientIp, "127.0.0.1");
}

void TestRequest::ParseArguments(const std::string& text, ArgumentList& list) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Empty pieces are skipped, so "a=1&&b=2" gives two pairs. An empty text makes one pass and adds
  // nothing.
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('&', at);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(at, end - at);
    if (!pair.empty()) {
      const size_t equals = pair.find('=');
      // The plus signs go first: decoding before that would turn "%2B" into a plus and then
      // wrongly into a space.
      auto decode = [](std::string value) {
        std::replace(value.begin(), value.end(), '+', ' ');
        return encoding::UrlDecode(value);
      };
      // Only the first '=' splits: "a=b=c" is a with "b=c". Without one, substr takes the whole
      // piece as the name and the value is empty.
      pairs.emplace_back(decode(pair.substr(0, equals)),
                         equals == std::string::npos ? "" : decode(pair.substr(equals + 1)));
    }
    at = end + 1;
  }
  // One element a name, sorted ignoring case; the values keep their order.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return NoCaseLess()(a.first, b.first); });
  for (const auto& [name, value] : pairs) {
    const CText nameText = MakeText(name);
    // After the sort, pairs of one name are neighbours, so comparing with the last element is
    // enough: "b=1&a=2&b=3" gives a with 2, then b with 1 and 3.
    RequestArgument* last = nullptr;
    for (RequestArgument& argument : list) last = &argument;
    if (last != nullptr && last->name == nameText) {
      last->values.Append(MakeText(value));
      continue;
    }
    RequestArgument argument;
    argument.name = nameText;
    argument.values.Append(MakeText(value));
    list.Append(std::move(argument));
  }
}

void TestRequest::RebuildArguments() {
  // Built anew from both request variables, so SetQuery and SetPost may come in either order. The
  // query's text stands first, and so do its values for a name that both carry.
  std::string both(TextView(RequestVariable(RequestVariableId::HttpSearchArgs)));
  const std::string post(TextView(RequestVariable(RequestVariableId::PostArgs)));
  if (!post.empty()) both += (both.empty() ? "" : "&") + post;
  Arguments().RemoveAll();
  ParseArguments(both, Arguments());
}

void TestRequest::SetQuery(const std::string& query) {
  SetRequestVariable(RequestVariableId::HttpSearchArgs, MakeText(query));
  SearchArguments().RemoveAll();
  ParseArguments(query, SearchArguments());
  RebuildArguments();
}

void TestRequest::SetPost(const std::string& body) {
  SetRequestVariable(RequestVariableId::PostArgs, MakeText(body));
  SetRequestVariable(RequestVariableId::Method, "POST");
  PostArguments().RemoveAll();
  ParseArguments(body, PostArguments());
  RebuildArguments();
}

bool TestRequest::HasTimedOut() {
  // Without a deadline the request never times out.
  return deadline && std::chrono::steady_clock::now() >= *deadline;
}

void TestRequest::TranslatePath(CText& path) {
  // relative_path drops a leading slash, so "/inc/../a.html" becomes a.html under root.
  std::filesystem::path relative = std::filesystem::path(path.GetString()).relative_path();
  std::filesystem::path normal = relative.lexically_normal();
  // After normalizing, a ".." can only remain at the front, so looking at the first part finds
  // every path that climbs out. Such a path, or an empty one, comes back empty.
  if (normal.empty() || *normal.begin() == "..") {
    path.Empty();
    return;
  }
  path = (root / normal).string().c_str();
}

bool TestRequest::ReadProvidedFile(const CText& path, std::vector<uint8_t>& data) {
  auto found = providedFiles.find(path.GetString());
  if (found == providedFiles.end()) return false;
  data.assign(found->second.begin(), found->second.end());
  return true;
}

std::string TestRequest::ErrorLines() const {
  std::string lines;
  for (const TErrorRecord& error : GetErrors()) {
    lines += "error " + std::to_string(error.number) + ": " + error.message.GetString();
    // A detail of one blank counts as none, which avoids an empty pair of parentheses.
    if (!error.detail.IsEmpty() && !(error.detail == " ")) {
      lines += " (" + std::string(error.detail.GetString()) + ")";
    }
    lines += '\n';
  }
  return lines;
}

std::vector<int32_t> TestRequest::ErrorNumbers() const {
  std::vector<int32_t> numbers;
  for (const TErrorRecord& error : GetErrors()) numbers.push_back(error.number);
  return numbers;
}

namespace {

void PresetSystemVariables(TestServer& server, const std::vector<std::string>& sets,
                           std::string& errors) {
  for (const std::string& set : sets) {
    // "name" without '=' presets an empty value. A name that the server refuses adds a line to
    // errors, and the remaining sets are still applied.
    const size_t equals = set.find('=');
    const std::string name = set.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : set.substr(equals + 1);
    if (server.SetSystemVariable(name.c_str(), MakeText(value)) != Status::Ok) {
      errors += "error: " + name + " is no setting of the system scope\n";
    }
  }
}

// One action of a run: its data source and generator, its rows kept as the result set and as its
// action result, and the HTML that its outcome chooses added to the results text. The data source
// stays open in sources while the run lasts, so that the tags of later actions can still read it.
void RunAction(TestServer& server, TestRequest& request, TQuerySpecification& action,
               std::vector<std::unique_ptr<TDataSource>>& sources) {
  // Comparing with this count later tells whether this action has reported an error, whatever
  // earlier ones left in the list.
  const size_t errorsBefore = request.GetErrors().size();
  Status status = Status::Ok;
  // The actions inside an open transaction run on its data source when they can, so that its end
  // commits or rolls back their changes.
  std::unique_ptr<TDataSource> owned;
  TDataSource* source = request.GetTransactionDataSource();
  if (source == nullptr || !AcceptsDataSource(action, source, &request)) {
    owned = OpenDataSource(action, &request);
    source = owned.get();
  }
  // No data source is not a failure by itself, since an action may need none; it is one only if
  // opening reported an error.
  if (source == nullptr && request.GetErrors().size() > errorsBefore) status = Status::NotFound;
  if (source != nullptr) {
    BindDataSource(action, source, &request);
    // A data source kept from an earlier action is connected already.
    if (owned != nullptr) status = source->Connect(0, 0);
  }
  // Only a source opened here can start the transaction. The request gets a plain pointer, which
  // stays valid because owned moves into sources below.
  if (status == Status::Ok && owned != nullptr && action.GetType() == "bgnt"_cc) {
    request.SetInTransaction(true);
    request.SetTransactionDataSource(owned.get());
  }
  bool noRows = false;
  if (status == Status::Ok) {
    if (std::unique_ptr<TQueryGenerator> generator = CreateGenerator(action, &request, source)) {
      request.SetCurrentDataSource(source);
      generator->BuildQuery();
      status = generator->Execute();
      if (status == Status::Ok && generator->IsReady()) {
        const CText& name = ConfigVariableName(ConfigVariableId::ResultSet);
        const char* key = request.GetLocalKey().GetString();
        VariableHeapStore& store = server.LocalStore();
        std::unique_ptr<Variable> result;
        {
          // One lock spans delete and declare, so no other holder of the mutex sees the variable
          // missing in between. It is released before the rows are fetched.
          TWin32MutexLock lock(&store.GetMutex());
          (void)store.DeleteVariable(name.GetString(), key);
          (void)store.DeclareArray(&result, name.GetString(), key, 0, 0);
        }
        // A null here means that there is no result set, which chooses the no-results HTML just as
        // zero rows do.
        const Array* rows = result != nullptr ? generator->FetchInto(result->AsArray()) : nullptr;
        request.SetHasResultSet(rows != nullptr);
        noRows = rows == nullptr || rows->GetRows() == 0;
        // What <@ACTIONRESULT> reads: a copy of the rows under "__" and the action's name.
        if (rows != nullptr) {
          const std::string hidden = "__" + std::string(action.Name().GetString());
          std::unique_ptr<Variable> copy;
          TWin32MutexLock lock(&store.GetMutex());
          (void)store.DeleteVariable(hidden.c_str(), key);
          (void)store.AssignVariableAs(&copy, hidden.c_str(), key, *rows);
        }
      }
    }
  }
  // A failure that no layer reported (a data source that is not defined) is reported here, so
  // that the error HTML's <@ERROR> tags have something to show.
  if (status != Status::Ok && request.GetErrors().size() == errorsBefore) {
    request.ReportError(status, nullptr);
  }
  CText html;
  // An action that got no generator leaves noRows false and so shows its results HTML.
  if (status != Status::Ok) {
    action.GetErrorHTML(html);
  } else if (noRows) {
    action.GetNoResultsHTML(html);
  } else {
    action.GetResultsHTML(html);
  }
  // Substituted only now, when the rows are stored and errors are reported, because the tags in
  // the HTML read them.
  request.SubstituteMetaTags(html, -1, false, false, 0, false);
  request.ResultsText().Append(html);
  if (owned != nullptr) sources.push_back(std::move(owned));
}

}  // namespace

std::string RunPage(const std::string& input, const std::string& query, const std::string& post,
                    const std::vector<std::string>& sets, std::string& errors,
                    const TagHandlerTable* handlers) {
  return std::string(TextView(RunPageText(input, query, post, sets, errors, handlers)));
}

CText RunPageText(const std::string& input, const std::string& query, const std::string& post,
                  const std::vector<std::string>& sets, std::string& errors,
                  const TagHandlerTable* handlers) {
  errors.clear();
  InitEngineTables();
  TestServer server;
  if (handlers != nullptr) server.SetTagHandlers(*handlers);
  // Presets come before the request, whose constructor reads the user key templates from the
  // server.
  PresetSystemVariables(server, sets, errors);
  TestRequest request(server);
  if (!query.empty()) request.SetQuery(query);
  if (!post.empty()) request.SetPost(post);
  CText page = MakeText(input);
  request.SubstituteMetaTags(page, -1, false, false, 0, false);
  errors += request.ErrorLines();
  return page;
}

std::string RunFile(const std::string& path, const std::string& query, const std::string& post,
                    const std::vector<std::string>& sets, std::string& errors,
                    const TagHandlerTable* handlers) {
  errors.clear();
  InitEngineTables();
  TestServer server;
  if (handlers != nullptr) server.SetTagHandlers(*handlers);
  PresetSystemVariables(server, sets, errors);
  std::string page;
  {
    TestRequest request(server);
    if (!query.empty()) request.SetQuery(query);
    if (!post.empty()) request.SetPost(post);
    const std::filesystem::path file = std::filesystem::absolute(path);
    // The file's own folder becomes the root, so the document is asked for by its bare name and
    // the paths it uses resolve beside it.
    request.root = file.parent_path();
    const CText name = MakeText(file.filename().string());
    std::shared_ptr<TQueryDocument> document = server.GetDocument(name, request);
    // Declared after request and document, so the data sources are destroyed before either of
    // them.
    std::vector<std::unique_ptr<TDataSource>> sources;
    if (document != nullptr) {
      request.AppFileStack().Push({document.get(), name, CText(), nullptr});
      TQueryNode* from = document->GetRootNode();
      TQueryNode* current = from;
      // The walk ends at a null node or at the gNoQueryNode marker. The deadline is looked at
      // between actions, so it does not interrupt one that is running.
      while (current != nullptr && current != &gNoQueryNode && !request.HasTimedOut()) {
        TQuerySpecification* action = current->spec;
        if (action == nullptr) break;
        request.AppFileStack().Current()->action = action;
        // Containers and nodes with children add no HTML themselves; they only take part in
        // choosing the next node.
        if (current->firstChild == nullptr && !action->IsContainer()) {
          RunAction(server, request, *action, sources);
        }
        int32_t withReturn = 0;
        CText targetFile;
        CText targetAction;
        TQueryNode* next =
            action->NextNode(from, &request, &withReturn, &targetFile, &targetAction);
        // from trails current by one step, so NextNode learns which node the walk came from. On
        // the first step both are the root.
        from = current;
        current = next;
      }
      // Cleared while sources still owns the object, so the request is not left with a pointer to
      // a destroyed one.
      request.SetCurrentDataSource(nullptr);
      // The stack entry holds a plain pointer to the document, so it goes before the document is
      // released.
      request.AppFileStack().Pop();
      server.ReleaseDocument(document);
    }
    page = request.output + std::string(TextView(request.ResultsText()));
    // Done only if the request escaped its tags; otherwise a "~~" in the page is ordinary text and
    // stays.
    if (request.AreTagsEscaped()) {
      page = encoding::ReplaceEvery(encoding::ReplaceEvery(page, "~|", "<@"), "~~", "@@");
    }
    // Added after the lines about refused presets, which are already in errors.
    errors += request.ErrorLines();
  }
  return page;
}

}  // namespace velmo::test
