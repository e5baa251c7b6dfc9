/*
 * Edits a file action in two stages: plain functions turn a TFileQuerySpecification into
 * FileActionFields and back, and the window moves those fields into and out of its widgets.
 * SetAction loads the specification and fills the controls; SaveAction collects them with Shown
 * and hands the result to StoreFileAction. The controls of the three operations exist side by
 * side, and UpdateOperationControls shows those of the chosen one. The file name lives in two
 * widgets that copy each other, with syncing_ marking changes made by code so that they do not
 * count as edits. The Find methods number the texts and map byte positions to the widget that
 * shows them.
 */
#include "editor/actions/file_editor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/text.h"
#include "editor/actions/edit_matches.h"
#include "editor/actions/small_editor_strings.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/file_action.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

// The action's text fields as Find numbers them; a search from no field starts before them all.
constexpr int kNoField = 0;
// GetSearchStart walks the field numbers from this one up to kNameVariableField, so they must stay
// consecutive, and a new field needs a case in TextOfField.
constexpr int kFileNameField = 210;
constexpr int kContentField = 211;
constexpr int kMacTypeField = 212;
constexpr int kMacCreatorField = 213;
constexpr int kVariableField = 214;
constexpr int kNameVariableField = 215;
// Passed as the limit of the file name and the two variable names; the range, data and Mac texts
// are created without one.
constexpr int kNameLimit = 256;
// Longest start or end, in bytes, that ParseRange keeps. RangeShowsAs parses the stored text
// through the same cut, so an over-long part does not look changed merely because of its length.
constexpr size_t kRangePartLimit = 255;

// Takes exactly three characters in any case: "eof" matches, "EOF " with a trailing space does
// not. The casts matter because toupper is undefined for negative char values, which bytes above
// 127 can be.
bool IsEof(const std::string& text) {
  return text.size() == 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'E' &&
         std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(text[2])) == 'F';
}

// A Read's range text as the four range forms show it: the first character is skipped and the
// rest split at its first '.'. Only a start of exactly "0" is the beginning of the file: "05" is
// byte 5.
void ParseRange(const std::string& content, FileActionFields& fields) {
  // Empty content leaves the default range, Entire File, with has_range false. That flag is how
  // RangeShowsAs tells a missing text from a stored entire-file range.
  fields.has_range = !content.empty();
  if (!fields.has_range) return;
  std::string rest = content.substr(1);
  size_t dot = rest.find('.');
  // Without a dot, find gives npos and min turns it into the limit, so the start is the whole rest
  // and the end is empty. With "%1.2.3" the start is "1" and the end "2.3".
  std::string a = rest.substr(0, std::min(dot, kRangePartLimit));
  std::string b = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
  b.resize(std::min(b.size(), kRangePartLimit));
  if (a == "0") {
    // The first character of the end decides: "%0.$" is the entire file, while "%0.100" is the
    // first 100 bytes. "%0" without a dot becomes First with an empty count.
    if (!b.empty() && b[0] == '$') {
      fields.range = FileActionFields::kEntire;
    } else {
      fields.range = FileActionFields::kFirst;
      fields.first = b;
    }
  } else if (!a.empty() && a[0] == '$') {
    fields.range = FileActionFields::kLast;
    // Drops the minus sign that ReadRangeText writes: "%$.-20" gives the end "-20" and shows "20".
    // The check for empty keeps substr(1) from throwing on "%$".
    fields.last = b.empty() ? b : b.substr(1);
  } else {
    fields.range = FileActionFields::kBytes;
    fields.from = a;
    // "%5.$" shows as 5 through EOF and "%5.10" as 5 through 10. A text of no known form lands
    // here too: "%V,%V" shows the start "V,%V" and an empty end.
    fields.through = !b.empty() && b[0] == '$' ? std::string("EOF") : b;
  }
}

int Margin() { return IsLargeFontMode() ? 11 : 9; }

}  // namespace

