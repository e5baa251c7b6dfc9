/*
 * Shows the properties of columns, tables and data sources and carries edits back to them. A page
 * is bound to its object by a setter, and all but the table page keep the pointer and read the
 * object again at each activation, so the object must stay alive while bound. The two credential
 * pages share a base class that saves a change in two steps: at once into the node in memory, and
 * later, through Commit, into the definition kept by the installed store. Between the steps dirty_
 * marks the change as pending, and a failed Commit leaves it set.
 */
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
constexpr Str kStrTypeBoolean{63572};
constexpr Str kStrTypeShortInteger{63573};
constexpr Str kStrTypeInteger{63574};
constexpr Str kStrTypeShortFloat{63575};
constexpr Str kStrTypeFloat{63576};
constexpr Str kStrTypeDate{63577};
constexpr Str kStrTypeTime{63578};
constexpr Str kStrTypeTimestamp{63579};
constexpr Str kStrTypeChar{63580};
constexpr Str kStrTypeDecimal{63581};
constexpr Str kStrTypeMoney{63582};
constexpr Str kStrTypeVarchar{63583};
constexpr Str kStrTypeVarbin{63584};
constexpr Str kStrTypeLongchar{63585};
constexpr Str kStrTypePicture{63586};
constexpr Str kStrTypeSound{63587};
constexpr Str kStrTypeIcon{63588};
constexpr Str kStrTypeMovie{63589};
constexpr Str kStrTypeDocument{63590};

// A column's type code and the string that names it.
struct ColumnType {
  FourCC code;
  Str name;
};
// Searched from the front by ColumnTypeName. Codes have four characters, so "snd " needs its
// trailing blank. Two codes may share one name, but a code should appear only once, as the first
// match wins.
constexpr std::array kColumnTypes{
    ColumnType{"bool"_cc, kStrTypeBoolean},    ColumnType{"shor"_cc, kStrTypeShortInteger},
    ColumnType{"long"_cc, kStrTypeInteger},    ColumnType{"rowi"_cc, kStrTypeInteger},
    ColumnType{"floa"_cc, kStrTypeShortFloat}, ColumnType{"dobl"_cc, kStrTypeFloat},
    ColumnType{"date"_cc, kStrTypeDate},       ColumnType{"time"_cc, kStrTypeTime},
    ColumnType{"tims"_cc, kStrTypeTimestamp},  ColumnType{"text"_cc, kStrTypeChar},
    ColumnType{"deci"_cc, kStrTypeDecimal},    ColumnType{"mone"_cc, kStrTypeMoney},
    ColumnType{"vcha"_cc, kStrTypeVarchar},    ColumnType{"vbin"_cc, kStrTypeVarbin},
    ColumnType{"lcha"_cc, kStrTypeLongchar},   ColumnType{"pict"_cc, kStrTypePicture},
    ColumnType{"snd "_cc, kStrTypeSound},      ColumnType{"icon"_cc, kStrTypeIcon},
    ColumnType{"moov"_cc, kStrTypeMovie},      ColumnType{"docu"_cc, kStrTypeDocument},
};

// Has to run before LoadString is asked for any of these texts, so both the column page's
// constructor and ColumnTypeName call it.
void AddPageStrings() {
  static constexpr std::array kTexts{
      StringEntry{kStrTypeBoolean, "Boolean"},
      StringEntry{kStrTypeShortInteger, "Short Integer"},
      StringEntry{kStrTypeInteger, "Integer"},
      StringEntry{kStrTypeShortFloat, "Short Float"},
      StringEntry{kStrTypeFloat, "Float"},
      StringEntry{kStrTypeDate, "Date"},
      StringEntry{kStrTypeTime, "Time"},
      StringEntry{kStrTypeTimestamp, "Timestamp"},
      StringEntry{kStrTypeChar, "Char"},
      StringEntry{kStrTypeDecimal, "Decimal"},
      StringEntry{kStrTypeMoney, "Money"},
      StringEntry{kStrTypeVarchar, "Varchar"},
      StringEntry{kStrTypeVarbin, "Varbin"},
      StringEntry{kStrTypeLongchar, "Longchar"},
      StringEntry{kStrTypePicture, "Picture"},
      StringEntry{kStrTypeSound, "Sound"},
      StringEntry{kStrTypeIcon, "Icon"},
      StringEntry{kStrTypeMovie, "Movie"},
      StringEntry{kStrTypeDocument, "Document"},
      StringEntry{kStrDefaultType, "Default Type"},
      StringEntry{kStrTrue, "True"},
      StringEntry{kStrFalse, "False"},
  };
  AddStrings(kTexts);
}

