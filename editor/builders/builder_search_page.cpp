/*
 * Edits the search criteria of one column at a time: its operator, whether the visitor or the
 * builder supplies the value, and what happens when that value is empty. Selecting a column runs
 * UpdateColumnOptions, which blanks the controls, loads title and operator, and leaves the rest to
 * UpdateValueControls. Handlers for user input write to the selected column first and then refresh
 * the controls that depend on the change. The type box has two roles, field types for an entered
 * value and value sources for a fixed one, so its row means nothing without the column's
 * user_enters.
 */
#include "editor/builders/builder_search_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <algorithm>

#include "editor/builders/builder_dialogs.h"
#include "editor/builders/record_form.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"

namespace velmo {
namespace {

struct OperatorRow {
  FourCC code;
  const char* text;
};
// The operator box is filled from this table in order, so a row's index here is also its index in
// the box. Reordering is harmless only while both follow the same table.
constexpr OperatorRow kOperators[] = {
    {"iseq"_cc, "="},           {"isnt"_cc, "!="},          {"gthn"_cc, ">"},
    {"lthn"_cc, "<"},           {"gteq"_cc, ">="},          {"lteq"_cc, "<="},
    {"cont"_cc, "Contains"},    {"swth"_cc, "Begins with"}, {"ewth"_cc, "Ends with"},
    {"usop"_cc, "User Enters"},
};

bool IsTextOperator(FourCC code) {
  return code == "cont"_cc || code == "swth"_cc || code == "ewth"_cc;
}
// A code that is not in the table falls back to row 0, "=".
int OperatorIndex(FourCC code) {
  for (size_t i = 0; i < std::size(kOperators); ++i) {
    if (kOperators[i].code == code) return static_cast<int>(i);
  }
  return 0;
}

// Single rows can be greyed only through a QStandardItemModel, which a QComboBox has by default.
// With another model this does nothing, and IsItemEnabled reports the row as enabled.
void SetItemEnabled(QComboBox* box, int index, bool enabled) {
  if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
    if (QStandardItem* item = model->item(index)) item->setEnabled(enabled);
  }
}
bool IsItemEnabled(QComboBox* box, int index) {
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  QStandardItem* item = model != nullptr ? model->item(index) : nullptr;
  return item == nullptr || item->isEnabled();
}

}  // namespace

// --- The Search page

TSearchPropPage::TSearchPropPage(IBuilderPageHost* host, QWidget* parent)
    : TSizablePropPage(host, QStringLiteral("&Search Columns:"), parent) {
  setObjectName(QStringLiteral("Search"));
  auto* form = new QFormLayout(options_);
  title_text = AddTitleEdit(form, options_);
  title = static_cast<QLineEdit*>(title_text->Edit());
  op = new QComboBox(options_);
  for (const OperatorRow& row : kOperators) op->addItem(QString::fromLatin1(row.text));
  form->addRow(QStringLiteral("O&perator:"), op);
  auto* radios = new QHBoxLayout;
  user_enters = new QRadioButton(QStringLiteral("&User enters value"), options_);
  fixed = new QRadioButton(QStringLiteral("Fi&xed value"), options_);
  radios->addWidget(user_enters);
  radios->addWidget(fixed);
  form->addRow(radios);
  type_label = new QLabel(QStringLiteral("Field T&ype:"), options_);
  type = new QComboBox(options_);
  type_label->setBuddy(type);
  form->addRow(type_label, type);
  value = new QPlainTextEdit(options_);
  // What the record cannot hold is not taken.
  value_text = new CPageText(value, kBuilderRecordTextLimit);
  form->addRow(value);
  include_empty = new QCheckBox(QStringLiteral("In&clude in criteria if value is empty"), options_);
  form->addRow(include_empty);
  ColourEdits(options_);
  CompactBoxes(options_);

  connect(title_text, &CPageText::edited, this, [this] {
    if (TColumnInfo* column = SelectedColumn()) {
      column->title = title_text->Bytes();
      Modified();
    }
  });
  // Qt sends activated for a choice by the user but not for setCurrentIndex, so the handlers can
  // set the boxes without calling themselves again.
  connect(op, &QComboBox::activated, this, [this](int index) { OnOperatorChosen(index); });
  connect(fixed, &QRadioButton::clicked, this, [this] { OnFixedValue(); });
  connect(user_enters, &QRadioButton::clicked, this, [this] { OnUserEntersValue(); });
  connect(type, &QComboBox::activated, this, [this](int index) { OnFieldTypeChange(index); });
  connect(value_text, &CPageText::edited, this, [this] {
    TColumnInfo* column = SelectedColumn();
    // The text belongs to the column only as a fixed value; while the visitor enters the value,
    // the edit is kept blank.
    if (column == nullptr || column->user_enters != 0) return;
    column->fixed_value = value_text->Bytes();
    Modified();
  });
  connect(include_empty, &QCheckBox::clicked, this, [this](bool on) {
    if (TColumnInfo* column = SelectedColumn()) {
      include_state_ = on ? 1 : 0;
      column->include_empty = include_state_;
      Modified();
    }
  });
  FillFieldTypes(type);
  ClearColumnOptions();
}

