/*
 * Shows an action's stored settings on three property pages and writes the user's edits straight
 * back into its specification. Binding an item or activating a page reloads the controls; an edit
 * of the comment, the push box or the logon is stored at once, and ItemEdited then marks the file
 * and refreshes its views. The two data source pages read through a CDSPref built from the
 * specification, and Deployment Logon applies a changed one back to it. Change... hands the item
 * to one chooser shared by the whole program.
 */
#include "editor/appfile/pages/action_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/appfile/action_item.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/datasources/pages/data_source_pages.h"
#include "editor/framework/application.h"
#include "editor/framework/doc_template.h"
#include "model/actions/source_specification.h"
#include "model/find/text_match.h"
#include "model/query_specification.h"

namespace velmo {

namespace {

constexpr int kCommentLimit = 1024;
constexpr int kCommentField = 2;

// The file holding the item was changed through a page: marked modified, the item's parents
// marked changed, and its views shown the item's columns again.
void ItemEdited(CActionItem* item) {
  CWinQueryDocument* document = DocumentOfItem(item);
  if (document == nullptr) return;
  document->SetModifiedFlag(true);
  CActionTreeModel::MarkParentsModified(item);
  document->UpdateAllViews(nullptr, kHintActionChanged);
}

// Built on first use, so a chooser can be installed even during static initialization. It starts
// empty, and the returned reference lets SetDataSourceChooser replace it.
DataSourceChooser& Chooser() {
  static DataSourceChooser chooser;
  return chooser;
}

// One null answer covers three cases: no item, an action that uses no data source, and a
// specification of another class. Callers need no further test before using the result.
TSourceSpecification* SourceOf(const CActionItem* item) {
  if (item == nullptr || !item->UsesDataSource()) return nullptr;
  return dynamic_cast<TSourceSpecification*>(item->Specification());
}

}  // namespace

bool RunDataSourceChooser(CActionItem* item) {
  return item != nullptr && Chooser() != nullptr && Chooser()(item);
}

bool HasDataSourceChooser() { return Chooser() != nullptr; }

CWinQueryDocument* DocumentOfItem(const CActionItem* item) {
  if (item == nullptr || g_pApp == nullptr) return nullptr;
  // Nearly always the current file; but a search over the project opens the editor of an action
  // of another open file while this one stays current.
  CWinQueryDocument* current = g_pApp->GetCurrentQueryDocument();
  if (current != nullptr && current->Tree().Contains(item)) return current;
  CWinApp* app = CWinApp::Instance();
  if (app == nullptr) return nullptr;
  for (const auto& doc_template : app->DocTemplates()) {
    for (CDocument* document : doc_template->Documents()) {
      auto* file = qobject_cast<CWinQueryDocument*>(document);
      if (file != nullptr && file->Tree().Contains(item)) return file;
    }
  }
  return nullptr;
}

// General.

CPropertyActionPage::CPropertyActionPage(QWidget* parent) : CPropertyPage(tr("General"), parent) {
  name_ = AddValueRow(tr("Name:"));
  type_ = AddValueRow(tr("Type:"));
  comments_ = new CSmartTextEdit(this);
  comments_->setObjectName(QStringLiteral("comments"));
  comments_->setTabChangesFocus(true);
  comment_text_ = new CPageText(comments_, kCommentLimit);
  Form()->addRow(tr("Comments:"), comments_);
  push_ = new QCheckBox(tr("Push"), this);
  Form()->addRow(QString(), push_);
  connect(comment_text_, &CPageText::edited, this, [this] { CommentEdited(); });
  // The clicked signal comes from the user and not from setChecked, so Load can set the box
  // without storing anything.
  connect(push_, &QCheckBox::clicked, this, [this] { PushClicked(); });
}

void CPropertyActionPage::SetActionItem(CActionItem* item) {
  item_ = item;
  Load();
  // Whether Push can be changed depends on the file, not the action. When no open file holds the
  // item, the box stays enabled or greyed as it was.
  if (CWinQueryDocument* file = DocumentOfItem(item)) push_->setEnabled(file->States().push);
}

void CPropertyActionPage::OnSetActive() { Load(); }

void CPropertyActionPage::Load() {
  // Without an item the page keeps what it shows.
  if (item_ == nullptr) return;
  name_->setText(DecodeText(item_->Name()));
  type_->setText(QString::fromStdString(item_->KindName()));
  // Remembered for the edit handlers, even when null: the old comment and push state then stay on
  // show, but CommentEdited and PushClicked store nothing.
  spec_ = item_->Specification();
  if (spec_ == nullptr) return;
  CText comment;
  spec_->GetComment(comment);
  comment_text_->Load(TextBytes(comment));
  push_->setChecked(spec_->GetPush());
}

void CPropertyActionPage::CommentEdited() {
  // The item may have been given another specification since Load. The page's text then belongs to
  // the old one, so the edit is dropped; the old pointer is compared but not followed.
  if (item_ == nullptr || spec_ == nullptr || spec_ != item_->Specification()) return;
  spec_->SetComment(BytesText(comment_text_->Bytes()));
  ItemEdited(item_);
}

void CPropertyActionPage::PushClicked() {
  if (item_ == nullptr || spec_ == nullptr || spec_ != item_->Specification()) return;
  bool on = push_->isChecked();
  // The push state lives twice: in the specification, from which Load reads it, and as a flag on
  // the item. Both have to change together, or the box and the item's flag disagree.
  spec_->SetPush(on);
  if (on) {
    item_->SetFlags(kFlagPush);
  } else {
    item_->ClearFlags(kFlagPush);
  }
  ItemEdited(item_);
}

void CPropertyActionPage::SelectFoundText(const CActionMatch* match) {
  MakeActive();
  if (match == nullptr || match->GetTextFieldId() != kCommentField) return;
  comment_text_->SelectBytes(match->GetPosition(), match->GetLength());
}

void CPropertyActionPage::ReplaceCommentText(const QString& text) {
  comments_->ReplaceSelection(text);
}

// Data Source.

CPropertyActionPage2::CPropertyActionPage2(QWidget* parent)
    : CPropertyPage(tr("Data Source"), parent) {
  name_ = AddValueRow(tr("Name:"));
  type_ = AddValueRow(tr("Type:"));
  host_ = AddValueRow(tr("Host:"), &host_label_);
  user_ = AddValueRow(tr("Username:"));
  change_ = new QPushButton(tr("Change..."), this);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(change_);
  Column()->addStretch();
  Column()->addLayout(row);
  connect(change_, &QPushButton::clicked, this, [this] { Change(); });
}

void CPropertyActionPage2::SetDataSourceChooser(DataSourceChooser chooser) {
  Chooser() = std::move(chooser);
}

void CPropertyActionPage2::SetActionItem(CActionItem* item) {
  item_ = item;
  Load();
}

void CPropertyActionPage2::OnSetActive() {
  Load();
  // Load returns before its own ShowHost when the action has no source, so the host row is set
  // here as well.
  ShowHost();
}

void CPropertyActionPage2::Load() {
  // Set before the early return, so the button is greyed for an action without a source although
  // the labels keep their last texts.
  change_->setEnabled(Chooser() != nullptr && SourceOf(item_) != nullptr);
  TSourceSpecification* source = SourceOf(item_);
  if (source == nullptr) return;
  std::unique_ptr<CDSPref> pref = MakeDSPrefFromSpecification(*source);
  name_->setText(DecodeText(pref->GetName()));
  // Only the three known types name themselves; the file's default data source, or another
  // type, shows none (the previous action's type would be a wrong answer).
  const char* type = DataSourceTypeText(pref->TypeCode());
  type_->setText(type != nullptr ? tr(type) : QString());
  host_->setText(DecodeText(pref->GetHost()));
  user_->setText(DecodeText(pref->GetUser()));
  ShowHost();
}

// Goes by the text on the type label, so Load has to fill that first. An empty type, as for the
// file's default source, still shows the host row; just "ODBC" hides it.
void CPropertyActionPage2::ShowHost() {
  bool odbc = type_->text() == QLatin1String("ODBC");
  host_label_->setVisible(!odbc);
  host_->setVisible(!odbc);
}

void CPropertyActionPage2::Change() {
  if (Chooser() == nullptr || item_ == nullptr) return;
  (void)Chooser()(item_);
  Load();
}

// Deployment Logon.

CPropertyActionPage3::CPropertyActionPage3(QWidget* parent)
    : CPropertyPage(tr("Deployment Logon"), parent) {
  same_ = new QCheckBox(tr("Same as development"), this);
  same_->setChecked(true);
  Form()->addRow(QString(), same_);
  user_ = new CSmartEdit(this);
  user_->setObjectName(QStringLiteral("user"));
  password_ = new CSmartEdit(this);
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  user_text_ = new CPageText(user_);
  password_text_ = new CPageText(password_);
  Form()->addRow(tr("Username:"), user_);
  Form()->addRow(tr("Password:"), password_);
  connect(same_, &QCheckBox::clicked, this, [this] {
    EnableEdits();
    WriteBack();
  });
  connect(user_text_, &CPageText::edited, this, [this] { WriteBack(); });
  connect(password_text_, &CPageText::edited, this, [this] { WriteBack(); });
  // own_source_ starts false, so both edits are greyed until an action with its own data source is
  // loaded.
  EnableEdits();
}

TSourceSpecification* CPropertyActionPage3::Source() const { return SourceOf(item_); }

void CPropertyActionPage3::SetActionItem(CActionItem* item) {
  item_ = item;
  Load();
}

void CPropertyActionPage3::OnSetActive() { Load(); }

void CPropertyActionPage3::Load() {
  TSourceSpecification* source = Source();
  if (source == nullptr) return;
  std::unique_ptr<CDSPref> pref = MakeDSPrefFromSpecification(*source);
  own_source_ = source->GetHostType(false) != kDefaultHost;
  // Loading never writes back: the edits announce only what the user types.
  same_->setChecked(pref->SameDeployCredentials());
  user_text_->Load(pref->GetDeployUser());
  password_text_->Load(pref->GetDeployPassword());
  same_->setEnabled(own_source_);
  EnableEdits();
}

void CPropertyActionPage3::EnableEdits() {
  bool editable = own_source_ && !same_->isChecked();
  user_->setEnabled(editable);
  password_->setEnabled(editable);
}

void CPropertyActionPage3::WriteBack() {
  TSourceSpecification* source = Source();
  // The file's default data source is not the action's to change: writing its empty definition
  // would unbind the action.
  if (source == nullptr || source->GetHostType(false) == kDefaultHost) return;
  // A fresh copy is read here instead of one kept from Load, so a source chosen through Change...
  // since then is carried through and just the deployment fields differ.
  std::unique_ptr<CDSPref> pref = MakeDSPrefFromSpecification(*source);
  bool same = same_->isChecked();
  pref->SetSameDeployCredentials(same);
  // Besides the flag, the development credentials are copied into the deployment fields. The edits
  // keep their own text, so with development user "dev" and "app" typed here, ticking the box
  // stores "dev", and unticking it before another Load stores "app" again.
  if (same) {
    pref->SetText(DSText::kDeployUser, pref->GetUser());
    pref->SetText(DSText::kDeployPassword, pref->GetPassword());
  } else {
    pref->SetText(DSText::kDeployUser, user_text_->Bytes());
    pref->SetText(DSText::kDeployPassword, password_text_->Bytes());
  }
  ApplyDSPrefToSpecification(*pref, *source);
  ItemEdited(item_);
}

}  // namespace velmo
