/*
 * Converts values both ways between the script engine and the server's byte texts and array
 * variables. Text crosses one byte to one character: bytes become characters U+0000 to U+00FF, and
 * characters above that come back as UTF-8. A server array is copied into a script array of rows
 * whose labels are accessors onto the indexed elements. A script array is measured, declared as a
 * temporary array in the host's local store, filled cell by cell and answered as a reference text.
 * Conversions run on the script's thread; a failed engine call with no exception pending means the
 * script was stopped, so the conversion must end at once.
 */
#include "engine/script/script_values.h"

#include <js/Array.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>
#include <jsfriendapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/mutex.h"
#include "data/variables/array.h"
#include "data/variables/variable_store.h"
#include "engine/script/script_host.h"

namespace velmo {
namespace {

// The most cells a script array may claim. The script heap holds far fewer elements, so a longer
// array is sparse, and declaring its shape would claim memory that no element backs.
constexpr uint64_t kMaxArrayCells = uint64_t{1} << 22;

// Appends one code point as UTF-8. The shortest form here is two bytes, so the code must be at
// least 0x80; the caller writes everything below 0x100 as a single byte itself.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}

// Turns UTF-16 into the engine's byte text: units below 0x100 become that one byte, the rest
// UTF-8. So U+00E9 gives the single byte E9, while U+20AC gives E2 82 AC.
std::string TwoByteToBytes(const char16_t* chars, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const uint32_t c = chars[i];
    if (c < 0x100) {
      out += static_cast<char>(c);
    } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && chars[i + 1] >= 0xDC00 &&
               chars[i + 1] < 0xE000) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600, written as F0 9F 98 80. The low half is consumed here, or the next round would
      // take it for a lone surrogate.
      AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate without its partner has no UTF-8 form, so the replacement character stands in
      // for it, as bytes EF BF BD.
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

// A label that JS would read as an array index: digits only.
bool LooksLikeIndex(const char* label, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (label[i] < '0' || label[i] > '9') return false;
  }
  return true;
}

// The accessors of a label: the element's index is the function's reserved value, and the
// element is that of the object the accessor is read on.
bool LabelGetter(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const uint32_t index = js::GetFunctionNativeReserved(&args.callee(), 0).toInt32();
  if (!args.thisv().isObject()) {
    args.rval().setUndefined();
    return true;
  }
  JS::RootedObject self(cx, &args.thisv().toObject());
  return JS_GetElement(cx, self, index, args.rval());
}

bool LabelSetter(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The callee shares its slot with the result: read it first.
  const uint32_t index = js::GetFunctionNativeReserved(&args.callee(), 0).toInt32();
  args.rval().setUndefined();
  if (!args.thisv().isObject()) return true;
  JS::RootedObject self(cx, &args.thisv().toObject());
  // The write goes to the script's own copy of the array; the server's variable changes only
  // through setVariable. A missing argument is stored as undefined.
  return JS_SetElement(cx, self, index, args.get(0));
}

// Getter and setter of the element with this index.
struct LabelAccessors {
  // Persistent roots start uninitialized, and ArrayToJavaScript relies on that: an initialized
  // getter marks a column that has a label.
  JS::PersistentRootedObject getter;
  JS::PersistentRootedObject setter;
};

// Makes the pair for a zero-based element index, kept as an int32 in reserved slot 0 where
// LabelGetter and LabelSetter read it. The functions hold no object, so one pair can serve many
// rows.
bool MakeAccessors(JSContext* cx, uint32_t index, LabelAccessors& out) {
  JSFunction* getter = js::NewFunctionWithReserved(cx, LabelGetter, 0, 0, nullptr);
  JSFunction* setter = js::NewFunctionWithReserved(cx, LabelSetter, 1, 0, nullptr);
  if (getter == nullptr || setter == nullptr) return false;
  out.getter.init(cx, JS_GetFunctionObject(getter));
  out.setter.init(cx, JS_GetFunctionObject(setter));
  js::SetFunctionNativeReserved(out.getter, 0, JS::Int32Value(static_cast<int32_t>(index)));
  js::SetFunctionNativeReserved(out.setter, 0, JS::Int32Value(static_cast<int32_t>(index)));
  return true;
}

// Defines the label on the object as an accessor of the element; a label that the object cannot
// take is left out.
bool DefineLabel(JSContext* cx, JS::HandleObject object, const char* label, int32_t length,
                 const LabelAccessors& accessors) {
  // A label such as "2" would collide with the element of that index, so it is left out, as is an
  // empty one. That counts as success: the element can still be reached by its index.
  if (label == nullptr || length <= 0 || LooksLikeIndex(label, length)) return true;
  JS::RootedString name(cx, NewStringFromBytes(cx, label, static_cast<size_t>(length)));
  if (name == nullptr) return false;
  JS::RootedId id(cx);
  if (!JS_StringToId(cx, name, &id)) return false;
  // With no attributes the label stays out of for-in loops and can be redefined, so of two equal
  // labels the later one wins. An array's own "length" cannot be redefined; the exception this
  // raises is cleared and the label dropped.
  if (!JS_DefinePropertyById(cx, object, id, accessors.getter, accessors.setter, 0)) {
    if (!JS_IsExceptionPending(cx)) return false;
    JS_ClearPendingException(cx);
  }
  return true;
}

// False only when the subscript lies outside the array; other store results count as done. The
// store's lock is held for this one cell, not while script values are being read.
bool StoreCell(TScriptHost& host, Variable* array, uint32_t row, uint32_t column,
               const CText& value) {
  VariableStore& store = host.GetLocalStore();
  TWin32MutexLock lock(&store.GetMutex());
  return store.SetElement(array, row, column, value.GetString(),
                          static_cast<int32_t>(value.GetCharCount())) != StoreResult::OutsideArray;
}

void ReportOutside(TScriptHost& host, uint32_t row, uint32_t column) {
  const std::string detail = "row = " + std::to_string(row) + " col = " + std::to_string(column);
  host.ReportError(Status::SubscriptOutOfRange, CText(detail.c_str()));
}

// How a cell or a row failed to be read: a pending exception leaves it out, anything else (the
// host stopped the script) ends the conversion.
enum class Read { Ok, Skip, Stop };

Read ReadElement(JSContext* cx, JS::HandleObject object, uint32_t index,
                 JS::MutableHandleValue out) {
  // Reading an element can run script code, such as a getter, so it may throw or be stopped by the
  // interrupt callback.
  if (JS_GetElement(cx, object, index, out)) return Read::Ok;
  if (!JS_IsExceptionPending(cx)) return Read::Stop;
  JS_ClearPendingException(cx);
  return Read::Skip;
}

// The cell's text: empty for undefined; Skip when its string form fails.
Read CellText(JSContext* cx, JS::HandleValue value, CText& out) {
  out.Empty();
  // Undefined, which a hole normally reads as, becomes empty text here, whereas ValueToText would
  // give "undefined". Null still becomes "null".
  if (value.isUndefined()) return Read::Ok;
  if (ValueToText(cx, value, out)) return Read::Ok;
  if (!JS_IsExceptionPending(cx)) return Read::Stop;
  JS_ClearPendingException(cx);
  return Read::Skip;
}

}  // namespace