TInfoBase* TSearchPropPage::GetInfo() const {
  return host_->Model() != nullptr ? &host_->Model()->Search() : nullptr;
}

bool TSearchPropPage::DeleteColumn(int32_t key) {
  if (host_->Model() == nullptr) return false;
  // The criteria element is stored under the column's key and goes with it.
  host_->Model()->Search().criteria_elements.erase(key);
  return TSizablePropPage::DeleteColumn(key);
}

// With one column selected this only enables title and operator, and UpdateColumnOptions fills in
// the rest. With none or several it blanks and disables everything.
void TSearchPropPage::ClearColumnOptions() {
  filling_ = true;
  const bool one = list_->SelectedKey() >= 0;
  title->setEnabled(one);
  op->setEnabled(one);
  if (!one) {
    title_text->Load({});
    value_text->Load({});
    for (QWidget* control :
         std::initializer_list<QWidget*>{user_enters, fixed, type, value, include_empty}) {
      control->setEnabled(false);
    }
    op->setCurrentIndex(-1);
    type->setCurrentIndex(-1);
    include_empty->setChecked(false);
    // Qt refuses to uncheck the checked button of an auto-exclusive group. Taking user_enters out
    // of the group for a moment lets both buttons be cleared.
    user_enters->setAutoExclusive(false);
    user_enters->setChecked(false);
    fixed->setChecked(false);
    user_enters->setAutoExclusive(true);
  }
  filling_ = false;
}

void TSearchPropPage::GreyTextOperators(const TColumnInfo* column) {
  const bool text = column != nullptr && column->IsTextType();
  for (int i = 0; i < op->count(); ++i) {
    if (IsTextOperator(kOperators[i].code)) SetItemEnabled(op, i, text);
  }
}

void TSearchPropPage::UpdateColumnOptions() {
  ClearColumnOptions();
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr) return;
  filling_ = true;
  title_text->Load(column->title);
  FourCC code = column->op;
  // A column without an operator shows "Begins with" for text and "=" for other types. This is
  // only the display: column->op keeps its value until the user chooses one.
  if (code == "noop"_cc) code = column->IsTextType() ? "swth"_cc : "iseq"_cc;
  // The operator that leaves the choice to the visitor is offered only while the visitor enters
  // the value.
  SetItemEnabled(op, OperatorIndex(kUserOperator), column->user_enters != 0);
  GreyTextOperators(column);
  op->setCurrentIndex(OperatorIndex(code));
  previous_operator_ = op->currentIndex();
  // filling_ is a plain flag, not a counter, and UpdateValueControls sets and clears it itself.
  filling_ = false;
  UpdateValueControls(*column);
}

