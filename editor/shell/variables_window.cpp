/*
 * Builds a dialog with one page for each category of meta tag and turns what its controls show
 * into one tag. The constructor makes the pages and connects the controls; edits that bear on the
 * result run UpdateInsert, which takes a snapshot with Choice and enables the Insert button only
 * when a tag can be built from it. Accepting takes a new snapshot, builds the tag and keeps it in
 * tag_, where the caller reads it. The position in the category box is at once the page index and
 * the MetaTagCategory value, so these orders must stay in step.
 */
#include "editor/shell/variables_window.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <ctime>

#include "editor/common/editor_helpers.h"
#include "editor/framework/user_interface.h"
#include "editor/shell/shell_strings.h"

namespace velmo {
namespace {

// The position of a label is its meaning: ShowCategory uses it as the page index and Choice casts
// it to MetaTagCategory. "Current Date or Time" is at 2, so it shows the page that MakeDatePage
// adds third. Moving a label means moving its page and its enum value too.
constexpr const char* kCategories[] = {"Form Field or URL Argument", "Variable",
                                       "Current Date or Time", "Request Parameter",
                                       "Action Result Item"};

QString Text(const char* text) { return QString::fromUtf8(text); }
QFormLayout* FormOn(QWidget* page) {
  // Giving the page to the constructor also installs the form as the page's layout, which
  // EnableArrayElement later relies on to find the labels.
  auto* form = new QFormLayout(page);
  form->setContentsMargins(0, 0, 0, 0);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  return form;
}

}  // namespace

CVariablesWindow::CVariablesWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(ShellString(shell::kInsertMetaTagTitle));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  category_ = new QComboBox(this);
  for (const char* category : kCategories) category_->addItem(Text(category));
  top->addRow(QStringLiteral("&Category:"), category_);
  layout->addLayout(top);

  // Pages go in by the order of kCategories, since the stack is switched by the bare index of the
  // category box. Every control that the connections below use exists only after these five calls.
  pages_ = new QStackedWidget(this);
  pages_->addWidget(MakeArgumentPage());
  pages_->addWidget(MakeVariablePage());
  pages_->addWidget(MakeDatePage());
  pages_->addWidget(MakeParameterPage());
  pages_->addWidget(MakeActionPage());
  layout->addWidget(pages_, 1);

  auto* buttons = new QDialogButtonBox(this);
  insert_ = buttons->addButton(QStringLiteral("&Insert"), QDialogButtonBox::AcceptRole);
  insert_->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  // QDialog::accept is virtual, so this reaches the override below, which builds the tag before
  // the dialog closes.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(category_, &QComboBox::currentIndexChanged, this, [this] {
    ShowCategory();
    UpdateInsert();
  });
  connect(argument_name_, &QLineEdit::textChanged, this, &CVariablesWindow::UpdateInsert);
  // In an editable box the text changes both when an entry is picked and when a name is typed, so
  // this one signal covers both.
  connect(variable_, &QComboBox::currentTextChanged, this, &CVariablesWindow::UpdateInsert);
  connect(item_number_, &QLineEdit::textChanged, this, &CVariablesWindow::UpdateInsert);
  connect(array_element_, &QCheckBox::toggled, this, &CVariablesWindow::EnableArrayElement);
  // A switch between two buttons toggles both of them but clicks only one, so clicked fills the
  // list once. A click on the button already checked fills it again too, with new samples and
  // without a typed pattern.
  for (QRadioButton* kind : {current_date_, current_time_, current_timestamp_}) {
    connect(kind, &QRadioButton::clicked, this, &CVariablesWindow::FillFormatList);
  }

  single_value_->setChecked(true);
  either_->setChecked(true);
  scope_->setCurrentIndex(0);
  current_date_->setChecked(true);
  // setChecked does not emit clicked, so the first list has to be filled by hand, after a kind has
  // been checked.
  FillFormatList();
  parameter_->setCurrentRow(0);
  category_->setCurrentIndex(0);
  // The box already stands at 0 once it has entries, so setting 0 again emits nothing. The page
  // and the Insert button get their first state from these two direct calls.
  ShowCategory();
  UpdateInsert();
}

