/*
 * Lets the user pick a data source and proves the typed login with a real connection before OK may
 * close the dialog. SelectDataSource copies the starting definition into the dialog, then calls
 * Initialize, which fills the list and the login fields. A selection change resets the fields, and
 * OK runs TestSelected, which writes the choice into the dialog's definition. The caller's target
 * is written only after the dialog was accepted.
 */
#include "editor/datasources/data_source_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/text.h"
#include "data/drivers/data_source.h"
#include "editor/controls/owner_drawn_list_boxes.h"
#include "editor/datasources/data_source_info.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/engine_data_source.h"
#include "editor/framework/pictures.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

// An entry's item data: its picture in the low 16 bits, the row of its type above them.
struct EntryType {
  FourCC type;
  Icon icon;
};
constexpr std::array kEntryTypes{
    EntryType{kOdbcSource, Icon::kTreeDataSource},
    EntryType{kOracleSource, Icon::kTreeOracleDataSource},
    EntryType{kDalSource, Icon::kTreeDataSource},
};

// Packs row and picture into one number: Oracle is row 1, so its entries carry 0x10000 plus the
// icon value. The icon must fit in 16 bits, or it would change the row. A type that is not in the
// table is stored as row 0.
quintptr EntryData(FourCC type) {
  for (size_t row = 0; row < kEntryTypes.size(); ++row) {
    if (kEntryTypes[row].type == type) {
      return static_cast<quintptr>(kEntryTypes[row].icon) | (static_cast<quintptr>(row) << 16);
    }
  }
  return static_cast<quintptr>(kEntryTypes[0].icon);
}

// Takes the row back out: 0x10000 to 0x1FFFF give row 1. The function shares its name with the
// struct above and hides it from here on.
FourCC EntryType(quintptr data) {
  const size_t row = data >> 16;
  return row < kEntryTypes.size() ? kEntryTypes[row].type : kDefaultSource;
}

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string Bytes(const QLineEdit* edit) { return EncodeText(edit->text()); }

}  // namespace

CDataSourceDlg::CDataSourceDlg(QWidget* parent) : QDialog(parent) {
  AddDataSourceStrings();
  setWindowTitle(LoadString(kStrDataSourceSelection));
  auto* column = new QVBoxLayout(this);
  auto* list_label = new QLabel(tr("&Select a data source:"), this);
  list_ = new CBitmapListBox(this);
  list_->setObjectName(QStringLiteral("sources"));
  list_->SetMinItemHeight(20);
  list_label->setBuddy(list_);
  column->addWidget(list_label);
  column->addWidget(list_, 1);
  auto* form = new QFormLayout;
  user_label_ = new QLabel(tr("&User:"), this);
  user_ = new QLineEdit(this);
  user_->setObjectName(QStringLiteral("user"));
  password_label_ = new QLabel(tr("&Password:"), this);
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  user_label_->setBuddy(user_);
  password_label_->setBuddy(password_);
  form->addRow(user_label_, user_);
  form->addRow(password_label_, password_);
  column->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  more_ = buttons->addButton(tr("&More..."), QDialogButtonBox::ActionRole);
  more_->hide();
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemSelectionChanged, this, &CDataSourceDlg::SelectionChanged);
  // A double click is OK, posted so that the click has finished first.
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this] { QTimer::singleShot(0, this, [this] { accept(); }); });
  resize(360, 300);
}

// Collects the names of all managers first and sorts them together, so that the types mix in one
// alphabetical list. The definition must be set before, as the preselected entry and the login
// come from it.
void CDataSourceDlg::Initialize() {
  std::vector<std::pair<QString, FourCC>> entries;
  for (const auto& manager : managers_.Managers()) {
    if (manager->TypeCode() == kDalSource) continue;
    CDSBasicInfoArray listed;
    (void)manager->ListDataSources(listed);
    for (uint32_t i = 0; i < listed.GetCount(); ++i) {
      const std::string& name = listed.GetObjectAt(i)->GetName();
      if (!name.empty()) entries.emplace_back(DecodeText(name), manager->TypeCode());
    }
  }
  // Stable, so that entries whose names are equal apart from case keep the order in which they
  // were collected.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
  // Without signals, since setCurrentRow would run SelectionChanged; the controls are set directly
  // below instead.
  const bool blocked = list_->blockSignals(true);
  for (const auto& [name, type] : entries) list_->AddItem(name, EntryData(type));
  QString preselect = DecodeText(definition_.GetShownName());
  user_->setText(DecodeText(definition_.GetUser()));
  password_->setText(DecodeText(definition_.GetPassword()));
  initial_index_ = -1;
  if (!definition_.IsEmpty()) {
    for (int i = 0; i < list_->count(); ++i) {
      if (QString::compare(list_->item(i)->text(), preselect, Qt::CaseInsensitive) == 0) {
        initial_index_ = i;
        break;
      }
    }
    // The definition names an entry that is not listed, so its login would belong to nothing that
    // can be selected.
    if (initial_index_ < 0) {
      user_->clear();
      password_->clear();
    }
  }
  if (initial_index_ >= 0) list_->setCurrentRow(initial_index_);
  list_->blockSignals(blocked);
  EnableControls(initial_index_ >= 0);
  more_->setVisible(SelectedType() == kDalSource);
}

