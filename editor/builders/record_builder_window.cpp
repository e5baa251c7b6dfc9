/*
 * Edits the layout of a new-record form: columns dropped into the list are set up one at a time in
 * the option controls, and each edit goes into the document's model. SetAction fills the model
 * from the group action, or a fresh group's HTML texts from the model, and SaveAction writes the
 * columns, button titles and page format back. ShowColumnOptions and ShowKindControls refill the
 * controls for the single selected column, and filling_ keeps the list's selection signal from
 * starting another refill meanwhile. BuildActions commits open edits, rereads the HTML texts and
 * checks the model before it replaces the group's chain.
 */
#include "editor/builders/record_builder_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/actions/edit_matches.h"
#include "editor/appfile/action_tree_model.h"
#include "editor/appfile/win_query_document.h"
#include "editor/builders/builder_dialogs.h"
#include "editor/builders/builder_options.h"
#include "editor/common/column_rows.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"
#include "editor/common/table_drag_list.h"
#include "editor/controls/page_text.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/builder_groups.h"
#include "model/find/text_match.h"

namespace velmo {
namespace {}  // namespace

// Several rows can be selected at once, but the window shows column options only when exactly one
// is.
CNewRecordColsListBox::CNewRecordColsListBox(QWidget* parent) : CDragandDropListBox(parent) {
  SetMultipleSelection(true);
}

// An object that is not a form column gets an empty text, so a stray entry shows as a blank row.
QString CNewRecordColsListBox::GetObjectText(const CObject* object) const {
  const auto* column = dynamic_cast<const CNRFormColumnInfo*>(object);
  return column != nullptr ? ToQString(column->GetTable() + "." + column->GetName()) : QString();
}

CRecordBuilderWindow::CRecordBuilderWindow(QWidget* parent) : CActionWindow(parent) {
  using C = Command;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  toolbar_ = new CBuilderToolBar(
      QStringLiteral("Record Builder"), this,
      {C::kRecordHeaderHtml, C::kRecordFooterHtml, C::kRecordPageFormat, C::kRecordResponseHtml,
       C::kRecordButtonTitles, C::kNone, C::kRecordFieldProperties},
      this);
  build = toolbar_->BuildButton();
  auto* content = new QWidget;
  // The bar may dock at any side of the window, or float.
  host_ = HostUnderToolBar(this, toolbar_, content, Qt::AllToolBarAreas);
  outer->addWidget(host_);
  // The three HTML commands share one method; the field id passed here decides which of the
  // group's texts is opened.
  Commands().Add(C::kRecordHeaderHtml,
                 [this] { OpenHtmlWindow(TInsertGroupSpecification::kHeaderField); });
  Commands().Add(C::kRecordFooterHtml,
                 [this] { OpenHtmlWindow(TInsertGroupSpecification::kFooterField); });
  Commands().Add(C::kRecordResponseHtml,
                 [this] { OpenHtmlWindow(TInsertGroupSpecification::kResponseField); });
  Commands().Add(C::kRecordPageFormat, [this] { EditPageFormat(); });
  Commands().Add(C::kRecordButtonTitles, [this] { EditButtonTitles(); });
  Commands().Add(
      C::kRecordFieldProperties,
      [this] {
        if (EditFieldProperties()) SetModified();
      },
      [this](CommandState& state) {
        // The wizard needs one selected column that the user fills in. A fixed value has no input
        // field to set up, so the command is greyed for it.
        const CNRFormColumnInfo* column = SelectedColumn();
        state.enabled = column != nullptr && column->GetUserEnters() != 0;
      });
  Commands().Add(C::kBuilderBuildActions, [this] { BuildActions(); });

  auto* columns = new QHBoxLayout(content);
  columns->setContentsMargins(9, 9, 9, 9);
  auto* left = new QVBoxLayout;
  auto* list_label = new QLabel(QStringLiteral("&Columns:"), content);
  list_ = new CNewRecordColsListBox(content);
  list_label->setBuddy(list_);
  left->addWidget(list_label);
  left->addWidget(list_, 1);
  columns->addLayout(left, 35);
  auto* options = new QGroupBox(QStringLiteral("Column Options"), content);
  columns->addWidget(options, 65);
  auto* form = new QFormLayout(options);
  title_text = AddTitleEdit(form, options);
  // The cast is unchecked: it relies on AddTitleEdit having wrapped a line edit and not a
  // multi-line one.
  title = static_cast<QLineEdit*>(title_text->Edit());
  auto* radios = new QHBoxLayout;
  user_enters = new QRadioButton(QStringLiteral("&User Enters Value"), options);
  fixed = new QRadioButton(QStringLiteral("Fi&xed Value"), options);
  radios->addWidget(user_enters);
  radios->addWidget(fixed);
  form->addRow(radios);
  kind_label = new QLabel(QStringLiteral("Field T&ype:"), options);
  kind = new QComboBox(options);
  kind_label->setBuddy(kind);
  form->addRow(kind_label, kind);
  value = new QPlainTextEdit(options);
  // What the record cannot hold is not taken.
  value_text = new CPageText(value, kBuilderRecordTextLimit);
  form->addRow(value);
  required = new QCheckBox(QStringLiteral("&Required"), options);
  form->addRow(required);
  ColourEdits(options);

  // This signal also fires when code changes the selection, so it needs the filling_ guard. The
  // clicked and activated signals below come only from the user, so refilling the radios, the
  // check box and the kind list does not write back to the column.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) ShowColumnOptions();
  });
  connect(title_text, &CPageText::edited, this, [this] {
    if (CNRFormColumnInfo* column = SelectedColumn()) {
      column->SetTitle(title_text->Bytes());
      SetModified();
    }
  });
  connect(fixed, &QRadioButton::clicked, this, [this] {
    CNRFormColumnInfo* column = SelectedColumn();
    // A click on the radio that is already on must change nothing; without this test it would
    // reset a source such as Current Date to Value Entered.
    if (column == nullptr || column->GetUserEnters() == 0) return;
    column->SetUserEnters(0);
    column->SetValueSource(kValueEntered);
    // A value the user does not enter cannot be required of them; the box shows it unchecked.
    column->SetRequired(0);
    ShowKindControls(*column);
    SetModified();
  });
  connect(user_enters, &QRadioButton::clicked, this, [this] {
    CNRFormColumnInfo* column = SelectedColumn();
    // As with the fixed radio, a repeated click returns early, so a column already set to Radio
    // Buttons is not turned back into Text.
    if (column == nullptr || column->GetUserEnters() != 0) return;
    column->SetUserEnters(1);
    column->SetFieldType(kFieldText);
    ShowKindControls(*column);
    SetModified();
  });
  connect(kind, &QComboBox::activated, this, [this](int index) { OnKindChosen(index); });
  connect(required, &QCheckBox::clicked, this, [this](bool on) {
    if (CNRFormColumnInfo* column = SelectedColumn()) {
      column->SetRequired(on ? 1 : 0);
      SetModified();
    }
  });
  connect(value_text, &CPageText::edited, this, [this] {
    CNRFormColumnInfo* column = SelectedColumn();
    // For a column the user fills in, the edit is shown empty while the column keeps its old fixed
    // value. Returning here keeps that empty text from replacing it.
    if (column == nullptr || column->GetUserEnters() != 0) return;
    column->SetValue(value_text->Bytes());
    SetModified();
  });
  ClearColumnOptions();
}

