#include "engine/script/java_script_bridge.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Context.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <jsfriendapi.h>
#include <malloc.h>

#include <string>
#include <string_view>

#include "data/variables/array.h"
#include "data/variables/scalar.h"
#include "data/variables/variable.h"
#include "engine/script/java_script.h"
#include "engine/script/script_host.h"
#include "engine/script/script_values.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define VELMO_ADDRESS_SANITIZER 1
#endif
#endif

namespace velmo {
namespace {

// Slot 0 of the global and of "server" holds the host of the run under way, undefined otherwise.
constexpr JSClass kRootClass = {"Root", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps};
constexpr JSClass kNativeClass = {"Native", JSCLASS_HAS_RESERVED_SLOTS(1)};
constexpr size_t kHostSlot = 0;

TScriptHost* HostIn(JSObject* object) {
  const JS::Value& slot = JS::GetReservedSlot(object, kHostSlot);
  return slot.isUndefined() ? nullptr : static_cast<TScriptHost*>(slot.toPrivate());
}

JS::Value HostValue(TScriptHost* host) {
  return host == nullptr ? JS::UndefinedValue() : JS::PrivateValue(host);
}

// The host of a call on "server": the this object must be the server object of a running context.
TScriptHost* HostOfServer(const JS::CallArgs& args) {
  if (!args.thisv().isObject()) return nullptr;
  JSObject* self = &args.thisv().toObject();
  return JS::GetClass(self) == &kNativeClass ? HostIn(self) : nullptr;
}

// Leaves the host's blocking call for the life of the object, and enters it again afterwards when
// there was one.
class OutsideBlockingCall {
 public:
  explicit OutsideBlockingCall(TScriptHost& host)
      : host_(host), wasBlocking_(!host.EndBlockingCall()) {}
  ~OutsideBlockingCall() {
    if (wasBlocking_) host_.BeginBlockingCall();
  }
  OutsideBlockingCall(const OutsideBlockingCall&) = delete;
  OutsideBlockingCall& operator=(const OutsideBlockingCall&) = delete;

