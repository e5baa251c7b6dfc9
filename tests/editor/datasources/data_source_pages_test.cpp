#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/datasources/pages/data_source_pages.h"
#include "editor/shell/property_dlg.h"
#include "tests/support/editor/editor_fixture.h"

namespace velmo::test {
namespace {

void Click(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Types at the end of a field, as after a click behind its text.
void Append(QLineEdit* edit, const QString& text) {
  edit->end(false);
  QTest::keyClicks(edit, text);
}

// The stored definitions, by name, with every save counted.
class MemoryStore : public IDSDefinitionStore {
 public:
  bool ReadDefinition(FourCC type, const std::string& name, CDSPref& out) override {
    auto found = stored.find(name);
    if (found == stored.end() || found->second.TypeCode() != type) return false;
    out.Assign(found->second);
    return true;
  }
  bool SaveDefinition(FourCC type, const std::string& name, const CDSPref& definition) override {
    if (refuse_saving) return false;
    EXPECT_EQ(definition.TypeCode(), type);
    stored[name].Assign(definition);
    ++saves;
    return true;
  }
  std::map<std::string, CDSPref> stored;
  int saves = 0;
  bool refuse_saving = false;
};

class TreeOwner : public IDataSourcePagesOwner {
 public:
  void ModifyDataSource(CDSInfo* node) override { modified = node; }
  void UpdateColumnImage(CColumnInfo* column) override { image = column; }
  CDSInfo* modified = nullptr;
  CColumnInfo* image = nullptr;
};

void Define(CDSPref& pref, const std::string& name, const std::string& user,
            const std::string& deploy_user) {
  pref.SetTypeCode(kOdbcSource);
  pref.SetText(DSText::kName, name);
  pref.SetText(DSText::kHost, name + "DSN");
  pref.SetText(DSText::kUser, user);
  pref.SetText(DSText::kPassword, user + "pw");
  pref.SetText(DSText::kDeployUser, deploy_user);
  pref.SetText(DSText::kDeployPassword, deploy_user + "pw");
  pref.SetLoginPrompt(false);
  pref.SetSameDeployCredentials(false);
}

// The editor with two data sources stored and shown as nodes, and the bar visible.
class DataSourcePagesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Define(sales, "Sales", "ann", "web");
    Define(orders, "Orders", "bob", "srv");
    store.stored["Sales"].Assign(sales);
    store.stored["Orders"].Assign(orders);
    SetDSDefinitionStore(&store);
    Frame().ShowPropertiesBar(true);
  }
  void TearDown() override {
    Frame().RemovePropertyPages();
    SetDSDefinitionStore(nullptr);
    EditorTest::TearDown();
  }
  void Show(std::vector<QWidget*> pages) {
    Frame().ShowPropertiesPages(pages, QStringLiteral("Data Source Properties"));
  }