// Maps the stored mode to an operation, then reads the texts that operation uses. Fields of the
// other operations keep their defaults, apart from the Mac codes, which are filled for every mode.
FileActionFields LoadFileAction(TFileQuerySpecification& spec) {
  FileActionFields fields;
  switch (spec.GetMode()) {
    // Three stored modes are one Write operation here; if_exists tells them apart and doubles as
    // the id of the radio button to check.
    case TFileQuerySpecification::kAppend:
      fields.operation = FileActionFields::kWrite;
      fields.if_exists = 0;
      break;
    case TFileQuerySpecification::kWrite:
      fields.operation = FileActionFields::kWrite;
      fields.if_exists = 1;
      break;
    case TFileQuerySpecification::kCreate:
      fields.operation = FileActionFields::kWrite;
      fields.if_exists = 2;
      break;
    case TFileQuerySpecification::kDelete:
      fields.operation = FileActionFields::kDelete;
      break;
    // A mode not listed above shows as a Read, and storing it from the window then sets the Read
    // mode.
    default:
      fields.operation = FileActionFields::kRead;
  }
  std::string name = TextBytes(spec.FileName());
  // Set for any operation, so a Read of this name that is switched to Write shows the "Temporary
  // File" entry.
  fields.temporary = name == kTemporaryFileName;
  // A Read or Delete has no "Temporary File": its edit shows the name, which a store keeps.
  if (!fields.temporary || fields.operation != FileActionFields::kWrite) fields.file_name = name;
  std::string content = TextBytes(spec.Content());
  if (fields.operation == FileActionFields::kRead) {
    // With no entry 0 the variable stays empty; StoreFileAction then adds the entry.
    if (const CText* variable = spec.GetVariable(0)) fields.variable = TextBytes(*variable);
    ParseRange(content, fields);
  } else if (fields.operation == FileActionFields::kWrite) {
    fields.name_variable = TextBytes(spec.FileNameVariable());
    fields.data = content;
  }
  fields.mac_type = TextBytes(spec.MacFileType());
  // Missing codes are replaced by defaults at load, so saving a Write stores "TEXT" and "R*ch"
  // even if the user did not touch them.
  if (fields.mac_type.empty()) fields.mac_type = "TEXT";
  fields.mac_creator = TextBytes(spec.MacCreator());
  if (fields.mac_creator.empty()) fields.mac_creator = "R*ch";
  return fields;
}

// The reverse of ParseRange. From "5" and through "eof" give "%5.$", which loads again as 5
// through EOF. A range outside the four forms, such as -1 for no checked button, gives an empty
// text.
std::string ReadRangeText(const FileActionFields& fields) {
  switch (fields.range) {
    case FileActionFields::kEntire:
      return "%0.$";
    case FileActionFields::kFirst:
      return "%0." + fields.first;
    case FileActionFields::kLast:
      return "%$.-" + fields.last;
    case FileActionFields::kBytes:
      return "%" + fields.from + "." + (IsEof(fields.through) ? std::string("$") : fields.through);
    default:
      return {};
  }
}

// Compares what the stored text shows, not the text itself. "%V,%V" shows as Bytes from "V,%V"
// with an empty end, and rebuilding it would give "%V,%V." with an added dot; a match here lets
// the caller keep the original.
bool RangeShowsAs(const std::string& range_text, const FileActionFields& shown) {
  FileActionFields stored;
  ParseRange(range_text, stored);
  if (!stored.has_range || stored.range != shown.range) return false;
  switch (shown.range) {
    case FileActionFields::kFirst:
      return stored.first == shown.first;
    case FileActionFields::kLast:
      return stored.last == shown.last;
    case FileActionFields::kBytes:
      return stored.from == shown.from && stored.through == shown.through;
    // Entire File has no texts to compare, so equal range kinds are enough.
    default:
      return true;
  }
}

