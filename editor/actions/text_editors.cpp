/*
 * Edits the two kinds of action that are mostly text: a script with its scope, and a mail with its
 * six fields. Both windows work alike: SetAction loads the specification's bytes into CPageText
 * objects, an edit marks the window as modified, and SaveAction writes the bytes back. Find and
 * replace reach the same texts through field numbers, which a match carries to say where it was
 * found. In the mail window one index ties together label, text, stored value and field number, so
 * its lists must keep the same order.
 */
#include "editor/actions/text_editors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/text.h"
#include "editor/actions/edit_matches.h"
#include "editor/actions/small_editor_strings.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/mail_action.h"
#include "model/actions/script_action.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

// The field number that script matches carry; SelectMatch and ReplaceMatch ignore a match with
// another one.
constexpr int kScriptField = 140;
// The number of the first mail field; the others follow by index, so To is 171 and Message is 175.
constexpr int kFromField = 170;

// Copies the data without the zero bytes at its end, while zeros in the middle stay. A scope
// stored as "immed" and a closing zero has six bytes; without the trim it would fail the length
// test of IsImmediateScope and show as Local.
std::string DataBytes(const CData& data) {
  std::string bytes(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

int Margin() { return IsLargeFontMode() ? 11 : 9; }

}  // namespace

bool IsImmediateScope(const std::string& scope) {
  // The whole word has to match: "IMMED" is Immediate, but "immediate" with its nine letters is
  // Local. The test also keeps the index below within the string.
  if (scope.size() != 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    if (std::tolower(static_cast<unsigned char>(scope[i])) != "immed"[i]) return false;
  }
  return true;
}

// --- Script -------------------------------------------------------------------------------------

CScriptActionWindow::CScriptActionWindow()
    : scope_(new QComboBox), edit_(new CSmartTextEdit), script_(new CPageText(edit_)) {
  // The order matters: SetAction and SaveAction take index 0 for Local and 1 for Immediate.
  scope_->addItems({SmallEditorString(sml::kScopeLocal), SmallEditorString(sml::kScopeImmediate)});
  edit_->tab_inserts_tab = true;
  edit_->tab_stops_from_preferences = true;
  edit_->auto_indent_allowed = true;
  auto* scope_label = new QLabel(SmallEditorString(sml::kScriptScope));
  scope_label->setBuddy(scope_);
  auto* script_label = new QLabel(SmallEditorString(sml::kScript));
  script_label->setBuddy(edit_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Margin(), Margin(), Margin(), Margin());
  auto* row = new QHBoxLayout;
  row->addWidget(scope_label);
  row->addWidget(scope_, 1);
  layout->addLayout(row);
  layout->addWidget(script_label);
  layout->addWidget(edit_, 1);
  // activated is sent when the user picks an entry and not by setCurrentIndex, so showing an
  // action's scope does not mark it as modified.
  connect(scope_, &QComboBox::activated, this, [this] { SetModified(); });
  connect(script_, &CPageText::edited, this, [this] { SetModified(); });
}

void CScriptActionWindow::OnInitialUpdate() {
  SizeFrame(IsLargeFontMode() ? QSize(375, 200) : QSize(300, 160),
            IsLargeFontMode() ? QSize(450, 325) : QSize(360, 260));
  (void)edit_->InitSmartEdit();
  edit_->LoadEditorPreferences();
}

// Reads the preferences again each time the window comes to the front with an action, so a change
// made in the meantime takes effect.
void CScriptActionWindow::OnActivateView(bool activate) {
  if (activate && GetActionItem() != nullptr) edit_->LoadEditorPreferences();
  CActionWindow::OnActivateView(activate);
}

// Null when there is no specification or it is of another kind; the callers then leave the window
// or the action as it is.
TScriptSpecification* CScriptActionWindow::Spec() const {
  return dynamic_cast<TScriptSpecification*>(Specification());
}

void CScriptActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TScriptSpecification* spec = Spec();
  if (spec == nullptr) return;
  CData data;
  spec->GetScope(data);
  // Anything but "immed" selects Local, so an unknown scope is shown as Local and stored as
  // "local" at the next save.
  scope_->setCurrentIndex(IsImmediateScope(DataBytes(data)) ? 1 : 0);
  spec->GetScript(data);
  script_->Load(DataBytes(data));
  edit_->setFocus();
}

void CScriptActionWindow::SaveAction() {
  TScriptSpecification* spec = Spec();
  if (spec == nullptr) return;
  // With no entry selected the index is -1, which also stores "local".
  CText scope = BytesText(scope_->currentIndex() > 0 ? "immed" : "local");
  spec->SetScope(&scope);
  CText script = BytesText(script_->Bytes());
  spec->SetScript(&script);
}

// The script is the one text to search, so there is no field to pick and the start is found each
// time.
bool CScriptActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  StartSearchIn(*script_, match, kScriptField, from_top);
  return true;
}

