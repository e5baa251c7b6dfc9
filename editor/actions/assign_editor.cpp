/*
 * Edits the assignments of one Assign action as a grid of scope, name and value, with property
 * pages for the selected row. The window loads the action's specification into its own item list,
 * and the grid shows that list with row numbers equal to list positions, so both must grow and
 * shrink together. Grid editors and pages write straight into the shared items and send a
 * content-changed message up the parents; the specification itself changes only in SaveAction,
 * which commits an open cell edit first. The pages keep bare pointers to an item and the grid, so
 * they have to be released before the list is emptied or goes away.
 */
#include "editor/actions/assign_editor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/actions/action_strings.h"
#include "editor/actions/grids/grid_support.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/main_frame_services.h"
#include "editor/controls/context_menu.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/assign_action.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {

// Fills both the General page's list and the grid's scope combo, in this order, and is also the
// set of scopes a dropped text may name.
constexpr Str kScopes[] = {act::kScopeDefault, act::kScopeLocal,  act::kScopeUser,
                           act::kScopeCookie,  act::kScopeDomain, act::kScopeSystem};
// Field ids carried by search matches. A search starts in the name field; SelectMatch and
// ReplaceMatch turn the value id into column 2 and every other id into column 1.
constexpr int32_t kNameField = 200;
constexpr int32_t kValueField = 201;
// Bytes of the record fields, without their terminators.
constexpr int kNameBytes = 255;
// Limits the domain edit of the Cookie page as well as the path.
constexpr int kPathBytes = 255;
constexpr int kExpiryDigits = 7;
// Counted in QString characters, before the dropped text is encoded and parsed.
constexpr int kDragTextLimit = 16384;
// How many names the Document Variable submenu offers.
constexpr size_t kVariableCommands = 32;

using grid::Shown;
using grid::TakeText;

// The value as one line: every white-space character shows as a blank.
QString OneLine(const std::string& bytes) {
  // The replacement is one for one, so the length stays the same: a CR and LF pair in the text
  // shows as two blanks. The result is for display only; storing it would lose the line breaks.
  QString text = DecodeText(bytes);
  for (QChar& c : text) {
    if (c.isSpace()) c = QLatin1Char(' ');
  }
  return text;
}

// Null while there is no application object, so callers test the result before using it.
IMainFrameServices* MainFrame() { return g_pApp != nullptr ? g_pApp->GetMainFrame() : nullptr; }

}  // namespace

// --- General page --------------------------------------------------------------------------------

CAssignGeneralPropertyPage::CAssignGeneralPropertyPage()
    : CPropertyPage(tr("General")),
      name_(new QLineEdit(this)),
      name_text_(std::make_unique<CPageText>(name_, kNameBytes)),
      value_(new CSmartTextEdit(this)),
      value_text_(std::make_unique<CPageText>(value_)),
      scope_(new QComboBox(this)) {
  name_->setObjectName(QStringLiteral("name"));
  value_->setObjectName(QStringLiteral("value"));
  value_->setTabChangesFocus(true);
  for (Str scope : kScopes) scope_->addItem(ActionString(scope));
  Form()->addRow(tr("&Name:"), name_);
  Form()->addRow(tr("&Value:"), value_);
  Form()->addRow(tr("&Scope:"), scope_);
  // An edited name goes into the item first and then through SetCellText, which refreshes the row.
  // RowOf looks the row up at each edit because the item's position can change while the page
  // stays open.
  connect(name_text_.get(), &CPageText::edited, this, [this] {
    if (item_ == nullptr || grid_ == nullptr) return;
    item_->name = name_text_->Bytes();
    grid_->SetCellText(grid_->RowOf(item_), 1, Shown(item_->name));
    SendMessageToParents(grid_, {Msg::kContentChanged});
  });
  // The editor works with CR line ends and the item keeps CRLF, so "a", CR, "b" is stored as "a",
  // CR, LF, "b". Load converts the other way.
  connect(value_text_.get(), &CPageText::edited, this, [this] {
    if (item_ == nullptr || grid_ == nullptr) return;
    std::string value = value_text_->Bytes();
    ConvertCRToCRLF(value);
    item_->value = value;
    // The row text is set directly instead of through SetCellText, which would take the flattened
    // text into the item and replace its line breaks with blanks. A row of -1 gives a null row
    // here and is skipped.
    if (QTreeWidgetItem* row = grid_->topLevelItem(grid_->RowOf(item_))) {
      row->setText(2, OneLine(item_->value));
    }
    SendMessageToParents(grid_, {Msg::kContentChanged});
  });
  // The activated signal comes from the user's choice only, not from setCurrentIndex in Load.
  connect(scope_, &QComboBox::activated, this, [this](int index) {
    if (loading_ || item_ == nullptr || grid_ == nullptr || index < 0) return;
    grid_->SetCellText(grid_->RowOf(item_), 0, scope_->itemText(index));
    // The scope decides which pages are shown, so they are built again: choosing "Cookie" adds the
    // Cookie page, leaving it takes the page away.
    grid_->ShowItemProperties(item_);
    SendMessageToParents(grid_, {Msg::kContentChanged});
  });
}

