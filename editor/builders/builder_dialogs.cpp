/*
 * Implements the builders' modal dialogs and RunFieldWizard, which picks the one that suits a
 * field type. The dialogs that edit a target load their controls from it in the constructor and
 * write back in accept, which the OK button reaches through the virtual call. The list wizard goes
 * further and works on its own copy of the items, since its controls change them as the user
 * types. Text held in fixed record fields passes through CPageText, which is loaded and read as
 * bytes.
 */
#include "editor/builders/builder_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "editor/common/editor_helpers.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/controls/page_text.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {
const QString kUntitled = QStringLiteral("Untitled");

// Connects both buttons to the dialog. As accept is virtual, OK runs the derived dialog's
// override, which stores the values before closing. A caller that has to enable or disable OK
// passes a pointer to receive the button.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton** ok = nullptr) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  if (ok != nullptr) *ok = buttons->button(QDialogButtonBox::Ok);
  return buttons;
}

// A box of the page format, whose record keeps each text in a field of fixed size: `bytes` holds
// the box's typing to it.
QComboBox* EditableBox(QWidget* parent, const QStringList& items, const std::string& text,
                       CPageText*& bytes) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->addItems(items);
  // The line edit exists only once the box is editable, so this has to follow setEditable.
  bytes = new CPageText(box->lineEdit(), kBuilderRecordTextLimit);
  // An empty value shows as the first item.
  const std::string shown = text.empty() ? ToUtf8(items.front()) : text;
  box->setCurrentText(DecodeText(shown));
  // The bytes are loaded with the text that is shown, so an empty border is edited as "none"
  // rather than as an empty string.
  bytes->Load(shown);
  return box;
}

}  // namespace

// Reaches nested children as well, but only those that exist at the time of the call, so it
// belongs after the controls are created. Colours are set per palette group, so a later setEnabled
// switches between them without another call.
void ColourEdits(QWidget* area) {
  QList<QWidget*> edits;
  for (QLineEdit* edit : area->findChildren<QLineEdit*>()) edits << edit;
  for (QPlainTextEdit* edit : area->findChildren<QPlainTextEdit*>()) edits << edit;
  for (QWidget* edit : edits) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Active, QPalette::Base, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(200, 200, 200));
    edit->setPalette(palette);
  }
}

CPageText* AddTitleEdit(QFormLayout* form, QWidget* parent) {
  auto* title = new QLineEdit(parent);
  form->addRow(QStringLiteral("Field &Title:"), title);
  // The caller gets the text object, not the line edit, because the bytes to store are read from
  // it.
  return new CPageText(title, kBuilderRecordTextLimit);
}

// --- List wizard

