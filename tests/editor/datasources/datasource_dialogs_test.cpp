/*
 * Drives the dialog that edits a DAL data source definition with keys and button clicks, against a
 * fake server, and checks what is stored afterwards. The fixture hands its server to
 * SetDalBrowser, the test queues a script, and ConfigureDataSource opens the dialog in which that
 * script runs. Script and test share the server, whose session count shows which steps logged in.
 * The steps of the script build on one another, so their order matters.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "editor/common/ds_pref.h"
#include "editor/datasources/data_source_info.h"
#include "editor/datasources/datasource_dialogs.h"
#include "editor/datasources/type_managers.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::ClickButton;
using test::ClickNamedButton;
using test::RetypeNamedEdit;

using test::CScriptedUi;
using test::OdbcTestEnvironment;

QPushButton* OkButton(QDialog& dialog) {
  return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// A DAL server of two hosts; "east" takes any login, "west" none.
class FakeDalServer : public IDalBrowser {
 public:
  // The empty name has to be left out by the dialog: four names here give three entries there,
  // with "north" at index 2.
  std::vector<std::string> Hosts() override { return {"east", "west", "", "north"}; }
  bool OpenSession(const std::string& host, const std::string& user, const std::string&) override {
    // Counted before the login is judged, so a refused login counts too.
    ++sessions;
    return host != "west" && !user.empty();
  }
  std::vector<std::string> ListDBMSs(const std::string& host) override {
    // The host's name goes into the result, so a list fetched for the wrong host would show.
    return {host + "-dbms", "other"};
  }
  bool OpenDBMS(const std::string&, const std::string& dbms, const std::string&,
                const std::string&) override {
    return dbms != "broken";
  }
  std::vector<std::string> ListDatabases(const std::string& host) override {
    return {host + "-db"};
  }
  int sessions = 0;
};

class DataSourceDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    OdbcTestEnvironment::Get();
    test::ResetUserState();
    SetDalBrowser(&server_);
  }
  void TearDown() override {
    // The server is a member and dies with the fixture, so its address must not stay registered
    // beyond the test.
    SetDalBrowser(nullptr);
    EXPECT_TRUE(CScriptedUi::Get().Done());
  }
  // Works the DAL dialog as the user browses the server, ending with OK on the first host.
  void Browse(QDialog& dialog);
  FakeDalServer server_;
};

TEST_F(DataSourceDialogTest, DalDialogBrowsesHostsDbmsAndDatabases) {
  // A stored definition whose host is not among the hosts: none selected. Modify opens it.
  TDSrcTypeManagerList managers;
  TDSrcTypeManager* dal = managers.FindByType(kDalSource);
  CDSPref stored;
  stored.SetTypeCode(kDalSource);
  stored.SetText(DSText::kName, "Depot");
  stored.SetText(DSText::kHost, "south");
  ASSERT_EQ(dal->AddDefinition("Depot", stored), Status::Ok);
  // Queued before ConfigureDataSource, which is what shows the dialog. The script returns Rejected
  // although Browse has pressed OK, and the test still expects the new values to be stored.
  CScriptedUi::Get().QueueDialog([this](QDialog& dialog) {
    Browse(dialog);
    return QDialog::Rejected;
  });
  ASSERT_EQ(dal->ConfigureDataSource(nullptr, "Depot"), Status::Ok);
  CDSPref chosen;
  ASSERT_EQ(dal->ReadDefinition("Depot", &chosen), Status::Ok);
  EXPECT_EQ(chosen.GetHost(), "east");
  EXPECT_EQ(chosen.GetUser(), "ann");
  EXPECT_EQ(chosen.GetDBMSName(), "east-dbms");
  EXPECT_EQ(chosen.GetDatabase(), "east-db");
}

// A void function of its own, because the ASSERT_ macros return without a value and the queued
// lambda has to return one.
void DataSourceDialogTest::Browse(QDialog& dialog) {
  auto* host = dialog.findChild<QComboBox*>("host");
  auto* dbms = dialog.findChild<QComboBox*>("dbms");
  auto* database = dialog.findChild<QComboBox*>("database");
  EXPECT_EQ(host->count(), 3);
  EXPECT_EQ(host->itemText(2), "north");
  EXPECT_EQ(host->currentText(), "");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("name")->text(), "Depot");
  EXPECT_FALSE(OkButton(dialog)->isEnabled());

  // The user picks with the keys, as from the list.
  auto choose = [](QComboBox* combo, int index) {
    combo->setFocus();
    // With nothing selected the index is -1, so index 0 takes one Key_Down. The bound of ten steps
    // ends the loop when a key has no effect, and the check after it then fails.
    for (int step = 0; step < 10 && combo->currentIndex() != index; ++step) {
      QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    ASSERT_EQ(combo->currentIndex(), index);
  };
  choose(host, 0);
  ASSERT_TRUE(RetypeNamedEdit(&dialog, "user", "ann"));
  ASSERT_TRUE(ClickNamedButton(&dialog, "getDbms"));
  ASSERT_EQ(dbms->count(), 2);
  EXPECT_EQ(dbms->currentText(), "east-dbms");
  ASSERT_TRUE(ClickNamedButton(&dialog, "getDatabases"));
  EXPECT_EQ(database->currentText(), "east-db");
  EXPECT_TRUE(OkButton(dialog)->isEnabled());

  // Another DBMS drops the database until its list is fetched again.
  choose(dbms, 1);
  EXPECT_EQ(database->count(), 0);
  EXPECT_FALSE(OkButton(dialog)->isEnabled());
  ASSERT_TRUE(ClickNamedButton(&dialog, "getDatabases"));
  EXPECT_TRUE(OkButton(dialog)->isEnabled());

  // A host that refuses the login.
  choose(host, 1);
  EXPECT_EQ(dialog.findChild<QLineEdit*>("user")->text(), "");
  ASSERT_TRUE(RetypeNamedEdit(&dialog, "user", "bob"));
  // The refusal brings up a message, so its answer has to be waiting before the click.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  ASSERT_TRUE(ClickNamedButton(&dialog, "getDbms"));
  EXPECT_EQ(dbms->count(), 0);

  // Back to the first host: its session and login again, without a new login.
  choose(host, 0);
  EXPECT_EQ(dialog.findChild<QLineEdit*>("user")->text(), "ann");
  EXPECT_EQ(dbms->count(), 2);
  // One login on "east" and the refused one on "west" make two; a third would mean that the return
  // to "east" had logged in again.
  EXPECT_EQ(server_.sessions, 2);
  ASSERT_TRUE(ClickNamedButton(&dialog, "getDatabases"));
  ASSERT_TRUE(ClickButton(&dialog, "OK"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace velmo