CAssignGeneralPropertyPage::~CAssignGeneralPropertyPage() = default;

// Both pointers are borrowed. Passing null for them empties and disables the page, which is how
// the grid detaches it before items are deleted.
void CAssignGeneralPropertyPage::SetAssignItem(CAssignItem* item, CAssignGridListCtrl* grid) {
  item_ = item;
  grid_ = grid;
  Load();
}

void CAssignGeneralPropertyPage::OnSetActive() { Load(); }

void CAssignGeneralPropertyPage::Load() {
  loading_ = true;
  name_text_->Load(item_ != nullptr ? item_->name : std::string());
  std::string value = item_ != nullptr ? item_->value : std::string();
  ConvertCRLFToCR(value);
  value_text_->Load(value);
  // Stays -1 when there is no item or its scope is not one of the listed texts; the list then
  // shows no choice, and the item keeps its own scope text until the user picks another.
  int scope = -1;
  for (int i = 0; item_ != nullptr && i < scope_->count(); ++i) {
    if (EncodeText(scope_->itemText(i)) == item_->scope) scope = i;
  }
  scope_->setCurrentIndex(scope);
  setEnabled(item_ != nullptr);
  loading_ = false;
}

// --- Cookie page ---------------------------------------------------------------------------------

CAssignCookiePropertyPage::CAssignCookiePropertyPage()
    : CPropertyPage(tr("Cookie")),
      quits_(new QRadioButton(tr("When user quits browser"))),
      after_(new QRadioButton(tr("After"))),
      root_(new QRadioButton(tr("Server root (/)"))),
      other_path_(new QRadioButton(tr("Other:"))),
      current_server_(new QRadioButton(tr("Current server"))),
      other_domain_(new QRadioButton(tr("Other:"))),
      number_(new QLineEdit),
      path_(new QLineEdit),
      domain_(new QLineEdit),
      unit_(new QComboBox),
      secure_(new QCheckBox(tr("Require secure connection for client send"))) {
  number_->setValidator(nullptr);
  // The order of the entries matters: the list index is handed to the expiry functions as the
  // unit, and Load sets it from the unit that SplitExpiryMinutes returns.
  for (const char* unit : {"minutes", "hours", "days", "years"}) unit_->addItem(tr(unit));
  auto group = [this](const QString& title, std::initializer_list<QWidget*> rows) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* row : rows) layout->addWidget(row);
    Column()->addWidget(box);
    return box;
  };
  auto* expiry_row = new QWidget;
  auto* expiry_layout = new QHBoxLayout(expiry_row);
  expiry_layout->setContentsMargins(0, 0, 0, 0);
  expiry_layout->addWidget(after_);
  expiry_layout->addWidget(number_);
  expiry_layout->addWidget(unit_);
  group(tr("Expiry"), {quits_, expiry_row});
  auto* path_row = new QWidget;
  auto* path_layout = new QHBoxLayout(path_row);
  path_layout->setContentsMargins(0, 0, 0, 0);
  path_layout->addWidget(other_path_);
  path_layout->addWidget(path_);
  group(tr("Path"), {root_, path_row});
  Column()->addWidget(secure_);
  auto* domain_row = new QWidget;
  auto* domain_layout = new QHBoxLayout(domain_row);
  domain_layout->setContentsMargins(0, 0, 0, 0);
  domain_layout->addWidget(other_domain_);
  domain_layout->addWidget(domain_);
  group(tr("Domain"), {current_server_, domain_row});
  // Each pair is one choice, though its buttons sit in different rows.
  for (auto [first, second] : {std::pair{quits_, after_}, std::pair{root_, other_path_},
                               std::pair{current_server_, other_domain_}}) {
    // Qt makes radio buttons exclusive by themselves only among children of one parent. Here
    // "After" belongs to the expiry row while its partner belongs to the group box, so without a
    // button group both could be checked at once.
    auto* choice = new QButtonGroup(this);
    choice->addButton(first);
    choice->addButton(second);
  }
  // Connected to clicked, which setChecked does not emit. With toggled, Load would run
  // RadioClicked halfway through and write half-loaded controls back into the item.
  for (QRadioButton* radio : {quits_, after_, root_, other_path_, current_server_, other_domain_}) {
    connect(radio, &QRadioButton::clicked, this, &CAssignCookiePropertyPage::RadioClicked);
  }
  connect(secure_, &QCheckBox::clicked, this, [this](bool on) {
    if (item_ == nullptr) return;
    item_->secure = on;
    Changed();
  });
  connect(unit_, &QComboBox::activated, this, [this] {
    ApplyExpiry();
    Changed();
  });
  // Typing marks the file; leaving an edit stores its text. Typing is limited to the bytes the
  // record keeps.
  auto limited = [this](QLineEdit* edit, int bytes) {
    // QLineEdit's own maximum length counts characters, while the record counts bytes, so the
    // encoded size is measured after each user edit. For the number, seven digits pass and an
    // eighth is undone with a beep, without marking the file. The textEdited signal is not sent
    // for setText, so loading does not come through here.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, bytes](const QString& text) {
      if (static_cast<int>(EncodeText(text).size()) > bytes) {
        edit->undo();
        QApplication::beep();
        return;
      }
      Changed();
    });
  };
  limited(number_, kExpiryDigits);
  limited(path_, kPathBytes);
  limited(domain_, kPathBytes);
  // These three handlers need not mark the file, since the typing before them already did. Each
  // writes only while its own radio button is checked, so text left in a disabled edit cannot
  // replace the choice made.
  connect(number_, &QLineEdit::editingFinished, this, [this] { ApplyExpiry(); });
  connect(path_, &QLineEdit::editingFinished, this, [this] {
    if (item_ != nullptr && other_path_->isChecked()) TakeText(item_->path, path_->text());
  });
  connect(domain_, &QLineEdit::editingFinished, this, [this] {
    if (item_ != nullptr && other_domain_->isChecked()) TakeText(item_->domain, domain_->text());
  });
}

