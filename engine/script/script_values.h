#pragma once

// Conversions between the engine's values and script values; only the bridge's sources include
// this header.

#include <jsapi.h>

#include <cstddef>

#include "core/text.h"

namespace velmo {

class Array;
class TScriptHost;

// A string's characters as bytes: each character up to U+00FF is one byte, any other is written
// in UTF-8 (a lone surrogate as U+FFFD). False when the engine failed (out of memory).
bool StringToText(JSContext* cx, JSString* string, CText& out);
// The engine's UTF-8 text (an error message) in the same form: code points up to U+00FF as one
// byte, the others and malformed sequences as they stand.
CText Utf8ToText(const char* utf8);
// The string form of a value, as String(value) gives it; false after a failure, which is pending.
bool ValueToText(JSContext* cx, JS::HandleValue value, CText& out);
// A string of one character per byte; null when the engine failed.
JSString* NewStringFromBytes(JSContext* cx, const char* bytes, size_t length);

// An array variable as a script array of rows, each an array of its cells as strings. A row with
// a label in column 0 can also be reached by that label on the outer array, and a cell by the
// label of its column (row 0) on its row; the labels are non-enumerable accessors of the same
// elements, so writing through either reaches one cell. Labels that read as array indexes, or
// that the array cannot take ("length"), are left out. Null when the engine failed.
JSObject* ArrayToJavaScript(JSContext* cx, const Array& array);

// Whether the value is a script array (an Array object).
bool IsJavaScriptArray(JSContext* cx, JS::HandleValue value);

// Builds a temporary array variable of the request's local scope from a script array of rows and
// gives its reference in out. The shape is the outer array's length by the length of its first
// element (1 when that is no array); a row that is no array goes into column 1; undefined cells
// stay empty. A row longer than the first reports SubscriptOutOfRange ("row = r col = c") and
// leaves out empty; a shape of more than 4 Mi cells (a sparse array) reports NoMemory instead.
// False when the script must stop (stopped by the host while an element was read); out is empty
// then.
bool JavaScriptArrayToVariable(TScriptHost& host, JSContext* cx, JS::HandleObject array,
                               CText& out);

}  // namespace velmo
