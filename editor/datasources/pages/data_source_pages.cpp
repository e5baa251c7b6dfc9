#include "editor/datasources/pages/data_source_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "editor/controls/page_text.h"
#include "editor/controls/smart_edit.h"
#include "editor/framework/strings.h"

namespace velmo {

namespace {

constexpr Str kStrTrue{63756};
constexpr Str kStrFalse{63757};
constexpr Str kStrDefaultType{63591};

// A column's type code and the string that names it.
struct ColumnType {
  FourCC code;
  Str name;
};
constexpr std::array kColumnTypes{
    ColumnType{"bool"_cc, Str{63572}}, ColumnType{"shor"_cc, Str{63573}},
    ColumnType{"long"_cc, Str{63574}}, ColumnType{"rowi"_cc, Str{63574}},
    ColumnType{"floa"_cc, Str{63575}}, ColumnType{"dobl"_cc, Str{63576}},
    ColumnType{"date"_cc, Str{63577}}, ColumnType{"time"_cc, Str{63578}},
    ColumnType{"tims"_cc, Str{63579}}, ColumnType{"text"_cc, Str{63580}},
    ColumnType{"deci"_cc, Str{63581}}, ColumnType{"mone"_cc, Str{63582}},
    ColumnType{"vcha"_cc, Str{63583}}, ColumnType{"vbin"_cc, Str{63584}},
    ColumnType{"lcha"_cc, Str{63585}}, ColumnType{"pict"_cc, Str{63586}},
    ColumnType{"snd "_cc, Str{63587}}, ColumnType{"icon"_cc, Str{63588}},
    ColumnType{"moov"_cc, Str{63589}}, ColumnType{"docu"_cc, Str{63590}},
};

void AddPageStrings() {
  static constexpr std::array kTexts{
      StringEntry{Str{63572}, "Boolean"},  StringEntry{Str{63573}, "Short Integer"},
      StringEntry{Str{63574}, "Integer"},  StringEntry{Str{63575}, "Short Float"},
      StringEntry{Str{63576}, "Float"},    StringEntry{Str{63577}, "Date"},
      StringEntry{Str{63578}, "Time"},     StringEntry{Str{63579}, "Timestamp"},
      StringEntry{Str{63580}, "Char"},     StringEntry{Str{63581}, "Decimal"},
      StringEntry{Str{63582}, "Money"},    StringEntry{Str{63583}, "Varchar"},
      StringEntry{Str{63584}, "Varbin"},   StringEntry{Str{63585}, "Longchar"},
      StringEntry{Str{63586}, "Picture"},  StringEntry{Str{63587}, "Sound"},
      StringEntry{Str{63588}, "Icon"},     StringEntry{Str{63589}, "Movie"},
      StringEntry{Str{63590}, "Document"}, StringEntry{kStrDefaultType, "Default Type"},
      StringEntry{kStrTrue, "True"},       StringEntry{kStrFalse, "False"},
  };
  AddStrings(kTexts);
}

IDSDefinitionStore*& StorePointer() {
  static IDSDefinitionStore* store = nullptr;
  return store;
}

}  // namespace

const char* DataSourceTypeText(FourCC type) {
  if (type == kOdbcSource) return "ODBC";
  if (type == kOracleSource) return "Oracle";
  if (type == kDalSource) return "DAL";
  return nullptr;
}

QString ColumnTypeName(int32_t type_code) {
  AddPageStrings();
  FourCC code{static_cast<uint32_t>(type_code)};
  for (const ColumnType& type : kColumnTypes) {
    if (type.code == code) return LoadString(type.name);
  }
  return LoadString(kStrDefaultType);
}

void SetDSDefinitionStore(IDSDefinitionStore* store) { StorePointer() = store; }
IDSDefinitionStore* DSDefinitionStore() { return StorePointer(); }

// Column.

CPropertyColumnPage::CPropertyColumnPage(QWidget* parent) : CPropertyPage(tr("General"), parent) {
  AddPageStrings();
  name_ = AddValueRow(tr("Name:"));
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("title"));
  title_text_ = new CPageText(title_);
  Form()->addRow(tr("Title:"), title_);
  length_ = AddValueRow(tr("Length:"));
  type_ = AddValueRow(tr("Type:"));
  nulls_ = AddValueRow(tr("Nulls Allowed:"));
  primary_key_ = new QCheckBox(tr("Primary Key"), this);
  Form()->addRow(QString(), primary_key_);
  connect(title_text_, &CPageText::edited, this, [this] { TitleEdited(); });
  connect(primary_key_, &QCheckBox::clicked, this, [this] { PrimaryKeyClicked(); });
}