void StoreFileAction(const FileActionFields& shown, TFileQuerySpecification& spec) {
  switch (shown.operation) {
    case FileActionFields::kRead: {
      // Must be taken before SetMode. The content of a former Write is file data, and data such as
      // "x0.$" would otherwise pass for an entire-file range, since ParseRange skips the first
      // character, and would be left in place.
      bool was_read = spec.GetMode() == TFileQuerySpecification::kRead;
      spec.SetMode(TFileQuerySpecification::kRead);
      spec.SetFileName(BytesText(shown.file_name));
      // Entry 0 is changed in place when it exists, which leaves any further variables alone.
      if (CText* variable = spec.GetVariable(0)) {
        *variable = BytesText(shown.variable);
      } else {
        CText text = BytesText(shown.variable);
        spec.AddVariable(text);
      }
      if (!was_read || !RangeShowsAs(TextBytes(spec.Content()), shown)) {
        spec.SetContent(BytesText(ReadRangeText(shown)));
      }
      break;
    }
    case FileActionFields::kWrite: {
      spec.SetFileName(
          BytesText(shown.temporary ? std::string(kTemporaryFileName) : shown.file_name));
      // In the order of the if_exists values 0, 1 and 2, matching both LoadFileAction and the
      // radio buttons. The clamp below keeps any other value inside the array.
      const char modes[] = {TFileQuerySpecification::kAppend, TFileQuerySpecification::kWrite,
                            TFileQuerySpecification::kCreate};
      spec.SetMode(modes[std::clamp(shown.if_exists, 0, 2)]);
      spec.SetContent(BytesText(shown.data));
      if (!shown.name_variable.empty()) spec.SetFileNameVariable(BytesText(shown.name_variable));
      spec.SetMacFileType(BytesText(shown.mac_type));
      spec.SetMacCreator(BytesText(shown.mac_creator));
      break;
    }
    // Content, variable and Mac codes stay in the specification, so a Write turned into a Delete
    // still holds its data.
    case FileActionFields::kDelete:
      spec.SetMode(TFileQuerySpecification::kDelete);
      spec.SetFileName(BytesText(shown.file_name));
      break;
    default:
      break;
  }
}

// --- The window ---------------------------------------------------------------------------------