bool StringToText(JSContext* cx, JSString* string, CText& out) {
  JS::RootedString rooted(cx, string);
  JSLinearString* linear = JS_EnsureLinearString(cx, rooted);
  if (linear == nullptr) return false;
  const size_t length = JS::GetLinearStringLength(linear);
  // The character pointers point into the string's own storage, so nothing may trigger a
  // collection while they are in use.
  JS::AutoCheckCannotGC noGC;
  if (JS::LinearStringHasLatin1Chars(linear)) {
    const JS::Latin1Char* chars = JS::GetLatin1LinearStringChars(noGC, linear);
    out.AssignBytes(chars, static_cast<uint32_t>(length));
    return true;
  }
  const std::string bytes = TwoByteToBytes(JS::GetTwoByteLinearStringChars(noGC, linear), length);
  out.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return true;
}

// Brings the engine's UTF-8 messages into the same byte form as script text: U+0080 to U+00FF
// shrink to one byte, everything else passes through. C3 A9 gives (3 << 6) | 0x29 = E9, while E2
// 82 AC stays as it is. Null gives an empty text.
CText Utf8ToText(const char* utf8) {
  const std::string_view in(utf8 == nullptr ? "" : utf8);
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const auto lead = static_cast<unsigned char>(in[i]);
    // Two-byte sequences C2 80 to C3 BF are U+0080 to U+00FF.
    if ((lead == 0xC2 || lead == 0xC3) && i + 1 < in.size() &&
        (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
      out += static_cast<char>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
      ++i;
    } else {
      out += in[i];
    }
  }
  CText text;
  text.AssignBytes(out.data(), static_cast<uint32_t>(out.size()));
  return text;
}