QWidget* CVariablesWindow::MakeArgumentPage() {
  auto* page = new QWidget;
  auto* form = FormOn(page);
  argument_name_ = new QLineEdit(page);
  argument_name_->setObjectName(QStringLiteral("argumentName"));
  form->addRow(QStringLiteral("&Name:"), argument_name_);
  auto* groups = new QHBoxLayout;
  // Radio buttons exclude each other within one parent. The two group boxes keep the value type
  // and the argument type independent, so that picking "Form field" does not clear "Single value".
  auto* value_type = new QGroupBox(QStringLiteral("Value type"), page);
  single_value_ = new QRadioButton(QStringLiteral("&Single value"), value_type);
  array_of_values_ = new QRadioButton(QStringLiteral("&Array of values"), value_type);
  auto* value_layout = new QVBoxLayout(value_type);
  value_layout->addWidget(single_value_);
  value_layout->addWidget(array_of_values_);
  value_layout->addStretch();
  auto* argument_type = new QGroupBox(QStringLiteral("Argument Type"), page);
  // Choice does not ask this button: kEither is what remains when neither of the other two is
  // checked.
  either_ = new QRadioButton(QStringLiteral("&Either"), argument_type);
  form_field_ = new QRadioButton(QStringLiteral("&Form field"), argument_type);
  url_argument_ = new QRadioButton(QStringLiteral("&URL argument"), argument_type);
  auto* type_layout = new QVBoxLayout(argument_type);
  type_layout->addWidget(either_);
  type_layout->addWidget(form_field_);
  type_layout->addWidget(url_argument_);
  groups->addWidget(value_type);
  groups->addWidget(argument_type);
  form->addRow(groups);
  return page;
}

QWidget* CVariablesWindow::MakeVariablePage() {
  auto* page = new QWidget;
  auto* form = FormOn(page);
  variable_ = new QComboBox(page);
  variable_->setEditable(true);
  // Pressing Enter in the box must not add the typed name to the list, which holds just the names
  // that SetActionList collected.
  variable_->setInsertPolicy(QComboBox::NoInsert);
  // A typed name stands as typed; completing it to a listed one would change the variable.
  variable_->setCompleter(nullptr);
  variable_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  form->addRow(QStringLiteral("&Name:"), variable_);
  scope_ = new QComboBox(page);
  scope_->setObjectName(QStringLiteral("scope"));
  // The index of the entry becomes the scope of the choice, so the entries keep the order of
  // VariableScopes.
  for (const char* scope : VariableScopes()) scope_->addItem(Text(scope));
  form->addRow(QStringLiteral("&Scope:"), scope_);
  array_element_ = new QCheckBox(QStringLiteral("&Array Element"), page);
  form->addRow(array_element_);
  // The row field has to be a direct child of the page, because EnableArrayElement reaches the
  // form through its parent.
  row_ = new QLineEdit(page);
  row_->setObjectName(QStringLiteral("row"));
  column_ = new QLineEdit(page);
  column_->setObjectName(QStringLiteral("column"));
  form->addRow(QStringLiteral("&Row:"), row_);
  form->addRow(QStringLiteral("&Column:"), column_);
  // Runs last, as it needs both fields and their rows in the form. The check box starts unchecked,
  // so both fields start disabled.
  EnableArrayElement();
  return page;
}

QWidget* CVariablesWindow::MakeDatePage() {
  auto* page = new QWidget;
  auto* form = FormOn(page);
  auto* group = new QGroupBox(page);
  current_date_ = new QRadioButton(QStringLiteral("Current &date"), group);
  current_time_ = new QRadioButton(QStringLiteral("Current &time"), group);
  current_timestamp_ = new QRadioButton(QStringLiteral("Current timestam&p"), group);
  auto* group_layout = new QVBoxLayout(group);
  group_layout->addWidget(current_date_);
  group_layout->addWidget(current_time_);
  group_layout->addWidget(current_timestamp_);
  form->addRow(group);
  // Stays empty here. FillFormatList needs to know which kind is checked, and the constructor
  // decides that after all pages exist.
  format_ = new QComboBox(page);
  format_->setEditable(true);
  format_->setInsertPolicy(QComboBox::NoInsert);
  // A typed pattern stands as typed; completing it to a listed one would change it.
  format_->setCompleter(nullptr);
  format_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  form->addRow(QStringLiteral("&Format:"), format_);
  return page;
}