CListWizardDlg::CListWizardDlg(CObList& values, QWidget* parent)
    : QDialog(parent), target_(values) {
  setWindowTitle(QStringLiteral("Field Properties"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* form = new QFormLayout;
  name = new QLineEdit(this);
  value = new QLineEdit(this);
  // Each item is stored in a record of fixed fields.
  name_text_ = new CPageText(name, kBuilderRecordTextLimit);
  value_text_ = new CPageText(value, kBuilderRecordTextLimit);
  form->addRow(QStringLiteral("N&ame:"), name);
  form->addRow(QStringLiteral("&Value:"), value);
  left->addLayout(form);
  selected = new QCheckBox(QStringLiteral("&Selected"), this);
  left->addWidget(selected);
  list = new CBoldItemListBox(this);
  // Several items can be selected for deleting together; the edits work on a single one.
  list->SetMultipleSelection(true);
  list->bound_list = nullptr;
  list->drops_accepted = false;
  list->reorder_allowed = false;
  left->addWidget(list, 1);
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  QDialogButtonBox* buttons = OkCancel(this, &ok);
  buttons->setOrientation(Qt::Vertical);
  right->addWidget(buttons);
  add = new QPushButton(QStringLiteral("&New"), this);
  remove = new QPushButton(QStringLiteral("&Delete"), this);
  right->addWidget(add);
  right->addWidget(remove);
  right->addStretch();
  layout->addLayout(right);
  ColourEdits(this);

  for (const auto& object : values) {
    // The items are copied, so Cancel needs no undoing. Objects of another type are passed over
    // and do not reach the list.
    if (const auto* item = dynamic_cast<const CFieldValue*>(object.get())) items_.push_back(*item);
  }
  for (QWidget* control : std::initializer_list<QWidget*>{name, value, selected, remove}) {
    control->setEnabled(false);
  }
  RefillList();
  // An empty list cannot be confirmed at the start; OnNew enables the button.
  ok->setEnabled(!items_.empty());

  connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(list, &QListWidget::itemSelectionChanged, this, [this] {
    // Refilling clears and restores the selection in code. Without this guard those steps would
    // run OnListSelChange, which would reset current_ and reload the edits in the middle of
    // typing.
    if (!filling_) OnListSelChange();
  });
  connect(selected, &QCheckBox::clicked, this, [this] { OnSelectedClick(); });
  connect(name_text_, &CPageText::edited, this, [this] {
    // No single item is being edited, so there is nowhere to store the text.
    if (current_ < 0) return;
    items_[current_].name = name_text_->Bytes();
    RefillList();
  });
  connect(value_text_, &CPageText::edited, this, [this] {
    if (current_ < 0) return;
    items_[current_].value = value_text_->Bytes();
    RefillList();
  });
  // Entering the value of a newly named item starts from its name.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // Applies just while the value still has its placeholder. An item named "Red" with the value
    // "Untitled" gets the value "Red" when the value edit takes the focus; a value the user has
    // already typed stays.
    if (now == value && name->text() != kUntitled && value->text() == kUntitled && current_ >= 0) {
      value_text_->Load(name_text_->Bytes());
      items_[current_].value = name_text_->Bytes();
      RefillList();
    }
    // Tabbing into either edit selects its text, so typing replaces it. The cast holds because
    // both pointers compared here are line edits.
    if (now == value || now == name) static_cast<QLineEdit*>(now)->selectAll();
  });
}

// Works on decoded characters, not bytes, so a cut cannot split a multibyte character. A name of
// 25 characters is shown whole; one of 26 shows its first 25 and "...".
QString CListWizardDlg::FormatItem(const CFieldValue& item) {
  const QString name = DecodeText(item.name);
  const QString value = DecodeText(item.value);
  if (name.size() >= 26) return name.left(25) + QStringLiteral("...\t") + value.left(25) + "...";
  return name + QLatin1Char('\t') + value;
}

// Rebuilds the rows from items_ in the same order, so that a row number is also an index into
// items_; OnDelete and OnListSelChange depend on this. Clearing loses the scroll position and the
// selection, so the top row is noted first and both are restored afterwards.
void CListWizardDlg::RefillList() {
  filling_ = true;
  const int top = list->count() > 0 ? list->row(list->itemAt(0, 0)) : 0;
  list->clear();
  for (const CFieldValue& item : items_) {
    (void)list->AddItem(FormatItem(item), static_cast<quintptr>(item.selected != 0 ? 1 : 0));
  }
  // The bounds test covers current_ being -1, when no single item is being edited.
  if (current_ >= 0 && current_ < list->count()) list->item(current_)->setSelected(true);
  if (top > 0 && top < list->count())
    list->scrollToItem(list->item(top), QListWidget::PositionAtTop);
  filling_ = false;
}

void CListWizardDlg::OnNew() {
  items_.push_back(CFieldValue(ToUtf8(kUntitled), ToUtf8(kUntitled), 0));
  // The new item is the last one: with three items before, current_ becomes 3.
  current_ = static_cast<int>(items_.size()) - 1;
  RefillList();
  // RefillList has lowered the flag again, so it is raised once more around this change of
  // selection. The edits are then loaded below by hand, as OnListSelChange does not run.
  filling_ = true;
  list->clearSelection();
  list->item(current_)->setSelected(true);
  filling_ = false;
  for (QWidget* control : std::initializer_list<QWidget*>{name, value, selected, remove, ok}) {
    // OK is among these controls, because the list now has an item to store.
    control->setEnabled(true);
  }
  name_text_->Load(ToUtf8(kUntitled));
  value_text_->Load(ToUtf8(kUntitled));
  selected->setChecked(false);
  name->setFocus();
  name->selectAll();
}

