/*
 * Shows an action's DLL, Apple event, command line or Java call on one of four pages and writes it
 * back. LoadExternal turns the specification into plain fields, which current_ holds across page
 * switches, while rows_ is the single row list that the four grids share. PushToPane copies those
 * fields to the page numbered pane_, and ReadFromPane must bring them back before pane_ changes or
 * a save reads them. StoreExternal then writes the fields into the item, and may give it a new
 * specification object. Find and Replace work on the current page alone.
 */
#include "editor/actions/external_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/text.h"
#include "editor/actions/action_strings.h"
#include "editor/actions/edit_matches.h"
#include "editor/actions/grids/condition_grids.h"
#include "editor/actions/small_editor_strings.h"
#include "editor/common/column_rows.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/external_actions.h"
#include "model/find/text_match.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// Text field numbers that a CActionMatch carries, by which the window finds the control a match
// lies in. The Java path and arguments have numbers of their own, although they use the same
// target and grid arrays as the other types.
constexpr int kTargetField = 114;
constexpr int kEventClassField = 115;
constexpr int kEventCodeField = 116;
constexpr int kParameterNameField = 117;
constexpr int kParameterValueField = 118;
constexpr int kServerField = 120;
constexpr int kPortField = 121;
constexpr int kJavaPathField = 122;
constexpr int kArgumentField = 123;

// The highest byte comes first: the value 0x61657674 gives "aevt".
std::string CodeText(FourCC code) {
  uint32_t value = code.Value();
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Shorter texts are padded with blanks.
FourCC TextCode(std::string text) {
  // The resize also cuts a longer text, so four bytes are there to index: "ab" becomes "ab" and
  // two blanks, and an empty text becomes four blanks.
  text.resize(4, ' ');
  return {text[0], text[1], text[2], text[3]};
}

// The reverse of ExternalTypeOfPlatform for the three types that have a platform. A type without a
// case of its own gets the DLL's.
FourCC PlatformOfType(int type) {
  switch (type) {
    case ExternalFields::kAppleEvent:
      return "aevt"_cc;
    case ExternalFields::kCommandLine:
      return "aevx"_cc;
    default:
      return "exev"_cc;
  }
}

int Margin() { return IsLargeFontMode() ? 11 : 9; }

}  // namespace

// Gives -1 for a platform it does not know, so a caller that uses the result as an index has to
// check it first.
int ExternalTypeOfPlatform(FourCC platform) {
  if (platform == "exev"_cc) return ExternalFields::kDll;
  if (platform == "aevt"_cc) return ExternalFields::kAppleEvent;
  if (platform == "aevx"_cc) return ExternalFields::kCommandLine;
  return -1;
}

// Tries the Java class first, then the external one. A specification of neither class gives the
// fields as they are constructed, so the caller gets a usable value without an error.
ExternalFields LoadExternal(const TQuerySpecification& spec) {
  ExternalFields fields;
  if (const auto* java = dynamic_cast<const TJavaQuerySpecification*>(&spec)) {
    fields.type = ExternalFields::kJava;
    fields.bean = java->GetKind() == "bean"_cc;
    fields.server = TextBytes(java->Host());
    fields.port = TextBytes(java->Port());
    fields.target = TextBytes(java->ClassName());
    // Java arguments go by position, so the name of each row stays empty; StoreExternal writes
    // back only the second half of the pair.
    for (const CText& argument : java->Arguments())
      fields.rows.emplace_back("", TextBytes(argument));
    return fields;
  }
  const auto* external = dynamic_cast<const TExternalQuerySpecification*>(&spec);
  if (external == nullptr) return fields;
  // An unknown platform comes back as -1, which would index the page arrays out of range; max
  // turns it into 0, the first entry of the type list.
  fields.type = std::max(ExternalTypeOfPlatform(external->GetPlatform()), 0);
  CText target;
  external->GetTarget(target);
  fields.target = TextBytes(target);
  fields.event_class = CodeText(external->GetEventClass());
  fields.event_code = CodeText(external->GetEventCode());
  CExternalParameterArray parameters;
  external->GetParameters(parameters);
  for (const CExternalParameter& parameter : parameters) {
    fields.rows.emplace_back(TextBytes(parameter.name), TextBytes(parameter.value));
  }
  return fields;
}

