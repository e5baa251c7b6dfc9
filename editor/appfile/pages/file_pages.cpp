/*
 * Binds the edit controls of three property pages to one application file's document.
 * LoadFromDocument copies the stored values into the controls, and it runs again on each
 * activation through OnSetActive. An edit by the user takes the way back: a CPageText reports it,
 * the page's Store writes the page's values to the document, and MarkModified tells the window.
 * Both document and window are pointers that may be null; without a document nothing is loaded or
 * stored. Find results reach the pages as field ids, which decide the control to select in.
 */
#include "editor/appfile/pages/file_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "core/text.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "model/find/text_match.h"
#include "model/query_document.h"

namespace velmo {

namespace {

constexpr int kHeaderLimit = 80;
constexpr int kCommentsLimit = 1024;
constexpr int kSignatureLimit = 3;

// These values are compared with CActionMatch::GetTextFieldId, so they must stay equal to the ids
// that matches carry. Page 1 answers to 11 through 13, page 2 to 14.
enum FileField : int {
  kFieldTitle = 11,
  kFieldAuthor = 12,
  kFieldVersion = 13,
  kFieldComments = 14
};

// Letters, digits and blanks; a shorter signature is checked as far as it goes.
bool IsSignature(const QString& text) {
  // An empty text passes, as does "A1 "; "A-1" fails at its second character. isLetter and isDigit
  // follow Unicode, so letters outside ASCII pass too.
  for (int i = 0; i < std::min<int>(static_cast<int>(text.size()), kSignatureLimit); ++i) {
    QChar c = text[i];
    if (!c.isLetter() && !c.isDigit() && c != QLatin1Char(' ')) return false;
  }
  return true;
}

}  // namespace

CFilePropertyPage::CFilePropertyPage(const QString& caption, QWidget* parent)
    : CPropertyPage(caption, parent) {
  file_name_ = AddValueRow(tr("File Name:"));
}

void CFilePropertyPage::SetFileName(const QString& name) { file_name_->setText(name); }

// Without a window the change is still in the document; just the notice is dropped.
void CFilePropertyPage::MarkModified() {
  if (window_ != nullptr) window_->SetModified(true);
}

// General.

CPropertyFilePage1::CPropertyFilePage1(QWidget* parent) : CFilePropertyPage(tr("General"), parent) {
  last_modified_ = AddValueRow(tr("Last Modified:"));
  debug_ = new QCheckBox(tr("Debug Mode"), this);
  Form()->addRow(QString(), debug_);
  title_ = new QLineEdit(this);
  author_ = new QLineEdit(this);
  version_ = new QLineEdit(this);
  title_text_ = new CPageText(title_, kHeaderLimit);
  author_text_ = new CPageText(author_, kHeaderLimit);
  version_text_ = new CPageText(version_, kHeaderLimit);
  Form()->addRow(tr("Title:"), title_);
  Form()->addRow(tr("Author:"), author_);
  Form()->addRow(tr("Version:"), version_);
  for (QLineEdit* edit : {title_, author_, version_}) edit->installEventFilter(this);
  // clicked comes from the user alone, while toggled would also fire for the setChecked in
  // LoadFromDocument and store the page in the middle of loading it.
  connect(debug_, &QCheckBox::clicked, this, [this] { Store(); });
  for (CPageText* text : {title_text_, author_text_, version_text_}) {
    connect(text, &CPageText::edited, this, [this] { Store(); });
  }
}

void CPropertyFilePage1::SetLastModified(const QString& text) { last_modified_->setText(text); }

void CPropertyFilePage1::LoadFromDocument() {
  if (document_ == nullptr) return;
  debug_->setChecked(document_->IsDebugMode());
  CText text;
  document_->GetTitle(text);
  title_text_->Load(TextBytes(text));
  document_->GetAuthor(text);
  author_text_->Load(TextBytes(text));
  document_->GetVersion(text);
  version_text_->Load(TextBytes(text));
}

// Writes all four values whichever one changed, so the controls must have been loaded from this
// document before the first edit; otherwise stale contents would overwrite the other fields.
void CPropertyFilePage1::Store() {
  if (document_ == nullptr) return;
  document_->SetDebugMode(debug_->isChecked());
  document_->SetTitle(BytesText(title_text_->Bytes()));
  document_->SetAuthor(BytesText(author_text_->Bytes()));
  document_->SetVersion(BytesText(version_text_->Bytes()));
  MarkModified();
}

// Null for an id that belongs to another page, such as 14 for the comments; the callers then do
// nothing.
CPageText* CPropertyFilePage1::FieldText(int field_id) const {
  switch (field_id) {
    case kFieldTitle:
      return title_text_;
    case kFieldAuthor:
      return author_text_;
    case kFieldVersion:
      return version_text_;
    default:
      return nullptr;
  }
}

void CPropertyFilePage1::SelectFoundText(const CActionMatch* match) {
  if (match == nullptr) return;
  CPageText* text = FieldText(match->GetTextFieldId());
  if (text == nullptr) return;
  // Activation comes before the selection because OnSetActive reloads the fields, and new contents
  // could drop a selection made earlier.
  MakeActive();
  text->SelectBytes(match->GetPosition(), match->GetLength());
}

// The match only picks the field; its position and length are not used. The insert replaces what
// is selected at that moment, so SelectFoundText has to run first.
void CPropertyFilePage1::ReplaceFoundText(const CActionMatch* match, const QString& text) {
  if (match == nullptr) return;
  CPageText* field = FieldText(match->GetTextFieldId());
  if (field == nullptr) return;
  // insert() is undoable and announced as an edit, so the change is stored like typing.
  if (auto* line = qobject_cast<QLineEdit*>(field->Edit())) line->insert(text);
}

bool CPropertyFilePage1::eventFilter(QObject* watched, QEvent* event) {
  // Leaving an edit with Tab drops its selection and brings its caret into view.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
      edit->deselect();
      edit->setCursorPosition(edit->cursorPosition());
    }
  }
  // The event is passed on rather than consumed, so Tab still moves the focus.
  return CFilePropertyPage::eventFilter(watched, event);
}