// Deletes the selected rows after asking; holding Ctrl skips the question. Both the button and the
// Delete key arrive here.
void CListWizardDlg::OnDelete() {
  if (list->selectedItems().isEmpty()) return;
  if (!(QApplication::keyboardModifiers() & Qt::ControlModifier) &&
      ShowMessage(QStringLiteral("Delete the selected values?"), MessageButtons::kYesNo,
                  MessageIcon::kQuestion, this) != Answer::kYes) {
    return;
  }
  // Goes from the end, since erasing shifts the items behind it. With rows 1 and 3 selected, 3
  // goes first and row 1 still matches items_[1]. The list itself is not rebuilt until the loop is
  // done, so its rows keep their selection.
  for (int i = list->count() - 1; i >= 0; --i) {
    if (list->item(i)->isSelected()) items_.erase(items_.begin() + i);
  }
  // Reset before RefillList, which would otherwise select whichever item now has the old index.
  current_ = -1;
  name_text_->Load({});
  value_text_->Load({});
  selected->setChecked(false);
  for (QWidget* control : std::initializer_list<QWidget*>{name, value, selected, remove}) {
    // OK is not in this group, so a list whose items have all been deleted can still be confirmed
    // and empties the target.
    control->setEnabled(false);
  }
  RefillList();
  list->setFocus();
}

// Returning 0 leaves other messages unhandled. The delete message counts as handled even with
// nothing selected.
long CListWizardDlg::HandleMessage(const WindowMessage& message) {
  if (message.id != Msg::kDeleteSelection) return 0;
  if (!list->selectedItems().isEmpty()) OnDelete();
  // The dialog's own: the window behind it deletes nothing.
  return 1;
}

void CListWizardDlg::OnListSelChange() {
  QList<QListWidgetItem*> chosen = list->selectedItems();
  // The edits follow a selection of exactly one row. With none or several, current_ is -1 and the
  // edits are emptied and disabled, while Delete stays available for any selection.
  current_ = chosen.size() == 1 ? list->row(chosen.front()) : -1;
  const bool one = current_ >= 0;
  for (QWidget* control : std::initializer_list<QWidget*>{name, value, selected}) {
    control->setEnabled(one);
  }
  name_text_->Load(one ? items_[current_].name : std::string());
  value_text_->Load(one ? items_[current_].value : std::string());
  selected->setChecked(one && items_[current_].selected != 0);
  remove->setEnabled(!chosen.isEmpty());
}

void CListWizardDlg::OnSelectedClick() {
  if (current_ < 0) return;
  // At most one item starts selected.
  if (selected->isChecked()) {
    // All flags are cleared before the current one is set. If item 0 was selected and the user
    // ticks item 2, item 0 becomes 0 and item 2 becomes 1. Unticking clears the current item
    // alone.
    for (CFieldValue& item : items_) item.selected = 0;
  }
  items_[current_].selected = selected->isChecked() ? 1 : 0;
  RefillList();
}

void CListWizardDlg::accept() {
  // The old items are replaced as a whole. The target receives new objects, so pointers to its
  // former items must not be kept across the dialog.
  target_.DeleteAll();
  for (const CFieldValue& item : items_) target_.AppendObject(std::make_unique<CFieldValue>(item));
  QDialog::accept();
}

// --- Edit wizard