// Writes the fields into the item's specification. Command line and Apple event share the code
// "aevt" and differ only in platform, so a switch between those two keeps the object, while a
// switch to or from a DLL or Java call replaces it. An item without a specification is left alone.
void StoreExternal(const ExternalFields& shown, CActionItem& item) {
  TQuerySpecification* spec = item.Specification();
  if (spec == nullptr) return;
  FourCC code = shown.type == ExternalFields::kJava  ? "jvvt"_cc
                : shown.type == ExternalFields::kDll ? "adll"_cc
                                                     : "aevt"_cc;
  if (code != spec->GetType()) {
    std::unique_ptr<TQuerySpecification> made =
        TQuerySpecificationServer().CreateSpecification(code);
    // The common fields are copied while the old specification is still the item's.
    // SetSpecification then takes over the new one, so spec has to be fetched again: made is empty
    // after the move, and the old pointer no longer names the item's specification.
    spec->CopyCommonFields(*made);
    item.SetSpecification(std::move(made));
    spec = item.Specification();
  }
  if (auto* target = dynamic_cast<TJavaQuerySpecification*>(spec)) {
    target->SetKind(shown.bean ? "bean"_cc : "jcls"_cc);
    target->SetHost(BytesText(shown.server));
    target->SetPort(BytesText(shown.port));
    target->SetClassName(BytesText(shown.target));
    std::vector<CText> arguments;
    for (const auto& row : shown.rows) arguments.push_back(BytesText(row.second));
    target->SetArguments(arguments);
    return;
  }
  auto* target = dynamic_cast<TExternalQuerySpecification*>(spec);
  if (target == nullptr) return;
  FourCC platform = PlatformOfType(shown.type);
  target->SetPlatform(platform);
  target->SetTarget(BytesText(shown.target));
  // Both codes are written for each type that reaches this point and not just for an Apple event,
  // so values that the current page does not show are stored too.
  target->SetEventClass(TextCode(shown.event_class));
  target->SetEventCode(TextCode(shown.event_code));
  CExternalParameterArray parameters;
  // With the Apple event platform a row named "keyword" is stored as "keyw"; the other platforms
  // store the whole name. The cut is made on a copy, so the shown row keeps its text.
  for (const auto& [name, value] : shown.rows) {
    // An Apple event's keyword is four characters.
    std::string stored = platform == "aevt"_cc ? name.substr(0, 4) : name;
    parameters.push_back({BytesText(stored), BytesText(value)});
  }
  target->SetParameters(parameters);
}

// --- The window ---------------------------------------------------------------------------------

