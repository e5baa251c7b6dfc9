// Variable scopes and the configuration variables of the system scope.
//
// A scope word ("user", "local", "domain", "cookie", "system") or a request's key leads to a scope
// key and to one of the two stores; any other text is a scope key of its own. The system scope
// holds the server's settings: a request changes them only with the configuration password, each
// is checked and applied, and the server's stanza of the configuration file is rewritten. No
// request ever reads the password.
//
// Every store call is made under that store's mutex, one call at a time.

#include <cstdlib>
#include <string>

#include "core/engine_log.h"
#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "data/variables/subscript.h"
#include "engine/config/config_file.h"
#include "engine/request/request_context.h"
#include "engine/server/query_server.h"
#include "metatags/engine_tables.h"

namespace velmo {
namespace {

// Settings live in the local store under this one key. Lookups pass this constant, not the
// caller's word, so "sys" and "system" reach the same variables.
const CText kSystemScope("system");

bool IsWord(const CText& text, const char* word) { return text == word; }

// Lists the words together with their short forms. It has to stay in step with ResolveScope: a
// word missing here would be taken for a literal key when the default scope is read in
// FindVariable.
bool IsScopeWord(const CText& text) {
  for (const char* word : {"user", "usr", "local", "doc", "domain", "cookie", "system", "sys"}) {
    if (IsWord(text, word)) return true;
  }
  return false;
}

bool IsConfigName(const CText& name) { return FindConfigVariable(TextView(name)).has_value(); }

bool IsName(const CText& name, ConfigVariableId id) { return name == ConfigVariableName(id); }

// Looks the text (a name, perhaps subscripted) up under the key, under the store's mutex.
bool Lookup(VariableStore& store, const CText& name, const CText& key,
            std::unique_ptr<Variable>* out) {
  TWin32MutexLock lock(&store.GetMutex());
  return store.FindSubscripted(name.GetString(), key.GetString(), out);
}

// A write first resolves its name and scope as a read does, which rewrites the scope into its
// key; an empty name is refused.
Status ResolveForWrite(TQueryServer& server, TRequestContext* request, CText& name, CText& scope) {
  if (name.IsEmpty()) {
    if (request != nullptr) request->ReportError(Status::InvalidVariableName, nullptr);
    return Status::InvalidVariableName;
  }
  // Both results of the search are dropped; what counts is the rewritten name and scope. A scope
  // still empty afterwards means an unscoped name was found nowhere, and the caller must choose a
  // place for it.
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  return server.FindVariable(request, name, scope, &found, &store);
}

}  // namespace

// Both spellings are tested because a scope handed over separately as "sys" is not rewritten on
// its way through FindVariable; only a prefix split off a name is.
bool TQueryServer::IsSystemScope(const CText& scope) {
  return IsWord(scope, "system") || IsWord(scope, "sys");
}

// Cuts off a subscript before comparing, so the password's name followed by a subscript is still
// recognised as the password.
bool TQueryServer::IsConfigPassword(const CText& name) {
  const SplitVariableName split = SplitName(name.GetString());
  return MakeText(split.name) == ConfigVariableName(ConfigVariableId::ConfigPasswd);
}

bool TQueryServer::IsConfigurationVariable(const CText& scope, const CText& name) {
  return IsSystemScope(scope) && IsConfigName(name);
}

// Cuts at the first dollar sign only: "doc$a$b" gives scope "local" and name "a$b", and "$x" gives
// an empty scope and name "x". Without a dollar sign the caller's scope is left as it was. The
// text must not be the same object as the scope, which is overwritten while the text is still
// being read.
void TQueryServer::SplitScopedName(CText& name, CText& scope, const CText& text) {
  const std::string_view whole = TextView(text);
  const size_t dollar = whole.find('$');
  if (dollar == std::string_view::npos) {
    name = text;
    return;
  }
  scope = MakeText(whole.substr(0, dollar));
  name = MakeText(whole.substr(dollar + 1));
  if (IsWord(scope, "sys")) {
    scope = "system";
  } else if (IsWord(scope, "doc")) {
    scope = "local";
  } else if (IsWord(scope, "usr")) {
    scope = "user";
  }
}

// Maps a scope word or one of the request's keys to the key and store it stands for. Any other
// text stays and leaves the store undecided. False after reporting an undefined domain scope.
static bool ResolveScope(TQueryServer& server, TRequestContext* request, const CText& name,
                         CText& scope, VariableStore** store) {
  // Without a request there are no keys to map to, so a word such as "user" stays as it is and
  // serves as a literal key. System scope words are left for the caller to handle.
  if (request == nullptr || TQueryServer::IsSystemScope(scope)) return true;
  if (IsWord(scope, "user") || IsWord(scope, "usr")) {
    request->GetUserKey(scope);
    *store = &server.SharedStore();
  } else if (IsWord(scope, "local") || IsWord(scope, "doc")) {
    scope = request->GetLocalKey();
    *store = &server.LocalStore();
  } else if (IsWord(scope, "domain")) {
    // An empty domain key means the request has no domain scope. It is refused here, since going
    // on with an empty scope would look like a name without any scope.
    if (request->GetDomainKey().IsEmpty()) {
      request->ReportError(Status::NoDomainScope, name);
      return false;
    }
    scope = request->GetDomainKey();
    *store = &server.SharedStore();
  } else if (IsWord(scope, "cookie")) {
    scope = request->GetCookieKey();
    *store = &server.LocalStore();
  } else {
    // The text may already be a key, as when a write resolves its scope a second time. Comparing
    // it with the request's own keys recovers the store that goes with it.
    CText userKey;
    // Asking for the user key while it is being evaluated would start that evaluation again, so it
    // is left empty and the next test skips it.
    if (!request->IsEvaluatingUserKey()) request->GetUserKey(userKey);
    if (!userKey.IsEmpty() && scope == userKey) {
      *store = &server.SharedStore();
    } else if (scope == request->GetLocalKey()) {
      *store = &server.LocalStore();
    } else if (!request->GetDomainKey().IsEmpty() && scope == request->GetDomainKey()) {
      *store = &server.SharedStore();
    } else if (scope == request->GetCookieKey()) {
      *store = &server.LocalStore();
    }
  }
  // The store may still be null here: the text matched none of the request's keys, and the caller
  // decides which store to use.
  return true;
}

// Name and scope are both input and output: on return they hold the bare name and the resolved
// key. Finding nothing is still Ok, so callers must test the returned variable. The one error
// comes from a domain scope the request lacks.
Status TQueryServer::FindVariable(TRequestContext* request, CText& name, CText& scope,
                                  std::unique_ptr<Variable>* out, VariableStore** store) {
  out->reset();
  *store = nullptr;
  // A prefix in the name counts only when no scope was given separately: "user$x" with scope
  // "local" is looked up under that whole name.
  if (scope.IsEmpty()) {
    // SplitScopedName writes to the name while it reads the text, so it gets a copy.
    const CText text(name);
    SplitScopedName(name, scope, text);
  }
  if (name.IsEmpty() && scope.IsEmpty()) return Status::Ok;
  if (!ResolveScope(*this, request, name, scope, store)) return Status::InvalidVariableKey;

  // Settings are looked up in the local store whatever the request. The caller's scope word is
  // kept, so later checks must accept both spellings.
  if (IsSystemScope(scope)) {
    *store = &localStore_;
    (void)Lookup(localStore_, name, kSystemScope, out);
    return Status::Ok;
  }
  // An empty name asks for a whole scope, as a purge does. If the store is undecided, the shared
  // one is tried before the local one, and it stays null when neither has the scope. Each lock
  // sits in its own block, so the two mutexes are not held together.
  if (name.IsEmpty()) {
    if (*store == nullptr) {
      TWin32MutexLock sharedLock(&sharedStore_.GetMutex());
      if (sharedStore_.ScopeExists(scope.GetString())) *store = &sharedStore_;
    }
    if (*store == nullptr) {
      TWin32MutexLock localLock(&localStore_.GetMutex());
      if (localStore_.ScopeExists(scope.GetString())) *store = &localStore_;
    }
    return Status::Ok;
  }
  if (!scope.IsEmpty()) {
    // A key that is none of the request's own is taken to be in the shared store.
    if (*store == nullptr) *store = &sharedStore_;
    (void)Lookup(**store, name, scope, out);
    return Status::Ok;
  }

  // No scope: the request's own scopes, then the default scope, then the system scope.
  if (request != nullptr) {
    struct Place {
      VariableStore* store;
      CText key;
    };
    // The order is the precedence: local, user, cookie, domain. A local variable therefore hides
    // one of the same name in the user scope.
    std::vector<Place> places;
    places.push_back({&localStore_, request->GetLocalKey()});
    // While the user key is being evaluated, its scope is not known yet.
    if (!request->IsEvaluatingUserKey()) {
      CText userKey;
      request->GetUserKey(userKey);
      places.push_back({&sharedStore_, userKey});
    }
    // A cookie the client sent never stands in for a setting.
    if (!IsConfigName(name)) places.push_back({&localStore_, request->GetCookieKey()});
    if (!request->GetDomainKey().IsEmpty()) {
      places.push_back({&sharedStore_, request->GetDomainKey()});
    }
    for (Place& place : places) {
      if (place.key.IsEmpty()) continue;
      if (Lookup(*place.store, name, place.key, out)) {
        // Handing back the key of the scope that matched lets a later write or purge act on the
        // very variable that was found.
        scope = place.key;
        *store = place.store;
        return Status::Ok;
      }
    }
    std::unique_ptr<Variable> defaultScope;
    const CText defaultName = ConfigVariableName(ConfigVariableId::DefaultScope);
    // The local scope may override the server's default scope. Lookup is called directly because a
    // search through FindVariable would come back to this point.
    if (!Lookup(localStore_, defaultName, request->GetLocalKey(), &defaultScope)) {
      (void)Lookup(localStore_, defaultName, kSystemScope, &defaultScope);
    }
    if (defaultScope && defaultScope->AsScalar() != nullptr) {
      const Scalar* value = defaultScope->AsScalar();
      CText key;
      key.AssignBytes(value->GetData(), static_cast<uint32_t>(value->GetLength()));
      // The value is used here as a literal key in the shared store. Scope words are passed over:
      // "user" and "local" were already searched under their real keys, and "user" itself is not
      // such a key.
      if (!key.IsEmpty() && !IsScopeWord(key) && Lookup(sharedStore_, name, key, out)) {
        scope = key;
        *store = &sharedStore_;
        return Status::Ok;
      }
    }
  }
  // Last resort. The scope is changed only on a hit, so an unscoped write to a name that exists
  // just as a setting becomes a system scope write, with the checks that go with it. On a miss the
  // scope stays empty.
  if (Lookup(localStore_, name, kSystemScope, out)) {
    scope = kSystemScope;
    *store = &localStore_;
  }
  return Status::Ok;
}

Status TQueryServer::GetVariableText(TRequestContext* request, const CText& name, CText& scope,
                                     CText& out) {
  out.Empty();
  if (name.IsEmpty()) {
    if (request != nullptr) request->ReportError(Status::InvalidVariableName, nullptr);
    return Status::InvalidVariableName;
  }
  // FindVariable strips a scope prefix from the name it is given, so it works on a copy. The
  // caller's scope, however, is rewritten to the resolved key.
  CText resolved(name);
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  if (Status status = FindVariable(request, resolved, scope, &found, &store);
      status != Status::Ok) {
    return status;
  }
  // The test must follow the search, because an unscoped name may turn out to lie in the system
  // scope. It comes before the test for a missing variable, so a name with an explicit system
  // scope gets the same answer whether or not a password is set. Calls without a request pass.
  if (request != nullptr && IsSystemScope(scope) && IsConfigPassword(resolved)) {
    request->ReportError(Status::ConfigPasswordHidden, resolved);
    return Status::ConfigPasswordHidden;
  }
  if (!found) return Status::NotFound;
  if (const Scalar* scalar = found->AsScalar()) {
    out.AssignBytes(scalar->GetData(), static_cast<uint32_t>(scalar->GetLength()));
  } else if (found->AsArray() != nullptr) {
    // An array has no single text, so the result is a reference that SetVariable can resolve again
    // through a request. Without a request the reference is put together here from the name and
    // scope key.
    if (request != nullptr) {
      request->MakeVariableReference(out, *found);
    } else {
      out = MakeText("<@__REF name=" + found->GetName() + " userref=" + found->GetScopeKey() + ">");
    }
  }
  return Status::Ok;
}

Status TQueryServer::GetVariableText(const CText& name, const CText& scope, CText& out) {
  // The copy takes the rewritten scope, which this overload does not hand back. Passing no request
  // also means that words such as "user" are not mapped to keys.
  CText scopeCopy(scope);
  return GetVariableText(nullptr, name, scopeCopy, out);
}

Status TQueryServer::GetVariableData(TRequestContext* request, const CText& name, CText& scope,
                                     std::string& out) {
  out.clear();
  // Unlike GetVariableText, an empty name is returned as an error without being reported to the
  // request.
  if (name.IsEmpty()) return Status::InvalidVariableName;
  CText resolved(name);
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  if (Status status = FindVariable(request, resolved, scope, &found, &store);
      status != Status::Ok) {
    return status;
  }
  if (request != nullptr && IsSystemScope(scope) && IsConfigPassword(resolved)) {
    request->ReportError(Status::ConfigPasswordHidden, resolved);
    return Status::ConfigPasswordHidden;
  }
  // An array counts as not found here, since only a scalar has bytes to return.
  const Scalar* scalar = found ? found->AsScalar() : nullptr;
  if (scalar == nullptr) return Status::NotFound;
  // A scalar without data leaves the result empty and still returns Ok.
  if (scalar->GetData() != nullptr) out.assign(scalar->GetData(), scalar->GetLength());
  return Status::Ok;
}

Status TQueryServer::ReadSystemText(const CText& name, CText& out) {
  out.Empty();
  std::unique_ptr<Variable> found;
  // Goes to the store directly, past the check that hides the password from requests.
  // StoreValidated depends on this to read the password it compares with, so the result must not
  // be passed on to a request unchecked.
  if (!Lookup(localStore_, name, kSystemScope, &found) || !found || !found->AsScalar()) {
    return Status::NotFound;
  }
  const Scalar* scalar = found->AsScalar();
  out.AssignBytes(scalar->GetData(), static_cast<uint32_t>(scalar->GetLength()));
  return Status::Ok;
}

// Stores a setting in the system scope. A request needs the password, and the value passes the
// setting's checks before it is stored and the configuration is written.
Status TQueryServer::StoreValidated(TRequestContext* request, const CText& name, const CText& value,
                                    bool validate) {
  // Validation works on this copy, and whatever text it leaves there is what gets stored; the
  // caller's value stays as it was.
  CText stored(value);
  if (request != nullptr && validate) {
    CText password;
    const CText passwordName = ConfigVariableName(ConfigVariableId::ConfigPasswd);
    if (ReadSystemText(passwordName, password) == Status::Ok) {
      // The request proves itself by holding the password in its own user scope. That scope is not
      // the system scope, so the read is not stopped by the check that hides the setting. When the
      // variable is missing, the given text stays empty.
      CText given;
      CText userScope("user");
      (void)GetVariableText(request, passwordName, userScope, given);
      if (!(password == given)) {
        request->ReportError(Status::WrongConfigPassword, name);
        return Status::WrongConfigPassword;
      }
    }
    if (!request->ValidateConfigurationVariable(name, stored)) return Status::BadArrayString;
  }
  StoreResult result;
  {
    TWin32MutexLock lock(&localStore_.GetMutex());
    result = localStore_.SetScalar(nullptr, name.GetString(), "system", stored.GetString(),
                                   static_cast<int32_t>(stored.GetCharCount()));
  }
  if (result != StoreResult::Done) {
    if (request != nullptr) request->ReportError(Status::InvalidVariableName, name);
    return Status::InvalidVariableName;
  }
  // The file is written only after the store has taken the value, because WriteConfiguration reads
  // the settings back from there. A failed write is reported but does not change the Ok returned
  // here: the setting is already in force.
  if (request != nullptr && validate) WriteConfiguration(request);
  return Status::Ok;
}

Status TQueryServer::SetVariable(TRequestContext* request, CText& name, CText& scope,
                                 const CText& value,
                                 std::unique_ptr<VariableAttributes> attributes) {
  // Quotes come off before anything else, so that the search, the checks on the name and the store
  // all see the same name.
  name.Unquote();
  if (Status status = ResolveForWrite(*this, request, name, scope); status != Status::Ok) {
    return status;
  }
  VariableStore* store = nullptr;
  // The scope is still empty only if the name exists nowhere the search looked. An existing
  // variable is overwritten where it was found; a new one goes to the default scope.
  if (scope.IsEmpty() && request != nullptr) {
    CText defaultScope;
    CText none;
    (void)GetVariableText(request, ConfigVariableName(ConfigVariableId::DefaultScope), none,
                          defaultScope);
    if (!defaultScope.IsEmpty()) {
      // Here the default scope may also be a word: "doc" becomes the request's local key in the
      // local store. A key that matches nothing goes to the shared store.
      scope = defaultScope;
      if (!ResolveScope(*this, request, name, scope, &store)) return Status::InvalidVariableKey;
      if (store == nullptr) store = &sharedStore_;
    }
  } else if (!IsSystemScope(scope)) {
    // ResolveForWrite has already turned a word into its key but dropped the store. Resolving
    // again recognises the key and supplies the store.
    CText resolvedScope(scope);
    if (!ResolveScope(*this, request, name, resolvedScope, &store)) {
      return Status::InvalidVariableKey;
    }
    scope = resolvedScope;
  }
  // Compares keys, not the word "cookie", so writing the cookie key out literally is refused as
  // well. This is the counterpart of FindVariable passing over cookies for settings.
  if (request != nullptr && !scope.IsEmpty() && scope == request->GetCookieKey() &&
      IsConfigName(name)) {
    request->ReportError(Status::ConfigInCookieScope, name);
    return Status::ConfigInCookieScope;
  }
  // Neither the name nor a default scope gave a place, so a new variable goes to the user scope.
  // Without a request the key stays empty.
  if (scope.IsEmpty()) {
    if (request != nullptr) request->GetUserKey(scope);
    store = &sharedStore_;
  }
  // The key belongs to none of this request's scopes. If a local scope of that key exists it is
  // used; otherwise the shared store takes the variable.
  if (store == nullptr) {
    TWin32MutexLock lock(&localStore_.GetMutex());
    store = localStore_.ScopeExists(scope.GetString()) ? &localStore_ : &sharedStore_;
  }
  // This name is reserved. The subscript is cut off first, so its cells cannot be written either.
  if (MakeText(SplitName(name.GetString()).name) == "__javaScriptContext") {
    if (request != nullptr) request->ReportError(Status::InvalidVariableName, name);
    return Status::InvalidVariableName;
  }

  // Settings: a reference is text here, checked like any other value.
  if (IsSystemScope(scope)) {
    if (!IsConfigName(name)) {
      if (request != nullptr) request->ReportError(Status::SystemScopeConfigOnly, name);
      return Status::SystemScopeConfigOnly;
    }
    return StoreValidated(request, name, value, true);
  }

  std::unique_ptr<Variable> stored;
  Status status = Status::Ok;
  // The source is fetched before the target store is locked, so this function does not hold the
  // mutex while the request looks the reference up.
  std::unique_ptr<Variable> source =
      request != nullptr ? request->ResolveVariableReference(value) : nullptr;
  if (request != nullptr && request->IsVariableReference(value)) {
    // The value has the form of a reference but leads to no variable. It is not stored as plain
    // text instead.
    if (!source) return Status::NotFound;
    StoreResult result;
    {
      TWin32MutexLock lock(&store->GetMutex());
      result = store->AssignVariableAs(&stored, name.GetString(), scope.GetString(), *source);
    }
    if (result == StoreResult::ShapeMismatch) {
      status = Status::ArraySectionMismatch;
      // The message names both sides: assigning array "b" to "a" gives "a and b".
      std::string detail = std::string(TextView(name)) + " and " + source->GetName();
      request->ReportError(status, detail.c_str());
    } else if (result != StoreResult::Done) {
      status = Status::InvalidVariableName;
      request->ReportError(status, name);
    }
  } else {
    StoreResult result;
    {
      TWin32MutexLock lock(&store->GetMutex());
      result = store->SetScalar(&stored, name.GetString(), scope.GetString(), value.GetString(),
                                static_cast<int32_t>(value.GetCharCount()));
    }
    // Both results are shown to the page as a subscript out of range; a subscript on a scalar has
    // a status of its own.
    if (result == StoreResult::OutsideArray || result == StoreResult::Refused) {
      status = Status::SubscriptOutOfRange;
    } else if (result == StoreResult::ScalarSubscript) {
      status = Status::SubscriptOnScalar;
    }
    // Returning here keeps a failed write from changing the scope's timeout or attributes.
    if (status != Status::Ok) {
      if (request != nullptr) request->ReportError(status, name);
      return status;
    }
    // Outside the system scope this variable also sets how long its own scope lives. The value is
    // in minutes and the store takes seconds: "30" becomes 1800.
    if (IsName(name, ConfigVariableId::VariableTimeout)) {
      TWin32MutexLock lock(&store->GetMutex());
      (void)store->SetScopeTimeout(scope.GetString(),
                                   static_cast<int32_t>(value.ToUnsigned() * 60));
    }
  }

  if (attributes && stored) {
    // The attributes are set on the variable the write handed back, and a second assignment then
    // takes it to the store. The lock was released in between, so the two writes are separate
    // steps.
    stored->SetAttributes(std::move(attributes));
    std::unique_ptr<Variable> again;
    StoreResult result;
    {
      TWin32MutexLock lock(&store->GetMutex());
      result = store->AssignVariable(&again, *stored);
    }
    // An error from the first write is kept; a mismatch here is reported only when there was none.
    if (result == StoreResult::ShapeMismatch && status == Status::Ok) {
      status = Status::ArraySectionMismatch;
      if (request != nullptr) request->ReportError(status, name);
    }
  }
  return status;
}

Status TQueryServer::SetVariableData(TRequestContext* request, CText& name, CText& scope,
                                     const void* data, int32_t length) {
  if (Status status = ResolveForWrite(*this, request, name, scope); status != Status::Ok) {
    return status;
  }
  VariableStore* store = nullptr;
  // Unlike SetVariable, this path does not consult the default scope: an unscoped name that was
  // not found goes straight to the user scope.
  if (!IsSystemScope(scope) && !scope.IsEmpty()) {
    if (!ResolveScope(*this, request, name, scope, &store)) return Status::InvalidVariableKey;
  }
  if (scope.IsEmpty()) {
    if (request != nullptr) request->GetUserKey(scope);
    store = &sharedStore_;
  }
  // This text is for the setting checks only. Other scopes get the caller's bytes and length
  // directly. A negative length counts as zero here.
  CText value;
  value.AssignBytes(data, length > 0 ? static_cast<uint32_t>(length) : 0);
  if (IsSystemScope(scope)) {
    if (!IsConfigName(name)) {
      if (request != nullptr) request->ReportError(Status::SystemScopeConfigOnly, name);
      return Status::SystemScopeConfigOnly;
    }
    return StoreValidated(request, name, value, true);
  }
  if (store == nullptr) store = &sharedStore_;
  StoreResult result;
  {
    TWin32MutexLock lock(&store->GetMutex());
    result = store->SetScalar(nullptr, name.GetString(), scope.GetString(), data, length);
  }
  if (result == StoreResult::Done) return Status::Ok;
  const Status status = result == StoreResult::ScalarSubscript ? Status::SubscriptOnScalar
                                                               : Status::SubscriptOutOfRange;
  if (request != nullptr) request->ReportError(status, name);
  return status;
}

Status TQueryServer::PurgeVariable(TRequestContext* request, const CText& name,
                                   const CText& scope) {
  // FindVariable rewrites both arguments, so it gets copies. The name may carry its scope:
  // "local$" splits into scope "local" and an empty name, which purges the request's whole local
  // scope.
  CText nameCopy(name);
  CText scopeCopy(scope);
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  if (Status status = FindVariable(request, nameCopy, scopeCopy, &found, &store);
      status != Status::Ok) {
    return status;
  }
  // Checked on the resolved scope, because an unscoped name may have been found among the
  // settings.
  if (IsSystemScope(scopeCopy)) {
    if (request != nullptr) request->ReportError(Status::PurgeSystemScope, nameCopy);
    return Status::PurgeSystemScope;
  }
  // No store means nothing was found to delete, which counts as success.
  if (store == nullptr) return Status::Ok;
  TWin32MutexLock lock(&store->GetMutex());
  if (nameCopy.IsEmpty()) {
    (void)store->DeleteScope(scopeCopy.GetString());
  } else {
    (void)store->DeleteVariable(nameCopy.GetString(), scopeCopy.GetString());
  }
  return Status::Ok;
}

// --- The system scope's settings -----------------------------------------------------------------

Status TQueryServer::SetSystemVariable(const char* name, const CText& value) {
  // The way in for the server's own code: with no request and validation off, the value is stored
  // without password or checks, and the configuration file is not rewritten. Names that are not
  // settings are still refused.
  const CText nameText(name);
  if (!IsConfigName(nameText)) return Status::SystemScopeConfigOnly;
  return StoreValidated(nullptr, nameText, value, false);
}

static void ReadSetting(TQueryServer& server, ConfigVariableId id, CText& out) {
  // The status can be dropped because GetVariableText empties the result first: a setting that is
  // not stored reads as empty text.
  CText scope("system");
  (void)server.GetVariableText(nullptr, ConfigVariableName(id), scope, out);
}

void TQueryServer::GetUserKeyTemplate(CText& out) {
  ReadSetting(*this, ConfigVariableId::UserKey, out);
}
void TQueryServer::SetUserKeyTemplate(const CText& value) {
  (void)SetSystemVariable(ConfigVariableName(ConfigVariableId::UserKey).GetString(), value);
}
void TQueryServer::GetAltUserKeyTemplate(CText& out) {
  ReadSetting(*this, ConfigVariableId::AltUserKey, out);
}
void TQueryServer::SetAltUserKeyTemplate(const CText& value) {
  (void)SetSystemVariable(ConfigVariableName(ConfigVariableId::AltUserKey).GetString(), value);
}
void TQueryServer::GetSystemDateFormat(CText& out) {
  ReadSetting(*this, ConfigVariableId::DateFormat, out);
}
void TQueryServer::GetSystemTimeFormat(CText& out) {
  ReadSetting(*this, ConfigVariableId::TimeFormat, out);
}
void TQueryServer::GetSystemTimestampFormat(CText& out) {
  ReadSetting(*this, ConfigVariableId::TimestampFormat, out);
}
void TQueryServer::SetMaxSessions(const CText& value) {
  (void)SetSystemVariable(ConfigVariableName(ConfigVariableId::MaxSessions).GetString(), value);
}
void TQueryServer::SetDataSourceLife(const CText& value) {
  (void)SetSystemVariable(ConfigVariableName(ConfigVariableId::DataSourceLife).GetString(), value);
}
uint32_t TQueryServer::GetDataSourceLife() {
  // The number is parsed from the stored text on each call, so a change to the setting takes
  // effect at once.
  CText value;
  ReadSetting(*this, ConfigVariableId::DataSourceLife, value);
  return value.ToUnsigned();
}
void TQueryServer::SetPostArgFilter(const CText& value) {
  (void)SetSystemVariable(ConfigVariableName(ConfigVariableId::PostArgFilter).GetString(), value);
}

void TQueryServer::SetCacheSize(int32_t size) {
  // The size is held twice, as a number in the member and as text in the system scope. Storing the
  // text through SetSystemVariable does not update the member, so both are set here.
  cacheSize_ = size;
  CText value;
  value.AssignLong(size);
  (void)SetSystemVariable(ConfigVariableName(ConfigVariableId::CacheSize).GetString(), value);
}

void TQueryServer::SetItemBufferSize(int32_t size) {
  // Held twice like the cache size: the member and the stored text must change together.
  itemBufferSize_ = size;
  CText value;
  value.AssignLong(size);
  (void)SetSystemVariable(ConfigVariableName(ConfigVariableId::ItemBufferSize).GetString(), value);
}

void TQueryServer::SetVariableTimeout(uint32_t minutes) {
  // Changes the default of the shared store only, in seconds: 20 minutes become 1200. The value is
  // not stored as a setting, and the local store keeps its own default.
  TWin32MutexLock lock(&sharedStore_.GetMutex());
  sharedStore_.SetDefaultTimeout(static_cast<int32_t>(minutes * 60));
}

// --- The configuration file ----------------------------------------------------------------------

void TQueryServer::SetConfiguration(ConfigFile* file, std::string stanza) {
  // The pointer is kept as given, so the file object must stay valid as long as the server may
  // write settings. With a null pointer the functions below do nothing.
  configuration_ = file;
  stanza_ = std::move(stanza);
}

void TQueryServer::UpdateConfigurationAttribute(const CText& name) {
  if (configuration_ == nullptr) return;
  // Changes only the stanza in memory; WriteConfiguration saves it once all attributes are
  // updated.
  Stanza* stanza = configuration_->FindStanza(stanza_.c_str());
  if (stanza == nullptr) return;
  CText value;
  // A setting that cannot be read as a scalar leaves its attribute in the stanza as it was.
  if (ReadSystemText(name, value) != Status::Ok) return;
  CText key(name);
  // Attributes are updated under upper-case keys, whatever the case of the name passed in.
  key.MakeUpper();
  (void)stanza->Attributes().Update(key.GetString(), std::string(TextView(value)).c_str());
}

void TQueryServer::WriteConfiguration(TRequestContext* request) {
  if (configuration_ == nullptr) return;
  int32_t count = 0;
  {
    TWin32MutexLock lock(&localStore_.GetMutex());
    count = localStore_.CountScopeVariables("system");
  }
  // Positions start at 1. The mutex is taken anew for each one and released before
  // UpdateConfigurationAttribute, which locks the store itself. Since the scope may change between
  // steps, a position that no longer yields a variable is skipped.
  for (int32_t index = 1; index <= count; ++index) {
    std::unique_ptr<Variable> variable;
    {
      TWin32MutexLock lock(&localStore_.GetMutex());
      if (!localStore_.FindVariable(index, "system", &variable)) continue;
    }
    if (!variable || variable->AsScalar() == nullptr) continue;
    const CText name = MakeText(std::string_view(variable->GetName()).substr(0, 255));
    // This setting is left out of the file, so its stanza attribute is not touched.
    if (IsName(name, ConfigVariableId::HttpHeader)) continue;
    // The stanza keeps the name as the file wrote it; the store keeps it lower-cased.
    std::optional<ConfigVariableId> id = FindConfigVariable(TextView(name));
    UpdateConfigurationAttribute(id ? ConfigVariableName(*id) : name);
  }
  // One save covers all the updates above. On failure the message goes to the request if there is
  // one, otherwise to the log.
  if (configuration_->SaveStanza(stanza_.c_str()) == Status::Ok) return;
  if (request != nullptr) {
    request->ReportError(Status::ConfigWriteFailed, nullptr);
  } else {
    LogLine("ERROR", "Could not write configuration file.");
  }
}

}  // namespace velmo
