#pragma once

#include <cstdint>

#include "core/four_cc.h"
#include "core/text.h"

namespace velmo {

// Resource numbers of the built-in string table; indexes count from 1 within each.
enum StringResource : int32_t {
  kMemoryLowWarning = 10001,      // index 2
  kDefaultOracleUser = 10003,     // index 1
  kDalTexts = 10007,              // 1 to 12
  kRequestVariableNames = 12800,  // 1 to 22
  kTagNames = 12900,              // 1 to 162, in the order of the tag-handler table
  kConfigVariableNames = 12901,   // 1 to 85
  kAttributeNames = 12902,        // 1 to 83
  kReferenceTagName = 12904,      // 1
  kErrorClassNames = 13000,       // 1 to 5, index = error class + 1
};

// Page types and numbers of the typed page table.
inline constexpr FourCC kPageTypeHtml = "html"_cc;
inline constexpr FourCC kPageTypeHttp = "http"_cc;
enum PageNumber : int32_t {
  kDefaultErrorPage = 0,     // 'html'
  kNoticePage = 1,           // 'html', written at the start of every application file
  kTimedOutPage = 2,         // 'html'
  kDefaultHttpHeader = 128,  // 'http'
};

// Stores the text of the row through text and answers true. Without a row, text stays as it was,
// the miss is written to the engine log when it is on, and the answer is false.
bool GetStringResource(int resourceNumber, int index, const char** text);
bool GetTypedStringResource(FourCC type, int number, const char** text);

// The found text into out; out becomes empty when there is no row.
void LoadStringResource(int resourceNumber, int index, CText& out);
void LoadTypedStringResource(FourCC type, int number, CText& out);

}  // namespace velmo