void CPropertyColumnPage::SetColumn(IDataSourcePagesOwner* owner, CColumnInfo* column) {
  owner_ = owner;
  column_ = column;
  Load();
}

void CPropertyColumnPage::OnSetActive() { Load(); }

void CPropertyColumnPage::Load() {
  if (column_ == nullptr) return;
  name_->setText(DecodeText(column_->GetName()));
  type_->setText(ColumnTypeName(column_->GetDataType()));
  length_->setText(QString::number(column_->GetLength()));
  nulls_->setText(LoadString(column_->NullsAllowed() != 0 ? kStrTrue : kStrFalse));
  primary_key_->setChecked(column_->IsPrimaryKey() != 0);
  std::string title;
  GetFieldTitle(column_->GetQualifiedName(), column_->GetName(), title);
  column_->SetTitle(title);
  title_text_->Load(title);
}

void CPropertyColumnPage::TitleEdited() {
  if (column_ == nullptr) return;
  std::string title = title_text_->Bytes();
  SetFieldTitle(column_->GetQualifiedName(), column_->GetName(), title);
  column_->SetTitle(title);
}

void CPropertyColumnPage::PrimaryKeyClicked() {
  if (column_ == nullptr) return;
  column_->SetPrimaryKey(primary_key_->isChecked() ? 1 : 0);
  if (owner_ != nullptr) owner_->UpdateColumnImage(column_);
}

// Table.

CPropertyTablePage::CPropertyTablePage(QWidget* parent) : CPropertyPage(tr("General"), parent) {
  name_ = AddValueRow(tr("Name:"));
  owner_ = AddValueRow(tr("Owner:"));
  type_ = AddValueRow(tr("Type:"));
}

void CPropertyTablePage::SetTable(CTableInfo* table) {
  if (table == nullptr) return;
  name_->setText(DecodeText(table->GetName()));
  owner_->setText(DecodeText(table->GetOwner()));
  type_->setText(DecodeText(table->GetType()));
}

// Data source.

CPropertyDataSourcePage1::CPropertyDataSourcePage1(QWidget* parent)
    : CPropertyPage(tr("General"), parent) {
  name_ = AddValueRow(tr("Name:"));
  type_ = AddValueRow(tr("Type:"));
  host_ = AddValueRow(tr("Host:"), &host_label_);
  modify_ = new QPushButton(tr("Modify..."), this);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(modify_);
  Column()->addStretch();
  Column()->addLayout(row);
  connect(modify_, &QPushButton::clicked, this, [this] {
    if (owner_ != nullptr && node_ != nullptr) owner_->ModifyDataSource(node_);
  });
}

void CPropertyDataSourcePage1::SetDataSource(CDSInfo* node, IDataSourcePagesOwner* owner) {
  node_ = node;
  owner_ = owner;
  Load();
}

void CPropertyDataSourcePage1::OnSetActive() { Load(); }

void CPropertyDataSourcePage1::Load() {
  modify_->setEnabled(owner_ != nullptr && node_ != nullptr);
  if (node_ == nullptr) return;
  name_->setText(DecodeText(node_->GetName()));
  if (const char* type = DataSourceTypeText(node_->TypeCode())) type_->setText(tr(type));
  host_->setText(DecodeText(node_->GetHost()));
  bool odbc = node_->TypeCode() == kOdbcSource;
  host_label_->setVisible(!odbc);
  host_->setVisible(!odbc);
}

// Credentials.