namespace {

CSmartEdit* NewEdit(QWidget* parent = nullptr) { return new CSmartEdit(parent); }

// The buddy is the widget that gets the focus when the label's shortcut key is pressed.
QLabel* Label(Str id, QWidget* buddy) {
  auto* label = new QLabel(SmallEditorString(id));
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Builds the controls of all operations at once and connects them last, so that filling the lists
// here does not mark the action modified. The widgets are created without a parent and get one
// when their layout is installed.
CFileActionWindow::CFileActionWindow()
    : operation_(new QComboBox), file_edit_(NewEdit()), file_list_(new QComboBox) {
  operation_->addItems({SmallEditorString(sml::kRead), SmallEditorString(sml::kWrite),
                        SmallEditorString(sml::kDelete)});
  file_text_ = new CPageText(file_edit_, kNameLimit);
  file_list_->setEditable(true);
  // Pressing Return must not add the typed name as an entry: TemporaryChosen relies on entry 0
  // being "Temporary File".
  file_list_->setInsertPolicy(QComboBox::NoInsert);
  file_list_->setLineEdit(NewEdit());
  file_list_->addItem(SmallEditorString(sml::kTemporaryFile));
  // Adding the first entry to an empty list selects it; without this the list would start on
  // "Temporary File".
  file_list_->setCurrentIndex(-1);
  file_list_->lineEdit()->installEventFilter(this);

  // Read
  read_box_ = new QGroupBox(SmallEditorString(sml::kRead));
  ranges_ = new QButtonGroup(this);
  auto* range_grid = new QGridLayout(read_box_);
  const Str range_names[] = {sml::kEntireFile, sml::kFirst, sml::kLast, sml::kBytes};
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(SmallEditorString(range_names[i]));
    // The button ids are the Range values, so checkedId can be stored as the range and a loaded
    // range can pick its button.
    ranges_->addButton(radio, i);
    range_grid->addWidget(radio, i, 0);
  }
  // Edit i belongs to range i + 1 and sits in that range's grid row, because Entire File, range 0,
  // has no edit. RangeEdit undoes this shift.
  for (int i = 0; i < 3; ++i) {
    CSmartEdit* edit = NewEdit();
    range_texts_[i] = new CPageText(edit);
    range_grid->addWidget(edit, i + 1, 1);
    connect(range_texts_[i], &CPageText::edited, this, [this] { SetModified(); });
  }
  range_grid->addWidget(new QLabel(SmallEditorString(sml::kBytesOfTheFile)), 1, 2);
  range_grid->addWidget(new QLabel(SmallEditorString(sml::kBytesOfTheFile)), 2, 2);
  through_ = new QComboBox;
  through_->setEditable(true);
  through_->setInsertPolicy(QComboBox::NoInsert);
  through_->setLineEdit(NewEdit());
  through_->addItem(QStringLiteral("EOF"));
  range_grid->addWidget(Label(sml::kThrough, through_), 4, 0, Qt::AlignRight);
  range_grid->addWidget(through_, 4, 1);
  range_grid->addWidget(new QLabel(SmallEditorString(sml::kOfFile)), 4, 2);
  range_grid->setColumnStretch(1, 1);
  CSmartEdit* variable_edit = NewEdit();
  variable_ = new CPageText(variable_edit, kNameLimit);
  read_variable_ = new QWidget;
  auto* variable_row = new QHBoxLayout(read_variable_);
  variable_row->setContentsMargins(0, 0, 0, 0);
  variable_row->addWidget(Label(sml::kReadVariable, variable_edit));
  variable_row->addWidget(variable_edit, 1);

  // Write
  write_box_ = new QWidget;
  auto* write_layout = new QGridLayout(write_box_);
  write_layout->setContentsMargins(0, 0, 0, 0);
  data_edit_ = new CSmartTextEdit;
  data_edit_->tab_inserts_tab = true;
  data_ = new CPageText(data_edit_);
  write_layout->addWidget(Label(sml::kDataToWrite, data_edit_), 0, 0, 1, 2);
  write_layout->addWidget(data_edit_, 1, 0, 1, 2);
  write_layout->setRowStretch(1, 1);
  auto* exists_box = new QGroupBox(SmallEditorString(sml::kIfFileExists));
  auto* exists_layout = new QVBoxLayout(exists_box);
  if_exists_ = new QButtonGroup(this);
  const Str exists_names[] = {sml::kAppend, sml::kOverwrite, sml::kGenerateError};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(SmallEditorString(exists_names[i]));
    // The ids are the if_exists values 0 to 2, in the order of the modes array in StoreFileAction.
    if_exists_->addButton(radio, i);
    exists_layout->addWidget(radio);
  }
  write_layout->addWidget(exists_box, 2, 0);
  auto* attributes = new QGroupBox(SmallEditorString(sml::kFileAttributes));
  auto* attributes_layout = new QFormLayout(attributes);
  attributes_layout->addRow(new QLabel(SmallEditorString(sml::kMacOnly)));
  CSmartEdit* type_edit = NewEdit();
  CSmartEdit* creator_edit = NewEdit();
  mac_type_ = new CPageText(type_edit);
  mac_creator_ = new CPageText(creator_edit);
  attributes_layout->addRow(Label(sml::kType, type_edit), type_edit);
  attributes_layout->addRow(Label(sml::kCreator, creator_edit), creator_edit);
  write_layout->addWidget(attributes, 2, 1);
  CSmartEdit* name_variable_edit = NewEdit();
  name_variable_ = new CPageText(name_variable_edit, kNameLimit);
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(Label(sml::kFileNameVariable, name_variable_edit));
  name_row->addWidget(name_variable_edit, 1);
  write_layout->addLayout(name_row, 3, 0, 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Margin(), Margin(), Margin(), Margin());
  auto* top = new QFormLayout;
  top->addRow(Label(sml::kFileOperation, operation_), operation_);
  auto* file_row = new QHBoxLayout;
  // The edit and the list share one row, and UpdateOperationControls hides one of them.
  file_row->addWidget(file_edit_, 1);
  file_row->addWidget(file_list_, 1);
  top->addRow(Label(sml::kFile, file_edit_), file_row);
  layout->addLayout(top);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  layout->addWidget(read_box_);
  layout->addWidget(read_variable_);
  layout->addWidget(write_box_, 1);
  layout->addStretch();