// Returns a reference to the static pointer, so that the setter and the getter work on the same
// one. The store is not owned: whoever installs it must keep it alive until another store or null
// is set.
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
  // A caller may ask for a type name before any column page exists, so the texts are added here
  // too.
  AddPageStrings();
  // The cast to unsigned keeps the 32 bits as they are, also for a negative type_code.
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
  // The clicked signal comes from the user and not from setChecked, so filling the box in Load
  // does not write the key back to the column.
  connect(primary_key_, &QCheckBox::clicked, this, [this] { PrimaryKeyClicked(); });
}

void CPropertyColumnPage::SetColumn(IDataSourcePagesOwner* owner, CColumnInfo* column) {
  owner_ = owner;
  column_ = column;
  Load();
}

void CPropertyColumnPage::OnSetActive() { Load(); }

void CPropertyColumnPage::Load() {
  // With a null column the page keeps its last texts, and the two edit handlers do nothing.
  if (column_ == nullptr) return;
  name_->setText(DecodeText(column_->GetName()));
  type_->setText(ColumnTypeName(column_->GetDataType()));
  length_->setText(QString::number(column_->GetLength()));
  nulls_->setText(LoadString(column_->NullsAllowed() != 0 ? kStrTrue : kStrFalse));
  primary_key_->setChecked(column_->IsPrimaryKey() != 0);
  // The title is looked up by table and column name and not taken from the column object. The
  // column then receives the result, so that it agrees with what the page shows.
  std::string title;
  GetFieldTitle(column_->GetQualifiedName(), column_->GetName(), title);
  column_->SetTitle(title);
  title_text_->Load(title);
}

// Stores each edit in two places: under the table and column name, from which Load reads it again,
// and in the column object itself.
void CPropertyColumnPage::TitleEdited() {
  if (column_ == nullptr) return;
  std::string title = title_text_->Bytes();
  SetFieldTitle(column_->GetQualifiedName(), column_->GetName(), title);
  column_->SetTitle(title);
}

void CPropertyColumnPage::PrimaryKeyClicked() {
  if (column_ == nullptr) return;
  // The column changes before the owner is told, so that the owner can draw the picture from the
  // new state. A page without an owner still changes the column.
  column_->SetPrimaryKey(primary_key_->isChecked() ? 1 : 0);
  if (owner_ != nullptr) owner_->UpdateColumnImage(column_);
}

// Table.

CPropertyTablePage::CPropertyTablePage(QWidget* parent) : CPropertyPage(tr("General"), parent) {
  name_ = AddValueRow(tr("Name:"));
  owner_ = AddValueRow(tr("Owner:"));
  type_ = AddValueRow(tr("Type:"));
}

