#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <sstream>

#include "editor/common/ds_pref.h"
#include "editor/datasources/datasource_dialogs.h"
#include "editor/datasources/odbc_data_source_dialog.h"
#include "editor/datasources/odbc_installer.h"
#include "editor/datasources/type_managers.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::ChooseInCombo;
using test::ClickButton;
using test::ClickIndicator;
using test::ClickNamedButton;
using test::CScriptedUi;
using test::OdbcTestEnvironment;
using test::RetypeNamedEdit;
using test::RetypeTableCell;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

template <typename T>
T* Child(QDialog& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class TypeManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    environment_ = &OdbcTestEnvironment::Get();
    test::ResetUserState();
  }
  void TearDown() override { EXPECT_TRUE(CScriptedUi::Get().Done()); }

  std::filesystem::path UserIni() const { return environment_->Folder() / "odbc-user.ini"; }
  std::filesystem::path SystemIni() const { return environment_->SystemFolder() / "odbc.ini"; }

  OdbcTestEnvironment* environment_ = nullptr;
  TDSrcTypeManagerList managers_;
};

TEST_F(TypeManagerTest, ManagersAreFoundByTypeAndByNameInTheirOrder) {
  ASSERT_EQ(managers_.Managers().size(), 3u);
  EXPECT_EQ(managers_.Managers()[0]->DisplayName(), "ODBC");
  EXPECT_EQ(managers_.FindByName("oracle")->TypeCode(), kOracleSource);
  EXPECT_EQ(managers_.FindByType(kDalSource)->DisplayName(), "DAL");
  EXPECT_EQ(managers_.FindByType("java"_cc), nullptr);
  EXPECT_EQ(managers_.FindByName("Sybase"), nullptr);
}

