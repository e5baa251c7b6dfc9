/*
 * Builds small application files in memory, saves them to a temporary folder and runs them with
 * RunFile against an SQLite database reached through ODBC. Each test compares the finished page,
 * and the error text beside it, with what the actions should have written. Two tests share the
 * program that SaveProgram lays out, while the transaction test builds its own. The expected pages
 * depend on the two rows put into run_items at the start, so a change to those rows changes the
 * pages too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/four_cc.h"
#include "model/actions/assign_action.h"
#include "model/actions/condition_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/loop_actions.h"
#include "model/actions/search_specification.h"
#include "model/actions/transaction_actions.h"
#include "tests/engine/tags/tag_test.h"
#include "tests/model/model_fixture.h"
#include "tests/support/odbc_test_env.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

class RunFileTest : public ::testing::Test {
 protected:
  // Runs once before the tests of this suite. Run answers an error text, so "" means success. The
  // first name is written like a tag on purpose: it shows what happens to database text that could
  // be taken for one.
  static void SetUpTestSuite() {
    OdbcTestEnvironment::Get();
    ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "",
                                       "CREATE TABLE run_items (name VARCHAR(20), n INTEGER); "
                                       "INSERT INTO run_items VALUES ('<@x>', 1), ('c', 2)"),
              "");
  }

  template <class T = TQuerySpecification>
  T& Action(TQueryDocument& document, const char* name) {
    // The name must exist in the document, as the node is used unchecked. A node of another type
    // than T makes the cast throw std::bad_cast.
    return dynamic_cast<T&>(*document.FindNode(CText(name))->spec);
  }
  static void SetHtml(TQuerySpecification& action, const char* results, const char* noResults = "",
                      const char* error = "") {
    const CText r(results), n(noResults), e(error);
    action.SetResultsHTML(&r);
    action.SetNoResultsHTML(&n);
    action.SetErrorHTML(&e);
  }
  // With a null condition the search has no criteria and finds both rows. Otherwise it asks for
  // rows whose n equals the given value; "99" matches neither 1 nor 2, which leads to the HTML for
  // no results.
  static void Describe(TSearchSpecification& search, const char* where) {
    search.SetHostType("odbc"_cc);
    search.SetHost(CText(OdbcTestEnvironment::kSqliteDsn));
    const std::vector<CText> tables{CText("run_items")};
    search.SetTables(&tables);
    TSearchColumnRecord name;
    name.column = "name";
    name.table = "run_items";
    const CSearchColumnArray select{name};
    search.SetSelectColumns(&select);
    if (where != nullptr) {
      TCriteriaRecord criterion;
      criterion.op = "iseq";
      criterion.column = "n";
      criterion.table = "run_items";
      criterion.value = where;
      criterion.nullFlag = "false";
      criterion.includeEmpty = "false";
      criterion.quote = "false";
      const CCriteriaArray criteria{criterion};
      search.SetCriteria(&criteria);
    }
  }

  // A file of an Assign, a Search, an If, a For, a Results action and a Search without rows.
  std::filesystem::path SaveProgram(bool withAssign) {
    // An entry gives the type, the name and the parent, and parents stand before their children.
    // Siblings run in the order listed: Yes lies in Then, under Check, and so writes its line
    // after Find and before the loop.
    std::unique_ptr<TQueryDocument> document = MakeDocument({
        {"cntr"_cc, "_top", "_top"},
        {"asgn"_cc, "Set", "_top"},
        {"srch"_cc, "Find", "_top"},
        {"if  "_cc, "Check", "_top"},
        {"cntr"_cc, "Then", "Check"},
        {"null"_cc, "Yes", "Then"},
        {"cntr"_cc, "Otherwise", "Check"},
        {"null"_cc, "No", "Otherwise"},
        {"forl"_cc, "Loop", "_top"},
        {"cntr"_cc, "Body", "Loop"},
        {"null"_cc, "Pass", "Body"},
        {"null"_cc, "Last", "_top"},
        {"srch"_cc, "Nothing", "_top"},
    });
    auto& assign = Action<TAssignSpecification>(*document, "Set");
    // Without the assignment the Set action stays in the program, but empty, and adds nothing to
    // the page.
    if (withAssign) {
      TAssignItem item;
      item.name = "greeting";
      item.value = CText("hello");
      item.scope = "Default";
      assign.GetAssignItems()->push_back(item);
      // The item was pushed straight into the action's list, so the results HTML has to be rebuilt
      // afterwards to take it in.
      assign.RebuildResultsHTML();
    }
    auto& find = Action<TSearchSpecification>(*document, "Find");
    Describe(find, nullptr);
    SetHtml(find,
            "<@ROWS><@COL 1>;</@ROWS>|<@NUMROWS>|<@DSTYPE>|"
            "<@DSDATE DATE=03/05/2024 INFORMAT=%m/%d/%Y>|<@DSNUM 1.5>\n",
            "none\n", "failed\n");
    // The row count is that of the search before it. Find gives 2 rows, the condition holds, and
    // Yes runs instead of No.
    Action<TIfSpecification>(*document, "Check").SetExpression(CText("<@NUMROWS> = 2"));
    SetHtml(Action(*document, "Yes"), "two rows in <@CURRENTACTION>\n");
    SetHtml(Action(*document, "No"), "no\n");
    // Counting from 1 to 2 in steps of 1 gives two passes, hence two lines from Pass.
    auto& loop = Action<TForSpecification>(*document, "Loop");
    loop.SetVariable(CText("i"));
    loop.SetStart(CText("1"));
    loop.SetEnd(CText("2"));
    loop.SetIncrement(CText("1"));
    loop.SetDirection(1);
    SetHtml(Action(*document, "Pass"), withAssign ? "pass <@VAR i> @@greeting\n" : "pass\n");
    auto& nothing = Action<TSearchSpecification>(*document, "Nothing");
    Describe(nothing, "99");
    SetHtml(nothing, "found <@COL 1>\n", "none in <@CURRENTACTION>\n", "failed\n");
    // A cell's tags are escaped, and turned back in the finished page.
    SetHtml(Action(*document, "Last"), "<@ROWS STOP=1><@COL 1 ENCODING=NONE></@ROWS>.\n");
    const std::filesystem::path path = dir_ / "program.vaf";
    EXPECT_EQ(document->SaveFile(path, false), Status::Ok);
    return path;
  }

  // The order of these two members matters: dir_ is initialized from temp_, which therefore has to
  // be declared first.
  test::TempFolder temp_{"velmo-run"};
  std::filesystem::path dir_ = temp_.path();
};

TEST_F(RunFileTest, ASavedFileGivesItsPage) {
  const std::filesystem::path path = SaveProgram(false);
  std::string errors;
  // The first line comes from Find, where <@x> is escaped. The fourth comes from Last, which has
  // no search of its own: it still reads Find's rows, stops after one and shows the cell as
  // stored. In neither place is the cell evaluated as a tag.
  const std::string expected =
      "&lt;@x&gt;;c;|2|ODBC|{ d '2024-03-05' }|1.5\n"
      "two rows in Yes\n"
      "pass\npass\n"
      "<@x>.\n"
      "none in Nothing\n";
  EXPECT_EQ(RunFile(path.string(), "", "", {}, errors), expected);
  EXPECT_EQ(errors, "");

  // The command writes the same page.
  const std::string command = BuildPath("bin/velmo-testhost").string() + " run " + path.string() +
                              " > " + (dir_ / "out").string() + " 2> " + (dir_ / "err").string();
  // Page and errors go to separate files, so the comparison below sees the page alone. The test
  // needs the built velmo-testhost program, and an exit code other than 0 ends it here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir_ / "out");
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_EQ(page.str(), expected);
}

// The Assign action's value and the For's counter reach the page.
TEST_F(RunFileTest, AssignAndTheLoopCounterReachThePage) {
  const std::filesystem::path path = SaveProgram(true);
  std::string errors;
  // Compared with the page without the assignment, just the loop's lines differ: they now carry
  // the counter, 1 and then 2, and the assigned greeting.
  EXPECT_EQ(RunFile(path.string(), "", "", {}, errors),
            "&lt;@x&gt;;c;|2|ODBC|{ d '2024-03-05' }|1.5\n"
            "two rows in Yes\n"
            "pass 1 hello\npass 2 hello\n"
            "<@x>.\n"
            "none in Nothing\n");
  EXPECT_EQ(errors, "");
}

// A Direct DBMS action on the test database.
void SetSql(TCustomSpecification& action, const char* sql) {
  action.SetHostType("odbc"_cc);
  action.SetHost(CText(OdbcTestEnvironment::kSqliteDsn));
  const CText text(sql);
  action.SetSQL(&text);
}

// The changes made between a Begin and an End Transaction are committed or rolled back at the end.
TEST_F(RunFileTest, AnEndTransactionCommitsOrRollsBackTheChangesSinceItsBegin) {
  // Dropping the table first makes the counts below start from zero, even if an earlier run left
  // it behind.
  ASSERT_EQ(OdbcTestEnvironment::Run(OdbcTestEnvironment::kSqliteDsn, "", "",
                                     "DROP TABLE IF EXISTS run_changes; "
                                     "CREATE TABLE run_changes (n INTEGER)"),
            "");
  // Saves and runs a file that inserts one row between Begin and End and then counts the rows.
  // Count stands after End, so it sees what the transaction left in the table. The end argument
  // chooses between commit and rollback.
  auto run = [this](int32_t end, const char* file) {
    std::unique_ptr<TQueryDocument> document = MakeDocument({
        {"cntr"_cc, "_top", "_top"},
        {"bgnt"_cc, "Begin", "_top"},
        {"cust"_cc, "Add", "_top"},
        {"endt"_cc, "End", "_top"},
        {"cust"_cc, "Count", "_top"},
    });
    for (const char* name : {"Begin", "End"}) {
      auto& action = Action<TSourceSpecification>(*document, name);
      action.SetHostType("odbc"_cc);
      action.SetHost(CText(OdbcTestEnvironment::kSqliteDsn));
    }
    Action<TTransCloseSpecification>(*document, "End").SetEndAction(end);
    SetSql(Action<TCustomSpecification>(*document, "Add"), "INSERT INTO run_changes VALUES (1)");
    SetSql(Action<TCustomSpecification>(*document, "Count"), "SELECT COUNT(*) FROM run_changes");
    SetHtml(Action(*document, "Count"), "<@ROWS><@COL 1></@ROWS>");
    const std::filesystem::path path = dir_ / file;
    EXPECT_EQ(document->SaveFile(path, false), Status::Ok);
    std::string errors;
    std::string page = RunFile(path.string(), "", "", {}, errors);
    EXPECT_EQ(errors, "");
    return page;
  };
  // The table is not emptied between the runs. The first insert is rolled back, leaving 0 rows;
  // the second is committed, leaving 1; the third is rolled back again and the committed row
  // stays, so the count is still 1.
  EXPECT_EQ(run(TTransCloseSpecification::kRollback, "rollback.vaf"), "0");
  EXPECT_EQ(run(TTransCloseSpecification::kCommit, "commit.vaf"), "1");
  EXPECT_EQ(run(TTransCloseSpecification::kRollback, "rollback.vaf"), "1");
}

}  // namespace
}  // namespace velmo::test
