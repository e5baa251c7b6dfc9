/*
 * Builds four Qt dialogs that collect data-source settings: an Oracle definition, a DAL
 * definition, a set of DAL logins, and a login prompt that makes the connection itself. Text
 * enters the widgets through DecodeText and leaves through EncodeText. The DAL dialog works as a
 * chain: a session on a host yields the DBMS list, and opening a DBMS yields the database list,
 * both through the browser installed with SetDalBrowser. It remembers the last host and DBMS, so a
 * new pick can be told from a repeated one and what depended on the old value dropped.
 */
#include "editor/datasources/datasource_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/common/ds_pref.h"
#include "editor/common/editor_services.h"
#include "editor/datasources/data_source_info.h"
#include "editor/datasources/datasource_strings.h"
#include "editor/datasources/engine_data_source.h"
#include "editor/framework/text_codec.h"
#include "editor/framework/user_interface.h"

namespace velmo {
namespace {

// The dialog owns the box, and *ok points at a button inside it. QDialog::accept is virtual, so
// this connection also runs the overrides below, which may refuse to close.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton** ok) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  *ok = buttons->button(QDialogButtonBox::Ok);
  (*ok)->setText(QStringLiteral("&OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QLineEdit* Edit(QWidget* parent, const char* name, bool password = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

std::string Bytes(const QLineEdit* edit) { return EncodeText(edit->text()); }
std::string Bytes(const QComboBox* box) { return EncodeText(box->currentText()); }

// Shows the wait cursor for the length of a scope, early returns included. Qt stacks override
// cursors and one set needs one restore; a copy would restore twice, hence the deleted copy
// operations.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The one pointer shared by SetDalBrowser and DalBrowser. It is not owned: nothing here deletes
// it, so the installer keeps the object alive while it is set.
IDalBrowser*& Browser() {
  static IDalBrowser* browser = nullptr;
  return browser;
}

}  // namespace

// Oracle.

COCIDataSourceDlg::COCIDataSourceDlg(QWidget* parent)
    : QDialog(parent), name_(Edit(this, "name")), connect_(Edit(this, "connectString")) {
  AddDataSourceStrings();
  setWindowTitle(QStringLiteral("Oracle Data Source"));
  setObjectName(QStringLiteral("OCIDataSourceDlg"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Data Source &Name:"), name_);
  form->addRow(QStringLiteral("SQL Connect &String:"), connect_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this, &ok_));
  name_->setText(LoadString(kStrUntitled));
  connect(name_, &QLineEdit::textChanged, this, &COCIDataSourceDlg::UpdateOk);
  connect(connect_, &QLineEdit::textChanged, this, &COCIDataSourceDlg::UpdateOk);
  // The name was set before the connections were made, so UpdateOk has not run yet. With the
  // connect string still empty, OK starts disabled.
  UpdateOk();
}

void COCIDataSourceDlg::SetName(const std::string& name) {
  name_->setText(name.empty() ? LoadString(kStrUntitled) : DecodeText(name));
}

void COCIDataSourceDlg::SetConnectString(const std::string& text) {
  connect_->setText(DecodeText(text));
}

std::string COCIDataSourceDlg::GetName() const { return Bytes(name_); }
std::string COCIDataSourceDlg::GetConnectString() const { return Bytes(connect_); }

// Also runs when SetName or SetConnectString changes a text. An encoded connect string of 255
// bytes passes; 256 disables OK until it is shortened.
void COCIDataSourceDlg::UpdateOk() {
  // The connect string's limit counts bytes, as it is stored; typing is not cut.
  ok_->setEnabled(!name_->text().isEmpty() && !connect_->text().isEmpty() &&
                  GetConnectString().size() <= kConnectStringMax);
}

// DAL.

void SetDalBrowser(IDalBrowser* browser) { Browser() = browser; }
IDalBrowser* DalBrowser() { return Browser(); }

CDalDataSourceDlg::CDalDataSourceDlg(QWidget* parent)
    : QDialog(parent),
      name_(Edit(this, "name")),
      host_(new QComboBox(this)),
      user_(Edit(this, "user")),
      password_(Edit(this, "password", true)),
      getDbms_(new QPushButton(QStringLiteral("Get DBMS List"), this)),
      dbms_(new QComboBox(this)),
      dbmsUser_(Edit(this, "dbmsUser")),
      dbmsPassword_(Edit(this, "dbmsPassword", true)),
      getDatabases_(new QPushButton(QStringLiteral("Get Database List"), this)),
      database_(new QComboBox(this)) {
  AddDataSourceStrings();
  setWindowTitle(QStringLiteral("DAL Data Source"));
  setObjectName(QStringLiteral("DalDataSourceDlg"));
  host_->setObjectName(QStringLiteral("host"));
  host_->setEditable(true);
  dbms_->setObjectName(QStringLiteral("dbms"));
  dbms_->setEditable(true);
  database_->setObjectName(QStringLiteral("database"));
  database_->setEditable(true);
  getDbms_->setObjectName(QStringLiteral("getDbms"));
  getDatabases_->setObjectName(QStringLiteral("getDatabases"));

  // Frames one stage of the chain. Null user and password leave out the login rows, as for the
  // Database stage.
  auto group = [this](const char* title, const char* label, QWidget* box, QLineEdit* user,
                      QLineEdit* password) {
    auto* frame = new QGroupBox(QString::fromLatin1(title), this);
    auto* form = new QFormLayout(frame);
    form->addRow(QString::fromLatin1(label), box);
    if (user != nullptr) form->addRow(QStringLiteral("User:"), user);
    if (password != nullptr) form->addRow(QStringLiteral("Password:"), password);
    return frame;
  };
  auto* top = new QFormLayout;
  top->addRow(QStringLiteral("Data Source &Name:"), name_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(group("Connection", "&Host:", host_, user_, password_));
  layout->addWidget(getDbms_);
  layout->addWidget(group("DBMS", "DBMS:", dbms_, dbmsUser_, dbmsPassword_));
  layout->addWidget(getDatabases_);
  layout->addWidget(group("Database", "Database:", database_, nullptr, nullptr));
  layout->addWidget(OkCancel(this, &ok_));

  resize(420, sizeHint().height());
  connect(getDbms_, &QPushButton::clicked, this, &CDalDataSourceDlg::ConnectHost);
  connect(getDatabases_, &QPushButton::clicked, this, &CDalDataSourceDlg::OpenSelectedDBMS);
  connect(host_, &QComboBox::activated, this, &CDalDataSourceDlg::HostChosen);
  connect(dbms_, &QComboBox::activated, this, &CDalDataSourceDlg::DBMSChosen);
  connect(database_, &QComboBox::activated, this, &CDalDataSourceDlg::DatabaseChosen);
  // The activated signal does not fire while typing, so typed names reach databaseText_ and OK
  // through this one. Code that refills the box blocks signals, or clear() would wipe
  // databaseText_ here.
  connect(database_, &QComboBox::editTextChanged, this, [this] {
    databaseText_ = Bytes(database_);
    UpdateOk();
  });
  SetDefinition(nullptr);
}

// Null stands for an empty definition, which is how the constructor sets up the fields. A saved
// DBMS and database appear as single entries in disabled boxes: OK can keep them at once, but
// choosing others takes a session first.
void CDalDataSourceDlg::SetDefinition(const CDSPref* definition) {
  CDSPref empty;
  const CDSPref& source = definition != nullptr ? *definition : empty;
  name_->setText(source.GetName().empty() ? LoadString(kStrUntitledDataSource)
                                          : DecodeText(source.GetName()));
  hostText_ = source.GetHost();
  user_->setText(DecodeText(source.GetUser()));
  password_->setText(DecodeText(source.GetPassword()));
  dbmsText_ = source.GetDBMSName();
  dbmsUser_->setText(DecodeText(source.GetDBMSUser()));
  dbmsPassword_->setText(DecodeText(source.GetDBMSPassword()));
  databaseText_ = source.GetDatabase();
  FillHosts();
  dbms_->clear();
  dbms_->setEnabled(false);
  if (!dbmsText_.empty()) dbms_->addItem(DecodeText(dbmsText_));
  // databaseText_ is already set, and clear() could emit editTextChanged with an empty text.
  // Without the block the saved database would be lost before the test that adds it.
  database_->blockSignals(true);
  database_->clear();
  database_->setEnabled(false);
  if (!databaseText_.empty()) database_->addItem(DecodeText(databaseText_));
  database_->blockSignals(false);
  getDatabases_->setEnabled(false);
  UpdateOk();
}

// Host and logins come from their widgets, DBMS and database from the remembered texts. The
// definition's database user and password are not written.
void CDalDataSourceDlg::GetDefinition(CDSPref* definition) const {
  if (definition == nullptr) return;
  definition->SetText(DSText::kName, Bytes(name_));
  definition->SetText(DSText::kHost, Bytes(host_));
  definition->SetText(DSText::kUser, Bytes(user_));
  definition->SetText(DSText::kPassword, Bytes(password_));
  definition->SetText(DSText::kDatabase, databaseText_);
  definition->SetText(DSText::kDBMSName, dbmsText_);
  definition->SetText(DSText::kDBMSUser, Bytes(dbmsUser_));
  definition->SetText(DSText::kDBMSPassword, Bytes(dbmsPassword_));
}

void CDalDataSourceDlg::FillHosts() {
  host_->clear();
  if (IDalBrowser* browser = DalBrowser()) {
    for (const std::string& host : browser->Hosts()) {
      if (!host.empty()) host_->addItem(DecodeText(host));
    }
  }
  // With no browser or no hosts the box serves as a plain edit field holding the saved host.
  if (host_->count() == 0) {
    host_->setEditText(DecodeText(hostText_));
    return;
  }
  // An empty host selects the first entry. MatchFixedString ignores case, so a saved "SALES" finds
  // a listed "sales"; a host not in the list gives -1, which leaves no selection and an empty
  // text.
  int index = hostText_.empty() ? 0 : host_->findText(DecodeText(hostText_), Qt::MatchFixedString);
  host_->setCurrentIndex(index);
  if (index < 0) host_->setEditText(QString());
}

// Compares the encoded host exactly, case included. The result points into sessions_, so a later
// push_back may invalidate it.
CDalDataSourceDlg::Session* CDalDataSourceDlg::FindSession(const std::string& host) {
  for (Session& session : sessions_) {
    if (session.host == host) return &session;
  }
  return nullptr;
}

// With a session already current this lists its DBMSs again; otherwise it first opens one with the
// typed login. A missing browser ends in the same message as a refused login.
void CDalDataSourceDlg::ConnectHost() {
  IDalBrowser* browser = DalBrowser();
  if (current_ == nullptr) {
    std::string host = Bytes(host_);
    if (host.empty()) return;
    // Remembered before the attempt, so that after a failure, picking the same host again looks
    // unchanged to HostChosen and keeps the typed login.
    hostText_ = host;
    bool opened = false;
    if (browser != nullptr) {
      // The inner scope restores the cursor before the error box appears.
      WaitCursor wait;
      opened = browser->OpenSession(host, Bytes(user_), Bytes(password_));
    }
    if (!opened) {
      ShowMessage(LoadString(kStrDalConnectFailed), MessageButtons::kOk, MessageIcon::kError, this);
      return;
    }
    // The vector grows just when current_ is null, so a reallocation cannot leave current_
    // dangling. The login is kept for HostChosen to put back.
    sessions_.push_back(Session{host, Bytes(user_), Bytes(password_)});
    current_ = &sessions_.back();
  }
  FillDBMSList();
  getDatabases_->setEnabled(true);
}

void CDalDataSourceDlg::FillDBMSList() {
  dbms_->clear();
  if (current_ != nullptr && DalBrowser() != nullptr) {
    for (const std::string& name : DalBrowser()->ListDBMSs(current_->host)) {
      if (!name.empty()) dbms_->addItem(DecodeText(name));
    }
  }
  if (dbms_->count() == 0) return;
  getDatabases_->setEnabled(true);
  dbms_->setEnabled(true);
  dbms_->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, so DBMSChosen does not run and the first name is
  // copied by hand.
  dbmsText_ = Bytes(dbms_);
  dbms_->setFocus();
}

// Reads the box afresh, so a DBMS typed without pressing Enter counts too. If OpenDBMS fails, the
// database list stays as it was.
void CDalDataSourceDlg::OpenSelectedDBMS() {
  IDalBrowser* browser = DalBrowser();
  if (current_ == nullptr || browser == nullptr) return;
  dbmsText_ = Bytes(dbms_);
  if (dbmsText_.empty()) return;
  if (!browser->OpenDBMS(current_->host, dbmsText_, Bytes(dbmsUser_), Bytes(dbmsPassword_))) {
    ShowMessage(LoadString(kStrDalOpenDbmsFailed), MessageButtons::kOk, MessageIcon::kError, this);
    return;
  }
  FillDatabaseList();
  UpdateOk();
}

// Signals stay blocked throughout, so the editTextChanged handler misses the new selection;
// databaseText_ is copied here and the caller runs UpdateOk.
void CDalDataSourceDlg::FillDatabaseList() {
  database_->blockSignals(true);
  database_->clear();
  if (current_ != nullptr && DalBrowser() != nullptr) {
    for (const std::string& name : DalBrowser()->ListDatabases(current_->host)) {
      if (!name.empty()) database_->addItem(DecodeText(name));
    }
  }
  if (database_->count() > 0) {
    database_->setEnabled(true);
    database_->setCurrentIndex(0);
    databaseText_ = Bytes(database_);
    database_->setFocus();
  }
  database_->blockSignals(false);
}

// Say a session is open on "a". Picking "b" finds none: lists and logins go blank, current_
// becomes null, and the next Get DBMS List opens a session. Going back to "a" finds the stored
// one, restores its login and lists its DBMSs without another OpenSession.
void CDalDataSourceDlg::HostChosen() {
  std::string host = Bytes(host_);
  if (host != hostText_) {
    dbms_->clear();
    dbms_->setEnabled(false);
    database_->blockSignals(true);
    database_->clear();
    database_->setEnabled(false);
    database_->blockSignals(false);
    dbmsText_.clear();
    databaseText_.clear();
    getDatabases_->setEnabled(false);
    user_->clear();
    password_->clear();
    // Session does not hold the DBMS login, so it is typed again even on return to a known host.
    dbmsUser_->clear();
    dbmsPassword_->clear();
    current_ = FindSession(host);
    if (current_ != nullptr) {
      user_->setText(DecodeText(current_->user));
      password_->setText(DecodeText(current_->password));
      FillDBMSList();
    }
  }
  hostText_ = host;
  user_->setFocus();
  UpdateOk();
}

// The listed databases belong to one DBMS, so a different pick empties them and UpdateOk disables
// OK. Picking the same DBMS again keeps them.
void CDalDataSourceDlg::DBMSChosen() {
  std::string dbms = Bytes(dbms_);
  if (dbms != dbmsText_) {
    database_->blockSignals(true);
    database_->clear();
    database_->setEnabled(false);
    database_->blockSignals(false);
    databaseText_.clear();
  }
  dbmsText_ = dbms;
  dbmsUser_->setFocus();
  UpdateOk();
}

void CDalDataSourceDlg::DatabaseChosen() {
  databaseText_ = Bytes(database_);
  name_->setFocus();
  UpdateOk();
}

void CDalDataSourceDlg::UpdateOk() { ok_->setEnabled(!databaseText_.empty()); }

// UpdateOk looks at the database alone, so the DBMS is checked here; if either is missing, the
// dialog stays open without a message.
void CDalDataSourceDlg::accept() {
  if (dbmsText_.empty() || databaseText_.empty()) return;
  QDialog::accept();
}

// DAL logins.

CDalLoginDlg::CDalLoginDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("DAL Login Information"));
  setObjectName(QStringLiteral("DalLoginDlg"));
  static constexpr const char* kNames[6] = {"user",         "password",     "dbmsUser",
                                            "dbmsPassword", "databaseUser", "databasePassword"};
  static constexpr const char* kGroups[3] = {"&Connection", "&DBMS", "D&atabase"};
  auto* layout = new QVBoxLayout(this);
  // SetLogins and the getters rely on this layout: a group's user sits at group * 2, its password
  // one further. Group 1, the DBMS, thus has edits_[2] and edits_[3].
  for (int group = 0; group < 3; ++group) {
    auto* frame = new QGroupBox(QString::fromLatin1(kGroups[group]), this);
    auto* form = new QFormLayout(frame);
    edits_[group * 2] = Edit(this, kNames[group * 2]);
    edits_[group * 2 + 1] = Edit(this, kNames[group * 2 + 1], true);
    form->addRow(QStringLiteral("User:"), edits_[group * 2]);
    form->addRow(QStringLiteral("Password:"), edits_[group * 2 + 1]);
    layout->addWidget(frame);
  }
  QPushButton* ok = nullptr;
  layout->addWidget(OkCancel(this, &ok));
}

// Fills the connection and DBMS pairs; the database pair, slots 4 and 5, keeps its text.
void CDalLoginDlg::SetLogins(const std::string& user, const std::string& password,
                             const std::string& dbmsUser, const std::string& dbmsPassword) {
  edits_[0]->setText(DecodeText(user));
  edits_[1]->setText(DecodeText(password));
  edits_[2]->setText(DecodeText(dbmsUser));
  edits_[3]->setText(DecodeText(dbmsPassword));
}

std::string CDalLoginDlg::GetUser() const { return Bytes(edits_[0]); }
std::string CDalLoginDlg::GetPassword() const { return Bytes(edits_[1]); }
std::string CDalLoginDlg::GetDBMSUser() const { return Bytes(edits_[2]); }
std::string CDalLoginDlg::GetDBMSPassword() const { return Bytes(edits_[3]); }
std::string CDalLoginDlg::GetDatabaseUser() const { return Bytes(edits_[4]); }
std::string CDalLoginDlg::GetDatabasePassword() const { return Bytes(edits_[5]); }

// The login prompt.

CDataSourceLoginDlg::CDataSourceLoginDlg(QWidget* parent)
    : QDialog(parent),
      user_(Edit(this, "user")),
      password_(Edit(this, "password", true)),
      remember_(new QCheckBox(QStringLiteral("&Remember username and password"), this)) {
  AddDataSourceStrings();
  setWindowTitle(QStringLiteral("Dialog"));
  setObjectName(QStringLiteral("DataSourceLoginDlg"));
  remember_->setObjectName(QStringLiteral("remember"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Username:"), user_);
  form->addRow(QStringLiteral("&Password:"), password_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Connect as:"), this));
  layout->addLayout(form);
  layout->addWidget(remember_);
  QPushButton* ok = nullptr;
  layout->addWidget(OkCancel(this, &ok));
}

// accept uses the source, so it must outlive the dialog's run. An empty name leaves the caption
// alone but is still stored for the failure message.
void CDataSourceLoginDlg::SetDataSource(CDataSourceInfo* source, const std::string& name) {
  source_ = source;
  name_ = name;
  if (!name.empty()) setWindowTitle(DecodeText(name));
}

void CDataSourceLoginDlg::SetLogin(const std::string& user, const std::string& password,
                                   bool remember) {
  user_->setText(DecodeText(user));
  password_->setText(DecodeText(password));
  remember_->setChecked(remember);
}

std::string CDataSourceLoginDlg::GetUser() const { return Bytes(user_); }
std::string CDataSourceLoginDlg::GetPassword() const { return Bytes(password_); }
bool CDataSourceLoginDlg::GetRemember() const { return remember_->isChecked(); }

// Having no source counts as a failed connection. After the message the dialog is still open, so
// the login can be corrected and OK pressed again.
void CDataSourceLoginDlg::accept() {
  if (source_ != nullptr) {
    Status status = Status::Ok;
    {
      WaitCursor wait;
      if (g_pApp != nullptr) g_pApp->SetStatusText(LoadString(Str::kConnecting));
      source_->SetLogin(GetUser(), GetPassword());
      status = source_->Connect();
      // Runs whatever the status, so the connecting text is gone before the message box opens.
      if (g_pApp != nullptr) g_pApp->SetStatusText(LoadString(Str::kReady));
    }
    if (status == Status::Ok) {
      QDialog::accept();
      return;
    }
  }
  ShowMessage(
      ConnectFailedMessage(name_, source_ != nullptr ? source_->EngineDataSource() : nullptr),
      MessageButtons::kOk, MessageIcon::kError, this);
}

}  // namespace velmo
