#pragma once

#include <cstdint>

#include "core/text.h"
#include "engine/script/script_scopes.h"

namespace velmo {

class TScriptHost;

// Runs server-side JavaScript for a request and replaces the script by its result, the string
// form of the value of its last statement ("undefined" when it has none).
//
// The scope is empty or "local" (a context that keeps its global variables for the request's local
// scope, from run to run) or "immed" (a fresh context for this run alone), in any letter case.
// Another scope reports InvalidScriptScope with the scope as detail. An engine that cannot start
// reports ScriptRuntimeFailed; it is tried again by the next script. In either case the script
// becomes empty. An empty script does nothing.
//
// The script sees an object "server" with getVariable(name[, scope]) and
// setVariable(name, value[, scope]): arrays come as arrays of rows whose rows and cells can be
// reached by index and by their labels as well, and script arrays are stored as array variables.
// The configuration password cannot be read. Errors of the script enter the request's error list
// as JavaScript errors, with the source line as detail; a script still running when the host says
// that the request has timed out is stopped with ScriptTimeout. After any failure the result is
// empty.
//
// Bytes pass unchanged: each byte of the script is one character, and each character of the
// result up to U+00FF is one byte (characters above it are written in UTF-8).
//
// Unless noBlockingNotices is set, the host is told that the request blocks while the script
// runs, and that it no longer blocks while the script reads or writes variables.
//
// Each thread that runs scripts has an engine of its own, made by its first script and ended with
// the thread; contexts of a local scope are kept per thread as well (script_scopes.h).
void RunScript(TScriptHost& host, CText& script, const CText& scope, bool noBlockingNotices);

}  // namespace velmo
