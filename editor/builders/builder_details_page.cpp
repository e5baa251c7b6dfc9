/*
 * Builds the page that edits how a record's details are shown, updated and deleted, and writes the
 * user's changes straight into the host's model. Handlers fetch the selected column or the details
 * record afresh when they run, do nothing if there is none, and report changes through Modified.
 * Selecting a column leads to UpdateColumnOptions, which fills the controls from it. The delete
 * table list depends on the columns present, so adding, deleting or refreshing columns ends in
 * FillDeleteTables.
 */
#include "editor/builders/builder_details_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/builders/builder_dialogs.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/framework/pictures.h"
#include "editor/framework/user_interface.h"

namespace velmo {

// --- The Details page

TDetailsPropPage::TDetailsPropPage(IBuilderPageHost* host, QWidget* parent)
    : TSizablePropPage(host, QStringLiteral("&Display Columns:"), parent) {
  setObjectName(QStringLiteral("Record Detail"));
  auto* column = new QVBoxLayout(options_);
  auto* form = new QFormLayout;
  title_text = AddTitleEdit(form, options_);
  // The cast relies on AddTitleEdit wrapping a QLineEdit; both pointers name the same control.
  title = static_cast<QLineEdit*>(title_text->Edit());
  allow_update = new QCheckBox(QStringLiteral("Allow &Update :"), options_);
  field_type = new QComboBox(options_);
  FillFieldTypes(field_type);
  form->addRow(allow_update);
  form->addRow(QStringLiteral("Field T&ype:"), field_type);
  column->addLayout(form);
  // The display options append their own rows to the form, so they are created after the field
  // type row to appear below it. The page owns them through display_owner_, and display is a plain
  // alias for callers.
  display_owner_ = std::make_unique<TDisplayOptions>(options_, form, false);
  display = display_owner_.get();
  auto* record = new QGroupBox(QStringLiteral("Record Options "), this);
  auto* record_row = new QHBoxLayout(record);
  allow_delete = new QCheckBox(QStringLiteral("Allow Delete of &Record From:"), record);
  delete_table = new QComboBox(record);
  record_row->addWidget(allow_delete);
  record_row->addWidget(delete_table, 1);
  column->addStretch();
  CompactBoxes(this);
  // Deleting concerns the record, not a column: below the whole page.
  outer_->addWidget(record);

  connect(title_text, &CPageText::edited, this, [this] {
    // The title is stored as the bytes the text control holds, not converted again from the
    // visible string.
    if (TColumnInfo* selected = SelectedColumn()) {
      selected->title = title_text->Bytes();
      Modified();
    }
  });
  connect(allow_update, &QCheckBox::clicked, this, [this](bool on) {
    TColumnInfo* selected = SelectedColumn();
    if (selected == nullptr) return;
    selected->allow_update = on ? 1 : 0;
    Modified();
    // Flipping the box changes which other controls apply. Ticking it also resets the column's
    // display settings, so unticking it afterwards does not bring back the earlier format or
    // decimals.
    UpdateColumnOptions();
  });
  connect(field_type, &QComboBox::activated, this, [this](int index) {
    TColumnInfo* selected = SelectedColumn();
    if (selected == nullptr || index < 0) return;
    // The row number itself is stored as the kind and passed to RunFieldWizard, so the order in
    // FillFieldTypes has to agree with the kinds that function switches on.
    selected->input_kind = index;
    (void)RunFieldWizard(index, selected->text, selected->checkbox, selected->values, this, true);
    Modified();
  });
  // The options get a way to look up the column rather than a pointer, because the selection
  // changes while the connections stay.
  display->Connect(
      this, [this] { return SelectedColumn(); }, [this] { Modified(); });
  connect(allow_delete, &QCheckBox::clicked, this, [this](bool on) {
    if (host_->Model() == nullptr) return;
    TDetailsInfo& details = host_->Model()->Details();
    // The conditional covers the whole condition: 1 needs both a tick and at least one column.
    details.allow_delete = on && details.HasColumns() ? 1 : 0;
    if (details.allow_delete != 0 && details.delete_table.empty()) {
      // Nothing is chosen in the box while no table is stored, so the first one is taken. With
      // tables "orders" and "items" listed in that order, ticking the box stores "orders".
      if (delete_table->currentIndex() < 0 && delete_table->count() > 0) {
        delete_table->setCurrentIndex(0);
      }
      details.delete_table = ToUtf8(delete_table->currentText());
    } else if (details.allow_delete == 0) {
      // Cleared, the box loses its choice: no table is deleted from.
      delete_table->setCurrentIndex(-1);
      details.delete_table.clear();
    }
    delete_table->setEnabled(details.allow_delete != 0);
    Modified();
  });
  connect(delete_table, &QComboBox::activated, this, [this] {
    if (host_->Model() == nullptr) return;
    host_->Model()->Details().delete_table = ToUtf8(delete_table->currentText());
    Modified();
  });
  UpdateColumnOptions();
}

TInfoBase* TDetailsPropPage::GetInfo() const {
  // Null while the host has no model; AddColumn tests for this before using the result.
  return host_->Model() != nullptr ? &host_->Model()->Details() : nullptr;
}

void TDetailsPropPage::RefreshControls() {
  TSizablePropPage::RefreshControls();
  FillDeleteTables();
}

// Rebuilds the choices from the tables the details collect. The stored name is looked up without
// regard to case; if it is no longer among them, the lookup gives -1 and the box shows no choice,
// while the stored name stays as it was.
void TDetailsPropPage::FillDeleteTables() {
  if (host_->Model() == nullptr) return;
  const TDetailsInfo& details = host_->Model()->Details();
  std::vector<std::string> tables;
  details.CollectTables(tables);
  filling_ = true;
  delete_table->clear();
  for (const std::string& table : tables) delete_table->addItem(ToQString(table));
  // The choice is the table by its whole name.
  delete_table->setCurrentIndex(
      delete_table->findText(ToQString(details.delete_table), Qt::MatchFixedString));
  allow_delete->setEnabled(details.HasColumns());
  allow_delete->setChecked(details.allow_delete != 0);
  delete_table->setEnabled(details.allow_delete != 0);
  filling_ = false;
}

bool TDetailsPropPage::AddColumn(const CColumnInfo& column, int index) {
  TInfoBase* info = GetInfo();
  if (info == nullptr) return false;
  // The check comes before the base class inserts anything, so a refused duplicate leaves the list
  // and the model unchanged.
  if (info->ContainsCatalogColumn(column)) {
    ShowMessage(QStringLiteral("Columns dragged into the list must be unique in the list."),
                MessageButtons::kOk, MessageIcon::kInformation, this);
    return false;
  }
  if (!TSizablePropPage::AddColumn(column, index)) return false;
  // The new column may bring in a table that was not offered yet, and the first column makes
  // deleting available.
  FillDeleteTables();
  return true;
}

bool TDetailsPropPage::DeleteColumn(int32_t key) {
  if (host_->Model() == nullptr) return false;
  // The input field stored under the same key goes with the column; otherwise an entry would
  // remain for a column that no longer exists.
  host_->Model()->Details().input_fields.erase(key);
  const bool removed = TSizablePropPage::DeleteColumn(key);
  // Refilled even if the base class removed nothing; the result still reports what the base class
  // did.
  FillDeleteTables();
  return removed;
}

// Shows the selected column, or empty disabled controls if there is none. It can also change the
// column, since the display options and the field type exclude each other.
void TDetailsPropPage::UpdateColumnOptions() {
  TColumnInfo* column = SelectedColumn();
  filling_ = true;
  title->setEnabled(column != nullptr);
  title_text->Load(column != nullptr ? column->title : std::string());
  allow_update->setEnabled(column != nullptr);
  allow_update->setChecked(column != nullptr && column->allow_update != 0);
  const bool updatable = column != nullptr && column->allow_update != 0;
  field_type->setEnabled(updatable);
  // A negative kind shows as the first type, as max(0, -1) is 0. A column that is not updated
  // shows no type at all.
  field_type->setCurrentIndex(updatable ? std::max(0, column->input_kind) : -1);
  // An updatable column is shown as its field: it drops the display options of the others.
  if (updatable) {
    column->display_format = kShowText;
    column->value_format = FourCC();
    column->decimals.clear();
    column->multi_line_encoding = 0;
    display->Clear();
  } else {
    display->Load(column);
  }
  filling_ = false;
  // Showing a column takes its title from the edit, which counts as an edit of the page.
  if (column != nullptr) Modified();
}

CPageText* TDetailsPropPage::FindEdit(FindField field) const {
  return field == FindField::kTitle       ? title_text
         : field == FindField::kImagePath ? display->image_path_text
         : field == FindField::kDecimals  ? display->decimals_text
                                          : nullptr;
}

// Uses the same condition as OnFieldProperties, so the command is offered just where it would act.
bool TDetailsPropPage::CanEditFieldProperties() const {
  const TColumnInfo* column = SelectedColumn();
  return column != nullptr && column->allow_update != 0;
}

void TDetailsPropPage::OnFieldProperties() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->allow_update == 0) return;
  // The result says that a wizard ran, not that OK was pressed, so cancelling one still marks the
  // page as modified.
  if (RunFieldWizard(column->input_kind, column->text, column->checkbox, column->values, this,
                     true)) {
    Modified();
  }
}

}  // namespace velmo