  auto modified = [this] { SetModified(); };
  for (CPageText* text : {variable_, data_, mac_type_, mac_creator_, name_variable_}) {
    connect(text, &CPageText::edited, this, modified);
  }
  // activated and idClicked report user choices, not setCurrentIndex or setChecked. Loading
  // therefore does not mark the action modified, but code that changes the operation must call
  // UpdateOperationControls itself.
  connect(operation_, &QComboBox::activated, this, [this] {
    UpdateOperationControls();
    SetModified();
  });
  connect(ranges_, &QButtonGroup::idClicked, this, [this] {
    UpdateOperationControls();
    SetModified();
  });
  connect(if_exists_, &QButtonGroup::idClicked, this, modified);
  // editTextChanged also fires for changes made by code, hence the syncing_ check that SetAction
  // depends on.
  connect(through_, &QComboBox::editTextChanged, this, [this] {
    if (!syncing_) SetModified();
  });
  // One file name shows in the edit (Read, Delete) and in the list (Write).
  connect(file_text_, &CPageText::edited, this, [this] {
    SetModified();
    if (file_edit_->isVisible()) {
      syncing_ = true;
      file_list_->setEditText(file_edit_->text());
      syncing_ = false;
    }
  });
  // While "Temporary File" is chosen, nothing is copied, so the edit keeps its earlier name and
  // shows it again after a switch to Read or Delete.
  connect(file_list_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (syncing_) return;
    SetModified();
    // A name typed over "Temporary File" is a name like any other.
    if (file_list_->isVisible() && !TemporaryChosen()) {
      syncing_ = true;
      file_edit_->setText(text);
      syncing_ = false;
    }
  });
  // Picking the entry already shown changes no text but still emits activated.
  connect(file_list_, &QComboBox::activated, this, modified);
}

// Lays the window out as a Write to measure it, then returns to Read and takes the larger size in
// each direction. If 386 by 317 is the base and Write needs 400 by 350, the frame gets 400 by 350.
void CFileActionWindow::OnInitialUpdate() {
  QSize size = IsLargeFontMode() ? QSize(489, 396) : QSize(386, 317);
  // The height stays, so it must hold the Write controls as well as the Read ones; the controls
  // of the operation not shown take no room.
  operation_->setCurrentIndex(FileActionFields::kWrite);
  UpdateOperationControls();
  // Recomputes the layout now, so that minimumSize counts the Write controls just made visible.
  layout()->activate();
  QSize write = layout()->minimumSize() + QSize(0, 30);
  if (parentWidget() != nullptr) write = write.expandedTo(parentWidget()->minimumSizeHint());
  operation_->setCurrentIndex(FileActionFields::kRead);
  UpdateOperationControls();
  SizeFrame(size.expandedTo(write));
  KeepFrameHeight();
  (void)data_edit_->InitSmartEdit();
}

QRadioButton* CFileActionWindow::RangeButton(int range) const {
  return qobject_cast<QRadioButton*>(ranges_->button(range));
}

QRadioButton* CFileActionWindow::IfExistsButton(int choice) const {
  return qobject_cast<QRadioButton*>(if_exists_->button(choice));
}

// Takes a Range value: 1, 2 and 3 give the First, Last and Bytes-from edits. Anything else, Entire
// File included, gives null.
QLineEdit* CFileActionWindow::RangeEdit(int range) const {
  return range >= 1 && range <= 3 ? qobject_cast<QLineEdit*>(range_texts_[range - 1]->Edit())
                                  : nullptr;
}

QWidget* CFileActionWindow::ReadControls() const { return read_box_; }
QWidget* CFileActionWindow::WriteControls() const { return write_box_; }

QLineEdit* CFileActionWindow::VariableEdit() const {
  return qobject_cast<QLineEdit*>(variable_->Edit());
}

QLineEdit* CFileActionWindow::NameVariableEdit() const {
  return qobject_cast<QLineEdit*>(name_variable_->Edit());
}

// Null when the action has no file specification; SetAction, SaveAction and Shown each test for
// that.
TFileQuerySpecification* CFileActionWindow::Spec() const {
  return dynamic_cast<TFileQuerySpecification*>(Specification());
}

