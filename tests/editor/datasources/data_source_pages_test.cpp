/*
 * Works the property pages of the data-source tree by mouse and keyboard and compares three
 * places: the widgets, the node's CDSInfo and the stored definition. Typing changes the node at
 * once; leaving the page, by turning to another tab, selecting another node, hiding the bar or
 * quitting, writes the values to the store. SetUp saves its two definitions and restarts the
 * editor so that the tree lists them. A node has to be selected before Turn or Shown looks for a
 * page, since the sheet holds the pages of the selected node. Two plain tests at the side check
 * column type names and a table page on its own.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/datasources/data_source_view.h"
#include "editor/datasources/pages/data_source_pages.h"
#include "editor/datasources/type_managers.h"
#include "editor/framework/registry.h"
#include "editor/shell/property_dlg.h"
#include "tests/support/editor/editor_fixture.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {
namespace {

// Clicks behind the text of a field and types there.
void Append(QLineEdit* edit, const QString& text) {
  // Four pixels from the right edge lies behind a short text; End then puts the caret after the
  // last character wherever the click set it.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, text);
}

// Read as binary, so that comparisons are byte for byte. A file that can't be opened gives an
// empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

CDSPref Definition(FourCC type, const std::string& host, const std::string& user,
                   const std::string& deploy_user) {
  CDSPref pref;
  pref.SetTypeCode(type);
  pref.SetText(DSText::kHost, host);
  pref.SetText(DSText::kUser, user);
  // Passwords are built from the user names, ann gives annpw and web gives webpw, so a value that
  // turns up on the wrong page or node can be told by its text.
  pref.SetText(DSText::kPassword, user + "pw");
  pref.SetText(DSText::kDeployUser, deploy_user);
  pref.SetText(DSText::kDeployPassword, deploy_user + "pw");
  pref.SetLoginPrompt(false);
  // With shared credentials the Deployment page's fields are disabled, and the tests couldn't type
  // into them.
  pref.SetSameDeployCredentials(false);
  return pref;
}

// The editor started over two stored Oracle definitions, Sales (ann, deployed as web) and Orders
// (bob, deployed as srv), with the data-source tree and the Properties bar shown. The pages are
// those the tree shows for the node clicked.
class DataSourcePagesTest : public EditorTest {
 protected:
  void SetUp() override {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    std::filesystem::remove(environment.SqliteFile());
    EditorTest::SetUp();
    ASSERT_EQ(
        Oracle().SaveDefinition("Sales", Definition(kOracleSource, "sales@orcl", "ann", "web")),
        Status::Ok);
    ASSERT_EQ(
        Oracle().SaveDefinition("Orders", Definition(kOracleSource, "orders@orcl", "bob", "srv")),
        Status::Ok);
    Restart();
    // Fetched after the restart, so the pointer belongs to the editor now running.
    view = App().GetDataSourceView();
    ASSERT_NE(view, nullptr);
    Frame().ShowDockingBar(Frame().WorkspaceBar(), true);
    ASSERT_TRUE(ClickTab(Frame().WorkspaceBar()->Tabs(), "Data Sources"));
    Frame().ShowPropertiesBar(true);
  }

  TDSrcTypeManager& Oracle() { return *managers_.FindByType(kOracleSource); }
  // The definition as it is stored now.
  CDSPref Stored(const std::string& name, FourCC type = kOracleSource) {
    // Read through the fixture's own managers, so a value that has reached just the node doesn't
    // show up here.
    CDSPref read;
    EXPECT_EQ(managers_.FindByType(type)->ReadDefinition(name, &read), Status::Ok) << name;
    return read;
  }
  QTreeWidgetItem* Item(const std::string& name, FourCC type = kOracleSource) {
    // A missing node is recorded as a failure and handed on as null, which Node passes on to its
    // caller.
    QTreeWidgetItem* item = view->FindNode(name, type);
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
  CDSInfo* Node(const std::string& name, FourCC type = kOracleSource) {
    QTreeWidgetItem* item = Item(name, type);
    return item != nullptr ? view->NodeInfo(item) : nullptr;
  }
  // Clicks the node, as the user selects it.
  void Select(QTreeWidgetItem* item) { ClickTreeItem(view, item); }
  // Properties from the selected node's context menu: shows or hides the bar.
  void ToggleBar() {
    // Acts on the current item, so a Select has to come before it.
    QTreeWidgetItem* item = view->currentItem();
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(
        RightClickMenu(view->viewport(), view->visualItemRect(item).center(), {"Properties"})
            .empty());
  }

  CPropertyDlgSheet* Sheet() { return Frame().PropertiesBar()->Sheet(); }
  // Looks through the sheet's present tabs for a page of this type without turning to it. If there
  // is none, the test is marked failed and null comes back.
  template <typename Page>
  Page* Shown() {
    for (int i = 0; i < Sheet()->count(); ++i) {
      if (auto* page = dynamic_cast<Page*>(Sheet()->widget(i))) return page;
    }
    ADD_FAILURE() << "no such page in the bar";
    return nullptr;
  }
  // Clicks the page's tab and gives the page.
  template <typename Page>
  Page* Turn() {
    Page* page = Shown<Page>();
    if (page == nullptr) return nullptr;
    const int index = Sheet()->indexOf(page);
    // The click also leaves the page shown until now, and that leaving is what stores its values.
    QTest::mouseClick(Sheet()->tabBar(), Qt::LeftButton, {},
                      Sheet()->tabBar()->tabRect(index).center());
    EXPECT_EQ(Sheet()->currentWidget(), page);
    return page;
  }

  TDSrcTypeManagerList managers_;
  CDataSourceView* view = nullptr;
};

TEST_F(DataSourcePagesTest, TypedCredentialsReachTheNodeAtOnceAndTheStoreOnLeaving) {
  Select(Item("Sales"));
  auto* development = Turn<CPropertyDataSourcePage2>();
  ASSERT_NE(development, nullptr);
  EXPECT_EQ(development->UserEdit()->text(), "ann");
  EXPECT_FALSE(development->CheckBox()->isChecked());

  Append(development->UserEdit(), QStringLiteral("e"));
  // The typed e makes ann into anne in the node, while the store still says ann.
  EXPECT_EQ(Node("Sales")->GetUser(), "anne");
  EXPECT_EQ(Stored("Sales").GetUser(), "ann");
  // Leaving the page stores the three values of the page, and only those.
  auto* deployment = Turn<CPropertyDataSourcePage3>();
  ASSERT_NE(deployment, nullptr);
  EXPECT_EQ(Stored("Sales").GetUser(), "anne");
  EXPECT_EQ(Stored("Sales").GetPassword(), "annpw");
  EXPECT_EQ(Stored("Sales").GetDeployUser(), "web");

  // The Deployment page shows each node's own credentials, never the previous one's.
  ClickIndicator(deployment->CheckBox());
  EXPECT_TRUE(Node("Sales")->SameDeployCredentials());
  EXPECT_FALSE(deployment->UserEdit()->isEnabled());
  // Choosing another node leaves the page as well, so the box just ticked has to be stored with
  // Sales and not carried over to Orders.
  Select(Item("Orders"));
  EXPECT_TRUE(Stored("Sales").SameDeployCredentials());
  deployment = Turn<CPropertyDataSourcePage3>();
  ASSERT_NE(deployment, nullptr);
  EXPECT_EQ(deployment->UserEdit()->text(), "srv");
  EXPECT_EQ(deployment->PasswordEdit()->text(), "srvpw");
  EXPECT_TRUE(deployment->UserEdit()->isEnabled());
  Append(deployment->UserEdit(), QStringLiteral("2"));
  EXPECT_EQ(Node("Orders")->GetDeployUser(), "srv2");
  // The previous node's value is looked at too: typing for Orders must not write through to Sales.
  EXPECT_EQ(Node("Sales")->GetDeployUser(), "web");

  // Hiding the bar leaves the page too.
  ToggleBar();
  EXPECT_FALSE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(Stored("Orders").GetDeployUser(), "srv2");
  EXPECT_EQ(Stored("Orders").GetUser(), "bob");
}

// While the store's file cannot be written the node keeps what was typed, and once it can, the
// next leaving stores it.
TEST_F(DataSourcePagesTest, LookingWritesNothingAndAFailedStoreKeepsTheTypedValues) {
  const std::filesystem::path store = CRegistry::UserFile();
  // The bytes of the store before the page is opened; showing and hiding it without typing must
  // leave them as they are.
  const std::string before = ReadFile(store);
  Select(Item("Sales"));
  auto* development = Turn<CPropertyDataSourcePage2>();
  ASSERT_NE(development, nullptr);
  ToggleBar();
  ToggleBar();
  ASSERT_TRUE(Frame().IsPropertiesBarVisible());
  EXPECT_EQ(ReadFile(store), before);

  {
    // A folder where the file should be: nothing can be written there.
    struct Unwritable {
      // Moves the file aside and puts an empty folder under its name. The destructor undoes this
      // even when an ASSERT leaves the block early, so the tests after it find their store again.
      explicit Unwritable(std::filesystem::path file) : file_(std::move(file)) {
        std::filesystem::rename(file_, away_);
        std::filesystem::create_directory(file_);
      }
      ~Unwritable() {
        // Deletes the folder only if it is still empty, and it has to go before the file can take
        // its name back.
        std::filesystem::remove(file_);
        std::filesystem::rename(away_, file_);
      }
      std::filesystem::path file_;
      // Declared after file_, because members are initialised in that order and this path is built
      // from the other.
      std::filesystem::path away_ = file_.string() + ".away";
    } unwritable(store);
    development = Turn<CPropertyDataSourcePage2>();
    ASSERT_NE(development, nullptr);
    Append(development->PasswordEdit(), QStringLiteral("X"));
    // Hiding the bar tries to store annpwX and can't; the node has to keep the value all the same.
    ToggleBar();
    EXPECT_EQ(Node("Sales")->GetPassword(), "annpwX");
  }
  // Read after the block, once the real file is back: it still holds the old password.
  EXPECT_EQ(Stored("Sales").GetPassword(), "annpw");

  ToggleBar();
  development = Turn<CPropertyDataSourcePage2>();
  ASSERT_NE(development, nullptr);
  EXPECT_EQ(development->PasswordEdit()->text(), "annpwX");
  // Nothing was typed since the bar came back, so this leaving stores a value that is pending from
  // the failed attempt.
  ToggleBar();
  EXPECT_EQ(Stored("Sales").GetPassword(), "annpwX");
}

TEST_F(DataSourcePagesTest, QuittingTheEditorStoresTheCredentialsBeingTyped) {
  Select(Item("Sales"));
  auto* deployment = Turn<CPropertyDataSourcePage3>();
  ASSERT_NE(deployment, nullptr);
  Append(deployment->UserEdit(), QStringLiteral("x"));
  // Proves that nothing is stored yet, so the webx found after the restart can only have been
  // written by quitting.
  ASSERT_EQ(Stored("Sales").GetDeployUser(), "web");
  Restart();
  EXPECT_EQ(Stored("Sales").GetDeployUser(), "webx");
}

TEST_F(DataSourcePagesTest, TheGeneralPageShowsTheHostExceptForOdbcAndModifies) {
  Select(Item("Sales"));
  auto* general = Turn<CPropertyDataSourcePage1>();
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->NameText()->text(), "Sales");
  EXPECT_EQ(general->TypeText()->text(), "Oracle");
  EXPECT_TRUE(general->HostText()->isVisible());

  // Nodes are looked up by name and type together, so an ODBC source has to say so here; the
  // default is Oracle.
  Select(Item(OdbcTestEnvironment::kSqliteDsn, kOdbcSource));
  general = Turn<CPropertyDataSourcePage1>();
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->NameText()->text(), OdbcTestEnvironment::kSqliteDsn);
  EXPECT_EQ(general->TypeText()->text(), "ODBC");
  EXPECT_FALSE(general->HostText()->isVisible());
  // Modify... lets the ODBC configuration change the data source.
  QString configured;
  // Queued before the click, since the click opens the dialog. The name is copied out because the
  // dialog's widgets can't be read later.
  CScriptedUi::Get().QueueDialog([&configured](QDialog& dialog) {
    configured = dialog.findChild<QLineEdit*>("name")->text();
    EXPECT_TRUE(ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  QTest::mouseClick(general->ModifyButton(), Qt::LeftButton);
  EXPECT_TRUE(CScriptedUi::Get().Done());
  EXPECT_EQ(configured, OdbcTestEnvironment::kSqliteDsn);
}

TEST(ColumnTypeNameTest, NamesTheTypesAndGivesTheDefaultForOthers) {
  // Codes are four characters long, hence the blank that fills up "snd ". Two codes may share one
  // name, and an unknown code falls back to the default.
  const std::pair<const char*, const char*> kTypes[] = {
      {"rowi", "Integer"}, {"long", "Integer"},      {"vcha", "Varchar"},
      {"snd ", "Sound"},   {"xyzw", "Default Type"},
  };
  for (const auto& [code, name] : kTypes) {
    EXPECT_EQ(
        ColumnTypeName(static_cast<int32_t>(FourCC(code[0], code[1], code[2], code[3]).Value())),
        name)
        << code;
  }
  EXPECT_EQ(ColumnTypeName(kNoDataType), "Default Type");
}

// The table and column pages of the SQLite test database's tables people and staff.
TEST_F(DataSourcePagesTest, TheColumnPageShowsTheColumnAndStoresTitlesPerTableAndColumn) {
  // Both tables have a column first_name, so a title kept by column name alone would show up under
  // the wrong table.
  for (const char* sql : {"CREATE TABLE people (id INTEGER, first_name VARCHAR(40) NOT NULL)",
                          "CREATE TABLE staff (id INTEGER, first_name VARCHAR(40))"}) {
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "") << sql;
  }
  QTreeWidgetItem* sqlite = Item(OdbcTestEnvironment::kSqliteDsn, kOdbcSource);
  CDSInfo* node = view->NodeInfo(sqlite);
  // With the prompt on, expanding would ask for a login that no script answers.
  node->SetLoginPrompt(false);
  sqlite->setExpanded(true);
  // The tables are loaded from the event loop after the expansion, so the children can't be looked
  // up before this.
  QCoreApplication::processEvents();
  // Takes a null item and gives null, so a missing table ends in the ASSERT on its child and not
  // in a crash.
  auto child = [](QTreeWidgetItem* item, const QString& label) -> QTreeWidgetItem* {
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
      if (item->child(i)->text(0) == label) return item->child(i);
    }
    return nullptr;
  };
  QTreeWidgetItem* people = child(sqlite, "people");
  QTreeWidgetItem* staff = child(sqlite, "staff");
  ASSERT_NE(people, nullptr);
  ASSERT_NE(staff, nullptr);

  Select(people);
  auto* table = Shown<CPropertyTablePage>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->NameText()->text(), "people");
  EXPECT_EQ(table->TypeText()->text(), "TABLE");

  people->setExpanded(true);
  Select(child(people, "first_name"));
  auto* page = Shown<CPropertyColumnPage>();
  ASSERT_NE(page, nullptr);
  // No title has been set yet, so it is made from the name: first_name gets a capital and a blank
  // for the underscore.
  EXPECT_EQ(page->TitleEdit()->text(), "First name");
  EXPECT_EQ(page->LengthText()->text(), "40");
  EXPECT_EQ(page->NullsText()->text(), "False");
  EXPECT_EQ(page->TypeText()->text(), "Varchar");
  QTest::mouseClick(page->TitleEdit(), Qt::LeftButton);
  // Selects the whole title, so that the typing replaces it instead of adding to it.
  QTest::keyClick(page->TitleEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(page->TitleEdit(), QStringLiteral("Given name"));
  EXPECT_EQ(page->TitleEdit()->text(), "Given name");

  // Another table's column of that name keeps its own title; the same table's, loaded again,
  // shows the edited one.
  staff->setExpanded(true);
  Select(child(staff, "first_name"));
  // The same page object serves both tables and is refilled on each selection.
  EXPECT_EQ(page->TitleEdit()->text(), "First name");
  Select(sqlite);
  ASSERT_TRUE(Run(Command::kDataSourceReload));
  // The reload builds new items, so the old pointer to people must not be used any more.
  people = child(sqlite, "people");
  ASSERT_NE(people, nullptr);
  people->setExpanded(true);
  Select(child(people, "first_name"));
  EXPECT_EQ(page->TitleEdit()->text(), "Given name");

  // The key box marks the column as the tree's Primary Key command shows it.
  const bool was_key = view->IsCommandChecked(Command::kDataSourcePrimaryKey);
  ClickIndicator(page->PrimaryKeyBox());
  // Compared with the state before the click, so the test asks for a change and not for a
  // particular guess of the key.
  EXPECT_NE(view->IsCommandChecked(Command::kDataSourcePrimaryKey), was_key);
}

// No node of the tree is a table without its table; the page keeps what it showed.
TEST(TablePageTest, KeepsItsTextsForNoTable) {
  // Built without tree or sheet, so the page gets its table directly.
  CTableInfo table;
  table.SetName("people");
  table.SetOwner("hr");
  table.SetType("VIEW");
  CPropertyTablePage page;
  page.SetTable(&table);
  page.SetTable(nullptr);
  EXPECT_EQ(page.NameText()->text(), "people");
  EXPECT_EQ(page.OwnerText()->text(), "hr");
  EXPECT_EQ(page.TypeText()->text(), "VIEW");
}

}  // namespace
}  // namespace velmo::test
