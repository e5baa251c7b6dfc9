/*
 * Checks that the search edit state turns a stored search action into editable rows and back
 * without changing what the action means. Most tests load a specification, often the one that
 * holds every awkward kind of row, edit the state or leave it alone, store it, and read the
 * records back. They run with a small catalog built in memory or with a null one, which stands for
 * working offline. A first store may normalize texts, so stability is judged by comparing later
 * stores with the first one. Aggregate parsing and the linking of ORDER BY rows are also tested
 * directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/actions/column_binding.h"
#include "editor/actions/search_state.h"
#include "editor/common/catalog.h"
#include "model/actions/search_specification.h"
#include "tests/model/action_sections.h"

namespace velmo {
namespace {

// A catalog of orders (id, total, cust_id) and customers (id, name), both owned by dbo.
class ShopCatalog : public IActionCatalog {
 public:
  ShopCatalog() {
    Add("orders", {{"id", "long"_cc}, {"total", "mone"_cc}, {"cust_id", "long"_cc}});
    Add("customers", {{"id", "long"_cc}, {"name", "char"_cc}});
  }
  const CTableInfo* FindTable(const std::string& name) const override {
    for (const auto& table : tables_) {
      // Both the bare name and the qualified one match, so "orders" and "dbo.orders" find the same
      // table.
      if (name == table->GetName() || name == table->GetQualifiedName()) return table.get();
    }
    return nullptr;
  }
  const CColumnInfo* FindColumn(const std::string& table,
                                const std::string& column) const override {
    const CTableInfo* found = FindTable(table);
    for (uint32_t i = 0; found != nullptr && i < found->Columns().GetCount(); ++i) {
      if (found->Columns().GetObjectAt(i)->GetName() == column) {
        return found->Columns().GetObjectAt(i);
      }
    }
    return nullptr;
  }

 private:
  void Add(const char* name, std::initializer_list<std::pair<const char*, FourCC>> columns) {
    auto table = std::make_unique<CTableInfo>();
    table->SetName(name);
    table->SetOwner("dbo");
    for (auto [column_name, type] : columns) {
      auto column = std::make_unique<CColumnInfo>();
      column->SetName(column_name);
      // A column gets the bare table name and the owner separately. The qualified "dbo.orders"
      // that the tests expect is put together from the two.
      column->SetTable(name);
      column->SetOwner("dbo");
      column->SetDataType(TypeCode(type));
      table->Columns().AppendObject(std::move(column));
    }
    tables_.push_back(std::move(table));
  }
  // The tables are held by pointer, so the addresses that the lookups return stay valid when the
  // vector grows, and for as long as the catalog lives.
  std::vector<std::unique_ptr<CTableInfo>> tables_;
};

TSearchColumnRecord Select(const char* column, const char* table = "", const char* alias = "") {
  TSearchColumnRecord record;
  record.column = column;
  record.table = table;
  record.suffix = alias;
  return record;
}

// Conjunctions are padded to four characters, as in "and " and "or  ". The operator is the same
// for every criterion made here.
TCriteriaRecord Criterion(const char* conjunction, const char* column, const char* table,
                          const char* value, const char* null_flag = "false") {
  TCriteriaRecord record;
  record.conjunction = conjunction;
  record.op = "iseq";
  record.column = column;
  record.table = table;
  record.value = value;
  record.nullFlag = null_flag;
  record.includeEmpty = "false";
  record.quote = "true";
  return record;
}

template <typename Row>
Row* At(CObList& list, uint32_t index) {
  // The result is null when the row is of another type. The tests use it without a check, so Row
  // must be a type that the list really holds at that index.
  return dynamic_cast<Row*>(list.GetObjectAt(index));
}

// An action with every kind of row a store could damage: custom, meta-tag and separator rows,
// aggregates that do and do not rebuild, outer joins, bytes above 127, ORDER BY texts that are
// not positions, GROUP BY on an unselected column and HAVING records.
std::unique_ptr<TSearchSpecification> EveryKindOfRow() {
  auto spec = std::make_unique<TSearchSpecification>();
  std::vector<CText> tables(2);
  tables[0] = "dbo.orders";
  tables[1] = "dbo.customers";
  spec->SetTables(&tables);
  // The tests address these rows by index, and ORDER BY by position counted from 1: "biggest" is
  // index 9 and position 10. A row added anywhere but at the end shifts both.
  CSearchColumnArray select{Select("\"total\"", "\"dbo.orders\""),
                            Select("UPPER(name)"),
                            Select("<@ARG c>"),
                            Select("COUNT(*)"),
                            Select("COUNT(id)"),
                            Select("SUM(DISTINCT total)"),
                            Select("SUM(a)/2"),
                            Select("SUM(p*1.5)"),
                            Select("'n/a'"),
                            Select("MAX(dbo.orders.total)", "", "biggest"),
                            Select("caf\xc3\xa9 \xe9t\xe9", "customers")};
  spec->SetSelectColumns(&select);
  CColumnInfoArray info;
  TColumnInfoRecord custom;
  custom.column = "UPPER(name)";
  // The record gives a table to a custom column, which has none as a row. Load and Store are
  // expected to drop it.
  custom.table = "dbo.customers";
  custom.dataType = kCustomColumn;
  info.push_back(custom);
  spec->SetColumnInfo(&info);
  // The second criterion has no column and acts as a separator, so the one after it starts without
  // a conjunction. The last one carries single bytes above 127 that are not valid UTF-8.
  CCriteriaArray criteria{Criterion("", "<@ARG c>", "", "x"), Criterion("and ", "", "", ""),
                          Criterion("", "id", "dbo.orders", "<@ARG id>", "true"),
                          Criterion("or  ", "\xe9t\xe9", "", "\xff")};
  spec->SetCriteria(&criteria);
  CCriteriaArray having{Criterion("", "MAX(orders.total)", "", "10")};
  spec->SetHaving(&having);
  TJoinCriteriaRecord join;
  join.leftColumn = "cust_id";
  join.leftTable = "dbo.orders";
  join.rightColumn = "id";
  join.rightTable = "dbo.customers";
  // The two joins contradict themselves on purpose: a plain join flagged as outer, and a left
  // outer join flagged as not outer. This shows which of the two fields a store believes.
  join.op = kPlainJoin;
  join.outerJoin = "true";
  TJoinCriteriaRecord outer = join;
  outer.op = kLeftOuterJoin;
  outer.outerJoin = "false";
  CJoinCriteriaArray joins{join, outer};
  spec->SetJoins(&joins);
  COrderInfoArray order(4);
  // With the select list above, "2nd" reads as position 2, UPPER(name), and "01" as position 1,
  // total. "biggest" is the alias of the tenth column, and the tag has to pass through as text.
  order[0].column = "2nd";
  order[0].ascending = "TRUE";
  order[1].column = "<@ARG sort>";
  order[1].ascending = "<@ARG dir>";
  order[2].column = "biggest";
  order[2].ascending = "false";
  order[3].column = "01";
  order[3].ascending = "true";
  spec->SetOrderBy(&order);
  CColumnReferenceArray group(1);
  group[0].column = "\"cust_id\"";
  group[0].table = "\"dbo.orders\"";
  spec->SetGroupBy(&group);
  CData start;
  // The length is given without a terminating zero, so the data is exactly the two characters.
  start.AssignBytes("05", 2);
  spec->SetStartRow(&start);
  return spec;
}

std::string Text(const CData& data) {
  std::string text(data.GetData() != nullptr ? data.GetData() : "", data.GetLength());
  // Going through c_str() cuts the text at its first zero byte, so a terminator stored with the
  // data does not make two equal texts differ.
  return text.c_str();
}

// A store writes what the rows hold: names lose the quotes they do not need, positions and
// directions are written as the editor writes them. It keeps what it cannot write another way
// without changing the query, and storing the reopened action again changes nothing.
TEST(SearchEditStateTest, AStoreWritesTheRowsAndAReopenedStoreTheSame) {
  ShopCatalog catalog;
  for (const IActionCatalog* source : {static_cast<const IActionCatalog*>(&catalog),
                                       static_cast<const IActionCatalog*>(nullptr)}) {
    // Each pass builds its own document, so the offline pass does not start from rows that the
    // catalog pass has already normalized.
    auto document = test::DocumentWith(EveryKindOfRow());
    auto& spec = dynamic_cast<TSearchSpecification&>(*test::ActionA(*document));
    {
      CSearchEditState state;
      state.Load(spec, source);
      state.Store(spec, source);
    }
    CSearchColumnArray select;
    spec.GetSelectColumns(select);
    // A wrong size must end the test here, since the checks below index up to 9.
    ASSERT_EQ(select.size(), 11u);
    EXPECT_EQ(select[0].column.View(), "total");
    EXPECT_EQ(select[0].table.View(), "dbo.orders");
    // Aggregates that would not write their text again stay whole, and get no MAX.
    const char* const whole[] = {"COUNT(*)", "COUNT(id)", "SUM(DISTINCT total)", "SUM(a)/2",
                                 "SUM(p*1.5)"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(select[3 + i].column.View(), whole[i]);
    EXPECT_EQ(select[8].column.View(), "'n/a'") << "a custom column keeps its quotes";
    EXPECT_EQ(select[9].column.View(), "MAX(dbo.orders.total)");
    EXPECT_EQ(select[9].suffix.View(), "biggest");
    COrderInfoArray order;
    spec.GetOrderBy(order);
    ASSERT_EQ(order.size(), 4u);
    // Each ORDER BY text that names a selected column ends up as a plain position: "2nd" gives 2,
    // "01" gives 1, and the alias "biggest" gives 10. "TRUE" becomes lower case, while both tags
    // stay as they were.
    const char* const positions[][2] = {
        {"2", "true"}, {"<@ARG sort>", "<@ARG dir>"}, {"10", "false"}, {"1", "true"}};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(order[i].column.View(), positions[i][0]) << i;
      EXPECT_EQ(order[i].ascending.View(), positions[i][1]) << i;
    }
    CColumnReferenceArray group;
    spec.GetGroupBy(group);
    ASSERT_EQ(group.size(), 1u) << "GROUP BY on a column that is not selected stays";
    EXPECT_EQ(group[0].column.View(), "cust_id");
    CCriteriaArray having;
    spec.GetHaving(having);
    ASSERT_EQ(having.size(), 1u);
    CJoinCriteriaArray joins;
    spec.GetJoins(joins);
    EXPECT_EQ(joins[0].outerJoin.View(), "false") << "the text follows the operator";
    EXPECT_EQ(joins[1].outerJoin.View(), "true");
    CCriteriaArray criteria;
    spec.GetCriteria(criteria);
    ASSERT_EQ(criteria.size(), 4u) << "a separator inside the criteria stays";
    // The criterion behind the separator still has no conjunction after the store.
    EXPECT_EQ(criteria[2].conjunction.View(), "");
    EXPECT_EQ(criteria[3].conjunction.View(), "or  ");
    CData start;
    spec.GetStartRow(start);
    // The stored "05" is dropped because the aggregates make this action open as a summary of
    // groups.
    EXPECT_EQ(Text(start), "") << "a summary of groups starts at no row";

    // The reference image is taken after the first store, because that store is allowed to
    // normalize. From here on not one byte of the document may change.
    std::vector<uint8_t> stored = test::SaveImage(*document);
    for (int round = 0; round < 2; ++round) {
      CSearchEditState state;
      state.Load(spec, source);
      state.Store(spec, source);
      EXPECT_EQ(test::SaveImage(*document), stored) << "round " << round;
    }
  }
}

// The user changes rows, stores, changes them back and stores again: the action is what it was
// after the first store, not what the middle store made of it.
TEST(SearchEditStateTest, AnEditUndoneAfterAStoreIsStoredUndone) {
  ShopCatalog catalog;
  auto document = test::DocumentWith(EveryKindOfRow());
  auto& spec = dynamic_cast<TSearchSpecification&>(*test::ActionA(*document));
  // One state lives through all three stores here, so the test also notices when Store leaves
  // something behind in the rows that the next store would write.
  CSearchEditState state;
  state.Load(spec, &catalog);
  state.Store(spec, &catalog);
  std::vector<uint8_t> first = test::SaveImage(*document);
  // The lambda undoes itself: each change is a toggle, and moving the first column to index 1
  // swaps the first two. Two calls therefore restore the rows exactly, and a new step added here
  // must do the same.
  auto edit = [&] {
    auto* row = At<COrderInfo>(state.order, 3);
    row->SetAscending(!row->IsAscending());
    auto* criterion = At<CCriteriaInfo>(state.criteria, 2);
    criterion->value = criterion->value == "<@ARG id>" ? "7" : "<@ARG id>";
    auto* join = At<CJoinInfo>(state.joins, 0);
    join->op = join->op == kPlainJoin ? kRightOuterJoin : kPlainJoin;
    state.max_matches = state.max_matches.empty() ? "10" : "";
    auto moved = state.columns.RemoveAt(0);
    state.columns.InsertObjectAt(1, std::move(moved));
  };
  edit();
  state.Store(spec, &catalog);
  // Without this check the last comparison would prove nothing, as it would also pass if the edit
  // had no effect on the action.
  EXPECT_NE(test::SaveImage(*document), first);
  COrderInfoArray order;
  spec.GetOrderBy(order);
  // The fourth ORDER BY row refers to total, which was position 1. The swap makes it the second
  // column, so the same row is now written as 2.
  EXPECT_EQ(order[3].column.View(), "2") << "the position follows the column";
  EXPECT_EQ(order[3].ascending.View(), "false");
  edit();
  state.Store(spec, &catalog);
  EXPECT_EQ(test::SaveImage(*document), first);
}

TEST(SearchEditStateTest, AggregatesAreParsedOnlyWhenTheyRebuildTheSameText) {
  struct Case {
    const char* text;
    const char* function;  // empty: kept whole as a custom column
    const char* owner;
    const char* table;
    const char* column;
  };
  // By these cases COUNT is accepted with DISTINCT and SUM without it; the other way round the
  // text stays whole. Function names must be in capitals. Quotes around an identifier are removed,
  // as in "my table", while the quotes of the literal 'n/a' belong to it and stay.
  const Case cases[] = {
      {"COUNT(DISTINCT dbo.orders.id)", "COUNT", "dbo", "orders", "id"},
      {"SUM(price)", "SUM", "", "", "price"},
      {"MAX(orders.total)", "MAX", "", "orders", "total"},
      {"MIN(\"my table\".x)", "MIN", "", "my table", "x"},
      {"MAX('n/a')", "MAX", "", "", "'n/a'"},
      {"COUNT(*)", "", "", "", ""},
      {"COUNT(id)", "", "", "", ""},
      {"SUM(DISTINCT x)", "", "", "", ""},
      {"SUM(a)/2", "", "", "", ""},
      {"SUM(p*1.5)", "", "", "", ""},
      {"max(x)", "", "", "", ""},
      {"(x)", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // The question marks are a value the parser would not produce for these texts, so a function
    // that still reads "?" shows that a failed parse left it alone.
    std::string function = "?", owner = "?", table = "?", column = "?";
    bool parsed = ParseAggregateColumn(c.text, function, owner, table, column);
    // An empty function in the table marks a text that is expected not to parse.
    EXPECT_EQ(parsed, *c.function != '\0') << c.text;
    if (!parsed) {
      EXPECT_EQ(function, "?") << c.text;
      continue;
    }
    EXPECT_EQ(function, c.function) << c.text;
    EXPECT_EQ(owner, c.owner) << c.text;
    EXPECT_EQ(table, c.table) << c.text;
    EXPECT_EQ(column, c.column) << c.text;
  }
}

TEST(SearchEditStateTest, LoadKeepsKindsAndOpensWithTheStoredSelectType) {
  ShopCatalog catalog;
  auto spec = EveryKindOfRow();
  CSearchEditState state;
  state.Load(*spec, &catalog);
  // Custom and meta-tag rows keep their kind and have no table, whatever the column info says.
  auto* upper = At<CSearchColumnInfo>(state.columns, 1);
  EXPECT_EQ(upper->GetDataType(), TypeCode(kCustomColumn));
  // The column info names dbo.customers for this column, yet the row has no table.
  EXPECT_TRUE(upper->GetTable().empty());
  EXPECT_EQ(At<CSearchColumnInfo>(state.columns, 2)->GetDataType(), TypeCode(kMetaTagColumn));
  // A text that does not rebuild stays one custom column, without a function.
  auto* count = At<CSearchColumnInfo>(state.columns, 3);
  EXPECT_EQ(count->GetName(), "COUNT(*)");
  EXPECT_TRUE(count->function.empty());
  EXPECT_EQ(At<CSearchColumnInfo>(state.columns, 8)->GetName(), "'n/a'");
  // The aggregate that rebuilds is parsed; the others get no MAX at load.
  auto* biggest = At<CSearchColumnInfo>(state.columns, 9);
  EXPECT_EQ(biggest->function, "MAX");
  // The stored record had an empty table field, so owner and table here come from the text inside
  // MAX(...).
  EXPECT_EQ(biggest->GetQualifiedTable(), "dbo.orders");
  // The action opens as groups although this column has no aggregate. Load shows the column as
  // stored and does not fill in a function.
  EXPECT_TRUE(At<CSearchColumnInfo>(state.columns, 0)->function.empty());
  EXPECT_EQ(state.GetSelectType(), SelectType::kGroups);
  // ORDER BY: "2nd" and "01" are positions, "biggest" an alias; meta-tag rows stay, and so does
  // a direction that is a tag. "TRUE" is ascending, as the server reads it.
  ASSERT_EQ(state.order.GetCount(), 4u);
  // "2nd" counts from 1 and so leads to index 1 of the columns.
  EXPECT_EQ(At<COrderInfo>(state.order, 0)->GetName(), "UPPER(name)");
  EXPECT_TRUE(At<COrderInfo>(state.order, 0)->IsAscending());
  EXPECT_EQ(At<COrderInfo>(state.order, 1)->GetDataType(), TypeCode(kMetaTagColumn));
  EXPECT_EQ(At<CSearchOrderInfo>(state.order, 1)->direction_tag, "<@ARG dir>");
  // The alias leads to the aggregate MAX(dbo.orders.total), and the ORDER BY row takes over its
  // function.
  EXPECT_EQ(At<COrderInfo>(state.order, 2)->function, "MAX");
  EXPECT_EQ(At<COrderInfo>(state.order, 3)->GetName(), "total");
  // GROUP BY on a column that is not selected, and HAVING offline keeps its table.
  EXPECT_EQ(state.group.GetCount(), 1u);
  // The HAVING record has an empty table field too; "orders" is taken out of "MAX(orders.total)".
  EXPECT_EQ(At<CGroupCriteriaInfo>(state.having, 0)->GetTable(), "orders");
  // Load keeps the stored start row as it is, even for a summary. It is the store that leaves it
  // out.
  EXPECT_EQ(state.start_row, "05");
  // The criterion's null flag arrives in the row's extra text.
  EXPECT_EQ(At<CCriteriaInfo>(state.criteria, 2)->extra_text, "true");
}

// Tables and column info are rebuilt from the action's own catalog; a custom row's record has no
// table.
TEST(SearchEditStateTest, TablesAndColumnInfoComeFromTheCatalog) {
  ShopCatalog catalog;
  auto spec = EveryKindOfRow();
  CSearchEditState state;
  state.Load(*spec, &catalog);
  state.Store(*spec, &catalog);
  std::vector<CText> tables;
  spec->GetTables(tables);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_STREQ(tables[0].GetString(), "dbo.orders");
  const CColumnInfoArray& info = *spec->GetColumnInfoArray();
  auto upper = std::find_if(info.begin(), info.end(), [](const TColumnInfoRecord& r) {
    return r.column.View() == "UPPER(name)";
  });
  // The iterator must be valid before the next lines read through it.
  ASSERT_NE(upper, info.end());
  EXPECT_EQ(upper->table.View(), "");
  EXPECT_EQ(upper->dataType, kCustomColumn);
}

TEST(SearchEditStateTest, NewRowsAreWrittenForTheQuery) {
  ShopCatalog catalog;
  // This test starts from an empty specification, so every record read back below comes from rows
  // added by hand.
  TSearchSpecification spec;
  CSearchEditState state;
  state.Load(spec, &catalog);
  auto add_column = [&](const char* table, const char* name, const char* function = "") {
    auto row = std::make_unique<CSearchColumnInfo>();
    row->SetFromColumn(catalog.FindColumn(table, name));
    row->function = function;
    state.columns.AppendObject(std::move(row));
  };
  add_column("orders", "total");
  add_column("customers", "name");
  auto custom = std::make_unique<CSearchColumnInfo>();
  // The text begins and ends with a quote but is an expression, not one literal. Handling it by
  // its outer quotes alone would break it.
  custom->SetNameAsWritten("'a'||x||'b'");
  custom->SetDataType(TypeCode(kCustomColumn));
  state.columns.AppendObject(std::move(custom));
  auto join = std::make_unique<CJoinInfo>();
  join->table1 = "dbo.orders";
  join->column1 = "cust_id";
  join->table2 = "dbo.customers";
  join->column2 = "id";
  join->op = kLeftOuterJoin;
  state.joins.AppendObject(std::move(join));
  auto where = std::make_unique<CCriteriaInfo>();
  where->SetFromColumn(catalog.FindColumn("orders", "total"));
  where->value = "<@ARG min>";
  state.criteria.AppendObject(std::move(where));
  state.criteria.AppendObject(std::make_unique<CCriteriaInfo>());  // a trailing separator
  state.Store(spec, &catalog);

  CSearchColumnArray select;
  spec.GetSelectColumns(select);
  ASSERT_EQ(select.size(), 3u);
  // The column was looked up under the bare name "orders", and the store writes the table with its
  // owner.
  EXPECT_EQ(select[0].table.View(), "dbo.orders");
  EXPECT_EQ(select[2].column.View(), "'a'||x||'b'") << "custom text is never quoted";
  CCriteriaArray criteria;
  spec.GetCriteria(criteria);
  ASSERT_EQ(criteria.size(), 1u) << "separators at the end are left out";
  // The store also changes the state: the trailing separator is removed from the list, so the row
  // count drops from 2 to 1. Row pointers or indexes kept across a store have to allow for that.
  EXPECT_EQ(state.criteria.GetCount(), 1u) << "and leave the grid's rows";
  EXPECT_EQ(criteria[0].conjunction.View(), "") << "the first criterion has no conjunction";
  CJoinCriteriaArray joins;
  spec.GetJoins(joins);
  EXPECT_EQ(joins[0].outerJoin.View(), "true");

  // Grouping by the customer's name: the other columns take MAX.
  state.ChangeSelectType(SelectType::kGroups);
  EXPECT_EQ(At<CSearchColumnInfo>(state.columns, 0)->function, "MAX");
  // Going back to a normal select takes away the MAX that the change to groups had put in.
  state.ChangeSelectType(SelectType::kNormal);
  EXPECT_TRUE(At<CSearchColumnInfo>(state.columns, 0)->function.empty());
}

TEST(SearchEditStateTest, TablesStayUntilTheLastRowGoesAndOfflineStoresLeaveThemAlone) {
  ShopCatalog catalog;
  auto spec = EveryKindOfRow();
  // This is a copy by value, because the stores below work on the specification's own array.
  CColumnInfoArray info_before = *spec->GetColumnInfoArray();
  {
    // Offline, an edit leaves tables and column info as they were.
    CSearchEditState state;
    state.Load(*spec, nullptr);
    // The alias gives the offline store a real change to write, so the unchanged tables are not
    // just the result of an untouched action.
    At<CSearchColumnInfo>(state.columns, 0)->alias = "t";
    state.Store(*spec, nullptr);
    EXPECT_EQ(*spec->GetColumnInfoArray(), info_before);
    EXPECT_EQ(spec->Tables().size(), 2u);
  }
  // Only custom rows left: the stored tables stay; no row left: they go.
  CSearchEditState state;
  state.Load(*spec, &catalog);
  // Joins and criteria name tables as well, so they are removed before the test looks at what the
  // columns alone require.
  state.joins.DeleteAll();
  state.criteria.DeleteAll();
  while (state.columns.GetCount() > 2) state.columns.DeleteAt(state.columns.GetCount() - 1);
  // Two rows are left at this point, total and UPPER(name). Deleting the first leaves the custom
  // one, which names no table.
  state.columns.DeleteAt(0);
  state.Store(*spec, &catalog);
  EXPECT_EQ(spec->Tables().size(), 2u);
  state.columns.DeleteAll();
  state.Store(*spec, &catalog);
  EXPECT_TRUE(spec->Tables().empty());
}

// The same column selected twice with two functions: an ORDER BY row stays with the one whose
// function it shows, and takes another's when that one goes.
TEST(SearchEditStateTest, OrderRowsFollowTheColumnTheyAreLinkedTo) {
  CObList columns, order;
  // The two columns have the same name and table, so the function is what tells them apart.
  for (const char* function : {"MAX", "SUM"}) {
    auto column = std::make_unique<CSearchColumnInfo>();
    column->SetName("total");
    column->SetTable("orders");
    column->function = function;
    column->ordered = true;
    columns.AppendObject(std::move(column));
  }
  auto row = std::make_unique<CSearchOrderInfo>();
  row->SetName("total");
  row->SetTable("orders");
  row->function = "SUM";
  order.AppendObject(std::move(row));
  // Name and table fit both columns. SUM decides for the second one, and the link then records
  // that choice.
  RelinkOrderRows(columns, order);
  EXPECT_EQ(At<CSearchOrderInfo>(order, 0)->link, At<CSearchColumnInfo>(columns, 1));
  At<CSearchColumnInfo>(columns, 1)->function = "AVG";
  // No column shows SUM any more after the change above, so the row can find its column only
  // through the link. This is why relinking must come before a function is edited.
  PropagateOrderFunctions(columns, order);
  EXPECT_EQ(At<COrderInfo>(order, 0)->function, "AVG") << "the row follows its own column";
  (void)columns.DeleteAt(1);
  // The linked column has just been deleted, so the link has to be renewed before it is used
  // again. The remaining column with the same name and table takes the row, and its function
  // changes from AVG to MAX.
  RelinkOrderRows(columns, order);
  EXPECT_EQ(At<COrderInfo>(order, 0)->function, "MAX");
  EXPECT_TRUE(At<CSearchColumnInfo>(columns, 0)->ordered);
}

TEST(SearchEditStateTest, ResultsAreStoredAsShown) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // Spaces around a number are trimmed and a leading zero is kept. A zero in either form or an
  // empty text becomes 1, and a tag passes through unchanged.
  const Case cases[] = {{"05", "05"}, {" 5 ", "5"}, {"0", "1"},
                        {"000", "1"}, {"", "1"},    {"<@ARG start>", "<@ARG start>"}};
  for (const Case& c : cases) {
    TSearchSpecification spec;
    CData start;
    start.AssignBytes(c.stored, static_cast<uint32_t>(strlen(c.stored)));
    spec.SetStartRow(&start);
    CSearchEditState state;
    // The results settings need no catalog, so a null one is enough here.
    state.Load(spec, nullptr);
    EXPECT_EQ(state.start_row, c.shown) << c.stored;
    // Nothing is edited between Load and Store, so the stored text itself changes to the shown
    // one: " 5 " is read back as "5".
    state.Store(spec, nullptr);
    spec.GetStartRow(start);
    EXPECT_EQ(Text(start), c.shown) << c.stored;
  }
  // A summary has no start row.
  TSearchSpecification spec;
  CSearchEditState state;
  state.Load(spec, nullptr);
  // A start row is set on purpose and must still be absent after the store, whereas the maximum of
  // matches, here a tag, is written.
  state.start_row = "3";
  state.max_matches = "<@ARG max>";
  state.ChangeSelectType(SelectType::kAllRows);
  state.Store(spec, nullptr);
  CData text;
  spec.GetStartRow(text);
  EXPECT_EQ(Text(text), "");
  spec.GetMaxMatches(text);
  EXPECT_EQ(Text(text), "<@ARG max>");
}

}  // namespace
}  // namespace velmo