  MemoryStore store;
  TreeOwner owner;
  CDSInfo sales;
  CDSInfo orders;
};

TEST_F(DataSourcePagesTest, TypedCredentialsReachTheNodeAtOnceAndTheStoreOnLeaving) {
  CPropertyDataSourcePage1 general;
  CPropertyDataSourcePage2 development;
  CPropertyDataSourcePage3 deployment;
  general.SetDataSource(&sales, &owner);
  development.SetDataSource(&sales);
  deployment.SetDataSource(&sales);
  Show({&general, &development, &deployment});
  development.MakeActive();
  EXPECT_EQ(development.UserEdit()->text(), "ann");
  EXPECT_FALSE(development.CheckBox()->isChecked());

  Append(development.UserEdit(), QStringLiteral("e"));
  EXPECT_EQ(sales.GetUser(), "anne");
  EXPECT_EQ(store.stored["Sales"].GetUser(), "ann");
  // Leaving the page stores the three values of the page, and only those.
  deployment.MakeActive();
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(store.stored["Sales"].GetUser(), "anne");
  EXPECT_EQ(store.stored["Sales"].GetPassword(), "annpw");
  EXPECT_EQ(store.stored["Sales"].GetDeployUser(), "web");

  // The Deployment page shows each node's own credentials, never the previous one's.
  Click(deployment.CheckBox());
  EXPECT_TRUE(sales.SameDeployCredentials());
  EXPECT_FALSE(deployment.UserEdit()->isEnabled());
  general.SetDataSource(&orders, &owner);
  development.SetDataSource(&orders);
  deployment.SetDataSource(&orders);
  EXPECT_EQ(store.saves, 2);
  EXPECT_TRUE(store.stored["Sales"].SameDeployCredentials());
  EXPECT_EQ(deployment.UserEdit()->text(), "srv");
  EXPECT_EQ(deployment.PasswordEdit()->text(), "srvpw");
  EXPECT_TRUE(deployment.UserEdit()->isEnabled());
  Append(deployment.UserEdit(), QStringLiteral("2"));
  EXPECT_EQ(orders.GetDeployUser(), "srv2");
  EXPECT_EQ(sales.GetDeployUser(), "web");

  // Hiding the bar leaves the page too.
  Frame().ShowPropertiesBar(false);
  EXPECT_EQ(store.saves, 3);
  EXPECT_EQ(store.stored["Orders"].GetDeployUser(), "srv2");
  EXPECT_EQ(store.stored["Orders"].GetUser(), "bob");
}

TEST_F(DataSourcePagesTest, LookingWritesNothingAndAFailedStoreKeepsTheTypedValues) {
  CPropertyDataSourcePage2 development;
  development.SetDataSource(&sales);
  Show({&development});
  Frame().ShowPropertiesBar(false);
  Frame().ShowPropertiesBar(true);
  EXPECT_EQ(store.saves, 0);

  store.refuse_saving = true;
  Append(development.PasswordEdit(), QStringLiteral("X"));
  Frame().ShowPropertiesBar(false);
  EXPECT_EQ(sales.GetPassword(), "annpwX");
  EXPECT_TRUE(development.IsDirty());
  // Once the store works again, the next leaving stores what was typed.
  store.refuse_saving = false;
  Frame().ShowPropertiesBar(true);
  EXPECT_EQ(development.PasswordEdit()->text(), "annpwX");
  Frame().ShowPropertiesBar(false);
  EXPECT_EQ(store.stored["Sales"].GetPassword(), "annpwX");
  EXPECT_FALSE(development.IsDirty());
}

TEST_F(DataSourcePagesTest, ClosingTheEditorStoresTheCredentialsBeingTyped) {
  CPropertyDataSourcePage3 deployment;
  deployment.SetDataSource(&sales);
  Show({&deployment});
  Append(deployment.UserEdit(), QStringLiteral("x"));
  ASSERT_EQ(store.saves, 0);
  Frame().close();
  EXPECT_EQ(store.saves, 1);
  EXPECT_EQ(store.stored["Sales"].GetDeployUser(), "webx");
}

TEST_F(DataSourcePagesTest, TheGeneralPageShowsTheHostExceptForOdbcAndModifies) {
  CPropertyDataSourcePage1 page;
  sales.SetTypeCode(kOracleSource);
  page.SetDataSource(&sales, &owner);
  Show({&page});
  EXPECT_EQ(page.TypeText()->text(), "Oracle");
  EXPECT_TRUE(page.HostText()->isVisible());
  page.SetDataSource(&orders, &owner);
  EXPECT_EQ(page.NameText()->text(), "Orders");
  EXPECT_EQ(page.TypeText()->text(), "ODBC");
  EXPECT_FALSE(page.HostText()->isVisible());
  QTest::mouseClick(page.ModifyButton(), Qt::LeftButton);
  EXPECT_EQ(owner.modified, &orders);
}

TEST_F(DataSourcePagesTest, TheColumnPageNamesTypesAndStoresTitlesPerTableAndColumn) {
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

  CColumnInfo column;
  column.SetName("first_name");
  column.SetTable("people");
  column.SetOwner("hr");
  column.SetLength(40);
  column.SetNullsAllowed(0);
  column.SetDataType(static_cast<int32_t>("vcha"_cc.Value()));
  CPropertyColumnPage page;
  page.SetColumn(&owner, &column);
  Show({&page});
  EXPECT_EQ(page.TitleEdit()->text(), "First name");
  EXPECT_EQ(page.LengthText()->text(), "40");
  EXPECT_EQ(page.NullsText()->text(), "False");
  EXPECT_EQ(page.TypeText()->text(), "Varchar");

  page.TitleEdit()->selectAll();
  QTest::keyClicks(page.TitleEdit(), QStringLiteral("Given name"));
  EXPECT_EQ(column.GetTitle(), "Given name");
  CColumnInfo same(&column);
  same.SetTitle("");
  CColumnInfo other_table(&column);
  other_table.SetOwner("");
  page.SetColumn(&owner, &same);
  EXPECT_EQ(page.TitleEdit()->text(), "Given name");
  page.SetColumn(&owner, &other_table);
  EXPECT_EQ(page.TitleEdit()->text(), "First name");

  Click(page.PrimaryKeyBox());
  EXPECT_EQ(other_table.IsPrimaryKey(), 1);
  EXPECT_EQ(owner.image, &other_table);
}

TEST_F(DataSourcePagesTest, TheTablePageKeepsItsTextsForNoTable) {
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
