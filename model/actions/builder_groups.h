#pragma once

#include "model/actions/builder_records.h"
#include "model/actions/source_specification.h"

namespace velmo {

// The Search Builder's group ('sgrp'): holds the chain of actions that the builder made, in its
// one child block, and the builder's whole form definition (a search page, a record list and a
// record detail with update and delete) so that the builder can be opened on it again. At run
// time it only passes control into its block and out again.
class TSearchGroupSpecification : public TSourceSpecification {
 public:
  // The fields that Find walks after the base fields, in this order, and that the HTML windows
  // edit. The list's spare field is always empty and takes no text.
  static constexpr int32_t kSearchHeaderField = 5000;
  static constexpr int32_t kSearchFooterField = 5001;
  static constexpr int32_t kSearchNoResultsField = 5002;
  static constexpr int32_t kSearchColumnTitleField = 5003;  // one a search column
  static constexpr int32_t kListHeaderField = 5010;
  static constexpr int32_t kListFooterField = 5011;
  static constexpr int32_t kListSpareField = 5012;
  static constexpr int32_t kListColumnTitleField = 5013;  // the next three one a list column
  static constexpr int32_t kListImagePathField = 5014;
  static constexpr int32_t kListDecimalsField = 5015;
  static constexpr int32_t kMaxRowsField = 5016;
  static constexpr int32_t kDetailHeaderField = 5020;
  static constexpr int32_t kDetailFooterField = 5021;
  static constexpr int32_t kDeleteResponseField = 5022;
  static constexpr int32_t kUpdateResponseField = 5023;
  static constexpr int32_t kDetailColumnTitleField = 5024;  // the next three one a detail column
  static constexpr int32_t kDetailImagePathField = 5025;
  static constexpr int32_t kDetailDecimalsField = 5026;

  TSearchGroupSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  // Into the block when entered, back to the parent when the block is done.
  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  // The first child must be a container.
  bool CheckStructure(TQueryDocument* doc) override;
  bool IsGroup() const override { return true; }

  // Lists are copied out whole and replaced whole; null is ignored.
  void GetJoins(CJoinInfoArray& out) const { out = joins_; }
  void SetJoins(const CJoinInfoArray* joins) { Replace(joins_, joins); }
  void GetDeleteJoins(CJoinInfoArray& out) const { out = deleteJoins_; }
  void SetDeleteJoins(const CJoinInfoArray* joins) { Replace(deleteJoins_, joins); }
  void GetSearchColumns(CSearchColumnInfoArray& out) const { out = searchColumns_; }
  void SetSearchColumns(const CSearchColumnInfoArray* columns) { Replace(searchColumns_, columns); }
  void GetSearchFieldValues(CFieldValueInfoArray& out) const { out = searchChoices_; }
  void SetSearchFieldValues(const CFieldValueInfoArray* values) { Replace(searchChoices_, values); }
  void GetListColumns(CListColumnInfoArray& out) const { out = listColumns_; }
  void SetListColumns(const CListColumnInfoArray* columns) { Replace(listColumns_, columns); }
  void GetListSort(CSortColumnInfoArray& out) const { out = listSort_; }
  void SetListSort(const CSortColumnInfoArray* sort) { Replace(listSort_, sort); }
  void GetDetailColumns(CDetailColumnInfoArray& out) const { out = detailColumns_; }
  void SetDetailColumns(const CDetailColumnInfoArray* columns) { Replace(detailColumns_, columns); }
  void GetDetailFieldValues(CFieldValueInfoArray& out) const { out = detailChoices_; }
  void SetDetailFieldValues(const CFieldValueInfoArray* values) { Replace(detailChoices_, values); }

  void GetSearchHeaderHTML(CData& out) const { out.AssignData(searchHeader_); }
  void SetSearchHeaderHTML(const CData& html) { searchHeader_.AssignData(html); }
  void GetSearchFooterHTML(CData& out) const { out.AssignData(searchFooter_); }
  void SetSearchFooterHTML(const CData& html) { searchFooter_.AssignData(html); }
  void GetSearchNoResultsHTML(CData& out) const { out.AssignData(searchNoResults_); }
  void SetSearchNoResultsHTML(const CData& html) { searchNoResults_.AssignData(html); }
  void GetListHeaderHTML(CData& out) const { out.AssignData(listHeader_); }
  void SetListHeaderHTML(const CData& html) { listHeader_.AssignData(html); }
  void GetListFooterHTML(CData& out) const { out.AssignData(listFooter_); }
  void SetListFooterHTML(const CData& html) { listFooter_.AssignData(html); }
  void GetDetailHeaderHTML(CData& out) const { out.AssignData(detailHeader_); }
  void SetDetailHeaderHTML(const CData& html) { detailHeader_.AssignData(html); }
  void GetDetailFooterHTML(CData& out) const { out.AssignData(detailFooter_); }
  void SetDetailFooterHTML(const CData& html) { detailFooter_.AssignData(html); }
  void GetDeleteResponseHTML(CData& out) const { out.AssignData(deleteResponse_); }
  void SetDeleteResponseHTML(const CData& html) { deleteResponse_.AssignData(html); }
  void GetUpdateResponseHTML(CData& out) const { out.AssignData(updateResponse_); }
  void SetUpdateResponseHTML(const CData& html) { updateResponse_.AssignData(html); }

  // The action's own page formats; the setters copy a whole record in.
  TPageFormatRecord* GetSearchPageFormat() { return &searchFormat_; }
  TPageFormatRecord* GetListPageFormat() { return &listFormat_; }
  TPageFormatRecord* GetDetailPageFormat() { return &detailFormat_; }
  void SetSearchPageFormat(const TPageFormatRecord& format) { searchFormat_ = format; }
  void SetListPageFormat(const TPageFormatRecord& format) { listFormat_ = format; }
  void SetDetailPageFormat(const TPageFormatRecord& format) { detailFormat_ = format; }