TEST_F(TypeManagerTest, OdbcListsTheDriverManagersSourcesAndReadsOnlyListedOnes) {
  TDSrcTypeManager* odbc = managers_.FindByType(kOdbcSource);
  CDSBasicInfoArray listed;
  int count = odbc->ListDataSources(listed);
  ASSERT_EQ(count, static_cast<int>(listed.GetCount()));
  std::vector<std::string> names;
  for (const auto& info : listed) names.push_back(info->GetName());
  EXPECT_NE(std::find(names.begin(), names.end(), OdbcTestEnvironment::kLongNameDsn), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), OdbcTestEnvironment::kPostgresDsn), names.end());
  EXPECT_EQ(odbc->GetDriverName(OdbcTestEnvironment::kSqliteDsn), "VelmoSQLite");

  // Not stored yet: both flags set, type and host from the listing.
  CDSPref read;
  read.SetLoginPrompt(false);
  ASSERT_EQ(odbc->ReadDefinition(OdbcTestEnvironment::kSqliteDsn, &read), Status::Ok);
  EXPECT_EQ(read.TypeCode(), kOdbcSource);
  EXPECT_EQ(read.GetHost(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_TRUE(read.LoginPrompt());

  // Stored credentials come back; a stored definition of an unlisted name does not.
  read.SetText(DSText::kUser, "velmo");
  read.SetLoginPrompt(false);
  ASSERT_EQ(odbc->SaveDefinition(OdbcTestEnvironment::kSqliteDsn, read), Status::Ok);
  ASSERT_EQ(odbc->SaveDefinition("not_listed", read), Status::Ok);
  CDSPref again;
  ASSERT_EQ(odbc->ReadDefinition(OdbcTestEnvironment::kSqliteDsn, &again), Status::Ok);
  EXPECT_EQ(again.GetUser(), "velmo");
  EXPECT_FALSE(again.LoginPrompt());
  EXPECT_EQ(odbc->ReadDefinition("not_listed", &again), kNothingToDo);
}

TEST_F(TypeManagerTest, OdbcDataSourcesAreMadeChangedAndRemovedInTheirOwnFiles) {
  TDSrcTypeManager* odbc = managers_.FindByType(kOdbcSource);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(ChooseInCombo(Child<QComboBox>(dialog, "driver"), "VelmoSQLite"));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "scratch"));
    auto* remove = Child<QPushButton>(dialog, "remove");
    EXPECT_FALSE(remove->isEnabled());  // nothing to remove yet
    QTest::mouseClick(Child<QPushButton>(dialog, "add"), Qt::LeftButton);
    auto* rows = Child<QTableWidget>(dialog, "keywords");
    EXPECT_TRUE(RetypeTableCell(rows, 0, 0, "Database"));
    EXPECT_TRUE(RetypeTableCell(rows, 0, 1, "/tmp/scratch.db"));
    // A new row is the current one: Tab goes on to its own value, and Remove takes it.
    QTest::mouseClick(Child<QPushButton>(dialog, "add"), Qt::LeftButton);
    EXPECT_EQ(rows->currentRow(), 1);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(rows->rowCount(), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(rows->item(0, 0)).center());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_FALSE(remove->isEnabled());
    QTest::mouseClick(Child<QPushButton>(dialog, "add"), Qt::LeftButton);
    EXPECT_TRUE(RetypeTableCell(rows, 0, 0, "Database"));
    EXPECT_TRUE(RetypeTableCell(rows, 0, 1, "/tmp/scratch.db"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_EQ(odbc->NewDataSource(nullptr), Status::Ok);
  EXPECT_NE(ReadFile(UserIni()).find("[scratch]"), std::string::npos);
  EXPECT_FALSE(TODBCDSrcManager::IsSystemDataSource("scratch"));
  EXPECT_EQ(TODBCDSrcManager::FindDriver("scratch"), "VelmoSQLite");

  // Modify: it moves into the system's file, keeping its keywords.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_EQ(Child<QLineEdit>(dialog, "name")->text(), "scratch");
    EXPECT_EQ(Child<QTableWidget>(dialog, "keywords")->item(0, 1)->text(), "/tmp/scratch.db");
    ClickIndicator(Child<QRadioButton>(dialog, "system"));
    EXPECT_TRUE(Child<QRadioButton>(dialog, "system")->isChecked());
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_EQ(odbc->ConfigureDataSource(nullptr, "scratch"), Status::Ok);
  EXPECT_EQ(ReadFile(UserIni()).find("[scratch]"), std::string::npos);
  EXPECT_NE(ReadFile(SystemIni()).find("/tmp/scratch.db"), std::string::npos);
  EXPECT_TRUE(TODBCDSrcManager::IsSystemDataSource("scratch"));

  ASSERT_EQ(odbc->RemoveDataSource("scratch"), Status::Ok);
  EXPECT_EQ(ReadFile(SystemIni()).find("[scratch]"), std::string::npos);
  EXPECT_EQ(TODBCDSrcManager::FindDriver("scratch"), "");
  // Removing again is a failure with the reason, not a success.
  EXPECT_EQ(odbc->RemoveDataSource("scratch"), kInstallerFailed);
  EXPECT_NE(odbc->LastError(), "");
  EXPECT_EQ(odbc->ConfigureDataSource(nullptr, "scratch"), kInstallerFailed);
}

TEST_F(TypeManagerTest, OracleDefinitionsAreRenamedWithoutLeavingTheOldName) {
  TDSrcTypeManager* oracle = managers_.FindByType(kOracleSource);
  // The stand-in Oracle client is loaded here, so nothing is said about a missing one.
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_EQ(Child<QLineEdit>(dialog, "name")->text(), "Untitled");
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "Ledger"));
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "connectString", "scott@orcl"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_EQ(oracle->NewDataSource(nullptr), Status::Ok);
  CDSPref read;
  ASSERT_EQ(oracle->ReadDefinition("Ledger", &read), Status::Ok);
  EXPECT_EQ(read.GetHost(), "scott@orcl");
  EXPECT_EQ(read.TypeCode(), kOracleSource);

  read.SetText(DSText::kUser, "scott");
  ASSERT_EQ(oracle->SaveDefinition("Ledger", read), Status::Ok);
  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "Ledger 2"));
    EXPECT_TRUE(ClickButton(&dialog, "OK"));
    return QDialog::Accepted;
  });
  ASSERT_EQ(oracle->ConfigureDataSource(nullptr, "Ledger"), Status::Ok);
  CDSBasicInfoArray listed;
  EXPECT_EQ(oracle->ListDataSources(listed), 0);
  ASSERT_EQ(listed.GetCount(), 1u);
  EXPECT_EQ(listed.GetObjectAt(0)->GetName(), "Ledger 2");
  CDSPref renamed;
  ASSERT_EQ(oracle->ReadDefinition("Ledger 2", &renamed), Status::Ok);
  EXPECT_EQ(renamed.GetUser(), "scott");  // what was not in the dialog stays
  EXPECT_EQ(renamed.GetHost(), "scott@orcl");

  CScriptedUi::Get().QueueDialog([](QDialog&) { return QDialog::Rejected; });
  EXPECT_EQ(oracle->ConfigureDataSource(nullptr, "Ledger 2"), kNothingToDo);
}