CExternalActionWindow::CExternalActionWindow() : type_(new QComboBox), panes_(new QStackedWidget) {
  // The position in this list is the type number. The four arrays below, the pages, targets_ and
  // grids_ follow the same order, and it has to agree with the ExternalFields constants, because
  // pane_ indexes them all.
  type_->addItems({SmallEditorString(sml::kTypeDll), SmallEditorString(sml::kTypeAppleEvent),
                   SmallEditorString(sml::kTypeCommandLine), SmallEditorString(sml::kTypeJava)});
  const int modes[4] = {CExternalActionListCtrl::kDll, CExternalActionListCtrl::kAppleEvent,
                        CExternalActionListCtrl::kUnix, CExternalActionListCtrl::kJava};
  const Str target_labels[4] = {sml::kDll, sml::kTargetApplication, sml::kCommand, sml::kPath};
  const Str grid_labels[4] = {sml::kParameters, sml::kParameters, sml::kEnvironment,
                              sml::kArguments};
  const Str first_column[4] = {sml::kHeaderNum, sml::kHeaderKeyword, act::kHeaderName,
                               sml::kHeaderNum};
  // Each type gets a page with its own target edit and grid. The extra controls for Java and Apple
  // events are made once, on their own page, so the members that point to them are set when the
  // loop ends.
  for (int type = 0; type < 4; ++type) {
    auto* pane = new QWidget;
    auto* form = new QFormLayout(pane);
    form->setContentsMargins(Margin(), Margin(), Margin(), Margin());
    auto* target = new CSmartEdit;
    targets_[type] = new CPageText(target, kTargetBytes);
    connect(targets_[type], &CPageText::edited, this, [this] { SetModified(); });
    if (type == ExternalFields::kJava) {
      auto* server = new CSmartEdit;
      auto* port = new CSmartEdit;
      server_ = new CPageText(server, 64);
      port_ = new CPageText(port, 16);
      auto* row = new QHBoxLayout;
      row->addWidget(server, 65);
      auto* port_label = new QLabel(SmallEditorString(sml::kPort));
      port_label->setBuddy(port);
      row->addWidget(port_label);
      row->addWidget(port, 35);
      auto* server_label = new QLabel(SmallEditorString(sml::kJavaServer));
      server_label->setBuddy(server);
      form->addRow(server_label, row);
      // Both buttons end up as children of the Java page, where Qt keeps radio buttons exclusive:
      // checking one clears the other, and PushToPane needs to set only one.
      class_ = new QRadioButton(SmallEditorString(sml::kJavaClass));
      bean_ = new QRadioButton(SmallEditorString(sml::kJavaBean));
      auto* kinds = new QHBoxLayout;
      kinds->addWidget(class_);
      kinds->addWidget(bean_);
      kinds->addStretch();
      form->addRow(kinds);
      for (CPageText* text : {server_, port_}) {
        connect(text, &CPageText::edited, this, [this] { SetModified(); });
      }
      for (QRadioButton* radio : {class_, bean_}) {
        // The clicked signal comes from the user's clicks and not from setChecked, so loading an
        // action through PushToPane does not mark it modified here.
        connect(radio, &QRadioButton::clicked, this, [this] { SetModified(); });
      }
    }
    auto* target_label = new QLabel(SmallEditorString(target_labels[type]));
    target_label->setBuddy(target);
    form->addRow(target_label, target);
    if (type == ExternalFields::kAppleEvent) {
      auto* event_class = new CSmartEdit;
      auto* event_code = new CSmartEdit;
      event_class_ = new CPageText(event_class);
      event_code_ = new CPageText(event_code);
      for (CPageText* code : {event_class_, event_code_}) {
        // A code is four bytes; a character that would make it longer is refused with a
        // message, so that a code is never cut inside a character.
        code->accept = [](const QString& typed) {
          if (EncodeText(typed).size() <= 4) return true;
          (void)ShowMessage(SmallEditorString(sml::kNoMoreCharacters), MessageButtons::kOk,
                            MessageIcon::kError);
          return false;
        };
        connect(code, &CPageText::edited, this, [this] { SetModified(); });
      }
      auto* row = new QHBoxLayout;
      row->addWidget(event_class, 1);
      auto* code_label = new QLabel(SmallEditorString(sml::kEventCode));
      code_label->setBuddy(event_code);
      row->addWidget(code_label);
      row->addWidget(event_code, 1);
      auto* class_label = new QLabel(SmallEditorString(sml::kEventClass));
      class_label->setBuddy(event_class);
      form->addRow(class_label, row);
    }
    grids_[type] = new CExternalActionListCtrl(modes[type]);
    // The four grids edit one list, so rows typed on one page carry over to the next. A grid that
    // was hidden meanwhile has not followed the changes, which is why PushToPane reloads it.
    grids_[type]->bound_list = &rows_;
    grids_[type]->setHeaderLabels(
        {SmallEditorString(first_column[type]), ActionString(act::kHeaderNameValue)});
    auto* grid_label = new QLabel(SmallEditorString(grid_labels[type]));
    grid_label->setBuddy(grids_[type]);
    form->addRow(grid_label);
    form->addRow(grids_[type]);
    panes_->addWidget(pane);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, Margin(), 2, 2);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(Margin() - 2, 0, Margin() - 2, 0);
  auto* type_label = new QLabel(SmallEditorString(sml::kExternalType));
  type_label->setBuddy(type_);
  top->addWidget(type_label);
  top->addWidget(type_, 1);
  layout->addLayout(top);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  layout->addWidget(panes_, 1);
  // The window opens with the type list focused.
  setFocusProxy(type_);
  // The activated signal is sent for a choice by the user and not for setCurrentIndex, so
  // SetAction can set the entry without running this or marking the action modified.
  connect(type_, &QComboBox::activated, this, [this](int entry) {
    if (entry < 0 || entry > 3) return;
    // Reading has to come before pane_ changes, since it takes the values from the page that pane_
    // names. A target typed on the DLL page is thus kept in current_ and appears on the command
    // line page when that is chosen.
    ReadFromPane();
    pane_ = entry;
    panes_->setCurrentIndex(entry);
    PushToPane();
    SetModified();
  });
}

