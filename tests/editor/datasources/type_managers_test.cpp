#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <fstream>
#include <sstream>

#include "editor/common/ds_pref.h"
#include "editor/datasources/datasource_dialogs.h"
#include "editor/datasources/odbc_installer.h"
#include "editor/datasources/type_managers.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::ChooseInCombo;
using test::ClickButton;
using test::ClickNamedButton;
using test::CScriptedUi;
using test::OdbcTestEnvironment;
using test::RetypeNamedEdit;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TypeManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    environment_ = &OdbcTestEnvironment::Get();
    test::ResetUserState();
  }
  void TearDown() override { EXPECT_TRUE(CScriptedUi::Get().Done()); }

  std::filesystem::path UserIni() const { return environment_->Folder() / "odbc-user.ini"; }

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

// The dialogs of New > ODBC... and Modify... are worked in the data-source tree's own test.
TEST_F(TypeManagerTest, RemovingAnOdbcDataSourceThatIsGoneFailsWithTheReason) {
  TDSrcTypeManager* odbc = managers_.FindByType(kOdbcSource);
  ASSERT_TRUE(COdbcInstaller::Write({"scratch", "VelmoSQLite", false, {{"Database", "/nowhere"}}}));
  ASSERT_EQ(odbc->RemoveDataSource("scratch"), Status::Ok);
  EXPECT_EQ(ReadFile(UserIni()).find("[scratch]"), std::string::npos);
  EXPECT_EQ(TODBCDSrcManager::FindDriver("scratch"), "");
  // Removing again is a failure with the reason, not a success.
  EXPECT_EQ(odbc->RemoveDataSource("scratch"), kInstallerFailed);
  EXPECT_NE(odbc->LastError(), "");
  EXPECT_EQ(odbc->ConfigureDataSource(nullptr, "scratch"), kInstallerFailed);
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