QWidget* CVariablesWindow::MakeParameterPage() {
  auto* page = new QWidget;
  auto* form = FormOn(page);
  parameter_ = new QListWidget(page);
  // The row number of the list is passed on as the request parameter, so the entries must follow
  // RequestParameters without gaps or sorting.
  for (const RequestParameter& parameter : RequestParameters()) {
    parameter_->addItem(Text(parameter.label));
  }
  form->addRow(QStringLiteral("&Parameter:"), parameter_);
  return page;
}

QWidget* CVariablesWindow::MakeActionPage() {
  auto* page = new QWidget;
  auto* form = FormOn(page);
  // Has no entries until SetActionList runs; until then ShowCategory keeps this box and the item
  // number disabled.
  action_ = new QComboBox(page);
  action_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  form->addRow(QStringLiteral("&Action:"), action_);
  item_number_ = new QLineEdit(page);
  form->addRow(QStringLiteral("&Item Number:"), item_number_);
  auto* note = new QLabel(
      QStringLiteral("Only items from the first row of action results are available with this "
                     "meta tag. Use the resultSet variable to access items from other rows."),
      page);
  note->setWordWrap(true);
  form->addRow(note);
  return page;
}

void CVariablesWindow::SetActionList(std::span<const MetaTagAction> actions) {
  // Clearing an editable box also clears its text, so a name the user has typed is saved first and
  // put back after the refill.
  QString typed = variable_->currentText();
  variable_->clear();
  for (const std::string& name : CollectVariableNames(actions)) {
    variable_->addItem(QString::fromStdString(name));
  }
  // The first entry added to an empty box becomes current. Going back to -1 selects none, so the
  // box shows the saved text, even when that is empty, and not the first variable.
  variable_->setCurrentIndex(-1);
  variable_->setEditText(typed);
  action_->clear();
  for (const std::string& name : CollectResultActions(actions)) {
    action_->addItem(QString::fromStdString(name));
  }
  // Unlike the variable name, the earlier action is not kept: the first one is selected, or none
  // if the list is empty.
  action_->setCurrentIndex(action_->count() > 0 ? 0 : -1);
  // The number of actions decides whether the action controls are usable and whether Insert is
  // allowed, so both are worked out again.
  ShowCategory();
  UpdateInsert();
}

void CVariablesWindow::ShowCategory() {
  // A box without a selection reports -1, which counts as the first category here and in Choice.
  pages_->setCurrentIndex(std::max(0, category_->currentIndex()));
  for (int i = 0; i < pages_->count(); ++i)
    pages_->widget(i)->setEnabled(i == pages_->currentIndex());
  // An action list without actions that have results offers nothing to pick.
  bool has_actions = action_->count() > 0;
  // Enabling a child of a disabled page has no effect until the page itself is enabled, so this
  // can run whichever page is shown.
  action_->setEnabled(has_actions);
  item_number_->setEnabled(has_actions);
  EnableArrayElement();
}

void CVariablesWindow::EnableArrayElement() {
  // Only the enabled state changes. Text in the row and column fields survives unchecking, and
  // Choice still reports it beside the array_element flag.
  bool on = array_element_->isChecked();
  row_->setEnabled(on);
  column_->setEnabled(on);
  auto* form = static_cast<QFormLayout*>(row_->parentWidget()->layout());
  if (QWidget* label = form->labelForField(row_)) label->setEnabled(on);
  if (QWidget* label = form->labelForField(column_)) label->setEnabled(on);
}

