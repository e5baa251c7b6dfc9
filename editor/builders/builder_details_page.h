/*
 * Declares the builder page for a record's details, which adds update, display and delete options
 * to the column list of TSizablePropPage. The overrides supply the record to edit and react to
 * column changes, while the public control pointers give direct access to the widgets.
 */
#pragma once

#include <memory>

#include "editor/builders/builder_display_options.h"
#include "editor/builders/builder_pages.h"
#include "model/actions/builder_groups.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velmo {

class CPageText;

// The record detail: the columns shown, which of them the end user updates, and deleting.
class TDetailsPropPage : public TSizablePropPage {
  Q_OBJECT

 public:
  TDetailsPropPage(IBuilderPageHost* host, QWidget* parent = nullptr);
  // Points into the host's model, so the page does not own it; null without a model.
  TInfoBase* GetInfo() const override;
  // Each column once.
  bool AddColumn(const CColumnInfo& column, int index) override;
  // Also drops the input field stored under the key.
  bool DeleteColumn(int32_t key) override;
  // May reset display settings of an updatable column, not just show them.
  void UpdateColumnOptions() override;
  CPageText* TitleEdit() const override { return title_text; }
  CPageText* FindEdit(FindField field) const override;
  // Maps a page text to its field number; 0 means this page has no such text.
  int HtmlKind(PageText text) const override {
    using G = TSearchGroupSpecification;
    return text == PageText::kHeader           ? G::kDetailHeaderField
           : text == PageText::kFooter         ? G::kDetailFooterField
           : text == PageText::kDeleteResponse ? G::kDeleteResponseField
           : text == PageText::kUpdateResponse ? G::kUpdateResponseField
                                               : 0;
  }
  void RefreshControls() override;
  bool CanEditFieldProperties() const override;
  void OnFieldProperties() override;

  QLineEdit* title = nullptr;
  CPageText* title_text = nullptr;
  QCheckBox* allow_update = nullptr;
  QComboBox* field_type = nullptr;
  // Alias of display_owner_, valid as long as the page.
  TDisplayOptions* display = nullptr;
  QCheckBox* allow_delete = nullptr;
  QComboBox* delete_table = nullptr;

 private:
  void FillDeleteTables();
  std::unique_ptr<TDisplayOptions> display_owner_;
};

}  // namespace velmo
