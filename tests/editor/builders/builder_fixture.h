/*
 * Puts a real table behind a minimal application. SetUp installs `services_` as g_pApp, Run can
 * create a table under a name from Table, and LoadTable copies its columns into `services_`, where
 * FindTable and FindColumn look them up. Generated actions go through RunAction, which points them
 * at the test database and executes them, and Rows reads the outcome back with plain SQL. Outline
 * and Find inspect a generated chain without running it. The Database parameter selects the data
 * source for all of this.
 */
#pragma once

// What the builders' tests share: an application whose current data source's catalog the test
// fills (from a real table of the test database), and the running of generated actions against
// that database as a request with the given arguments would run them.

#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/drivers/odbc_data_source.h"
#include "data/query_generator.h"
#include "editor/builders/builder_options.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_services.h"
#include "editor/common/snippet.h"
#include "editor/datasources/data_source_info.h"
#include "editor/shell/builtin_snippets.h"
#include "model/actions/source_specification.h"
#include "model/query_specification.h"
#include "tests/data/data_source_fixture.h"
#include "tests/data/generator_fixture.h"
#include "tests/support/gui/scripted_ui.h"
#include "tests/support/odbc_test_env.h"

namespace velmo::test {

// The application as the builders see it: only the current data source's catalog.
class CatalogServices : public IEditorServices {
 public:
  // Owns the tables. The pointers that LoadTable, FindTable and FindColumn hand out are borrowed
  // from here and must not outlive it.
  CObjectArray<CTableInfo> tables;

