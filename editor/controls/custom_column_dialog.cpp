/*
 * Lets the user enter the free text of a custom column, with text_ following the edit and deciding
 * whether OK is enabled. The text goes into and comes out of the edit in encoded form through
 * CPageText, which is given the size limit.
 */
#include "editor/controls/custom_column_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/controls/control_strings.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "model/record_layout.h"

namespace velmo {

// Members are initialized in the order of their declaration, so edit_ has to stay declared before
// page_text_, which takes it.
CCustomColumnTextDlg::CCustomColumnTextDlg(QWidget* parent)
    : QDialog(parent),
      edit_(new CSmartTextEdit(this)),
      // The column field of a criterion, a value or a selected column.
      page_text_(new CPageText(edit_, static_cast<int>(FixedText<128>::kMaxChars))) {
  setWindowTitle(ControlString(ctl::kCustomColumnEntry));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(ControlString(ctl::kCustomColumnText), this);
  // The buddy makes the label's "&Text" mnemonic move the focus to the edit.
  label->setBuddy(edit_);
  layout->addWidget(label);
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(page_text_, &CPageText::edited, this, [this] {
    text_ = DecodeText(page_text_->Bytes());
    ok_->setEnabled(!text_.isEmpty());
  });
  ok_->setEnabled(false);
  edit_->setFocus();
  resize(360, 180);
  setMinimumSize(300, 150);
}

void CCustomColumnTextDlg::SetText(const QString& text) {
  page_text_->Load(EncodeText(text));
  // Sets text_ and the button directly, so neither relies on Load() raising the edited signal.
  text_ = text;
  ok_->setEnabled(!text_.isEmpty());
}

}  // namespace velmo