void CVariablesWindow::FillFormatList() {
  DateTimeKind kind = current_time_->isChecked()        ? DateTimeKind::kTime
                      : current_timestamp_->isChecked() ? DateTimeKind::kTimestamp
                                                        : DateTimeKind::kDate;
  // Also drops a pattern the user typed, so a change of kind starts again at "Default".
  format_->clear();
  // Must stay at index 0 and carries no pattern: Choice takes an index above 0 as an entry with a
  // pattern and leaves the format unset for this one.
  format_->addItem(QStringLiteral("Default"));
  // The samples in the labels are made from the local time of this one moment and do not move on
  // while the dialog is open.
  std::time_t now = std::time(nullptr);
  std::tm moment{};
  localtime_r(&now, &moment);
  std::vector<std::string> failures;
  for (const FormatChoice& choice : BuildFormatChoices(DateTimePatterns(kind), moment, &failures)) {
    // Each entry carries its own pattern, so entries left out shift nothing.
    format_->addItem(QString::fromStdString(choice.label), QString::fromStdString(choice.pattern));
  }
  // The messages wait until the usable formats are in the list, so a pattern that fails costs only
  // its own entry.
  for (const std::string& failure : failures) {
    ShowMessage(QString::fromStdString(failure), MessageButtons::kOk, MessageIcon::kNone, this);
  }
  format_->setCurrentIndex(0);
  // The list opens at least as wide as its longest entry, so that no sample is cut.
  QAbstractItemView* list = format_->view();
  int frame = 2 * list->frameWidth();
  int scroll_bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  // With a longest entry of 180 pixels, a frame of 1 on each side and a scroll bar of 16, the list
  // gets a minimum width of 180 + 2 + 16 = 198.
  list->setMinimumWidth(list->sizeHintForColumn(0) + frame + scroll_bar);
}

MetaTagChoice CVariablesWindow::Choice() const {
  // Every field is filled from its control whatever the category is, so values from hidden pages
  // are in the result as well; category tells which of them count.
  MetaTagChoice choice;
  choice.category = static_cast<MetaTagCategory>(std::max(0, category_->currentIndex()));
  choice.argument_name = ToUtf8(argument_name_->text());
  choice.array_of_values = array_of_values_->isChecked();
  choice.source = form_field_->isChecked()     ? ArgumentSource::kFormField
                  : url_argument_->isChecked() ? ArgumentSource::kUrlArgument
                                               : ArgumentSource::kEither;
  choice.variable_name = ToUtf8(variable_->currentText());
  choice.array_element = array_element_->isChecked();
  choice.row = ToUtf8(row_->text());
  choice.column = ToUtf8(column_->text());
  choice.scope = std::max(0, scope_->currentIndex());
  choice.date_kind = current_time_->isChecked()        ? DateTimeKind::kTime
                     : current_timestamp_->isChecked() ? DateTimeKind::kTimestamp
                                                       : DateTimeKind::kDate;
  // An entry of the list gives its pattern; text typed over it is the pattern itself.
  QString shown = format_->currentText();
  int entry = format_->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Index 0 is "Default" and leaves the format as MetaTagChoice sets it up, as does an empty box.
  // Above 0 the pattern stored with the entry is taken, not the sample shown, and -1 means the
  // text was typed.
  if (entry > 0) {
    choice.format = ToUtf8(format_->itemData(entry).toString());
  } else if (entry < 0 && !shown.isEmpty()) {
    choice.format = ToUtf8(shown);
  }
  choice.request_parameter = std::max(0, parameter_->currentRow());
  choice.action_name = ToUtf8(action_->currentText());
  choice.item_number = ToUtf8(item_number_->text());
  return choice;
}

void CVariablesWindow::UpdateInsert() {
  MetaTagChoice choice = Choice();
  bool enabled = CanBuildMetaTag(choice);
  // Without an action to read from there is no result item to insert.
  if (choice.category == MetaTagCategory::kActionResult && action_->count() == 0) enabled = false;
  insert_->setEnabled(enabled);
}

void CVariablesWindow::accept() {
  MetaTagChoice choice = Choice();
  // Insert is normally disabled in this state, but accept can also be called directly. Returning
  // without the base call keeps the dialog open and tag_ unchanged.
  if (!CanBuildMetaTag(choice)) return;
  // The tag has to be stored before QDialog::accept, since that ends the modal run and the caller
  // then reads it.
  tag_ = QString::fromStdString(BuildMetaTag(choice));
  QDialog::accept();
}

std::optional<QString> RunInsertMetaTagDialog(QWidget* origin) {
  CVariablesWindow dialog(origin);
  // Filled before the dialog runs, so that it opens with its lists and button state complete.
  dialog.SetActionList(FindMetaTagActions(origin));
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  // GetMetaTag refers to a member of the local dialog; the return value takes its own copy before
  // the dialog is destroyed.
  return dialog.GetMetaTag();
}

}  // namespace velmo