void CAssignCookiePropertyPage::SetAssignItem(CAssignItem* item, CAssignGridListCtrl* grid) {
  item_ = item;
  grid_ = grid;
  Load();
}

void CAssignCookiePropertyPage::OnSetActive() { Load(); }

// Derives the radio buttons from the stored texts: a non-empty expiry means "After", the path "/"
// means the server root, and a non-empty domain means "Other". RadioClicked writes the same forms
// back, so the two must be changed together.
void CAssignCookiePropertyPage::Load() {
  loading_ = true;
  setEnabled(item_ != nullptr);
  // With no item the controls are filled from a default one, so nothing of the previous item stays
  // visible on the disabled page.
  CAssignItem empty;
  const CAssignItem& item = item_ != nullptr ? *item_ : empty;
  if (!item.expires.empty()) {
    Expiry expiry = SplitExpiryMinutes(item.expires);
    after_->setChecked(true);
    number_->setText(Shown(expiry.number));
    unit_->setCurrentIndex(expiry.unit);
  } else {
    quits_->setChecked(true);
    number_->clear();
    unit_->setCurrentIndex(kMinutes);
  }
  if (item.path == "/") {
    root_->setChecked(true);
    path_->clear();
  } else {
    other_path_->setChecked(true);
    path_->setText(Shown(item.path));
  }
  if (!item.domain.empty()) {
    other_domain_->setChecked(true);
    domain_->setText(Shown(item.domain));
  } else {
    current_server_->setChecked(true);
    domain_->clear();
  }
  secure_->setChecked(item.secure);
  EnableControls();
  loading_ = false;
}

// Disabling leaves the texts in place, so a user who switches to the other choice and back finds
// the number, path or domain as it was, until the next Load.
void CAssignCookiePropertyPage::EnableControls() {
  number_->setEnabled(after_->isChecked());
  unit_->setEnabled(after_->isChecked());
  path_->setEnabled(other_path_->isChecked());
  domain_->setEnabled(other_domain_->isChecked());
}

// One handler serves all six buttons, so it writes expiry, domain and path from the current state
// of the controls whichever pair was clicked. Clicking "Current server", for example, clears the
// domain and also stores "/" again if the server root is checked.
void CAssignCookiePropertyPage::RadioClicked() {
  EnableControls();
  if (item_ == nullptr) return;
  if (quits_->isChecked()) {
    item_->expires.clear();
  } else {
    ApplyExpiry();
  }
  if (current_server_->isChecked()) {
    item_->domain.clear();
  } else {
    TakeText(item_->domain, domain_->text());
  }
  if (root_->isChecked()) {
    item_->path = "/";
  } else {
    TakeText(item_->path, path_->text());
  }
  Changed();
}

void CAssignCookiePropertyPage::ApplyExpiry() {
  if (item_ == nullptr || !after_->isChecked()) return;
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function that turns number and unit into minutes.
  std::string minutes = velmo::ApplyExpiry(EncodeText(number_->text()), unit_->currentIndex());
  // The stored text stays while it says the same.
  if (minutes != item_->expires) item_->expires = minutes;
}