void CRecordBuilderWindow::OnInitialUpdate() {
  const bool large = IsLargeFontMode();
  SizeFrame(large ? QSize(437, 312) : QSize(350, 250), large ? QSize(500, 350) : QSize(400, 280));
}

// Null when the window has no document or one of another kind; callers test for it before they
// touch the form.
CRecordBuilderModel* CRecordBuilderWindow::Model() const {
  auto* document = qobject_cast<CRecordBuilderDocument*>(EditorDocument());
  return document != nullptr ? &document->Model() : nullptr;
}

TInsertGroupSpecification* CRecordBuilderWindow::Group() const {
  return dynamic_cast<TInsertGroupSpecification*>(Specification());
}

QString CRecordBuilderWindow::DefinitionName() const {
  CRecordBuilderModel* model = Model();
  if (model == nullptr) return {};
  return ToQString(model->Definition().GetShownName());
}

// Null unless exactly one row is selected. The row number is used as an index into Columns(), so
// the list must show the form's columns in the same order, and every object in the bound array
// must be a form column: Columns() leaves others out, which would shift the rows after them.
CNRFormColumnInfo* CRecordBuilderWindow::SelectedColumn() const {
  CRecordBuilderModel* model = Model();
  QList<QListWidgetItem*> selected = list_->selectedItems();
  if (model == nullptr || selected.size() != 1) return nullptr;
  const std::vector<CNRFormColumnInfo*> columns = model->Form().Columns();
  const int row = list_->row(selected.front());
  return row >= 0 && row < static_cast<int>(columns.size()) ? columns[row] : nullptr;
}