// Comments.

CPropertyFilePage2::CPropertyFilePage2(QWidget* parent)
    : CFilePropertyPage(tr("Comments"), parent) {
  comments_ = new CSmartTextEdit(this);
  comments_->setObjectName(QStringLiteral("comments"));
  comments_->setTabChangesFocus(true);
  comments_text_ = new CPageText(comments_, kCommentsLimit);
  Form()->addRow(tr("Comments:"), comments_);
  connect(comments_text_, &CPageText::edited, this, [this] { Store(); });
}

void CPropertyFilePage2::LoadFromDocument() {
  if (document_ == nullptr) return;
  CText text;
  document_->GetComments(text);
  comments_text_->Load(TextBytes(text));
}

void CPropertyFilePage2::Store() {
  if (document_ == nullptr) return;
  std::string comments = comments_text_->Bytes();
  document_->SetComments(BytesText(comments));
  // The document must have the new comments before this call: an implementation may ignore the
  // argument and just refresh views that read the document, as CProjectFilePages does.
  if (window_ != nullptr) window_->SetFileComments(comments);
  MarkModified();
}

// Unlike page 1, this page comes forward even when there is no match or it lies in another field.
void CPropertyFilePage2::SelectFoundText(const CActionMatch* match) {
  MakeActive();
  if (match == nullptr || match->GetTextFieldId() != kFieldComments) return;
  comments_text_->SelectBytes(match->GetPosition(), match->GetLength());
}

// Works on the current selection, so the caller selects the match beforehand.
void CPropertyFilePage2::ReplaceCommentText(const QString& text) {
  comments_->ReplaceSelection(text);
}

// Advanced.

CPropertyFilePage3::CPropertyFilePage3(QWidget* parent)
    : CFilePropertyPage(tr("Advanced"), parent) {
  signature_ = new QLineEdit(this);
  signature_->setObjectName(QStringLiteral("signature"));
  signature_text_ = new CPageText(signature_, kSignatureLimit);
  // The limit of three covers the length only; which characters may appear is decided by this
  // predicate.
  signature_text_->accept = IsSignature;
  Form()->addRow(tr("AST Signature:"), signature_);
  connect(signature_text_, &CPageText::edited, this, [this] { Store(); });
}

void CPropertyFilePage3::LoadFromDocument() {
  if (document_ == nullptr) return;
  CText text;
  document_->GetASTSignature(text);
  signature_text_->Load(TextBytes(text));
}

void CPropertyFilePage3::Store() {
  if (document_ == nullptr) return;
  document_->SetASTSignature(BytesText(signature_text_->Bytes()));
  MarkModified();
}

}  // namespace velmo