CDataSourceCredentialsPage::CDataSourceCredentialsPage(const QString& caption, const QString& check,
                                                       bool smart_edits, QWidget* parent)
    : CPropertyPage(caption, parent) {
  check_ = new QCheckBox(check, this);
  check_->setChecked(true);
  Form()->addRow(QString(), check_);
  if (smart_edits) {
    user_ = new CSmartEdit(this);
    password_ = new CSmartEdit(this);
  } else {
    user_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
  }
  user_->setObjectName(QStringLiteral("user"));
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  user_text_ = new CPageText(user_);
  password_text_ = new CPageText(password_);
  Form()->addRow(tr("Username:"), user_);
  Form()->addRow(tr("Password:"), password_);
  connect(check_, &QCheckBox::clicked, this, [this] { Changed(); });
  connect(user_text_, &CPageText::edited, this, [this] { Changed(); });
  connect(password_text_, &CPageText::edited, this, [this] { Changed(); });
  EnableEdits();
}

void CDataSourceCredentialsPage::SetDataSource(CDSInfo* node) {
  // What was typed for the previous node is stored before the page shows another.
  (void)Commit();
  node_ = node;
  dirty_ = false;
  Load();
}

void CDataSourceCredentialsPage::Load() {
  if (node_ != nullptr) {
    // Each node shows its own credentials, never those typed for the previous one.
    check_->setChecked(NodeCheck(*node_));
    user_text_->Load(NodeUser(*node_));
    password_text_->Load(NodePassword(*node_));
  }
  EnableEdits();
}

// A change that could not be stored yet stays pending through the next activation.
void CDataSourceCredentialsPage::OnSetActive() { Load(); }

void CDataSourceCredentialsPage::OnKillActive() { (void)Commit(); }

void CDataSourceCredentialsPage::EnableEdits() {
  user_->setEnabled(!check_->isChecked());
  password_->setEnabled(!check_->isChecked());
}

void CDataSourceCredentialsPage::Changed() {
  EnableEdits();
  dirty_ = true;
  if (node_ != nullptr) {
    Store(*node_, check_->isChecked(), user_text_->Bytes(), password_text_->Bytes());
  }
}

bool CDataSourceCredentialsPage::Commit() {
  if (!dirty_ || node_ == nullptr) return true;
  IDSDefinitionStore* store = DSDefinitionStore();
  // Without a store for the type, or with a definition that cannot be read or written, the node
  // keeps what was typed and the next leaving tries again.
  if (store == nullptr) return false;
  CDSPref stored;
  if (!store->ReadDefinition(node_->TypeCode(), node_->GetName(), stored)) return false;
  Store(stored, check_->isChecked(), user_text_->Bytes(), password_text_->Bytes());
  if (!store->SaveDefinition(node_->TypeCode(), node_->GetName(), stored)) return false;
  dirty_ = false;
  return true;
}

CPropertyDataSourcePage2::CPropertyDataSourcePage2(QWidget* parent)
    : CDataSourceCredentialsPage(tr("Development"), tr("Ask each time"), false, parent) {}

bool CPropertyDataSourcePage2::NodeCheck(const CDSPref& pref) const { return pref.LoginPrompt(); }
std::string CPropertyDataSourcePage2::NodeUser(const CDSPref& pref) const { return pref.GetUser(); }
std::string CPropertyDataSourcePage2::NodePassword(const CDSPref& pref) const {
  return pref.GetPassword();
}
void CPropertyDataSourcePage2::Store(CDSPref& pref, bool check, std::string user,
                                     std::string password) const {
  pref.SetLoginPrompt(check);
  pref.SetText(DSText::kUser, std::move(user));
  pref.SetText(DSText::kPassword, std::move(password));
}

CPropertyDataSourcePage3::CPropertyDataSourcePage3(QWidget* parent)
    : CDataSourceCredentialsPage(tr("Deployment"), tr("Same as development"), true, parent) {}

bool CPropertyDataSourcePage3::NodeCheck(const CDSPref& pref) const {
  return pref.SameDeployCredentials();
}
std::string CPropertyDataSourcePage3::NodeUser(const CDSPref& pref) const {
  return pref.GetDeployUser();
}
std::string CPropertyDataSourcePage3::NodePassword(const CDSPref& pref) const {
  return pref.GetDeployPassword();
}
void CPropertyDataSourcePage3::Store(CDSPref& pref, bool check, std::string user,
                                     std::string password) const {
  pref.SetSameDeployCredentials(check);
  pref.SetText(DSText::kDeployUser, std::move(user));
  pref.SetText(DSText::kDeployPassword, std::move(password));
}

}  // namespace velmo