// Uses the script's own string conversion, so an object's toString may run and throw, and a symbol
// always throws. On false an exception is pending, unless the script was stopped.
bool ValueToText(JSContext* cx, JS::HandleValue value, CText& out) {
  JSString* string = JS::ToString(cx, value);
  return string != nullptr && StringToText(cx, string, out);
}

// Each byte becomes the character of the same number, with no UTF-8 decoding, which is what lets
// StringToText give the same bytes back.
JSString* NewStringFromBytes(JSContext* cx, const char* bytes, size_t length) {
  if (bytes == nullptr || length == 0) return JS_GetEmptyString(cx);
  return JS_NewStringCopyN(cx, bytes, length);
}

// Row 0 and column 0 of the server array hold the labels, so element (r, c) lands at [r - 1][c -
// 1]. With column 2 labelled "city", row.city reads row[1]. Null means that an engine call failed.
JSObject* ArrayToJavaScript(JSContext* cx, const Array& array) {
  const uint32_t rows = array.GetRows();
  const uint32_t columns = array.GetColumns();
  JS::RootedObject outer(cx, JS::NewArrayObject(cx, rows));
  if (outer == nullptr) return nullptr;

  // One pair of accessors per column serves every row.
  std::vector<LabelAccessors> columnAccessors(columns);
  for (uint32_t column = 1; column <= columns; ++column) {
    if (array.GetElementLength(0, column) > 0 &&
        !MakeAccessors(cx, column - 1, columnAccessors[column - 1])) {
      return nullptr;
    }
  }

  JS::RootedObject row(cx);
  JS::RootedValue cell(cx);
  for (uint32_t r = 1; r <= rows; ++r) {
    row = JS::NewArrayObject(cx, columns);
    if (row == nullptr) return nullptr;
    for (uint32_t c = 1; c <= columns; ++c) {
      JSString* text = NewStringFromBytes(cx, array.GetElementData(r, c),
                                          static_cast<size_t>(array.GetElementLength(r, c)));
      if (text == nullptr) return nullptr;
      cell.setString(text);
      if (!JS_SetElement(cx, row, c - 1, cell)) return nullptr;
      if (columnAccessors[c - 1].getter.initialized() &&
          !DefineLabel(cx, row, array.GetElementData(0, c), array.GetElementLength(0, c),
                       columnAccessors[c - 1])) {
        return nullptr;
      }
    }
    if (!JS_SetElement(cx, outer, r - 1, row)) return nullptr;
    if (array.GetElementLength(r, 0) > 0) {
      // A row label sits on the outer array and leads to the whole row. These roots end with the
      // iteration; the defined property then keeps the functions alive.
      LabelAccessors accessors;
      if (!MakeAccessors(cx, r - 1, accessors) ||
          !DefineLabel(cx, outer, array.GetElementData(r, 0), array.GetElementLength(r, 0),
                       accessors)) {
        return nullptr;
      }
    }
  }
  return outer;
}