void CRecordBuilderWindow::ReloadColumns() {
  CRecordBuilderModel* model = Model();
  if (model == nullptr) return;
  filling_ = true;
  // The list is bound to the form's own array and not to a copy, so the array has to live as long
  // as the list uses it, and ReloadItems must follow a change made directly to the array.
  list_->bound_list = &model->Form().GetColumns();
  list_->ReloadItems(0);
  filling_ = false;
  ClearColumnOptions();
}

void CRecordBuilderWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  CRecordBuilderModel* model = Model();
  TInsertGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr || item == nullptr) return;
  // A fresh group has no texts yet, so it receives the ones the form was constructed with. After
  // that the group is the source, and later calls take the other branch.
  if (item->fresh) {
    model->Form().WriteGroupHTML(*group);
    item->fresh = false;
  } else {
    // When no data source can be made from the group, the model keeps the definition it has.
    if (std::unique_ptr<CDSPref> definition = MakeDSPrefFromSpecification(*group)) {
      model->Definition().Assign(*definition);
    }
    // ReadGroupAction appends to the columns. Without this step, setting the same action twice
    // would list each column twice.
    model->Form().GetColumns().DeleteAll();
    model->Form().ReadGroupAction(*group);
    model->Form().ReadGroupHTML(*group);
  }
  ReloadColumns();
  list_->SetDataSourceName(DefinitionName());
  toolbar_->UpdateButtons();
}

// The HTML texts are left out on purpose of safety for the group: the form's copy is refreshed
// only by SetAction and BuildActions and may be older than the group's. The data source is not
// written here either, because BindGroupToDefinition does that whenever it changes.
void CRecordBuilderWindow::SaveAction() {
  CRecordBuilderModel* model = Model();
  TInsertGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr) return;
  model->Form().WriteGroupAction(*group);
}

void CRecordBuilderWindow::OnActivateView(bool activate) {
  CActionWindow::OnActivateView(activate);
  toolbar_->UpdateFloatingToolBar(activate);
  CRecordBuilderModel* model = Model();
  if (g_pApp == nullptr || model == nullptr) return;
  if (activate) {
    g_pApp->SetDataSourceStatusText(DefinitionName());
    list_->SetDataSourceName(DefinitionName());
    // An empty definition is not made current, so activating a builder without columns leaves the
    // application's data source as it was.
    if (!model->Definition().IsEmpty()) g_pApp->SetCurrentDataSource(&model->Definition());
  } else {
    g_pApp->SetDataSourceStatusText({});
  }
}

// The Required box is only ever disabled here. Whether it may be enabled depends on the column, so
// ShowKindControls decides that.
void CRecordBuilderWindow::EnableColumnOptions(bool enable) {
  for (QWidget* control : std::initializer_list<QWidget*>{title, user_enters, fixed, kind, value}) {
    control->setEnabled(enable);
  }
  if (!enable) required->setEnabled(false);
}

void CRecordBuilderWindow::ClearColumnOptions() {
  filling_ = true;
  title_text->Load({});
  value_text->Load({});
  // Qt does not let the checked button of an auto-exclusive pair be unchecked. Taking this one out
  // of the pair frees both: it is no longer exclusive itself, and the other is left alone in its
  // group. With exclusivity still on, the radio chosen for the last column would stay checked.
  user_enters->setAutoExclusive(false);
  user_enters->setChecked(false);
  fixed->setChecked(false);
  user_enters->setAutoExclusive(true);
  required->setChecked(false);
  kind->clear();
  // Without a column the greyed list is labelled as in a window just opened.
  kind_label->setText(QStringLiteral("Field T&ype:"));
  filling_ = false;
  EnableColumnOptions(false);
}

// OnKindChosen stores the chosen list position as the field type or value source itself, so the
// entries must be added in the order of the constants, with none left out and the first one at 0.
void CRecordBuilderWindow::FillKindList(bool fixed_value) {
  kind->clear();
  if (fixed_value) {
    for (int16_t source = kValueEntered; source <= kValueMethod; ++source) {
      kind->addItem(QString::fromLatin1(ValueSourceText(source)));
    }
  } else {
    for (int16_t type = kFieldText; type <= kFieldRadios; ++type) {
      kind->addItem(QString::fromLatin1(FieldTypeText(type)));
    }
  }
  kind->setCurrentIndex(0);
}