void CExternalActionWindow::OnInitialUpdate() {
  QSize size = IsLargeFontMode() ? QSize(497, 351) : QSize(378, 281);
  SizeFrame(size, size);
  type_->setFocus();
}

// Null for a number outside 0 to 3, which would run past targets_.
QLineEdit* CExternalActionWindow::TargetEdit(int type) const {
  return type >= 0 && type < 4 ? qobject_cast<QLineEdit*>(targets_[type]->Edit()) : nullptr;
}

QLineEdit* CExternalActionWindow::EventCodeEdit() const {
  return qobject_cast<QLineEdit*>(event_code_->Edit());
}

// Rebuilds the shared list from current_. The grids still show the old rows afterwards, so a
// PushToPane has to follow, as it does in SetAction.
void CExternalActionWindow::LoadRows() {
  rows_.DeleteAll();
  for (const auto& [name, value] : current_.rows) {
    auto row = std::make_unique<TExternalParam>();
    row->name = name;
    row->value = value;
    rows_.AppendObject(std::move(row));
  }
}

// Fills current_ first, then makes the type list, the page and pane_ agree, and only then fills
// the controls, because PushToPane writes to the page that pane_ names. Without a specification
// the controls stay as they were.
void CExternalActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TQuerySpecification* spec = Specification();
  if (spec == nullptr) return;
  current_ = LoadExternal(*spec);
  pane_ = current_.type;
  type_->setCurrentIndex(pane_);
  panes_->setCurrentIndex(pane_);
  LoadRows();
  PushToPane();
}

void CExternalActionWindow::ReadFromPane() {
  // Text still being typed in a cell has to reach rows_ before the rows are copied below;
  // otherwise a save or a page switch would lose it.
  grids_[pane_]->CommitEdits();
  current_.target = targets_[pane_]->Bytes();
  if (pane_ == ExternalFields::kAppleEvent) {
    current_.event_class = event_class_->Bytes();
    current_.event_code = event_code_->Bytes();
  }
  // Fields that the current page lacks are not touched, so the server and port survive a switch
  // from Java to another type and back.
  if (pane_ == ExternalFields::kJava) {
    current_.server = server_->Bytes();
    current_.port = port_->Bytes();
    current_.bean = bean_->isChecked();
  }
  current_.rows.clear();
  for (const auto& object : rows_) {
    if (const auto* row = dynamic_cast<const TExternalParam*>(object.get())) {
      current_.rows.emplace_back(row->name, row->value);
    }
  }
}

