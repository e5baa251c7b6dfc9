#pragma once

// The Record Builder without its window: its data source and form, the checks before a build,
// and the chain of actions that shows the form, checks the required fields, inserts the record
// and answers with the response page.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/builders/builder_actions.h"
#include "editor/builders/builder_options.h"
#include "editor/builders/record_form.h"
#include "editor/common/ds_pref.h"
#include "model/actions/search_records.h"

namespace velmo {

class CArchive;
class CColumnInfo;
class TInsertSpecification;

// Why a build cannot start.
enum class RecordBuildProblem {
  kNone,
  kNoColumns,    // "There is not enough information to build actions. ..."
  kKeysUnknown,  // the response reads the record back, but its key values are unknown
};

class CRecordBuilderModel {
 public:
  CDSPref& Definition() { return definition_; }
  const CDSPref& Definition() const { return definition_; }
  CFormInfo& Form() { return form_; }
  const CFormInfo& Form() const { return form_; }

  // The form's table: "owner.table" or "table" of its first column; empty without columns.
  std::string GetTableName() const;
  // The catalog's columns of that table in the current data source; null when it is unknown.
  const CObjectArray<CColumnInfo>* GetTableColumns() const;
  bool IsKeyColumn(const CColumnInfo& column) const;

  // The response shows a column whose value only the database knows.
  bool ResponseNeedsSearch() const;
  // Every primary-key column of the table gets its value from the form.
  bool AreKeyValuesKnown() const;
  RecordBuildProblem CheckBuild() const;
  // Checks, with the message for the user when the build cannot start.
  bool CanBuildActions() const;

  // The chain, named uniquely in the file (`taken_in_file`) and within the run.
  TBuiltActions BuildActions(const std::function<bool(const std::string&)>& taken_in_file);
  // Build Actions' last step: the URL dialog.
  void ShowURL(const std::string& title) const;

  // The pieces of the chain.
  std::unique_ptr<TInsertSpecification> BuildInsertAction(const std::string& name) const;
  std::unique_ptr<TQuerySpecification> BuildResponseAction(const std::string& name) const;
  // The response with every column tag replaced by the value the insert wrote; tags of columns
  // not on the form are left out. The author's ENCODING and FORMAT stay; without an ENCODING the
  // value is entity-encoded.
  std::string SubstituteColumnTags(const std::string& text) const;
  // The response as the read-back search shows it: a column tag without an ENCODING gets
  // ENCODING=MULTILINE, so that what a user posted comes back as text.
  static std::string EncodeColumnTags(const std::string& text);
  void BuildKeyCriteria(CCriteriaArray& criteria, const std::string& table) const;
  void BuildSelectList(CSearchColumnArray& select, CColumnInfoArray& info,
                       const std::string& table) const;
  std::string BuildMissingFieldsHTML() const;
  CObList BuildMissingFieldsCondition() const;

  // The document's archive: schema, definition, form and the file name of the last URL.
  void Serialize(CArchive& archive);
  bool Load(std::string bytes);
  std::string Save();
  const std::string& FileName() const { return file_name_; }

  // The lookup action of each SQL Statement column, by the column's position in the form; made
  // by BuildActions before the values that read them.
  const std::vector<std::string>& LookupNames() const { return lookups_; }

 private:
  // The table for SQL: given its owner from the catalog when it has none.
  std::string QualifiedTableForSQL() const;
  // The column names that the response's column tags name, in order.
  std::vector<std::string> ResponseColumnNames() const;
  // The form column of that name (case aside); null when none.
  const CNRFormColumnInfo* FindFormColumn(const std::string& name, size_t* index = nullptr) const;
  // The value the insert writes for the column at the index.
  std::string ValueOf(size_t index) const;

  CDSPref definition_;
  CFormInfo form_;
  std::vector<std::string> lookups_;  // per column; empty for a column without lookup
  mutable std::string file_name_;
};

}  // namespace velmo