// Brings visibility and enabling in line with the chosen operation and range. It changes no text,
// so what was entered for one operation is still there after switching away and back.
void CFileActionWindow::UpdateOperationControls() {
  int operation = operation_->currentIndex();
  if (operation < 0) return;
  bool read = operation == FileActionFields::kRead;
  bool write = operation == FileActionFields::kWrite;
  read_box_->setVisible(read);
  read_variable_->setVisible(read);
  write_box_->setVisible(write);
  file_edit_->setVisible(!write);
  file_list_->setVisible(write);
  // With no button checked this is -1, which disables all three edits and the end list.
  int range = ranges_->checkedId();
  for (int i = 1; i <= 3; ++i) RangeEdit(i)->setEnabled(range == i);
  through_->setEnabled(range == FileActionFields::kBytes);
}

// Fills every control, including those of operations not shown. syncing_ stays set throughout so
// the list handlers ignore the changes, and the controls are updated last because enabling depends
// on the checked range button.
void CFileActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TFileQuerySpecification* spec = Spec();
  if (spec == nullptr) return;
  FileActionFields loaded = LoadFileAction(*spec);
  syncing_ = true;
  operation_->setCurrentIndex(loaded.operation);
  file_text_->Load(loaded.file_name);
  if (loaded.temporary) {
    file_list_->setCurrentIndex(0);
  } else {
    file_list_->setCurrentIndex(-1);
    // Copies the edit's text, so file_text_ must be loaded first.
    file_list_->setEditText(file_edit_->text());
  }
  ranges_->button(loaded.range)->setChecked(true);
  range_texts_[0]->Load(loaded.first);
  range_texts_[1]->Load(loaded.last);
  range_texts_[2]->Load(loaded.from);
  // Only a Bytes range has an end to show; the list keeps its own text otherwise.
  if (loaded.range == FileActionFields::kBytes) through_->setEditText(DecodeText(loaded.through));
  variable_->Load(loaded.variable);
  if_exists_->button(loaded.if_exists)->setChecked(true);
  data_->Load(loaded.data);
  name_variable_->Load(loaded.name_variable);
  mac_type_->Load(loaded.mac_type);
  mac_creator_->Load(loaded.mac_creator);
  syncing_ = false;
  UpdateOperationControls();
}

// Needs both tests: the index can stay 0 while the user types over the entry, and a typed name can
// equal the entry's text without the entry being chosen.
bool CFileActionWindow::TemporaryChosen() const {
  return file_list_->currentIndex() == 0 && file_list_->currentText() == file_list_->itemText(0);
}

// Collects all controls, whatever the operation; StoreFileAction picks what it needs. has_range
// stays false, as storing does not consult it for the shown fields.
FileActionFields CFileActionWindow::Shown() const {
  FileActionFields fields;
  fields.operation = operation_->currentIndex();
  // No checked button gives -1, which becomes 0, append.
  fields.if_exists = std::max(if_exists_->checkedId(), 0);
  fields.temporary = TemporaryChosen();
  fields.file_name = file_text_->Bytes();
  fields.range = ranges_->checkedId();
  fields.first = range_texts_[0]->Bytes();
  fields.last = range_texts_[1]->Bytes();
  fields.from = range_texts_[2]->Bytes();
  // A text the action already holds keeps its bytes, whatever their encoding.
  FileActionFields stored;
  if (TFileQuerySpecification* spec = Spec()) {
    if (spec->GetMode() == TFileQuerySpecification::kRead) {
      ParseRange(TextBytes(spec->Content()), stored);
    }
    stored.data = TextBytes(spec->Content());
  }
  QString through = through_->currentText();
  // The end is compared as decoded text, and an unchanged one reuses the stored bytes, since
  // decoding and encoding again need not give the same ones.
  fields.through = through == DecodeText(stored.through) ? stored.through : EncodeText(through);
  fields.variable = variable_->Bytes();
  // Typed line ends of the data are written as CR LF.
  std::string data = data_->Bytes();
  // Unchanged data goes back byte for byte; after an edit, the whole text is encoded anew from
  // what is shown.
  fields.data = data == stored.data ? data : EncodeText(data_->Shown());
  fields.name_variable = name_variable_->Bytes();
  fields.mac_type = mac_type_->Bytes();
  fields.mac_creator = mac_creator_->Bytes();
  return fields;
}