CEditWizardDlg::CEditWizardDlg(CTextOptions& options, bool hide_default_value, QWidget* parent)
    : QDialog(parent), target_(options) {
  setWindowTitle(QStringLiteral("Field Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  default_value = new QLineEdit(this);
  default_text_ = new CPageText(default_value, kBuilderRecordTextLimit);
  // Loaded even when the edit is hidden, because accept writes this text back in either case and
  // would otherwise lose the stored default.
  default_text_->Load(options.default_text);
  top->addRow(hide_default_value ? QString() : QStringLiteral("Default &Value:"), default_value);
  default_value->setVisible(!hide_default_value);
  layout->addLayout(top);
  auto* box = new QGroupBox(QStringLiteral("Text box"), this);
  auto* form = new QFormLayout(box);
  // Each number with its unit beside it, so that "1" reads "1 line" as well as "12 lines".
  auto number = [box, form](const QString& label, const QString& unit, int low, int high,
                            int value) {
    auto* spin = new QSpinBox(box);
    // The range is set before the value, because a spin box fits a value to its current range,
    // which starts at 0 to 99.
    spin->setRange(low, high);
    spin->setValue(value);
    auto* row = new QHBoxLayout;
    row->addWidget(spin, 1);
    row->addWidget(new QLabel(unit, box));
    auto* caption = new QLabel(label, box);
    // The row's field is a layout, for which the form sets no buddy itself. Without this the
    // label's shortcut key would not reach the spin box.
    caption->setBuddy(spin);
    form->addRow(caption, row);
    return spin;
  };
  // The full int range keeps a stored length as it is, including a negative one.
  max_length = number(QStringLiteral("&Maximum Length:"), QStringLiteral("characters"), INT_MIN,
                      INT_MAX, options.max_length);
  // A stored width outside the range is fitted to it when shown: 0 becomes 1 and 600 becomes 500,
  // and OK then stores the fitted number.
  width =
      number(QStringLiteral("&Width:"), QStringLiteral("characters"), 1, 500, options.GetSize());
  height = number(QStringLiteral("&Height:"), QStringLiteral("lines"), 1, 100, options.GetRows());
  scrolling = new QCheckBox(QStringLiteral("&Scrolling Field"), box);
  scrolling->setChecked(options.multi_line != 0);
  form->addRow(scrolling);
  layout->addWidget(box);
  layout->addWidget(OkCancel(this));
  connect(scrolling, &QCheckBox::clicked, this, [this] { OnScrollingField(); });
  // The clicked signal comes from the user's clicks and not from setChecked, so the first state
  // has to be applied here.
  OnScrollingField();
}

// Maximum length applies to a single line and height to a scrolling field, so one is disabled
// whenever the other is enabled. The disabled number keeps its value, and accept stores it too.
void CEditWizardDlg::OnScrollingField() {
  max_length->setEnabled(!scrolling->isChecked());
  height->setEnabled(scrolling->isChecked());
}

void CEditWizardDlg::accept() {
  // The ranges of the spin boxes, up to 500 and 100, fit in 16 bits, so the casts lose nothing.
  target_.SetSize(static_cast<int16_t>(width->value()));
  target_.SetRows(static_cast<int16_t>(height->value()));
  target_.max_length = max_length->value();
  target_.multi_line = scrolling->isChecked() ? 1 : 0;
  target_.default_text = default_text_->Bytes();
  QDialog::accept();
}

// --- Checkbox wizard

CCheckboxWizardDlg::CCheckboxWizardDlg(CCheckboxValues& values, QWidget* parent)
    : QDialog(parent), target_(values) {
  setWindowTitle(QStringLiteral("Field Properties"));
  auto* layout = new QFormLayout(this);
  checked_value = new QLineEdit(this);
  checked_text_ = new CPageText(checked_value, kBuilderRecordTextLimit);
  checked_text_->Load(values.checked_value);
  layout->addRow(QStringLiteral("Checked &Value:"), checked_value);
  initially_checked = new QCheckBox(QStringLiteral("&Initially Checked"), this);
  initially_checked->setChecked(values.checked_by_default != 0);
  layout->addRow(initially_checked);
  layout->addRow(OkCancel(this, &ok));
  // A check box must send something.
  auto check = [this] { ok->setEnabled(!checked_value->text().isEmpty()); };
  connect(checked_value, &QLineEdit::textChanged, this, check);
  // Run once by hand, since the signal has not reported the text that was loaded before it was
  // connected.
  check();
}

void CCheckboxWizardDlg::accept() {
  target_.checked_value = checked_text_->Bytes();
  target_.checked_by_default = initially_checked->isChecked() ? 1 : 0;
  QDialog::accept();
}

// --- Page format

CPageFormatDlg::CPageFormatDlg(CPageFormat& format, QWidget* parent)
    : QDialog(parent), target_(format) {
  setWindowTitle(QStringLiteral("Page Format"));
  const QStringList numbers = {"1", "2", "3", "4", "5", "6", "7", "8"};
  const QStringList colors = {"default", "white",  "gray",   "black", "blue",  "fuchsia",
                              "green",   "lime",   "maroon", "navy",  "olive", "purple",
                              "red",     "silver", "teal",   "yellow"};
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Table Settings"), this);
  auto* form = new QFormLayout(box);
  // The index into texts_ given to each box is the link to accept, which reads the same positions;
  // changing the order here means changing it there.
  border = EditableBox(box, QStringList{"none"} + numbers, format.border, texts_[0]);
  border_color = EditableBox(box, colors, format.border_color, texts_[1]);
  background = EditableBox(box, colors, format.background_color, texts_[2]);
  spacing = EditableBox(box, QStringList{"default"} + numbers, format.cell_spacing, texts_[3]);
  padding = EditableBox(box, QStringList{"default"} + numbers, format.cell_padding, texts_[4]);
  form->addRow(QStringLiteral("Border &width:"), border);
  form->addRow(QStringLiteral("&Border color:"), border_color);
  form->addRow(QStringLiteral("Back&ground color:"), background);
  form->addRow(QStringLiteral("Cell &spacing:"), spacing);
  form->addRow(QStringLiteral("Cell &padding:"), padding);
  layout->addWidget(box);
  layout->addWidget(OkCancel(this));
}

void CPageFormatDlg::accept() {
  // Read from the text objects rather than the boxes, so the bytes stored are the ones held to the
  // record's limit.
  target_.border = texts_[0]->Bytes();
  target_.border_color = texts_[1]->Bytes();
  target_.background_color = texts_[2]->Bytes();
  target_.cell_spacing = texts_[3]->Bytes();
  target_.cell_padding = texts_[4]->Bytes();
  QDialog::accept();
}

// --- Button titles

CButtonTitlesDlg::CButtonTitlesDlg(std::vector<THtmlButton*> buttons, QWidget* parent)
    : QDialog(parent), buttons_(std::move(buttons)) {
  setWindowTitle(QStringLiteral("Button Titles"));
  // Buttons past the third are dropped from the copy of the list, so they get no row and accept
  // leaves them alone.
  if (buttons_.size() > 3) buttons_.resize(3);
  auto* layout = new QFormLayout(this);
  for (THtmlButton* button : buttons_) {
    auto* edit = new QLineEdit(ToQString(button->caption), this);
    layout->addRow(ToQString(button->label), edit);
    // One edit is added per button, in the same order, so accept can pair captions[i] with
    // buttons_[i]. The buttons belong to the caller and have to outlive the dialog.
    captions.push_back(edit);
  }
  layout->addRow(OkCancel(this));
}

void CButtonTitlesDlg::accept() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // An emptied caption keeps the one the button had.
    if (!captions[i]->text().isEmpty()) buttons_[i]->caption = ToUtf8(captions[i]->text());
  }
  QDialog::accept();
}