void CScriptActionWindow::SelectMatch(const CActionMatch& match) {
  if (match.GetTextFieldId() == kScriptField) SelectMatchIn(*script_, match);
}

// Puts in the new text of the whole field; the bare replacement, the last parameter, is not needed
// here.
void CScriptActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString&) {
  if (match.GetTextFieldId() == kScriptField) ReplaceIn(*script_, new_field_text);
}

// --- Mail ---------------------------------------------------------------------------------------

CTEmailActionWindow::CTEmailActionWindow() {
  // This order is also that of texts_, of the lists in SetAction and SaveAction, and of the field
  // numbers counted from kFromField.
  const Str labels[kFields] = {sml::kFrom, sml::kToRecipients, sml::kCc,
                               sml::kBcc,  sml::kSubject,      sml::kMessage};
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(Margin(), Margin(), Margin(), Margin());
  for (int i = 0; i < kFields; ++i) {
    auto* label = new QLabel(SmallEditorString(labels[i]));
    QWidget* edit = nullptr;
    // The first five fields are single lines, the last is the message with several lines.
    if (i + 1 < kFields) {
      auto* line = new CSmartEdit;
      texts_[i] = new CPageText(line);
      edit = line;
    } else {
      auto* message = new CSmartTextEdit;
      // The Tab key writes a tab into the message instead of moving on to the next control.
      message->tab_inserts_tab = true;
      texts_[i] = new CPageText(message);
      edit = message;
    }
    label->setBuddy(edit);
    connect(texts_[i], &CPageText::edited, this, [this] { SetModified(); });
    if (i + 1 < kFields) {
      grid->addWidget(label, i, 0);
      grid->addWidget(edit, i, 1);
    } else {
      // The message label takes row 5 across both columns and its edit row 6, which alone
      // stretches, so extra height goes to the message.
      grid->addWidget(label, i, 0, 1, 2);
      grid->addWidget(edit, i + 1, 0, 1, 2);
      grid->setRowStretch(i + 1, 1);
    }
  }
}

void CTEmailActionWindow::OnInitialUpdate() {
  // The cast below holds because the constructor makes the last field, and no other, a
  // CSmartTextEdit.
  SizeFrame(IsLargeFontMode() ? QSize(200, 305) : QSize(160, 244),
            IsLargeFontMode() ? QSize(397, 352) : QSize(318, 282));
  (void)static_cast<CSmartTextEdit*>(Edit(kFields - 1))->InitSmartEdit();
}

// Null for an index outside 0 to 5.
QWidget* CTEmailActionWindow::Edit(int index) const {
  return index >= 0 && index < kFields ? texts_[index]->Edit() : nullptr;
}

TEmailSpecification* CTEmailActionWindow::Spec() const {
  return dynamic_cast<TEmailSpecification*>(Specification());
}

void CTEmailActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TEmailSpecification* spec = Spec();
  if (spec == nullptr) return;
  const CText* texts[kFields] = {&spec->From(), &spec->To(),      &spec->Cc(),
                                 &spec->Bcc(),  &spec->Subject(), &spec->Body()};
  // Loads by index, so the list above must name the values in the order of the labels.
  for (int i = 0; i < kFields; ++i) texts_[i]->Load(TextBytes(*texts[i]));
  Edit(0)->setFocus();
}

void CTEmailActionWindow::SaveAction() {
  TEmailSpecification* spec = Spec();
  if (spec == nullptr) return;
  spec->SetFrom(BytesText(texts_[0]->Bytes()));
  spec->SetTo(BytesText(texts_[1]->Bytes()));
  spec->SetCc(BytesText(texts_[2]->Bytes()));
  spec->SetBcc(BytesText(texts_[3]->Bytes()));
  spec->SetSubject(BytesText(texts_[4]->Bytes()));
  spec->SetBody(BytesText(texts_[5]->Bytes()));
}

// Turns a field number back into its text: 172 gives index 2, Cc. A number outside 170 to 175,
// such as the script's 140, gives null, and the callers then do nothing.
CPageText* CTEmailActionWindow::TextOfField(int field) const {
  int index = field - kFromField;
  return index >= 0 && index < kFields ? texts_[index] : nullptr;
}

bool CTEmailActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  // The search starts in From unless one of the fields is found to have had the focus last.
  int field = kFromField;
  for (int i = 0; i < kFields; ++i) {
    if (HadFocusLast(texts_[i]->Edit())) field = kFromField + i;
  }
  // The field is one of the six here, so the text is never null.
  StartSearchIn(*TextOfField(field), match, field, from_top);
  return true;
}

void CTEmailActionWindow::SelectMatch(const CActionMatch& match) {
  if (CPageText* text = TextOfField(match.GetTextFieldId())) SelectMatchIn(*text, match);
}

void CTEmailActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString&) {
  if (CPageText* text = TextOfField(match.GetTextFieldId())) ReplaceIn(*text, new_field_text);
}

}  // namespace velmo