// With no entry selected Enter means Cancel, with one it means OK.
void CDataSourceDlg::EnableControls(bool selected) {
  ok_->setEnabled(selected);
  ok_->setDefault(selected);
  cancel_->setDefault(!selected);
  for (QWidget* control :
       std::initializer_list<QWidget*>{user_label_, user_, password_label_, password_}) {
    control->setEnabled(selected);
  }
}

// The definition's login is shown only for the entry it came with. Any other selection starts with
// empty fields, so one source's password is not offered for another.
void CDataSourceDlg::SelectionChanged() {
  if (list_->currentRow() == initial_index_ && initial_index_ >= 0) {
    user_->setText(DecodeText(definition_.GetUser()));
    password_->setText(DecodeText(definition_.GetPassword()));
  } else {
    user_->clear();
    password_->clear();
  }
  EnableControls(list_->currentItem() != nullptr);
  more_->setVisible(SelectedType() == kDalSource);
}

FourCC CDataSourceDlg::SelectedType() const {
  QListWidgetItem* item = list_->currentItem();
  // A list can have a current item that is not selected; that counts as no choice.
  if (item == nullptr || !item->isSelected()) return kDefaultSource;
  return EntryType(list_->ItemData(list_->currentRow()));
}

// Reads the entry's stored definition, makes a data source from its host and database, and
// connects with the login in the fields rather than the stored one. True only when that connection
// was made.
bool CDataSourceDlg::TestSelected() {
  QListWidgetItem* item = list_->currentItem();
  if (item == nullptr || !item->isSelected()) return false;
  const std::string name = EncodeText(item->text());
  std::unique_ptr<TDataSource> source;
  bool connected = false;
  {
    WaitCursor wait;
    TDSrcTypeManager* manager = managers_.FindByType(SelectedType());
    CDSPref read;
    if (manager == nullptr || manager->ReadDefinition(name, &read) != Status::Ok) return false;
    definition_.SetText(DSText::kDatabase, read.GetDatabase());
    definition_.SetText(DSText::kDBMSName, read.GetDBMSName());
    source = manager->CreateDataSource(nullptr, read.GetHost(), read.GetDatabase());
    if (source == nullptr) {
      if (read.TypeCode() == kOracleSource) {
        // Override cursors stack, so this one is lifted for the message and set again for the
        // WaitCursor destructor, which restores one.
        QGuiApplication::restoreOverrideCursor();
        ShowMessage(LoadString(kStrOracleClientNotLoaded), MessageButtons::kOk, MessageIcon::kError,
                    this);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      }
      return false;
    }
    source->SetLogin(CText(Bytes(user_).c_str()), CText(Bytes(password_).c_str()));
    if (source->Connect(0, 0) == Status::Ok) {
      (void)source->Disconnect(true);
      // Written after the connection succeeded: a refused login leaves the definition's type,
      // name, host and login as they were.
      definition_.SetTypeCode(SelectedType());
      definition_.SetText(DSText::kName, name);
      definition_.SetText(DSText::kHost, read.GetHost());
      definition_.SetText(DSText::kUser, Bytes(user_));
      definition_.SetText(DSText::kPassword, Bytes(password_));
      connected = true;
    }
  }
  // The block has ended, so the message appears under the normal cursor. The data source was
  // declared outside it because the message is made from it.
  if (!connected) {
    ShowMessage(ConnectFailedMessage(name, source.get()), MessageButtons::kOk, MessageIcon::kError,
                this);
  }
  return connected;
}

// The default choice has no entry to connect to and closes without a test. Otherwise a failed test
// leaves the dialog open for another try.
void CDataSourceDlg::accept() {
  if (allow_default_ && ended_by_default_) {
    QDialog::accept();
    return;
  }
  if (TestSelected()) QDialog::accept();
}

void CDataSourceDlg::SetToDefault() {
  definition_.SetTypeCode(kDefaultSource);
  for (DSText field :
       {DSText::kName, DSText::kHost, DSText::kDatabase, DSText::kUser, DSText::kPassword}) {
    definition_.SetText(field, {});
  }
}

void CDataSourceDlg::reject() {
  SetToDefault();
  QDialog::reject();
}

void CDataSourceDlg::ChooseDefault() {
  // Set before accept, which reads it to tell the default choice from OK.
  ended_by_default_ = true;
  SetToDefault();
  accept();
}

FourCC SelectDataSource(const CDSPref* fallback, CDSPref* target, int mode, bool allowDefault,
                        QWidget* parent) {
  if (target == nullptr) return kSelectCancel;
  CDataSourceDlg dialog(parent);
  // A filled target wins over the fallback. The copy has to be made before Initialize, which
  // preselects from it.
  if (!target->IsEmpty()) {
    dialog.Definition().CopyFrom(target);
  } else if (fallback != nullptr && !fallback->IsEmpty()) {
    dialog.Definition().CopyFrom(fallback);
  }
  dialog.SetAllowDefault(allowDefault);
  dialog.Initialize();
  if (RunModal(dialog) == QDialog::Accepted) {
    target->Assign(dialog.Definition());
    return dialog.EndedByDefault() ? kSelectDefault : kSelectOk;
  }
  return mode == 1 ? kSelectNone : kSelectCancel;
}

}  // namespace velmo