 private:
  TScriptHost& host_;
  bool wasBlocking_;
};

// A handle's name without the subscript that a handle of a part carries.
std::string_view BaseName(const Variable& variable) {
  std::string_view name = variable.GetName();
  return name.substr(0, name.find('['));
}

// The configuration password, which no script may read, in whatever way its name was written.
bool IsConfigPassword(TScriptHost& host, const Variable& variable) {
  return variable.GetStore() == &host.GetLocalStore() && variable.GetScopeKey() == "system" &&
         BaseName(variable) == ToVariableKey("configPasswd");
}

// server.getVariable(name[, scope])
bool ServerGetVariable(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TScriptHost* host = HostOfServer(args);
  if (host == nullptr || args.length() == 0) return false;
  CText name, scope;
  if (!ValueToText(cx, args[0], name)) return false;
  if (args.length() >= 2 && !ValueToText(cx, args[1], scope)) return false;

  OutsideBlockingCall outside(*host);
  std::unique_ptr<Variable> found;
  CText resolvedName = name;
  if (host->FindVariable(resolvedName, scope, found) != Status::Ok || found == nullptr) {
    args.rval().setString(JS_GetEmptyString(cx));
    return true;
  }
  if (IsConfigPassword(*host, *found)) {
    host->ReportError(Status::ConfigPasswordHidden, name);
    args.rval().setString(JS_GetEmptyString(cx));
    return true;
  }
  if (const Array* array = found->AsArray()) {
    JSObject* object = ArrayToJavaScript(cx, *array);
    if (object == nullptr) return false;
    args.rval().setObject(*object);
    return true;
  }
  const Scalar* scalar = found->AsScalar();
  JSString* text = scalar == nullptr ? JS_GetEmptyString(cx)
                                     : NewStringFromBytes(cx, scalar->GetData(),
                                                          static_cast<size_t>(scalar->GetLength()));
  if (text == nullptr) return false;
  args.rval().setString(text);
  return true;
}

// server.setVariable(name, value[, scope])
bool ServerSetVariable(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  TScriptHost* host = HostOfServer(args);
  if (host == nullptr || args.length() < 2) return false;
  CText name, scope, value;
  if (!ValueToText(cx, args[0], name)) return false;
  if (args.length() >= 3 && !ValueToText(cx, args[2], scope)) return false;

  OutsideBlockingCall outside(*host);
  if (IsJavaScriptArray(cx, args[1])) {
    JS::RootedObject array(cx, &args[1].toObject());
    if (!JavaScriptArrayToVariable(*host, cx, array, value)) return false;
  } else if (!ValueToText(cx, args[1], value)) {
    return false;
  }
  (void)host->SetVariable(name, scope, value);
  args.rval().setString(JS_GetEmptyString(cx));
  return true;
}

// The line of the script with this number (from 1), without its line break.
CText ScriptLine(const CText& script, uint32_t number) {
  const std::string_view text(script.GetString(), script.GetCharCount());
  size_t start = 0;
  for (uint32_t line = 1; line < number; ++line) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return CText();
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
  CText out;
  out.AssignBytes(text.data() + start, static_cast<uint32_t>(end - start));
  return out;
}

// The script of the run under way on this thread and the file name it was compiled under, for the
// source lines of its errors. Each run has a name of its own, so that an error in a function that
// an earlier run of a kept context defined, or in code made at run time (eval, new Function), is
// not given a line of this script.
struct RunningScript {
  const CText* text = nullptr;
  std::string fileName;
};
thread_local RunningScript t_script;
thread_local uint64_t t_runs = 0;

// The engine's own heap limit counts its collected cells, not the storage of their elements, so
// a script filling arrays would take all the memory there is. A script is stopped once the
// process has grown by this much since the outermost script of its thread began.
constexpr size_t kScriptMemoryBytes = size_t{256} << 20;
thread_local size_t t_memoryAtStart = 0;
thread_local int t_depth = 0;

size_t AllocatedBytes() {
#if VELMO_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Sets the slots of a context's objects to a host for the life of the object and puts back what
// they held before, so that a script run from inside another's call finds the outer run intact.
class Binding {
 public:
  // The handles follow their objects when the collector moves them.
  Binding(JS::HandleObject global, JS::HandleObject server, TScriptHost* host)
      : global_(global),
        server_(server),
        globalBefore_(JS::GetReservedSlot(global, kHostSlot)),
        serverBefore_(JS::GetReservedSlot(server, kHostSlot)) {
    JS::SetReservedSlot(global_, kHostSlot, HostValue(host));
    JS::SetReservedSlot(server_, kHostSlot, HostValue(host));
  }
  ~Binding() {
    JS::SetReservedSlot(global_, kHostSlot, globalBefore_);
    JS::SetReservedSlot(server_, kHostSlot, serverBefore_);
  }
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

 private:
  JS::HandleObject global_;
  JS::HandleObject server_;
  // Private pointers or undefined: nothing that the collector moves.
  JS::Value globalBefore_;
  JS::Value serverBefore_;
};

// The interrupt callback: false, after reporting ScriptTimeout, when the host of the running
// script says that its request has timed out (or NoMemory when the script has taken too much).
bool InterruptScript(JSContext* cx) {
  JSObject* global = JS::CurrentGlobalOrNull(cx);
  if (global == nullptr || JS::GetClass(global) != &kRootClass) return true;
  TScriptHost* host = HostIn(global);
  if (host == nullptr) return true;
  if (host->HasTimedOut()) {
    host->ReportError(Status::ScriptTimeout, CText());
    return false;
  }
  if (AllocatedBytes() > t_memoryAtStart + kScriptMemoryBytes) {
    host->ReportError(Status::NoMemory, CText());
    return false;
  }
  return true;
}

// Reports the pending exception to the host of the running script, as a JavaScript error with the
// source line as detail, and clears it. Nothing is reported when none is pending (the script was
// stopped).
void ReportScriptFailure(JSContext* cx) {
  if (!JS_IsExceptionPending(cx)) return;
  JSObject* global = JS::CurrentGlobalOrNull(cx);
  TScriptHost* host =
      global != nullptr && JS::GetClass(global) == &kRootClass ? HostIn(global) : nullptr;
  JS::ExceptionStack exception(cx);
  if (!JS::StealPendingExceptionStack(cx, &exception)) {
    JS_ClearPendingException(cx);
    return;
  }
  JS::ErrorReportBuilder builder(cx);
  const bool built = builder.init(cx, exception, JS::ErrorReportBuilder::WithSideEffects);
  JS_ClearPendingException(cx);
  if (host == nullptr) return;
  CText message("uncaught exception");
  CText detail;
  if (built && builder.report() != nullptr) {
    const JSErrorReport& report = *builder.report();
    if (builder.toStringResult()) {
      message = Utf8ToText(builder.toStringResult().c_str());
    } else if (report.message()) {
      message = Utf8ToText(report.message().c_str());
    }
    if (report.linebuf() != nullptr) {
      const std::u16string_view wide(report.linebuf(), report.linebufLength());
      std::string bytes;
      for (char16_t c : wide) {
        if (c != u'\r' && c != u'\n') bytes += static_cast<char>(c < 0x100 ? c : '?');
      }
      detail.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    } else if (t_script.text != nullptr && report.filename != nullptr &&
               std::string_view(report.filename) == t_script.fileName && report.lineno > 0) {
      detail = ScriptLine(*t_script.text, report.lineno);
    }
  }
  host->AddErrorFields(ErrorClass::JavaScript, 0, 0, message, detail);
}

constexpr ScriptCallbacks kCallbacks{InterruptScript, ReportScriptFailure};

// A global with the standard classes and its server object, or false.
bool MakeGlobal(JavaScript& owner, JS::MutableHandleObject global, JS::MutableHandleObject server) {
  JSContext* cx = owner.GetContext();
  if (owner.GetZoneGlobal() == nullptr) {
    JS::RealmOptions options;
    JSObject* first =
        JS_NewGlobalObject(cx, &kRootClass, nullptr, JS::FireOnNewGlobalHook, options);
    if (first == nullptr) return false;
    owner.SetZoneGlobal(first);
  }
  JS::RealmOptions options;
  options.creationOptions().setNewCompartmentInExistingZone(owner.GetZoneGlobal());
  global.set(JS_NewGlobalObject(cx, &kRootClass, nullptr, JS::FireOnNewGlobalHook, options));
  if (global == nullptr) return false;
  // The standard classes are resolved when a script first names them.
  JSAutoRealm realm(cx, global);
  server.set(JS_NewObject(cx, &kNativeClass));
  return server != nullptr;
}

}  // namespace

std::unique_ptr<JavaScriptContext> JavaScriptContext::Make(JavaScript& owner) {
  JSContext* cx = owner.GetContext();
  JS::RootedObject global(cx);
  JS::RootedObject server(cx);
  if (!MakeGlobal(owner, &global, &server)) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  return std::unique_ptr<JavaScriptContext>(new JavaScriptContext(owner, global, server));
}

JavaScriptContext::JavaScriptContext(JavaScript& owner, JSObject* global, JSObject* server)
    : owner_(owner), global_(owner.GetContext(), global), server_(owner.GetContext(), server) {}

bool JavaScriptContext::DefineServer(JSContext* cx) {
  // Whatever a script put in their place, the object and its functions are there on every run.
  return JS_DefineProperty(cx, global_, "server", server_, JSPROP_ENUMERATE) &&
         JS_DefineFunction(cx, server_, "getVariable", ServerGetVariable, 2, 0) != nullptr &&
         JS_DefineFunction(cx, server_, "setVariable", ServerSetVariable, 3, 0) != nullptr;
}

bool JavaScriptContext::Evaluate(JSContext* cx, const CText& script, CText& result) {
  // One character per byte, so that every byte comes back as it was.
  std::u16string wide(script.GetCharCount(), u'\0');
  const auto* bytes = reinterpret_cast<const unsigned char*>(script.GetString());
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = bytes[i];
  JS::SourceText<char16_t> source;
  if (!source.init(cx, wide.data(), wide.size(), JS::SourceOwnership::Borrowed)) return false;
  JS::CompileOptions options(cx);
  options.setFileAndLine(t_script.fileName.c_str(), 1);
  JS::RootedValue value(cx);
  return JS::Evaluate(cx, options, source, &value) && ValueToText(cx, value, result);
}

void JavaScriptContext::Run(TScriptHost& host, const CText& script, bool noBlockingNotices,
                            CText& result) {
  result.Empty();
  JSContext* cx = owner_.GetContext();
  ++running_;
  if (t_depth++ == 0) t_memoryAtStart = AllocatedBytes();
  {
    JSAutoRealm realm(cx, global_);
    Binding binding(global_, server_, &host);
    RunningScript outerScript = std::move(t_script);
    t_script = {&script, "script " + std::to_string(++t_runs)};
    if (DefineServer(cx)) {
      EnterScript(cx);
      if (!noBlockingNotices) host.BeginBlockingCall();
      const bool evaluated = Evaluate(cx, script, result);
      if (!evaluated) {
        result.Empty();
        ReportScriptFailure(cx);
      }
      // Promise jobs that the script queued run now, while its request is there to see them.
      js::RunJobs(cx);
      if (!noBlockingNotices) (void)host.EndBlockingCall();
      LeaveScript(cx);
    } else {
      ReportScriptFailure(cx);
    }
    t_script = std::move(outerScript);
  }
  --t_depth;
  --running_;
  JS_MaybeGC(cx);
}

void RunScript(TScriptHost& host, CText& script, const CText& scope, bool noBlockingNotices) {
  if (script.IsEmpty()) return;
  const bool immediate = scope.EqualsEx(CText("immed"), false);
  if (!immediate && !scope.IsEmpty() && !scope.EqualsEx(CText("local"), false)) {
    host.ReportError(Status::InvalidScriptScope, scope);
    script.Empty();
    return;
  }
  JavaScript* engine = JavaScript::ForThisThread(kCallbacks);
  if (engine == nullptr) {
    host.ReportError(Status::ScriptRuntimeFailed, CText());
    script.Empty();
    return;
  }
  engine->FreeReleased();

  std::unique_ptr<JavaScriptContext> once;
  JavaScriptContext* context = nullptr;
  if (immediate) {
    once = engine->NewContext();
    context = once.get();
  } else {
    CText localKey;
    host.GetLocalKey(localKey);
    const uint64_t scopes = host.GetScriptScopes().GetId();
    const std::string key = ToScriptScopeKey(localKey.GetString());
    context = engine->FindStored(scopes, key);
    if (context == nullptr) {
      if (std::unique_ptr<JavaScriptContext> made = engine->NewContext()) {
        context = engine->Store(scopes, key, std::move(made));
      }
    }
  }
  CText result;
  if (context != nullptr) context->Run(host, script, noBlockingNotices, result);
  script = result;
  engine->FreeReleased();
}

}  // namespace velmo