// Stays quiet during Load and while no grid is attached, so showing an item never marks the file
// as changed.
void CAssignCookiePropertyPage::Changed() {
  if (loading_ || grid_ == nullptr) return;
  SendMessageToParents(grid_, {Msg::kContentChanged});
}

// --- Grid ----------------------------------------------------------------------------------------

CAssignGridListCtrl::CAssignGridListCtrl(QWidget* parent)
    : CGridListCtrl(parent),
      value_editor_(new CSmartTextEdit(viewport())),
      general_(new CAssignGeneralPropertyPage),
      cookie_(new CAssignCookiePropertyPage) {
  (void)ActionString(act::kHeaderScope);  // the table is there before the headers are made
  InsertColumnsByIds({act::kHeaderScope, act::kHeaderName, act::kHeaderNameValue}, {111, 120, 200});
  SetComboStyle(false);
  // The editor is a child of the viewport, so the cell rectangles can be used as its geometry
  // directly. It is hidden between edits, and its visibility is what tells IsEditing, EndEdit and
  // the event filter that a value is being edited.
  value_editor_->hide();
  value_editor_->setObjectName(QStringLiteral("valueEditor"));
  value_editor_->installEventFilter(this);
  TextEditor().installEventFilter(this);
  // BeginEdit fills the editor while it is still hidden, so opening a cell does not mark the file.
  // Only text that differs from what was opened does.
  connect(value_editor_, &QPlainTextEdit::textChanged, this, [this] {
    if (value_editor_->isVisible() && value_editor_->Text() != value_opened_) {
      SendMessageToParents(this, {Msg::kContentChanged});
    }
  });
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CAssignGridListCtrl::SelectionChanged);
}

// The bar has to let go of the pages before they are deleted. They are held in QPointers, so a
// page already destroyed by a parent reads as null here and deleting it does nothing.
CAssignGridListCtrl::~CAssignGridListCtrl() {
  ReleasePages();
  delete general_;
  delete cookie_;
}

void CAssignGridListCtrl::ReleasePages() {
  // The pages are created without a parent, so a parent means that something is showing them. The
  // bar is asked to remove its pages only in that case, which leaves other property pages alone.
  bool shown = (general_ != nullptr && general_->parentWidget() != nullptr) ||
               (cookie_ != nullptr && cookie_->parentWidget() != nullptr);
  if (shown) {
    if (IMainFrameServices* frame = MainFrame()) frame->RemovePropertyPages();
  }
  if (general_ != nullptr) general_->SetAssignItem(nullptr, nullptr);
  if (cookie_ != nullptr) cookie_->SetAssignItem(nullptr, nullptr);
}

// Null for a negative row, for a grid with no list, and for an object of another type; callers
// rely on this instead of checking the row themselves.
CAssignItem* CAssignGridListCtrl::ItemAt(int row) const {
  if (bound_list == nullptr || row < 0) return nullptr;
  return dynamic_cast<CAssignItem*>(bound_list->GetObjectAt(static_cast<uint32_t>(row)));
}

int CAssignGridListCtrl::RowOf(const CAssignItem* item) const {
  return bound_list != nullptr ? FindObjectIndex(*bound_list, item) : -1;
}

CAssignItem* CAssignGridListCtrl::GetSelectedItem() const { return ItemAt(GetSelectedRow()); }

std::optional<QStringList> CAssignGridListCtrl::GetRowTexts(const CObject* row) const {
  const auto* item = dynamic_cast<const CAssignItem*>(row);
  if (item == nullptr) return std::nullopt;
  return QStringList{Shown(item->scope), Shown(item->name), OneLine(item->value)};
}

// A negative row stands for the current one.
bool CAssignGridListCtrl::CanEditCell(int column, int row) const {
  if (row < 0) row = CurrentRow();
  return column >= 0 && column < 3 && row >= 0 && row < RowCount();
}

void CAssignGridListCtrl::SetComboChoices(int column) {
  if (column == 0) ComboEditor().choice_ids.assign(std::begin(kScopes), std::end(kScopes));
}

bool CAssignGridListCtrl::IsEditing() const {
  return value_editor_->isVisible() || CGridListCtrl::IsEditing();
}