CURLDlg::CURLDlg(const QString& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("URL"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("The actions for this builder have been built and can "
                                "be called with the following URL:"),
                 this));
  url = new QLineEdit(text, this);
  // The text can still be selected and copied by hand.
  url->setReadOnly(true);
  url->setMinimumWidth(420);
  layout->addWidget(url);
  auto* row = new QHBoxLayout;
  dont_show_again = new QCheckBox(QStringLiteral("&Don't Show Again"), this);
  row->addWidget(dont_show_again, 1);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setDefault(true);
  copy = new QPushButton(QStringLiteral("&Copy URL and Close"), this);
  row->addWidget(ok);
  row->addWidget(copy);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Closing through reject gives a different result from OK, which is how the caller knows that
  // the URL is to be copied.
  connect(copy, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the box itself, so it can be asked after the dialog has closed, as long as the object
// exists.
bool CURLDlg::DontShowAgain() const { return dont_show_again->isChecked(); }

bool RunFieldWizard(int field_type, CTextOptions& text, CCheckboxValues& checkbox, CObList& values,
                    QWidget* parent, bool on_detail_page) {
  // The dialogs hold references to the caller's options, and running them modally keeps those
  // valid until the result has been stored. Only the options for the given type are touched.
  switch (field_type) {
    case kInputText: {
      CEditWizardDlg dialog(text, on_detail_page, parent);
      (void)RunModal(dialog);
      return true;
    }
    case kInputCheckBox: {
      CCheckboxWizardDlg dialog(checkbox, parent);
      (void)RunModal(dialog);
      return true;
    }
    case kInputPopup:
    case kInputList:
    case kInputRadios: {
      CListWizardDlg dialog(values, parent);
      // Hides the box but leaves the items' selected flags as they are.
      dialog.selected->setHidden(on_detail_page);
      (void)RunModal(dialog);
      return true;
    }
    default:
      // No dialog was shown, so a caller can tell that this type has no properties to edit.
      return false;
  }
}

}  // namespace velmo
