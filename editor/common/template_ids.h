#pragma once

namespace velmo {

// The ids of the document templates, in the order they are made. 102 (application files) is the
// one registered for File > New, File > Open and the recent files; the action editors and
// builders follow; 106 (HTML window) and 116 (SQL Query) are kept apart.
enum class TemplateId : int {
  kApplicationFile = 102,
  kBranch = 107,
  kSearch = 108,
  kDelete = 109,
  kInsert = 110,
  kUpdate = 111,
  kDirectDbms = 113,
  kExternal = 115,
  kMail = 400,
  kSearchBuilder = 105,
  kRecordBuilder = 112,
  kScript = 401,
  kBeginTransaction = 141,
  kEndTransaction = 142,
  kFile = 143,
  kWhile = 402,
  kFor = 403,
  kIfElse = 144,
  kAssign = 146,
  kHtmlWindow = 106,
  kSqlQuery = 116,
};

}  // namespace velmo