// Scope and name use the base grid's combo and line editors; only the value column opens the
// multi-line editor. Returns false if the row has no item or the cell has no rectangle.
bool CAssignGridListCtrl::BeginEdit(int row, int column) {
  CAssignItem* item = ItemAt(row);
  if (item == nullptr) return false;
  // Set on every opening, because the one text editor is shared by the grid's cells.
  if (column == 1) TextEditor().length_limit = kNameBytes;
  if (column != 2) {
    TextEditor().name_rules = false;
    return CGridListCtrl::BeginEdit(row, column);
  }
  // A value still open in another cell is stored before the editor is reused; otherwise its text
  // would be overwritten below.
  if (value_editor_->isVisible()) EndEdit(true);
  QRect cell;
  if (!GetCellRect(&cell, row, column)) return false;
  SelectCell(row, column);
  // The cell stays the current one while its editor is open: Tab goes on from it.
  SetCurrentCell(row, column);
  // The value editor opens one pixel wider than its cell on each side and five cells tall.
  cell.adjust(-1, 0, 1, cell.height() * 4);
  // Remembers both the text and its encoding. EndEdit compares with the text to leave an untouched
  // value alone, and encodes a changed one the way it was found.
  value_opened_ = DecodeText(item->value, &value_encoding_);
  value_editor_->SetText(value_opened_);
  value_editor_->setGeometry(cell);
  value_editor_->show();
  value_editor_->selectAll();
  value_editor_->setFocus(Qt::OtherFocusReason);
  scrollToItem(topLevelItem(row));
  return true;
}

void CAssignGridListCtrl::EndEdit(bool commit) {
  // Only a cell that was being edited brings its row's properties back; ending nothing (as a
  // reload does) leaves the Properties bar alone.
  const bool editing = IsEditing();
  if (value_editor_->isVisible()) {
    // Row and text are read before the editor is hidden; from then on IsEditing no longer reports
    // this edit.
    int row = CurrentRow();
    QString text = value_editor_->Text();
    value_editor_->hide();
    if (commit && text != value_opened_) {
      if (CAssignItem* item = ItemAt(row)) {
        item->value = EncodeText(text, value_encoding_);
        SetCellText(row, 2, text);
      }
    }
    setFocus(Qt::OtherFocusReason);
  } else {
    // An empty name leaves the old one.
    if (commit && CurrentColumn() == 1 && TextEditor().IsOpen() && TextEditor().text().isEmpty()) {
      commit = false;
    }
    CGridListCtrl::EndEdit(commit);
  }
  if (editing) ShowItemProperties();
}

bool CAssignGridListCtrl::RepositionEditor() {
  if (!value_editor_->isVisible()) return CGridListCtrl::RepositionEditor();
  QRect cell;
  if (!GetCellRect(&cell, CurrentRow(), 2)) return false;
  // Repeats the sideways placement of BeginEdit and keeps the height chosen there: a cell at left
  // 100 and 120 wide gives an editor at 99 and 122 wide. The geometry is set only if it differs.
  QRect place(cell.left() - 1, cell.top(), cell.width() + 2, value_editor_->height());
  if (place != value_editor_->geometry()) value_editor_->setGeometry(place);
  value_editor_->setFocus();
  return true;
}

// Writes the item and then the visible cell, so the two stay in step. It sends no change message;
// the pages, the paste handler and ReplaceMatch report the change themselves.
void CAssignGridListCtrl::SetCellText(int row, int column, const QString& text) {
  CAssignItem* item = ItemAt(row);
  if (item == nullptr) return;
  switch (column) {
    case 0:
      TakeText(item->scope, text);
      break;
    case 1:
      TakeText(item->name, text);
      break;
    case 2:
      TakeText(item->value, text);
      // The item takes the full text with its line breaks, and the cell gets the one-line form.
      CGridListCtrl::SetCellText(row, column, OneLine(item->value));
      return;
    default:
      return;
  }
  CGridListCtrl::SetCellText(row, column, text);
}

void CAssignGridListCtrl::AddRow(std::unique_ptr<CAssignItem> item) {
  if (bound_list == nullptr) return;
  // The texts have to be taken first, as the item is moved into the list on the next line.
  std::optional<QStringList> texts = GetRowTexts(item.get());
  bound_list->AppendObject(std::move(item));
  // Inserted at the end, like the object in the list. Any other place would break the match
  // between row and list position that ItemAt and RowOf depend on.
  InsertRow(texts.value_or(QStringList()), RowCount());
  int row = RowCount() - 1;
  SetItemSelected(-1, false);
  SetItemSelected(row, true);
  setCurrentItem(topLevelItem(row));
  ShowItemProperties(ItemAt(row));
}

// Adds a row with the default scope and opens its name for typing. An edit in progress is
// committed first, while its row is still the current one.
void CAssignGridListCtrl::InsertAssignment(const std::string& name) {
  if (bound_list == nullptr) return;
  if (IsEditing()) EndEdit(true);
  auto item = std::make_unique<CAssignItem>();
  item->scope = EncodeText(ActionString(act::kScopeDefault));
  item->name = name;
  AddRow(std::move(item));
  BeginEdit(RowCount() - 1, 1);
}