void CRecordBuilderWindow::ShowColumnOptions() {
  CNRFormColumnInfo* column = SelectedColumn();
  toolbar_->UpdateButtons();
  if (column == nullptr) {
    ClearColumnOptions();
    return;
  }
  // Merely selecting a column with an empty title gives it the column name as title. The document
  // is not marked as modified for this.
  if (column->GetTitle().empty()) column->SetTitle(column->GetName());
  EnableColumnOptions(true);
  filling_ = true;
  title_text->Load(column->GetTitle());
  (column->GetUserEnters() != 0 ? user_enters : fixed)->setChecked(true);
  filling_ = false;
  // This comes last because it settles the value edit and the Required box, which
  // EnableColumnOptions treats without looking at the column.
  ShowKindControls(*column);
}

// Refills the kind list, the value edit and the Required box from the column. One combo box serves
// both cases, listing field types for a user-entered column and value sources for a fixed one, so
// its label changes with its contents.
void CRecordBuilderWindow::ShowKindControls(CNRFormColumnInfo& column) {
  filling_ = true;
  int shown = 0;
  if (column.GetUserEnters() != 0) {
    kind_label->setText(QStringLiteral("Field T&ype:"));
    shown = column.GetFieldType();
    FillKindList(false);
    value_text->Load({});
    value->setEnabled(false);
    required->setEnabled(true);
    required->setChecked(column.GetRequired() != 0);
  } else {
    kind_label->setText(QStringLiteral("Va&lue:"));
    shown = column.GetValueSource();
    FillKindList(true);
    required->setEnabled(false);
    required->setChecked(false);
    // The sources up to SQL Statement use typed text. For later ones, such as Current Date, the
    // edit is greyed and empty although the column still holds its text.
    const bool typed = column.GetValueSource() <= kValueSqlStatement;
    value->setEnabled(typed);
    value_text->Load(typed ? column.GetValue() : std::string());
  }
  // A stored number outside the list is drawn to the nearest entry: with five field types, a
  // stored 9 shows the entry at position 4. Only the display is corrected, and the column keeps
  // its 9 until the user picks a kind.
  kind->setCurrentIndex(std::clamp(shown, 0, kind->count() - 1));
  filling_ = false;
}

void CRecordBuilderWindow::OnKindChosen(int index) {
  CNRFormColumnInfo* column = SelectedColumn();
  if (column == nullptr || index < 0) return;
  if (column->GetUserEnters() != 0) {
    column->SetFieldType(static_cast<int16_t>(index));
    if (!EditFieldProperties()) return;
  } else {
    // The typed value stays with the column while another source is chosen: the edit shows it
    // again for the sources that use it.
    column->SetValueSource(static_cast<int16_t>(index));
    ShowKindControls(*column);
  }
  SetModified();
}

bool CRecordBuilderWindow::EditFieldProperties() {
  CNRFormColumnInfo* column = SelectedColumn();
  if (column == nullptr || column->GetUserEnters() == 0) return false;
  return RunFieldWizard(column->GetFieldType(), column->GetTextOptions(),
                        column->GetCheckboxValues(), column->GetValueList(), this);
}

void CRecordBuilderWindow::OpenHtmlWindow(int kind) {
  CActionItem* item = GetActionItem();
  if (item == nullptr || g_pApp == nullptr) return;
  if (IActionItemWindow* open = item->FindWindow(kind)) {
    open->ShowAndActivate();
    return;
  }
  g_pApp->OpenHtmlWindow(kind, GetAppFileDocument(), item);
}

void CRecordBuilderWindow::EditPageFormat() {
  CRecordBuilderModel* model = Model();
  if (model == nullptr) return;
  CPageFormatDlg dialog(model->Form().PageFormat(), this);
  if (RunModal(dialog) == QDialog::Accepted) SetModified();
}