bool IsJavaScriptArray(JSContext* cx, JS::HandleValue value) {
  bool isArray = false;
  if (!value.isObject()) return false;
  if (!JS::IsArrayObject(cx, value, &isArray)) {
    // A test that fails counts as "not an array", so the caller goes on to convert the value as
    // text.
    JS_ClearPendingException(cx);
    return false;
  }
  return isArray;
}

// True with an empty out means that no array was produced but the script may go on; false ends the
// native call. On success out holds a reference to the temporary array, not its contents.
bool JavaScriptArrayToVariable(TScriptHost& host, JSContext* cx, JS::HandleObject array,
                               CText& out) {
  out.Empty();
  uint32_t rows = 1;
  if (!JS::GetArrayLength(cx, array, &rows)) {
    if (!JS_IsExceptionPending(cx)) return false;
    JS_ClearPendingException(cx);
    rows = 1;
  }
  uint32_t columns = 1;
  JS::RootedValue element(cx);
  if (rows != 0) {
    const Read first = ReadElement(cx, array, 0, &element);
    if (first == Read::Stop) return false;
    // The first element alone fixes the width: ["x", "y"] becomes 2 rows of 1 column, and [["a",
    // "b"], ["c"]] becomes 2 by 2 with the last cell never written.
    if (first == Read::Ok && IsJavaScriptArray(cx, element)) {
      JS::RootedObject firstRow(cx, &element.toObject());
      if (!JS::GetArrayLength(cx, firstRow, &columns)) {
        if (!JS_IsExceptionPending(cx)) return false;
        JS_ClearPendingException(cx);
        columns = 1;
      }
    }
  }
  if ((uint64_t{rows} + 1) * (uint64_t{columns} + 1) > kMaxArrayCells) {
    host.ReportError(Status::NoMemory, CText());
    return true;
  }

  CText name, localKey;
  host.NewTempName(name);
  host.GetLocalKey(localKey);
  std::unique_ptr<Variable> handle;
  {
    VariableStore& store = host.GetLocalStore();
    // The lock covers the declaration only. Reading the elements below can run script code, which
    // must not happen while the store is locked.
    TWin32MutexLock lock(&store.GetMutex());
    if (store.DeclareArray(&handle, name.GetString(), localKey.GetString(), rows, columns) !=
            StoreResult::Done ||
        handle == nullptr) {
      return true;
    }
  }

  JS::RootedObject rowObject(cx);
  JS::RootedValue cell(cx);
  CText text;
  for (uint32_t r = 1; r <= rows; ++r) {
    const Read read = ReadElement(cx, array, r - 1, &element);
    if (read == Read::Stop) return false;
    if (read == Read::Skip) continue;
    if (!IsJavaScriptArray(cx, element)) {
      const Read cellRead = CellText(cx, element, text);
      if (cellRead == Read::Stop) return false;
      // An element that is not an array fills the first column of its row.
      if (cellRead == Read::Ok && !text.IsEmpty()) (void)StoreCell(host, handle.get(), r, 1, text);
      continue;
    }
    rowObject = &element.toObject();
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, rowObject, &length)) {
      if (!JS_IsExceptionPending(cx)) return false;
      JS_ClearPendingException(cx);
      continue;
    }
    for (uint32_t c = 1; c <= length; ++c) {
      const Read cellRead = ReadElement(cx, rowObject, c - 1, &cell);
      if (cellRead == Read::Stop) return false;
      if (cellRead == Read::Skip) continue;
      const Read textRead = CellText(cx, cell, text);
      if (textRead == Read::Stop) return false;
      if (textRead == Read::Skip) continue;
      // A row longer than the first ends the conversion: [["a"], ["b", "c"]] reports "row = 2 col
      // = 2" and leaves out empty. Shorter rows simply leave their remaining cells unwritten.
      if (c > columns || !StoreCell(host, handle.get(), r, c, text)) {
        ReportOutside(host, r, c);
        return true;
      }
    }
  }
  host.MakeVariableReference(out, *handle);
  return true;
}

}  // namespace velmo