void CAssignGridListCtrl::AddAssignment(const std::string& name, const std::string& value,
                                        const std::string& scope) {
  if (bound_list == nullptr) return;
  auto item = std::make_unique<CAssignItem>();
  // An empty scope means that the text named none, and becomes the default one.
  item->scope = scope.empty() ? EncodeText(ActionString(act::kScopeDefault)) : scope;
  // The placeholder character asks for the value to be typed.
  bool placeholder = value == "\xA5" || value == "\xC2\xA5";
  // Two byte forms count as the placeholder: the single byte A5 and the pair C2 A5, which is the
  // same code point in UTF-8. In either case the value stays empty and its editor opens once the
  // row exists.
  if (!value.empty() && !placeholder) item->value = value;
  item->name = name;
  AddRow(std::move(item));
  SendMessageToParents(this, {Msg::kContentChanged});
  if (placeholder) BeginEdit(RowCount() - 1, 2);
}

void CAssignGridListCtrl::ShowItemProperties(CAssignItem* item) {
  IMainFrameServices* frame = MainFrame();
  if (frame == nullptr) return;
  // The pages always get an item together, even if only General is shown; with no row selected
  // both get null and empty themselves.
  if (item == nullptr) item = GetSelectedItem();
  general_->SetAssignItem(item, this);
  cookie_->SetAssignItem(item, this);
  std::vector<QWidget*> pages{general_};
  if (item != nullptr && item->scope == "Cookie") pages.push_back(cookie_);
  frame->ShowPropertiesPages(pages, ActionString(act::kAssignProperties));
}

// One selected row shows its pages. Several rows release the pages and clear the bar if it is
// visible. With none selected, the pages forget their item and the window decides what the bar
// shows.
void CAssignGridListCtrl::SelectionChanged() {
  int selected = 0;
  for (int row = 0; row < RowCount(); ++row) selected += topLevelItem(row)->isSelected() ? 1 : 0;
  IMainFrameServices* frame = MainFrame();
  if (selected == 1) {
    ShowItemProperties(GetSelectedItem());
  } else if (selected > 1 && frame != nullptr && frame->IsPropertiesBarVisible()) {
    ReleasePages();
    frame->ClearPropertiesBar();
  } else if (selected == 0) {
    general_->SetAssignItem(nullptr, nullptr);
    cookie_->SetAssignItem(nullptr, nullptr);
    if (auto* window = FindParentOfType<CActionWindow>(this)) window->UpdatePropertiesBar();
  }
}

long CAssignGridListCtrl::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kShowProperties: {
      IMainFrameServices* frame = MainFrame();
      if (frame == nullptr) return 1;
      // A selected item brings its own pages to the toggle; without one the bar is toggled as it
      // is.
      if (CAssignItem* item = GetSelectedItem()) {
        general_->SetAssignItem(item, this);
        cookie_->SetAssignItem(item, this);
        std::vector<QWidget*> pages{general_};
        if (item->scope == "Cookie") pages.push_back(cookie_);
        frame->TogglePropertiesPages(pages, ActionString(act::kAssignProperties));
      } else {
        frame->ToggleProperties();
      }
      return 1;
    }
    case Msg::kAssignEditDone:
      // Posted when the value editor loses the focus. The edit is stored only if none of the three
      // cell editors has the focus by now, so moving into another cell editor, or straight back,
      // does not end it.
      if (IsEditing() && !value_editor_->hasFocus() && !TextEditor().hasFocus() &&
          !ComboEditor().hasFocus()) {
        EndEdit(true);
      }
      return 0;
    case Msg::kDeleteSelection: {
      long answer = CGridListCtrl::HandleMessage(message);
      // Rows that went may have been the pages' items.
      SelectionChanged();
      return answer;
    }
    default:
      return CGridListCtrl::HandleMessage(message);
  }
}

bool CAssignGridListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == value_editor_) {
    // Escape and Tab are caught before the editor sees them; other keys, such as Return, go
    // through and edit the text.
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) {
        EndEdit(false);
        return true;
      }
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Ends the edit, storing it, and opens the next cell (Shift+Tab the one before).
        MoveToNextCell(key->key() == Qt::Key_Tab);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && value_editor_->isVisible()) {
      PostMessage(this, {Msg::kAssignEditDone});
    }
    return false;
  }
  if (watched == &TextEditor() && event->type() == QEvent::KeyPress && CurrentColumn() == 1) {
    auto* key = static_cast<QKeyEvent*>(event);
    QString clip = QApplication::clipboard()->text();
    if (key->matches(QKeySequence::Paste) && clip.contains(QLatin1Char('$'))) {
      // "scope$name": the scope goes to its cell, the name into the editor.
      int dollar = static_cast<int>(clip.indexOf(QLatin1Char('$')));
      SetCellText(CurrentRow(), 0, clip.left(dollar));
      TextEditor().setText(clip.mid(dollar + 1));
      SendMessageToParents(this, {Msg::kContentChanged});
      return true;
    }
  }
  return CGridListCtrl::eventFilter(watched, event);
}

void CAssignGridListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // A menu opened by key has no useful mouse position, so it appears near the grid's top left
  // corner.
  QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                             : event->globalPos();
  if (on_context_menu) on_context_menu(at);
  event->accept();
}

// Accepts text that parses as an assignment and names a known scope, in any letter case, or no
// scope at all. An unknown scope refuses the whole drop. Nothing is accepted during an edit, as a
// new row would move the current cell away from its open editor.
bool CAssignGridListCtrl::ParseDrop(const QMimeData* data, std::string& name, std::string& value,
                                    std::string& scope) const {
  if (data == nullptr || !data->hasText() || IsEditing()) return false;
  std::string text = EncodeText(data->text().left(kDragTextLimit));
  if (!ParseAssignText(text, name, value, scope)) return false;
  if (scope.empty()) return true;
  QString given = DecodeText(scope);
  for (Str known : kScopes) {
    if (given.compare(ActionString(known), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool CAssignGridListCtrl::AcceptAssignmentDrop(QDropEvent* event, std::string& name,
                                               std::string& value, std::string& scope) {
  if (!ParseDrop(event->mimeData(), name, value, scope)) {
    event->ignore();
    return false;
  }
  // Forced to a copy so that the source program does not remove the text it offered, as it may
  // after a move.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

void CAssignGridListCtrl::dragEnterEvent(QDragEnterEvent* event) {
  std::string name, value, scope;
  AcceptAssignmentDrop(event, name, value, scope);
}

// Parses again on each move only to answer whether a drop is possible; the parts are used in
// dropEvent alone.
void CAssignGridListCtrl::dragMoveEvent(QDragMoveEvent* event) {
  std::string name, value, scope;
  AcceptAssignmentDrop(event, name, value, scope);
}

void CAssignGridListCtrl::dropEvent(QDropEvent* event) {
  std::string name, value, scope;
  if (AcceptAssignmentDrop(event, name, value, scope)) AddAssignment(name, value, scope);
}

// --- Window --------------------------------------------------------------------------------------

CAssignActionWindow::CAssignActionWindow() : grid_(new CAssignGridListCtrl(this)) {
  // The window owns the items and the grid only points to the list.
  grid_->bound_list = &items_;
  grid_->drops_allowed = false;  // columns of data sources are no assignments
  auto* layout = new QVBoxLayout(this);
  int margin = IsLargeFontMode() ? 11 : 9;
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(grid_);
  setFocusProxy(grid_);
  grid_->on_context_menu = [this](QPoint at) { ShowActionMenu(at); };
}

// The item list is a member and is destroyed before the base class deletes the child grid.
// Releasing the pages and unbinding the list here keeps the grid's own destructor from reaching
// items that are gone.
CAssignActionWindow::~CAssignActionWindow() {
  grid_->ReleasePages();
  grid_->bound_list = nullptr;
}

void CAssignActionWindow::OnInitialUpdate() {
  bool large = IsLargeFontMode();
  SizeFrame(large ? QSize(537, 170) : QSize(430, 136), large ? QSize(600, 252) : QSize(480, 202));
  if (QHeaderView* header = grid_->header()) header->setStretchLastSection(true);
}

TAssignSpecification* CAssignActionWindow::Spec() const {
  return dynamic_cast<TAssignSpecification*>(Specification());
}

void CAssignActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  if (Spec() == nullptr) return;
  RefreshFromAction();
  // An action without assignments opens with one unnamed row ready for typing, which counts as a
  // change.
  if (items_.GetCount() == 0) {
    grid_->InsertAssignment({});
    SetModified();
  }
}

void CAssignActionWindow::RefreshFromAction() {
  TAssignSpecification* spec = Spec();
  if (spec == nullptr) return;
  // The order matters. Ending an open edit shows the row's properties again and so gives the pages
  // an item; they are released after that and before the items are deleted. The edit is dropped,
  // since the rows are about to be replaced from the action.
  grid_->EndEdit(false);
  grid_->ReleasePages();
  items_.DeleteAll();
  LoadAssignItems(*spec, items_);
  grid_->ReloadRows();
}

void CAssignActionWindow::SaveAction() {
  TAssignSpecification* spec = Spec();
  if (spec == nullptr) return;
  // Without this the text in an open cell editor would be missing from the stored items.
  grid_->CommitEdits();
  StoreAssignItems(items_, *spec);
  if (GetActionItem() != nullptr) GetActionItem()->UpdateFlags();
}

std::string CAssignActionWindow::BuildAssignTags() const {
  CText html;
  velmo::BuildAssignTags(MakeAssignRecords(items_), html);
  return std::string(html.GetString(), html.GetCharCount());
}

bool CAssignActionWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  int row = grid_->GetSelectedRow();
  // The condition covers both tests: the search starts at row 0 if asked to or if no row is
  // selected, otherwise at the selected row, and in its name field either way.
  match.SetTextField(kNameField, from_top || row < 0 ? 0 : row);
  return true;
}

void CAssignActionWindow::SelectMatch(const CActionMatch& match) {
  int column = match.GetTextFieldId() == kValueField ? 2 : 1;
  grid_->SelectCell(match.GetTextFieldIndex(), column);
  grid_->setFocus();
}

void CAssignActionWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                       const QString&) {
  int column = match.GetTextFieldId() == kValueField ? 2 : 1;
  int row = match.GetTextFieldIndex();
  // The match holds a row number, and that row may have been deleted since it was found.
  if (grid_->ItemAt(row) == nullptr) return;
  QString text = new_field_text;
  // Only values have several lines. The conversion works on bytes, so the text is encoded, given
  // CRLF line ends and decoded again.
  if (column == 2) {
    std::string shown = EncodeText(text);
    ConvertCRToCRLF(shown);
    text = DecodeText(shown);
  }
  grid_->SetCellText(row, column, text);
  SetModified();
}

void CAssignActionWindow::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  if (activate || !grid_->IsEditing()) return;
  // The edit ends, but the focus stays where the user went.
  QPointer<QWidget> focus = QApplication::focusWidget();
  grid_->EndEdit(true);
  if (focus != nullptr && !isAncestorOf(focus)) focus->setFocus(Qt::OtherFocusReason);
}

void CAssignActionWindow::OnCloseView() {
  CActionWindow::OnCloseView();
  grid_->ReleasePages();
}

void CAssignActionWindow::OnFrameActivated() {
  if (grid_->GetSelectedItem() != nullptr) {
    grid_->ShowItemProperties();
  } else {
    UpdatePropertiesBar();
  }
}

void CAssignActionWindow::InsertDocumentVariable(const std::string& name) {
  grid_->InsertAssignment(name);
  SetModified();
}

void CAssignActionWindow::ShowActionMenu(QPoint screen_point) {
  // Stores an open edit and brings the action up to date before the document is asked for its
  // assigned names.
  SaveAction();
  QMenu menu(this);
  QMenu* variables = menu.addMenu(ActionString(act::kMenuDocumentVariable));
  std::vector<std::string> names;
  if (g_pApp != nullptr) {
    if (CWinQueryDocument* document = g_pApp->GetCurrentQueryDocument()) {
      names = document->GetAssignedNames();
    }
  }
  if (names.size() > kVariableCommands) names.resize(kVariableCommands);
  // Maps each entry to the name's own bytes, so the new row gets them and not the decoded menu
  // text. These entries carry no command, which is why they are looked up before EntryCommand is
  // asked.
  std::map<QAction*, std::string> chosen;
  for (const std::string& name : names) {
    QAction* entry = variables->addAction(DecodeText(name));
    chosen[entry] = name;
  }
  variables->setEnabled(!names.empty());
  menu.addSeparator();
  AddCommandEntry(menu, ActionString(act::kMenuInsertAssignment), Command::kEditInsert,
                  grid_->bound_list != nullptr);
  AddCommandEntry(menu, ActionString(act::kMenuDeleteAssignment), Command::kEditDelete,
                  grid_->GetSelectedRow() >= 0);
  menu.addSeparator();
  QAction* properties =
      AddCommandEntry(menu, ActionString(act::kMenuProperties), Command::kViewProperties, true);
  IMainFrameServices* frame = MainFrame();
  properties->setCheckable(true);
  properties->setChecked(frame != nullptr && frame->IsPropertiesBarVisible());
  QAction* picked = menu.exec(screen_point);
  if (picked == nullptr) return;
  if (auto found = chosen.find(picked); found != chosen.end()) {
    InsertDocumentVariable(found->second);
    return;
  }
  Command id = EntryCommand(picked);
  if (id == Command::kViewProperties) {
    // The menu took the focus; it returns to the grid before the command runs.
    grid_->setFocus();
    OnViewProperties();
  } else if (id != Command::kNone) {
    grid_->setFocus();
    (void)grid_->RunCommand(id);
  }
}

}  // namespace velmo