void CRecordBuilderWindow::EditButtonTitles() {
  CRecordBuilderModel* model = Model();
  if (model == nullptr) return;
  CFormButtonTitles& titles = model->Form().ButtonTitles();
  // The dialog edits these two local buttons through pointers, so they are declared before it and
  // outlive it. Cancelling leaves the form's titles untouched, since the captions are copied back
  // only after the dialog is accepted.
  THtmlButton save{"&Save:", titles.GetSaveTitle(), THtmlButton::kSave};
  THtmlButton reset{"&Reset Values:", titles.GetResetTitle(), THtmlButton::kReset};
  CButtonTitlesDlg dialog({&save, &reset}, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  titles.SetSaveTitle(save.caption);
  titles.SetResetTitle(reset.caption);
  SetModified();
}

long CRecordBuilderWindow::HandleMessage(const WindowMessage& message) {
  switch (message.id) {
    case Msg::kDropItems:
      return OnDropItems();
    case Msg::kDeleteSelection:
      OnColumnsDeleted();
      return 0;
    default:
      return CActionWindow::HandleMessage(message);
  }
}

long CRecordBuilderWindow::OnDropItems() {
  CRecordBuilderModel* model = Model();
  CTableDragList& drop = TableDragList();
  if (model == nullptr) return 0;
  // The drop position is in screen coordinates and must be mapped to the list before it can be
  // tested or turned into a row.
  const QPoint point = list_->viewport()->mapFromGlobal(drop.point);
  if (!list_->viewport()->rect().contains(point)) return 0;
  if (!list_->CheckDropDataSource(drop.source)) return 0;
  // The first drop gives an empty builder its data source, and the group is told at once. A
  // builder that already has one keeps it.
  if (drop.source != nullptr && model->Definition().IsEmpty()) {
    model->Definition().Assign(*drop.source);
    BindGroupToDefinition();
  }
  // One table at a time, and always the form's.
  if (drop.GetCount() != 1) return 0;
  const CTableInfo* table = drop.GetAt(0);
  const std::string form_table = model->GetTableName();
  // Either spelling of the dropped table may match. If the form's table is "orders", a table named
  // "orders" and qualified as "sales.orders" is accepted; if the form's table is "hr.orders", it
  // is refused.
  if (!form_table.empty() && !SameNoCase(form_table, table->GetName()) &&
      !SameNoCase(form_table, table->GetQualifiedName())) {
    ShowMessage(QStringLiteral("This action may be performed on only one table at a time."),
                MessageButtons::kOk, MessageIcon::kError, this);
    return 0;
  }
  filling_ = true;
  list_->clearSelection();
  const int under = list_->ItemFromPoint(point);
  // New columns go in front of the row under the pointer, or at the end when the drop lands below
  // the last row.
  int index = under >= 0 ? under : list_->count();
  const int first = index;
  bool duplicate = false;
  CObList& columns = model->Form().GetColumns();
  for (const auto& column : table->Columns()) {
    const FourCC type(static_cast<uint32_t>(column->GetDataType()));
    if (type == kCustomColumn || type == kSeparatorColumn || type == kMetaTagColumn) continue;
    bool found = false;
    for (const CNRFormColumnInfo* existing : model->Form().Columns()) {
      // Owners count as different only when both are known, so "orders" without an owner and
      // "sales.orders" are taken as the same table and their equal column names as duplicates.
      const bool owners_differ = !existing->GetOwner().empty() && !column->GetOwner().empty() &&
                                 !SameNoCase(existing->GetOwner(), column->GetOwner());
      if (SameNoCase(existing->GetTable(), column->GetTable()) &&
          SameNoCase(existing->GetName(), column->GetName()) && !owners_differ) {
        found = true;
      }
    }
    if (found) {
      duplicate = true;
      continue;
    }
    // The form takes its table name from its first column, so a column without a table must not
    // get in.
    if (column->GetTable().empty()) continue;
    columns.InsertObjectAt(static_cast<uint32_t>(index),
                           std::make_unique<CNRFormColumnInfo>(*column));
    // Each insertion moves the position on, which keeps the dropped order. Dropping three columns
    // on row 2, one of them a duplicate, fills rows 2 and 3 and leaves index at 4 and first at 2.
    ++index;
  }
  list_->ReloadItems(0);
  filling_ = false;
  if (duplicate) {
    ShowMessage(QStringLiteral("Columns dragged into the list must be unique in the list."),
                MessageButtons::kOk, MessageIcon::kInformation, this);
  }
  // When everything dropped at the end was a duplicate, first equals the row count and there is no
  // row to select.
  if (first < list_->count()) list_->item(first)->setSelected(true);
  list_->setFocus();
  ShowColumnOptions();
  if (index != first) SetModified();
  return 0;
}

void CRecordBuilderWindow::OnColumnsDeleted() {
  SetModified();
  if (list_->selectedItems().isEmpty()) ClearColumnOptions();
  CRecordBuilderModel* model = Model();
  // With the last column gone the builder also gives up its data source, so the next drop can
  // bring a different one.
  if (model != nullptr && list_->count() == 0) {
    list_->SetDataSourceName({});
    model->Definition() = CDSPref();
    BindGroupToDefinition();
  }
}

// Must follow each change of the model's definition, because the group keeps its own copy of the
// data source and SetAction reads the definition back from there.
void CRecordBuilderWindow::BindGroupToDefinition() {
  CRecordBuilderModel* model = Model();
  TInsertGroupSpecification* group = Group();
  if (model == nullptr || group == nullptr) return;
  ApplyDSPrefToSpecification(model->Definition(), *group);
  // The action tree shows the group's data source.
  CActionItem* item = GetActionItem();
  if (CWinQueryDocument* file = GetAppFileDocument(); file != nullptr && item != nullptr) {
    file->NotifyItemChanged(item);
  }
}

namespace {

constexpr int32_t kInsertTitles = TInsertGroupSpecification::kColumnTitleField;

}  // namespace

// The search starts inside the title of the single selected column, or else at the first title.
// With the third row selected and the title's selection starting at 4, it begins at field index 2,
// position 4.
bool CRecordBuilderWindow::GetSearchStart(CActionMatch& match, bool from_top) {
  QList<QListWidgetItem*> selected = list_->selectedItems();
  const bool one = !from_top && selected.size() == 1;
  int position = 0;
  if (one) position = SelectionStart(*title_text);
  match.SetTextField(kInsertTitles, one ? list_->row(selected.front()) : 0);
  match.SetMatch(std::max(0, position), 0);
  return true;
}

void CRecordBuilderWindow::SelectMatch(const CActionMatch& match) {
  const int index = match.GetTextFieldIndex();
  if (match.GetTextFieldId() != kInsertTitles || index < 0 || index >= list_->count()) return;
  // The old selection has to go first: with two rows selected SelectedColumn returns null, and the
  // title edit would be cleared instead of showing the match.
  list_->clearSelection();
  list_->item(index)->setSelected(true);
  list_->scrollToItem(list_->item(index));
  // The title must be loaded into the edit before the match can be marked in it.
  ShowColumnOptions();
  SelectMatchIn(*title_text, match);
}

// The caller passes the whole new title in new_field_text, so the replacement alone is not needed.
void CRecordBuilderWindow::ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                                        const QString& replacement) {
  (void)replacement;
  CRecordBuilderModel* model = Model();
  const int index = match.GetTextFieldIndex();
  if (model == nullptr || match.GetTextFieldId() != kInsertTitles) return;
  const std::vector<CNRFormColumnInfo*> columns = model->Form().Columns();
  if (index < 0 || index >= static_cast<int>(columns.size())) return;
  // The replaced title goes into its column whether or not the title edit has the focus.
  // It keeps the encoding it had, so that what was not replaced keeps its bytes.
  TextEncoding loaded = TextEncoding::kUtf8;
  (void)DecodeText(columns[index]->GetTitle(), &loaded);
  columns[index]->SetTitle(EncodeText(new_field_text, loaded));
  // The edit is reloaded only if it shows this very column; otherwise it would display another
  // column's title.
  if (SelectedColumn() == columns[index]) title_text->Load(columns[index]->GetTitle());
  SetModified();
}

void CRecordBuilderWindow::BuildActions() {
  CRecordBuilderModel* model = Model();
  TInsertGroupSpecification* group = Group();
  CActionItem* item = GetActionItem();
  CWinQueryDocument* file = GetAppFileDocument();
  if (model == nullptr || group == nullptr || item == nullptr || file == nullptr) return;
  // Open edits are committed first, so that the reread on the next line picks up HTML text still
  // being typed.
  item->CommitEdits();
  model->Form().ReadGroupHTML(*group);
  // The check runs before the old chain is cleared, so a form that cannot be built keeps the
  // actions it already has.
  if (!model->CanBuildActions()) return;
  CActionTreeModel& tree = file->Tree();
  // Clearing comes before building because BuildActions asks the tree which names are taken.
  if (!tree.ClearBuilderGroup(item)) return;
  TBuiltActions actions =
      model->BuildActions([&tree](const std::string& name) { return tree.NameExists(name); });
  if (actions.empty()) return;
  tree.InsertBuilderActions(MakeBuilderItems(tree, std::move(actions)), item);
  // The group's own file changed, whichever file is current.
  file->SetModifiedFlag(true);
  model->ShowURL(file->Title().toStdString());
}

}  // namespace velmo