// A DAL server with one host and one DBMS, whose databases the test sets.
class OneHostDalServer : public IDalBrowser {
 public:
  std::vector<std::string> Hosts() override { return {"dalhost"}; }
  bool OpenSession(const std::string&, const std::string&, const std::string&) override {
    return true;
  }
  std::vector<std::string> ListDBMSs(const std::string&) override { return {"brand"}; }
  bool OpenDBMS(const std::string&, const std::string&, const std::string&,
                const std::string&) override {
    return true;
  }
  std::vector<std::string> ListDatabases(const std::string&) override { return databases; }
  std::vector<std::string> databases;
};

// The DAL dialogs browse the server for as long as it lives.
class DalServerInUse {
 public:
  explicit DalServerInUse(IDalBrowser* server) : before_(DalBrowser()) { SetDalBrowser(server); }
  ~DalServerInUse() { SetDalBrowser(before_); }

 private:
  IDalBrowser* before_;
};

TEST_F(TypeManagerTest, NewDalDefinitionsAreStoredAsDalOnlyWhenComplete) {
  TDSrcTypeManager* dal = managers_.FindByType(kDalSource);
  OneHostDalServer server;
  DalServerInUse in_use(&server);
  // The dialog that New opens, worked as the user browses the server: name, host, DBMS and the
  // first of the server's databases, if it has any.
  auto fill = [](QDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("name");
    EXPECT_EQ(name->text(), "Untitled Data Source");
    EXPECT_TRUE(RetypeNamedEdit(&dialog, "name", "Warehouse"));
    EXPECT_TRUE(ChooseInCombo(dialog.findChild<QComboBox*>("host"), "dalhost"));
    EXPECT_TRUE(ClickNamedButton(&dialog, "getDbms"));
    EXPECT_TRUE(ClickNamedButton(&dialog, "getDatabases"));
    // Without a database OK stays greyed, and the user can only cancel.
    EXPECT_EQ(ClickButton(&dialog, "OK"), dialog.findChild<QComboBox*>("database")->count() > 0);
    return QDialog::Rejected;
  };
  CScriptedUi::Get().QueueDialog(fill);
  EXPECT_EQ(dal->NewDataSource(nullptr), kNothingToDo);
  server.databases = {"stock"};
  CScriptedUi::Get().QueueDialog(fill);
  ASSERT_EQ(dal->NewDataSource(nullptr), Status::Ok);
  CDSPref read;
  ASSERT_EQ(dal->ReadDefinition("Warehouse", &read), Status::Ok);
  EXPECT_EQ(read.TypeCode(), kDalSource);
  EXPECT_EQ(read.GetDatabase(), "stock");
  EXPECT_EQ(read.GetDBMSName(), "brand");
  EXPECT_TRUE(read.IsValid());
}

}  // namespace
}  // namespace velmo
