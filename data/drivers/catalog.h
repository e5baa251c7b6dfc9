#pragma once

#include <cstdint>

#include "core/dynamic_array.h"
#include "core/four_cc.h"

namespace velmo {

// What the catalog calls of a data source fill: tables, and the columns of a table or of a result.
// Texts are NUL-terminated in fields of 128 bytes, cut to 127 characters.
inline constexpr uint32_t kCatalogTextSize = 128;

// Copies at most 127 characters of text (length -1: up to its NUL) into field and terminates it.
void CopyCatalogText(char (&field)[kCatalogTextSize], const char* text, int32_t length = -1);

struct CTableCatalogEntry {
  char owner[kCatalogTextSize] = {};
  char name[kCatalogTextSize] = {};
  char type[kCatalogTextSize] = {};  // the driver's text, such as "TABLE" or "VIEW"
  int32_t reserved = 0;

  void Clear() { *this = CTableCatalogEntry(); }
  void SetCatalogQualifier(const char* text, int32_t length = -1) {
    CopyCatalogText(owner, text, length);
  }
  void SetCatalogName(const char* text, int32_t length = -1) {
    CopyCatalogText(name, text, length);
  }
  void SetType(const char* text, int32_t length = -1) { CopyCatalogText(type, text, length); }
};

inline constexpr FourCC kNoColumnType{0xffffffffu};

struct CColumnCatalogEntry {
  char table[kCatalogTextSize] = {};
  char name[kCatalogTextSize] = {};
  FourCC type = kNoColumnType;  // 'text', 'long', 'date' ...
  int32_t precision = 0;
  int32_t length = 0;
  uint8_t nullable = 1;
  // For a result column: 1 when it may hold NULL or the driver does not know.
  int32_t resultNullable = 0;

  void Init() { *this = CColumnCatalogEntry(); }
  void SetCatalogQualifier(const char* text, int32_t length = -1) {
    CopyCatalogText(table, text, length);
  }
  void SetCatalogName(const char* text, int32_t length = -1) {
    CopyCatalogText(name, text, length);
  }
};

using CTableCatalogArray = CDynamicArray<CTableCatalogEntry>;
using CColumnCatalogArray = CDynamicArray<CColumnCatalogEntry>;

template <typename T>
int32_t EmptyCatalogArray(CDynamicArray<T>& array) {
  array.RemoveAll();
  return 0;
}

}  // namespace velmo
