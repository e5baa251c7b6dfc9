/*
 * Checks what CDataSourceInfo makes of a catalog read through ODBC: which tables come back, how a
 * remembered choice or the dialog narrows them, and how columns get key marks and owners. The
 * tests first run SQL directly against SQLite, or PostgreSQL where names must repeat in two
 * schemas, then call Connect, and after it GetTables, whose result arrives as a CObList owned by
 * the caller. SetUp deletes the SQLite file and resets the user state, so tables and remembered
 * choices from one test don't reach the next. TearDown expects the scripted UI to be done.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "editor/common/catalog.h"
#include "editor/datasources/data_source_info.h"
#include "editor/datasources/remembered_tables.h"
#include "editor/datasources/select_tables_dialog.h"
#include "editor/datasources/type_managers.h"
#include "tests/support/gui/input.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo {
namespace {

using test::CScriptedUi;
using test::OdbcTestEnvironment;

// Sorted, so a comparison with a literal list doesn't depend on catalog order. A null list gives
// an empty vector, and qualified names keep east.depot and west.depot apart.
std::vector<std::string> Names(const CObList* tables) {
  std::vector<std::string> names;
  if (tables == nullptr) return names;
  for (const auto& object : *tables) {
    // The cast isn't checked, so the list must hold CTableInfo objects and nothing else.
    names.push_back(static_cast<const CTableInfo*>(object.get())->GetQualifiedName());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Compares the unqualified name exactly, case included, and takes the first match, or null if
// there is none. The table still belongs to the list.
const CTableInfo* Find(const CObList& tables, const std::string& name) {
  for (const auto& object : tables) {
    const auto* table = static_cast<const CTableInfo*>(object.get());
    if (table->GetName() == name) return table;
  }
  return nullptr;
}

// Catalogs of the test databases, each test with tables of its own prefix in a fresh database.
class CatalogLoadingTest : public testing::Test {
 protected:
  void SetUp() override {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    test::ResetUserState();
    // No error if the file isn't there yet.
    std::filesystem::remove(environment.SqliteFile());
    sqlite_.SetTypeCode(kOdbcSource);
    sqlite_.SetText(DSText::kName, "Local");
    sqlite_.SetText(DSText::kHost, OdbcTestEnvironment::kSqliteDsn);
  }
  void TearDown() override { EXPECT_TRUE(CScriptedUi::Get().Done()); }

  // Run gives back an error text, empty on success. An ASSERT in a helper leaves the helper, not
  // the test that called it.
  void Sqlite(const std::string& sql) {
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "", sql), "") << sql;
  }
  void MakeTables(int count) {
    for (int i = 0; i < count; ++i) Sqlite("CREATE TABLE t" + std::to_string(i) + " (id INTEGER)");
  }

  CDSPref sqlite_;
};

TEST_F(CatalogLoadingTest, TablesComeWithColumnsAndAGuessedPrimaryKey) {
  Sqlite("CREATE TABLE orders (flag BOOLEAN, id INTEGER NOT NULL, note VARCHAR(40))");
  Sqlite("CREATE TABLE customers (name VARCHAR(20), id INTEGER)");
  CDataSourceInfo info(sqlite_);
  ASSERT_EQ(info.Connect(), Status::Ok);
  std::unique_ptr<CObList> tables;
  // With true the tables arrive with their columns; the test of repeated names passes false and
  // loads them in a step of its own.
  ASSERT_EQ(info.GetTables("Local", tables, true), Status::Ok);
  // The list is examined after disconnecting, so it must not lean on the open connection.
  EXPECT_EQ(info.Disconnect(), Status::Ok);
  ASSERT_EQ(Names(tables.get()), (std::vector<std::string>{"customers", "orders"}));

  const CTableInfo* orders = Find(*tables, "orders");
  ASSERT_EQ(orders->Columns().GetCount(), 3u);
  const CColumnInfo* flag = orders->Columns().GetObjectAt(0);
  const CColumnInfo* id = orders->Columns().GetObjectAt(1);
  EXPECT_EQ(flag->GetName(), "flag");
  EXPECT_EQ(id->GetTable(), "orders");
  EXPECT_EQ(id->GetDataType(), static_cast<int32_t>("long"_cc.Value()));
  EXPECT_EQ(id->NullsAllowed(), 0);
  EXPECT_EQ(id->GetOwner(), "");  // no table name repeats
  // A truth value is no key: the first column of a key type is.
  EXPECT_EQ(flag->IsPrimaryKey(), 0);
  EXPECT_EQ(id->IsPrimaryKey(), 1);
  EXPECT_EQ(orders->Columns().GetObjectAt(2)->IsPrimaryKey(), 0);
  // Position decides among columns of key types: name is VARCHAR and comes before the INTEGER id,
  // so name gets the mark.
  EXPECT_EQ(Find(*tables, "customers")->Columns().GetObjectAt(0)->IsPrimaryKey(), 1);
}

TEST_F(CatalogLoadingTest, ARememberedChoiceFiltersFewTablesUnlessItNamesNoneOfThem) {
  MakeTables(5);
  ASSERT_TRUE(SaveRememberedTables("Local", "", {"T1", "t3", "gone"}));
  CDataSourceInfo info(sqlite_);
  ASSERT_EQ(info.Connect(), Status::Ok);
  std::unique_ptr<CObList> tables;
  ASSERT_EQ(info.GetTables("Local", tables, false), Status::Ok);
  // Case is ignored, so T1 picks t1; t3 matches as written, and gone matches nothing and is
  // dropped.
  EXPECT_EQ(Names(tables.get()), (std::vector<std::string>{"t1", "t3"}));

  // Every remembered table renamed or dropped: the choice no longer applies.
  ASSERT_TRUE(SaveRememberedTables("Local", "", {"old1", "old2"}));
  ASSERT_EQ(info.GetTables("Local", tables, false), Status::Ok);
  // The list of the call before is replaced, not extended: five tables, not seven.
  EXPECT_EQ(tables->GetCount(), 5u);
  // A choice of no table keeps every table.
  ASSERT_TRUE(SaveRememberedTables("Local", "", {}));
  ASSERT_EQ(info.GetTables("Local", tables, false), Status::Ok);
  EXPECT_EQ(tables->GetCount(), 5u);
  // A head of 129 bytes holds at most 128 of the name.
  EXPECT_FALSE(SaveRememberedTables(std::string(130, 'x'), "", {"t1"}));
  EXPECT_EQ(ReadRememberedTables(std::string(130, 'x'), ""), std::nullopt);
}

TEST_F(CatalogLoadingTest, ManyTablesAreChosenInTheDialogUnderTheLoginsUser) {
  // Enough tables to bring up the dialog; the five of the test above came without it.
  MakeTables(26);
  // In the dialog, every table starts available; the first is moved over by a double click.
  int offered = 0;
  CScriptedUi::Get().QueueDialog([&offered](QDialog& dialog) {
    auto& select = dynamic_cast<CSelectTablesDlg&>(dialog);
    QListWidget* available = select.AvailableList();
    offered = available->count();
    test::DoubleClick(available->viewport(),
                      available->visualItemRect(available->item(0)).center());
    // OK has closed the dialog as accepted by now, so the Rejected returned below doesn't undo the
    // choice: t0 is stored all the same.
    EXPECT_TRUE(test::ClickButton(&dialog, "OK"));
    return QDialog::Rejected;
  });
  CDataSourceInfo info(sqlite_);
  // The login typed in a login prompt is the one the choice is kept under.
  info.SetLogin("typed", "");
  ASSERT_EQ(info.Connect(), Status::Ok);
  std::unique_ptr<CObList> tables;
  ASSERT_EQ(info.GetTables("Local", tables, true), Status::Ok);
  EXPECT_EQ(offered, 26);
  EXPECT_EQ(ReadRememberedTables("Local", "typed"), (std::vector<std::string>{"t0"}));
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->GetCount(), 1u);
  EXPECT_EQ(static_cast<CTableInfo*>(tables->GetObjectAt(0))->Columns().GetCount(), 1u);

  CScriptedUi::Get().QueueDialog([](QDialog& dialog) {
    EXPECT_TRUE(test::ClickButton(&dialog, "Cancel"));
    return QDialog::Rejected;
  });
  // A cancelled choice still answers Ok and is told by the null list, so a caller has to look at
  // the list, not the status.
  ASSERT_EQ(info.ChooseTables(tables, false), Status::Ok);
  EXPECT_EQ(tables, nullptr);  // cancelled
}

TEST_F(CatalogLoadingTest, RepeatedTableNamesGiveColumnsTheirOwners) {
  ASSERT_EQ(OdbcTestEnvironment::Get().PostgresProblem(), "");
  auto run = [](const std::string& sql) {
    return OdbcTestEnvironment::Run(OdbcTestEnvironment::kPostgresDsn,
                                    OdbcTestEnvironment::kPostgresUser,
                                    OdbcTestEnvironment::kPostgresPassword, sql);
  };
  // Schemas left by an earlier run are dropped first; CASCADE takes their tables along.
  ASSERT_EQ(run("DROP SCHEMA IF EXISTS east CASCADE; DROP SCHEMA IF EXISTS west CASCADE; "
                "CREATE SCHEMA east; CREATE SCHEMA west; "
                "CREATE TABLE east.depot (id INTEGER); CREATE TABLE west.depot (code TEXT)"),
            "");
  CDSPref pg;
  pg.SetTypeCode(kOdbcSource);
  pg.SetText(DSText::kHost, OdbcTestEnvironment::kPostgresDsn);
  pg.SetText(DSText::kUser, OdbcTestEnvironment::kPostgresUser);
  pg.SetText(DSText::kPassword, OdbcTestEnvironment::kPostgresPassword);
  CDataSourceInfo info(pg);
  ASSERT_EQ(info.Connect(), Status::Ok);
  std::unique_ptr<CObList> all;
  ASSERT_EQ(info.GetTables("pg", all, false), Status::Ok);
  auto depots = std::make_unique<CObList>();
  // Runs backwards because RemoveAt shifts the later entries, which have been visited already. The
  // test comes before the decrement, so three entries give 2, 1, 0 and the unsigned index stops
  // there.
  for (uint32_t i = all->GetCount(); i-- > 0;) {
    if (static_cast<CTableInfo*>(all->GetObjectAt(i))->GetName() == "depot") {
      depots->AppendObject(all->RemoveAt(i));
    }
  }
  ASSERT_EQ(Names(depots.get()), (std::vector<std::string>{"east.depot", "west.depot"}));
  // Columns first: resolving the duplicates writes the owner into columns, which have to exist by
  // then.
  ASSERT_EQ(info.LoadAllColumns(depots.get()), Status::Ok);
  CDataSourceInfo::ResolveDuplicateTableNames(depots.get());
  for (const auto& object : *depots) {
    const auto* table = static_cast<const CTableInfo*>(object.get());
    ASSERT_EQ(table->Columns().GetCount(), 1u);
    EXPECT_EQ(table->Columns().GetObjectAt(0)->GetOwner(), table->GetOwner());
    EXPECT_EQ(table->Columns().GetObjectAt(0)->GetName(),
              table->GetOwner() == "east" ? "id" : "code");
  }
}

TEST_F(CatalogLoadingTest, FailuresAndSourcesThatCannotBeBrowsed) {
  CDSPref dal;
  dal.SetTypeCode(kDalSource);
  dal.SetText(DSText::kHost, "dalhost");
  CDataSourceInfo dalInfo(dal);
  EXPECT_EQ(dalInfo.Connect(), kNothingToDo);

  CDSPref unknown;
  unknown.SetTypeCode("java"_cc);
  unknown.SetText(DSText::kHost, "x");
  CDataSourceInfo none(unknown);
  std::unique_ptr<CObList> tables;
  // Unlike a cancelled choice, a source that can't be browsed still yields a list, an empty one.
  EXPECT_EQ(none.GetTables("x", tables, true), kNothingToDo);
  ASSERT_NE(tables, nullptr);
  EXPECT_TRUE(tables->IsEmpty());
  EXPECT_EQ(none.LoadColumns(nullptr), kNothingToDo);

  // A copy of the working definition with just the host changed, so the unknown name is what makes
  // Connect fail.
  CDSPref missing = sqlite_;
  missing.SetText(DSText::kHost, "no_such_dsn");
  CDataSourceInfo absent(missing);
  EXPECT_NE(absent.Connect(), Status::Ok);
}

}  // namespace
}  // namespace velmo