// The counterpart of ReadFromPane: it fills only the controls that the current page has. The rows
// come from rows_ and not from current_.rows, so the list has to be up to date already.
void CExternalActionWindow::PushToPane() {
  targets_[pane_]->Load(current_.target);
  if (pane_ == ExternalFields::kAppleEvent) {
    event_class_->Load(current_.event_class);
    event_code_->Load(current_.event_code);
  }
  if (pane_ == ExternalFields::kJava) {
    server_->Load(current_.server);
    port_->Load(current_.port);
    (current_.bean ? bean_ : class_)->setChecked(true);
  }
  grids_[pane_]->ReloadRows();
  grids_[pane_]->RenumberRows();
}

// Reading the page does not change current_.type, which stays the type that was loaded; the copy
// takes pane_ instead, the type the user sees now.
ExternalFields CExternalActionWindow::Shown() {
  ReadFromPane();
  ExternalFields shown = current_;
  shown.type = pane_;
  return shown;
}

void CExternalActionWindow::SaveAction() {
  CActionItem* item = GetActionItem();
  if (item == nullptr || item->Specification() == nullptr) return;
  // Shown commits the open edits and reads the page before anything is stored. The item may hold a
  // different specification object after this call.
  StoreExternal(Shown(), *item);
}

// Gives null when the current page does not show the field, so a match from another type selects
// and replaces nothing. The target edit answers to kJavaPathField on the Java page and to
// kTargetField on the others. The grid's fields end in the default case, as they are cells and not
// texts.
CPageText* CExternalActionWindow::TextOfField(int field) const {
  switch (field) {
    case kTargetField:
      return pane_ != ExternalFields::kJava ? targets_[pane_] : nullptr;
    case kEventClassField:
      return pane_ == ExternalFields::kAppleEvent ? event_class_ : nullptr;
    case kEventCodeField:
      return pane_ == ExternalFields::kAppleEvent ? event_code_ : nullptr;
    case kServerField:
      return pane_ == ExternalFields::kJava ? server_ : nullptr;
    case kPortField:
      return pane_ == ExternalFields::kJava ? port_ : nullptr;
    case kJavaPathField:
      return pane_ == ExternalFields::kJava ? targets_[pane_] : nullptr;
    default:
      return nullptr;
  }
}

bool CExternalActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  CExternalActionListCtrl* grid = grids_[pane_];
  bool java = pane_ == ExternalFields::kJava;
  // When the grid had the focus last, the search starts in its value column: with row 2 selected
  // it starts at row 2, and with no selection, or from the top, at row 0. Otherwise it starts at
  // byte 0 of the server on the Java page or of the target on the others.
  if (HadFocusLast(grid)) {
    int row = grid->GetSelectedRow();
    match.SetTextField(java ? kArgumentField : kParameterValueField, from_top || row < 0 ? 0 : row);
    return true;
  }
  match.SetTextField(java ? kServerField : kTargetField, -1);
  match.SetMatch(0, 0);
  return true;
}

void CExternalActionWindow::SelectMatch(const CActionMatch& match) {
  int field = match.GetTextFieldId();
  // Names are in column 0; values and Java arguments are in column 1. For these the match's index
  // is the grid row, and the whole cell is selected, not the matched bytes.
  if (field == kParameterNameField || field == kParameterValueField || field == kArgumentField) {
    grids_[pane_]->SelectCell(match.GetTextFieldIndex(), field == kParameterNameField ? 0 : 1);
    grids_[pane_]->setFocus();
    return;
  }
  if (CPageText* text = TextOfField(field)) SelectMatchIn(*text, match);
}

void CExternalActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                         const QString&) {
  int field = match.GetTextFieldId();
  int row = match.GetTextFieldIndex();
  if (field == kParameterNameField || field == kParameterValueField || field == kArgumentField) {
    // The row comes from the match and not from the grid, so it is checked against the present row
    // count; an index of -1 is refused as well.
    if (row < 0 || row >= grids_[pane_]->RowCount()) return;
    grids_[pane_]->SetCellText(row, field == kParameterNameField ? 0 : 1, new_field_text);
    SetModified();
    return;
  }
  if (CPageText* text = TextOfField(field)) ReplaceIn(*text, new_field_text);
}

}  // namespace velmo