// The texts are copied into the labels and the table pointer is not kept, so this page has nothing
// to reload when it is activated.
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
  // The row's caption is kept as well, because Load hides it together with the value.
  host_ = AddValueRow(tr("Host:"), &host_label_);
  modify_ = new QPushButton(tr("Modify..."), this);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(modify_);
  Column()->addStretch();
  Column()->addLayout(row);
  connect(modify_, &QPushButton::clicked, this, [this] {
    // Checked again at the click, since the page can be bound to no node or no owner.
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
  // Comes before the null check, so that unbinding the node also disables Modify.
  modify_->setEnabled(owner_ != nullptr && node_ != nullptr);
  if (node_ == nullptr) return;
  name_->setText(DecodeText(node_->GetName()));
  if (const char* type = DataSourceTypeText(node_->TypeCode())) type_->setText(tr(type));
  host_->setText(DecodeText(node_->GetHost()));
  // An ODBC source shows no host. The row is set visible or hidden at every load because the same
  // page goes on to show nodes of other types.
  bool odbc = node_->TypeCode() == kOdbcSource;
  host_label_->setVisible(!odbc);
  host_->setVisible(!odbc);
}

// Credentials.

CDataSourceCredentialsPage::CDataSourceCredentialsPage(const QString& caption, const QString& check,
                                                       bool smart_edits, QWidget* parent)
    : CPropertyPage(caption, parent) {
  check_ = new QCheckBox(check, this);
  // NodeCheck is pure virtual here and cannot supply a value during construction, so the box
  // starts checked and the edits disabled until SetDataSource loads a node.
  check_->setChecked(true);
  Form()->addRow(QString(), check_);
  // The caller picks the kind of edit, but everything after this handles both kinds as QLineEdit.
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
  // The box reports user clicks only, so Load can set it without marking the page as changed.
  connect(check_, &QCheckBox::clicked, this, [this] { Changed(); });
  connect(user_text_, &CPageText::edited, this, [this] { Changed(); });
  connect(password_text_, &CPageText::edited, this, [this] { Changed(); });
  EnableEdits();
}

void CDataSourceCredentialsPage::SetDataSource(CDSInfo* node) {
  // What was typed for the previous node is stored before the page shows another. Shown again for
  // the same node, what could not be stored yet is stored at the next leaving.
  const bool stored = Commit();
  // Commit has worked on the old node, so node_ must not change before it. Suppose storing node A
  // fails: binding A again keeps the change pending, while binding B clears the mark, as otherwise
  // the next Commit would write B's definition although nobody had edited B.
  if (stored || node != node_) dirty_ = false;
  node_ = node;
  Load();
}

// Reloading loses no pending input, because Changed has already put it into the node that the
// values are read from here.
void CDataSourceCredentialsPage::Load() {
  if (node_ != nullptr) {
    // Each node shows its own credentials, never those typed for the previous one.
    check_->setChecked(NodeCheck(*node_));
    user_text_->Load(NodeUser(*node_));
    password_text_->Load(NodePassword(*node_));
  }
  // Setting the box from code does not run Changed, so the edits are enabled or disabled here, and
  // also when no node is bound.
  EnableEdits();
}

// A change that could not be stored yet stays pending through the next activation.
void CDataSourceCredentialsPage::OnSetActive() { Load(); }

// The result can be ignored: after a failure dirty_ stays set and a later Commit tries again.
void CDataSourceCredentialsPage::OnKillActive() { (void)Commit(); }

// Checking the box only disables the edits. Their texts stay and are still passed to Store, so
// they are there again when the box is cleared.
void CDataSourceCredentialsPage::EnableEdits() {
  user_->setEnabled(!check_->isChecked());
  password_->setEnabled(!check_->isChecked());
}

void CDataSourceCredentialsPage::Changed() {
  EnableEdits();
  // Marked even without a node; Commit then has nothing to store and answers true, and the next
  // SetDataSource clears the mark.
  dirty_ = true;
  if (node_ != nullptr) {
    // Updates the node in memory at each change, while the stored definition waits for Commit.
    Store(*node_, check_->isChecked(), user_text_->Bytes(), password_text_->Bytes());
  }
}

bool CDataSourceCredentialsPage::Commit() {
  if (!dirty_ || node_ == nullptr) return true;
  IDSDefinitionStore* store = DSDefinitionStore();
  // Without a store for the type, or with a definition that cannot be read or written, the node
  // keeps what was typed and the next leaving tries again.
  if (store == nullptr) return false;
  // Starts from the definition as stored and replaces only the three credential values, so that
  // the other settings in it are written back as they were read and not as the node in memory has
  // them.
  CDSPref stored;
  if (!store->ReadDefinition(node_->TypeCode(), node_->GetName(), stored)) return false;
  Store(stored, check_->isChecked(), user_text_->Bytes(), password_text_->Bytes());
  if (!store->SaveDefinition(node_->TypeCode(), node_->GetName(), stored)) return false;
  // Reached only after both the read and the save succeeded.
  dirty_ = false;
  return true;
}

// This page uses plain line edits; the false argument turns the smart edits off.
CPropertyDataSourcePage2::CPropertyDataSourcePage2(QWidget* parent)
    : CDataSourceCredentialsPage(tr("Development"), tr("Ask each time"), false, parent) {}

bool CPropertyDataSourcePage2::NodeCheck(const CDSPref& pref) const { return pref.LoginPrompt(); }
std::string CPropertyDataSourcePage2::NodeUser(const CDSPref& pref) const { return pref.GetUser(); }
std::string CPropertyDataSourcePage2::NodePassword(const CDSPref& pref) const {
  return pref.GetPassword();
}
// Serves both steps of the base class: Changed passes the node in memory, Commit the definition
// read from the store. The three values must be the ones that the Node functions above read, or a
// reload would show something else than was typed.
void CPropertyDataSourcePage2::Store(CDSPref& pref, bool check, std::string user,
                                     std::string password) const {
  pref.SetLoginPrompt(check);
  pref.SetText(DSText::kUser, std::move(user));
  pref.SetText(DSText::kPassword, std::move(password));
}

// The true argument gives this page smart edits for the user name and the password.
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
// Writes only the deployment values, so the development login stays as it is. With "Same as
// development" checked just the flag is set: the development login is not copied, and the
// deployment texts are stored as the edits hold them.
void CPropertyDataSourcePage3::Store(CDSPref& pref, bool check, std::string user,
                                     std::string password) const {
  pref.SetSameDeployCredentials(check);
  pref.SetText(DSText::kDeployUser, std::move(user));
  pref.SetText(DSText::kDeployPassword, std::move(password));
}

}  // namespace velmo