void CFileActionWindow::SaveAction() {
  TFileQuerySpecification* spec = Spec();
  if (spec == nullptr || operation_->currentIndex() < 0) return;
  // Kept from before the store, which may overwrite it. Modes are compared rather than operations,
  // so going from append to overwrite refreshes the views as well.
  char mode = spec->GetMode();
  StoreFileAction(Shown(), *spec);
  // The row's picture follows the operation.
  if (mode != spec->GetMode() && GetAppFileDocument() != nullptr) {
    GetAppFileDocument()->UpdateAllViews(nullptr, kHintActionChanged);
  }
}

bool CFileActionWindow::eventFilter(QObject* watched, QEvent* event) {
  // Up and Down in the file list's edit would replace a typed name by the list's entry.
  if (watched == file_list_->lineEdit() && event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) return true;
  }
  return CActionWindow::eventFilter(watched, event);
}

// Gives null for a file name or data whose edit is hidden. Callers must handle that, and treat the
// name shown in the list during a Write separately.
CPageText* CFileActionWindow::TextOfField(int field) const {
  switch (field) {
    case kFileNameField:
      return file_edit_->isVisible() ? file_text_ : nullptr;
    case kContentField:
      return data_edit_->isVisible() ? data_ : nullptr;
    case kMacTypeField:
      return mac_type_;
    case kMacCreatorField:
      return mac_creator_;
    case kVariableField:
      return variable_;
    case kNameVariableField:
      return name_variable_;
    default:
      return nullptr;
  }
}

// Starts in the text that last had the focus, then tries the file list's edit, and otherwise uses
// kNoField, ahead of all fields. It returns true in each case.
bool CFileActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  for (int field = kFileNameField; field <= kNameVariableField; ++field) {
    CPageText* text = TextOfField(field);
    if (text != nullptr && HadFocusLast(text->Edit())) {
      StartSearchIn(*text, match, field, from_top);
      return true;
    }
  }
  if (HadFocusLast(file_list_->lineEdit())) {
    match.SetTextField(kFileNameField, -1);
    QLineEdit* edit = file_list_->lineEdit();
    int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // Match positions count bytes, so the text left of the caret or selection is encoded and
    // measured; a character that encodes to two bytes moves the position by two.
    match.SetMatch(from_top ? 0 : static_cast<int32_t>(EncodeText(edit->text().left(at)).size()),
                   0);
    return true;
  }
  match.SetTextField(kNoField, -1);
  match.SetMatch(0, 0);
  return true;
}

void CFileActionWindow::SelectMatch(const CActionMatch& match) {
  if (match.GetTextFieldId() == kFileNameField && !file_edit_->isVisible()) {
    file_list_->lineEdit()->setFocus();
    // The list shows the edit's name: positions are counted in its bytes.
    int from = file_text_->ShownPosition(match.GetPosition());
    int to = file_text_->ShownPosition(match.GetPosition() + match.GetLength());
    // setSelection takes a start and a length in characters, so both ends are converted from bytes
    // before subtracting.
    file_list_->lineEdit()->setSelection(from, to - from);
    return;
  }
  // A match in content whose edit is hidden, such as a Read's range text, selects nothing.
  if (CPageText* text = TextOfField(match.GetTextFieldId())) SelectMatchIn(*text, match);
}

void CFileActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                     const QString&) {
  // Only a field that an edit shows is replaced: a Read's range is no text of its own here.
  if (match.GetTextFieldId() == kFileNameField && !file_edit_->isVisible()) {
    // Leaves the "Temporary File" entry first, so the new text counts as a typed name even if it
    // reads the same. syncing_ is not set, so the list's handler marks the action modified and
    // copies the name to the edit, which Shown reads.
    file_list_->setCurrentIndex(-1);
    file_list_->setEditText(new_field_text);
    return;
  }
  if (CPageText* text = TextOfField(match.GetTextFieldId())) ReplaceIn(*text, new_field_text);
}

}  // namespace velmo