void TSearchPropPage::UpdateValueControls(TColumnInfo& column) {
  filling_ = true;
  GreyTextOperators(&column);
  // Read from the box, not from column.op, which may still hold no operator while the box shows a
  // default.
  const bool text_operator = IsTextOperator(kOperators[std::max(0, op->currentIndex())].code);
  user_enters->setEnabled(true);
  fixed->setEnabled(true);
  type->setEnabled(true);
  include_state_ = column.include_empty;
  if (column.user_enters != 0) {
    user_enters->setChecked(true);
    type_label->setText(QStringLiteral("Field T&ype:"));
    FillFieldTypes(type);
    // A negative input_kind shows the first field type.
    type->setCurrentIndex(std::max(0, column.input_kind));
    value_text->Load({});
    value->setEnabled(false);
    include_empty->setEnabled(!text_operator);
    if (text_operator) include_state_ = 0;
  } else {
    fixed->setChecked(true);
    type_label->setText(QStringLiteral("Va&lue:"));
    type->clear();
    // OnFieldTypeChange stores the chosen row as value_source, so the rows must follow the order
    // of these constants.
    for (int16_t source = kValueEntered; source <= kValueMethod; ++source) {
      type->addItem(QString::fromLatin1(ValueSourceText(source)), source);
    }
    type->setCurrentIndex(std::clamp<int>(column.value_source, 0, kValueMethod));
    // Only these sources have a text to edit. For the others fixed_value holds a tag from
    // ValueSourceTag, which is kept out of the edit.
    const bool typed =
        column.value_source >= kValueEntered && column.value_source <= kValueSqlStatement;
    value->setEnabled(typed);
    value_text->Load(typed ? column.fixed_value : std::string());
    include_empty->setEnabled(false);
    // A fixed value leaves no choice here: 0 with a text operator, 1 with any other.
    include_state_ = text_operator ? 0 : 1;
  }
  include_empty->setChecked(include_state_ != 0);
  // The settled flag is written back as well. For a value the visitor enters, changing "=" with
  // the box ticked to "Contains" stores 0, and going back to "=" enables the box but leaves it
  // unticked.
  column.include_empty = include_state_;
  filling_ = false;
}

void TSearchPropPage::OnOperatorChosen(int index) {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || index < 0 || index >= op->count()) return;
  if (!IsItemEnabled(op, index)) {
    // A greyed operator cannot be chosen: the previous one stays.
    op->setCurrentIndex(previous_operator_);
    return;
  }
  previous_operator_ = index;
  column->op = kOperators[index].code;
  // The new operator can change whether the empty-value box applies, so the value controls are
  // worked out again.
  UpdateValueControls(*column);
  Modified();
}

void TSearchPropPage::OnFixedValue() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->user_enters == 0) return;
  column->user_enters = 0;
  // The visitor's operator is greyed for a fixed value, so a column that has it moves to "=".
  if (column->op == kUserOperator) column->op = "iseq"_cc;
  // Saved before UpdateColumnOptions, which replaces include_state_ with the value that a fixed
  // value dictates.
  saved_include_state_ = include_state_;
  column->value_source = kValueEntered;
  UpdateColumnOptions();
  Modified();
}

void TSearchPropPage::OnUserEntersValue() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->user_enters != 0) return;
  column->user_enters = 1;
  column->value_source = kValueEntered;
  column->fixed_value.clear();
  // Brings back the state saved by OnFixedValue; with a text operator UpdateValueControls still
  // turns it to 0.
  column->include_empty = saved_include_state_;
  UpdateColumnOptions();
  Modified();
}

void TSearchPropPage::OnFieldTypeChange(int index) {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || index < 0) return;
  if (column->user_enters != 0) {
    column->input_kind = index;
    // The field's wizard opens at once; even a cancelled one counts as an edit.
    (void)RunFieldWizard(index, column->text, column->checkbox, column->values, this);
  } else {
    column->value_source = index;
    // The sources up to kValueSqlStatement start with an empty text for the user to fill; the
    // later ones store their tag at once.
    column->fixed_value =
        index <= kValueSqlStatement ? std::string() : ValueSourceTag(static_cast<int16_t>(index));
  }
  Modified();
  UpdateValueControls(*column);
}

bool TSearchPropPage::CanEditFieldProperties() const {
  const TColumnInfo* column = SelectedColumn();
  return column != nullptr && column->user_enters != 0;
}

void TSearchPropPage::OnFieldProperties() {
  TColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->user_enters == 0) return;
  // Here a cancelled wizard leaves the builder unmodified, unlike the one that opens on a change
  // of field type.
  if (RunFieldWizard(column->input_kind, column->text, column->checkbox, column->values, this)) {
    Modified();
  }
}

}  // namespace velmo