  void GetSearchButtonTitle(CText& out) const { out = searchButton_; }
  void SetSearchButtonTitle(const CText& title) { searchButton_ = title; }
  void GetSearchResetButtonTitle(CText& out) const { out = searchResetButton_; }
  void SetSearchResetButtonTitle(const CText& title) { searchResetButton_ = title; }
  void GetSaveButtonTitle(CText& out) const { out = saveButton_; }
  void SetSaveButtonTitle(const CText& title) { saveButton_ = title; }
  void GetDetailResetButtonTitle(CText& out) const { out = detailResetButton_; }
  void SetDetailResetButtonTitle(const CText& title) { detailResetButton_ = title; }
  void GetDeleteButtonTitle(CText& out) const { out = deleteButton_; }
  void SetDeleteButtonTitle(const CText& title) { deleteButton_ = title; }

  // The list's maximum number of rows, as decimal text.
  void GetMaxRows(CText& out) const { out = maxRows_; }
  void SetMaxRows(const CText& rows) { maxRows_ = rows; }
  int32_t GetShowMultiplePages() const { return showMultiplePages_; }
  void SetShowMultiplePages(int32_t on) { showMultiplePages_ = on; }
  int32_t GetAllowDelete() const { return allowDelete_; }
  void SetAllowDelete(int32_t on) { allowDelete_ = on; }
  // The table whose records the detail page deletes.
  void GetDeleteTable(CText& out) const { out = deleteTable_; }
  void SetDeleteTable(const CText& table) { deleteTable_ = table; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  template <class T>
  static void Replace(T& field, const T* value) {
    if (value != nullptr) field = *value;
  }

  CJoinInfoArray joins_;
  CJoinInfoArray deleteJoins_;
  CSearchColumnInfoArray searchColumns_;
  CFieldValueInfoArray searchChoices_;
  CListColumnInfoArray listColumns_;
  CSortColumnInfoArray listSort_;
  CDetailColumnInfoArray detailColumns_;
  CFieldValueInfoArray detailChoices_;
  CText searchHeader_;
  CText searchFooter_;
  CText searchNoResults_;  // shown when the search finds nothing
  TPageFormatRecord searchFormat_;
  CText searchButton_;
  CText searchResetButton_;
  CText listHeader_;
  CText listFooter_;
  TPageFormatRecord listFormat_;
  CText maxRows_;
  int32_t showMultiplePages_ = 0;
  CText detailHeader_;
  CText detailFooter_;
  CText deleteResponse_;  // shown after a record was deleted
  CText updateResponse_;  // shown after a record was updated
  TPageFormatRecord detailFormat_;
  int32_t allowDelete_ = 0;
  CText deleteTable_;
  CText saveButton_;
  CText detailResetButton_;
  CText deleteButton_;
};

// The Record Builder's group ('igrp'): holds the chain of actions that the builder made, in its
// one child block, and the builder's form definition (a form that adds one record: its fields and
// their lists of choices, its page format, header, footer and response HTML and its button
// titles). At run time it only passes control into its block and out again.
class TInsertGroupSpecification : public TSourceSpecification {
 public:
  // The fields that Find walks after the base fields, in this order, and that the HTML windows
  // edit; a group without form fields walks only the base fields.
  static constexpr int32_t kColumnTitleField = 5100;  // one a form field
  static constexpr int32_t kHeaderField = 5101;
  static constexpr int32_t kFooterField = 5102;
  static constexpr int32_t kResponseField = 5103;

  TInsertGroupSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  TQueryNode* NextNode(TQueryNode* from, TActionContext* ctx, int32_t* withReturn,
                       CText* targetFile, CText* targetAction) override;
  bool CheckStructure(TQueryDocument* doc) override;
  bool IsGroup() const override { return true; }

  // Lists are copied out whole and replaced whole; null is ignored.
  void GetInsertColumns(TInsertColumnInfoArray& out) const { out = insertColumns_; }
  void SetInsertColumns(const TInsertColumnInfoArray* columns) {
    if (columns != nullptr) insertColumns_ = *columns;
  }
  void GetFieldValues(TFieldValueInfoArray& out) const { out = fieldValues_; }
  void SetFieldValues(const TFieldValueInfoArray* values) {
    if (values != nullptr) fieldValues_ = *values;
  }

  TPageFormatRecord* GetPageFormat() { return &pageFormat_; }
  void SetPageFormat(const TPageFormatRecord& format) { pageFormat_ = format; }

  void GetHeaderHTML(CData& out) const { out.AssignData(header_); }
  void SetHeaderHTML(const CData& html) { header_.AssignData(html); }
  void GetFooterHTML(CData& out) const { out.AssignData(footer_); }
  void SetFooterHTML(const CData& html) { footer_.AssignData(html); }
  void GetResponseHTML(CData& out) const { out.AssignData(response_); }
  void SetResponseHTML(const CData& html) { response_.AssignData(html); }
  void GetSaveButtonTitle(CText& out) const { out = saveButton_; }
  void SetSaveButtonTitle(const CText& title) { saveButton_ = title; }
  void GetResetButtonTitle(CText& out) const { out = resetButton_; }
  void SetResetButtonTitle(const CText& title) { resetButton_ = title; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  TInsertColumnInfoArray insertColumns_;
  TFieldValueInfoArray fieldValues_;
  TPageFormatRecord pageFormat_;
  CText header_;
  CText footer_;
  CText response_;  // shown after the record was added
  CText saveButton_;
  CText resetButton_;
};

}  // namespace velmo