  // There are no windows, views or open data sources here, so the overrides for them return null
  // or false or do nothing. A builder that comes to need one needs a real answer added.
  IMainFrameServices* GetMainFrame() const override { return nullptr; }
  CWinQueryDocument* GetCurrentQueryDocument() const override { return nullptr; }
  void SetCurrentQueryDocument(CWinQueryDocument*) override {}
  QWidget* OpenActionEditor(int, CActionItem*) override { return nullptr; }
  void OpenHtmlWindow(int, CWinQueryDocument*, CActionItem*) override {}
  void OpenSnippetWindow(CSnippet*) override {}
  void OpenProject(const QString&) override {}
  bool IsOpeningProjectFile() const override { return false; }
  // With `snippets`, the builders' page texts are the library's built-in ones.
  bool GetBuilderSnippet(int id, std::string& text) const override {
    // With `snippets` off there is no resource, and the call reports failure for every id.
    const std::optional<std::string_view> resource = snippets ? SnippetResource(id) : std::nullopt;
    CSnippet snippet;
    // Returns before `text` is cleared, so a failed call leaves the caller's string as it was.
    if (!resource || !snippet.LoadFromResourceText(*resource)) return false;
    // Builder texts end their lines with a bare CR.
    text.clear();
    for (const char c : snippet.GetText()) {
      if (c == '\n') {
        // The LF of a CR LF pair is dropped, as its CR is already there, and a lone LF becomes a
        // CR: "a\r\nb" and "a\nb" both give "a\rb".
        if (text.empty() || text.back() != '\r') text.push_back('\r');
      } else {
        text.push_back(c);
      }
    }
    return true;
  }
  // Off by default; a test that needs the page texts turns it on before it calls the builder.
  bool snippets = false;
  void OfferAddFileToProject(const QString&, QWidget*) override {}
  void ShowFindDialog(const QString&, QWidget*, QWidget*, QWidget*) override {}
  void ShowReplaceDialog(const QString&, QWidget*, QWidget*, QWidget*) override {}
  CDataSourceView* GetDataSourceView() const override { return nullptr; }
  CSnippetView* GetSnippetView() const override { return nullptr; }
  CProjectView* GetProjectView() const override { return nullptr; }
  CDSInfo* GetCurrentDataSource() const override { return nullptr; }
  bool OpenDataSource(CDSPref*) override { return false; }
  bool OpenActionDataSource(TSourceSpecification*) override { return false; }
  void SetCurrentDataSource(const CDSPref*) override {}
  void SetCurrentActionDataSource(TSourceSpecification*) override {}
  bool IsDataSourceOpen(CDSPref*) const override { return false; }
  CTableInfo* FindTable(const QString& name) const override {
    // The first match in loading order wins, by bare or by qualified name and without regard to
    // case.
    for (const auto& table : tables) {
      const QString own = QString::fromStdString(table->GetName());
      const QString qualified = QString::fromStdString(table->GetQualifiedName());
      if (name.compare(own, Qt::CaseInsensitive) == 0 ||
          name.compare(qualified, Qt::CaseInsensitive) == 0) {
        return table.get();
      }
    }
    return nullptr;
  }
  CColumnInfo* FindColumn(const QString& table, const QString& column) const override {
    // An unknown table and an unknown column both give null, so a caller cannot tell them apart
    // from the result.
    CTableInfo* found = FindTable(table);
    if (found == nullptr) return nullptr;
    for (const auto& entry : found->Columns()) {
      if (column.compare(QString::fromStdString(entry->GetName()), Qt::CaseInsensitive) == 0) {
        return entry.get();
      }
    }
    return nullptr;
  }
  // Turns any accepted spelling into the catalog's own, without the owner. An unknown table gives
  // a null QString.
  QString FindTableName(const QString& name) const override {
    CTableInfo* found = FindTable(name);
    return found == nullptr ? QString() : QString::fromStdString(found->GetName());
  }
  void ShowActionInSqlQuery(CActionItem*) override {}
  void OpenSqlQueryWindow() override {}
  void CloseSqlQueryWindow() override {}
  bool IsSqlQueryWindowOpen() const override { return false; }
  void SetDataSourceStatusText(const QString&) override {}
  void SetStatusText(const QString&) override {}
  void ShowDockingBar(QWidget*, bool) override {}
  bool AskConvertOldDocument() override { return false; }
  bool RunPreferencesDialog() override { return false; }
  void BuildLinksMenu() override {}
  QString GetFileVersion() const override { return {}; }
};

struct Database {
  const char* label;
  const char* dsn;
  const char* user;
  const char* password;
  // Decides two things in the fixture: whether SetUp first asks if PostgreSQL can be used, and
  // which owner the tables have.
  bool postgres;
};

inline const Database kSqlite{"SQLite", OdbcTestEnvironment::kSqliteDsn, "", "", false};
inline const Database kPostgres{"PostgreSQL", OdbcTestEnvironment::kPostgresDsn,
                                OdbcTestEnvironment::kPostgresUser,
                                OdbcTestEnvironment::kPostgresPassword, true};

// A test on real tables: the catalog of the tables it makes is the application's.
class BuilderTest : public ::testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    OdbcTestEnvironment& environment = OdbcTestEnvironment::Get();
    // A failure here ends SetUp and keeps the test body from running, but TearDown still runs.
    if (GetParam().postgres) ASSERT_EQ(environment.PostgresProblem(), "");
    // A global switch, set before each test so that the result does not depend on what ran
    // earlier.
    g_bindParameters = true;
    g_pApp = &services_;
    CScriptedUi::Get().Reset();
    // Numbers the tables by test: "orders" becomes "orders_b1" in the first test of the process
    // and "orders_b2" in the next, so tables left behind do not collide.
    suffix_ = "_b" + std::to_string(++tests_);
  }
  void TearDown() override {
    // `services_` is destroyed with the fixture, so the global pointer must be cleared first.
    g_pApp = nullptr;
    EXPECT_TRUE(CScriptedUi::Get().Done());
  }

  std::string Table(const char* name) const { return name + suffix_; }
  const char* Owner() const { return GetParam().postgres ? "public" : ""; }

  void Run(const std::string& sql) {
    // The helper returns the problem as text, and an empty string means success. The assertion
    // leaves Run alone, not the test that called it.
    ASSERT_EQ(OdbcTestEnvironment::Run(GetParam().dsn, GetParam().user, GetParam().password, sql),
              "")
        << sql;
  }

  // Reads the table's columns from the database into the catalog, as the data-source tree loads
  // them; `keys` are its primary key.
  CTableInfo* LoadTable(const std::string& name, const std::vector<std::string>& keys) {
    CDSPref definition;
    definition.SetTypeCode(kOdbcSource);
    definition.SetText(DSText::kHost, GetParam().dsn);
    definition.SetText(DSText::kUser, GetParam().user);
    definition.SetText(DSText::kPassword, GetParam().password);
    CDataSourceInfo source(definition);
    EXPECT_EQ(source.Connect(), Status::Ok);
    auto table = std::make_unique<CTableInfo>();
    // Name and owner tell LoadColumns which table to read, so both are set before the call.
    table->SetName(name);
    table->SetOwner(Owner());
    EXPECT_EQ(source.LoadColumns(table.get()), Status::Ok);
    EXPECT_GT(table->Columns().GetCount(), 0u);
    (void)source.Disconnect();
    for (const auto& column : table->Columns()) {
      // Clears whatever key flag came from the database, so that `keys` alone decides.
      column->SetPrimaryKey(0);
      // Keeps a flag set by an earlier key, which lets several columns form the key. Names must
      // match exactly in case, and one that matches no column is ignored.
      for (const std::string& key : keys)
        column->SetPrimaryKey(column->IsPrimaryKey() || key == column->GetName());
    }
    table->PropagateOwner();
    services_.tables.AppendObject(std::move(table));
    // `table` is empty after the move, so the pointer is taken from the catalog, which now owns
    // the object.
    return services_.tables.GetObjectAt(services_.tables.GetCount() - 1);
  }

  CColumnInfo* CatalogColumn(CTableInfo* table, const std::string& name) {
    for (const auto& column : table->Columns()) {
      if (column->GetName() == name) return column.get();
    }
    // Records the failure without ending the test, since ASSERT cannot be used in a function that
    // returns a value; the caller then gets null.
    ADD_FAILURE() << "no column " << name;
    return nullptr;
  }

  // Runs one generated action on the test database with the request's arguments.
  Status RunAction(TQuerySpecification& action, FakeQueryRequest& request,
                   std::vector<std::string>* rows = nullptr, std::string* sql = nullptr) {
    auto* source_action = dynamic_cast<TSourceSpecification*>(&action);
    // An action that uses no data source counts as run, with `rows` and `sql` left untouched.
    if (source_action == nullptr) return Status::Ok;
    // Replaces whatever host and login the builder stored. The data source is opened from these
    // fields, so they are set first.
    source_action->SetHostType("odbc"_cc);
    source_action->SetHost(GetParam().dsn);
    source_action->SetUser(GetParam().user);
    source_action->SetPassword(GetParam().password);
    std::unique_ptr<TDataSource> source = OpenDataSource(*source_action, &request);
    if (source == nullptr) return Status::DataSourceNotFound;
    BindDataSource(*source_action, source.get(), &request);
    EXPECT_EQ(source->Connect(0, 0), Status::Ok);
    std::unique_ptr<TQueryGenerator> generator = CreateGenerator(action, &request, source.get());
    generator->BuildQuery();
    // Taken between building and executing, so the caller has the statement even when execution
    // fails.
    if (sql != nullptr) {
      CText text;
      generator->Describe(text);
      *sql = text.GetString();
    }
    const Status status = generator->Execute();
    // Rows are appended to what the vector holds, and a failed action adds none. Result rows count
    // from 1.
    if (rows != nullptr && status == Status::Ok) {
      ResultVariable result;
      if (generator->FetchInto(result.Get()) != nullptr) {
        for (uint32_t r = 1; r <= result.Rows(); ++r) rows->push_back(result.Row(r));
      }
    }
    return status;
  }

  // The rows of a query, cells joined by "|".
  std::vector<std::string> Rows(const std::string& sql) {
    // Opens a connection of its own, so it sees what the action left in the database and not the
    // state of the action's connection.
    TODBCDataSource source(nullptr, GetParam().dsn, nullptr);
    source.SetLogin(GetParam().user, GetParam().password);
    EXPECT_EQ(source.Connect(0, 0), Status::Ok);
    ResultVariable result;
    // The result is attached before the query runs, because FetchAllRows has no other place to put
    // the rows.
    result.AttachTo(source);
    EXPECT_EQ(source.Execute(sql.c_str()), Status::Ok) << sql;
    EXPECT_EQ(source.FetchAllRows(), Status::Ok) << sql;
    std::vector<std::string> rows;
    for (uint32_t r = 1; r <= result.Rows(); ++r) rows.push_back(result.Row(r));
    // `result` is declared after `source` and destroyed before it, so the source must let go of it
    // first.
    source.SetResultVariable(nullptr);
    return rows;
  }

  // The names of a chain with their parents: "Name" or "Parent/Name".
  static std::vector<std::string> Outline(const TBuiltActions& actions) {
    std::vector<std::string> out;
    for (const TBuiltAction& action : actions) {
      const std::string name = action.spec->Name().GetString();
      // Shows one level only: a "Form" whose parent is "IfForm" gives "IfForm/Form", even if
      // "IfForm" has a parent too.
      out.push_back(action.parent.empty() ? name : action.parent + "/" + name);
    }
    return out;
  }

  template <class T>
  static T* Find(const TBuiltActions& actions, const std::string& name) {
    for (const TBuiltAction& action : actions) {
      // Stops at the first action of that name. The result is null when there is none and also
      // when it is not a T, and the chain keeps ownership.
      if (name == action.spec->Name().GetString()) return dynamic_cast<T*>(action.spec.get());
    }
    return nullptr;
  }

  static std::string HostOf(const TSourceSpecification& action) {
    CText text;
    action.GetHost(text);
    return text.GetString();
  }

  static std::string Results(const TQuerySpecification& action) {
    CText text;
    action.GetResultsHTML(text);
    return text.GetString();
  }

  CatalogServices services_;

 private:
  // Shared by all tests of the process and never reset, which keeps the suffixes distinct across
  // both databases.
  static inline int tests_ = 0;
  std::string suffix_;
};

}  // namespace velmo::test
