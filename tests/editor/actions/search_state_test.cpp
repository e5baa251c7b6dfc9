#include <gtest/gtest.h>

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
      column->SetTable(name);
      column->SetOwner("dbo");
      column->SetDataType(TypeCode(type));
      table->Columns().AppendObject(std::move(column));
    }
    tables_.push_back(std::move(table));
  }
  std::vector<std::unique_ptr<CTableInfo>> tables_;
};

TSearchColumnRecord Select(const char* column, const char* table = "", const char* alias = "") {
  TSearchColumnRecord record;
  record.column = column;
  record.table = table;
  record.suffix = alias;
  return record;
}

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
  custom.table = "dbo.customers";
  custom.dataType = kCustomColumn;
  info.push_back(custom);
  spec->SetColumnInfo(&info);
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
  join.op = kPlainJoin;
  join.outerJoin = "true";
  TJoinCriteriaRecord outer = join;
  outer.op = kLeftOuterJoin;
  outer.outerJoin = "false";
  CJoinCriteriaArray joins{join, outer};
  spec->SetJoins(&joins);
  COrderInfoArray order(4);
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
  start.AssignBytes("05", 2);
  spec->SetStartRow(&start);
  return spec;
}

// Opened and stored twice over, with the action's catalog and without one, the action is saved
// byte for byte as it was.
TEST(SearchEditStateTest, WhatTheUserDidNotChangeIsStoredAsLoaded) {
  ShopCatalog catalog;
  for (const IActionCatalog* source : {static_cast<const IActionCatalog*>(&catalog),
                                       static_cast<const IActionCatalog*>(nullptr)}) {
    auto document = test::DocumentWith(EveryKindOfRow());
    std::vector<uint8_t> before = test::SaveImage(*document);
    auto& spec = dynamic_cast<TSearchSpecification&>(*test::ActionA(*document));
    for (int round = 0; round < 2; ++round) {
      CSearchEditState state;
      state.Load(spec, source);
      state.Store(spec, source);
      state.Store(spec, source);
      EXPECT_EQ(test::SaveImage(*document), before) << "round " << round;
    }
  }
}

TEST(SearchEditStateTest, AggregatesAreParsedOnlyWhenTheyRebuildTheSameText) {
  struct Case {
    const char* text;
    const char* function;  // empty: kept whole as a custom column
    const char* owner;
    const char* table;
    const char* column;
  };
  const Case cases[] = {
      {"COUNT(DISTINCT dbo.orders.id)", "COUNT", "dbo", "orders", "id"},
      {"SUM(price)", "SUM", "", "", "price"},
      {"MAX(orders.total)", "MAX", "", "orders", "total"},
      {"MIN(\"my table\".x)", "MIN", "", "my table", "x"},
      {"COUNT(*)", "", "", "", ""},
      {"COUNT(id)", "", "", "", ""},
      {"SUM(DISTINCT x)", "", "", "", ""},
      {"SUM(a)/2", "", "", "", ""},
      {"SUM(p*1.5)", "", "", "", ""},
      {"max(x)", "", "", "", ""},
      {"(x)", "", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string function = "?", owner = "?", table = "?", column = "?";
    bool parsed = ParseAggregateColumn(c.text, function, owner, table, column);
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
  EXPECT_EQ(biggest->GetQualifiedTable(), "dbo.orders");
  EXPECT_TRUE(At<CSearchColumnInfo>(state.columns, 0)->function.empty());
  EXPECT_EQ(state.GetSelectType(), SelectType::kGroups);
  // ORDER BY: "2nd" is a name, "01" a position, "biggest" an alias; meta-tag rows stay.
  ASSERT_EQ(state.order.GetCount(), 4u);
  EXPECT_EQ(At<COrderInfo>(state.order, 0)->GetName(), "2nd");
  EXPECT_EQ(At<COrderInfo>(state.order, 1)->GetDataType(), TypeCode(kMetaTagColumn));
  EXPECT_EQ(At<COrderInfo>(state.order, 2)->function, "MAX");
  EXPECT_EQ(At<COrderInfo>(state.order, 3)->GetName(), "total");
  // GROUP BY on a column that is not selected, and HAVING offline keeps its table.
  EXPECT_EQ(state.group.GetCount(), 1u);
  EXPECT_EQ(At<CGroupCriteriaInfo>(state.having, 0)->GetTable(), "orders");
  EXPECT_EQ(state.start_row, "05");
  EXPECT_EQ(At<CCriteriaInfo>(state.criteria, 2)->extra_text, "true");
}

TEST(SearchEditStateTest, EditedRowsAreRebuiltAndOthersKeepTheirRecords) {
  ShopCatalog catalog;
  auto spec = EveryKindOfRow();
  CSearchEditState state;
  state.Load(*spec, &catalog);
  // The user orders by the first selected column, then moves it below the second.
  At<COrderInfo>(state.order, 3)->SetAscending(false);
  auto moved = state.columns.RemoveAt(0);
  state.columns.InsertObjectAt(1, std::move(moved));
  At<CJoinInfo>(state.joins, 0)->op = kRightOuterJoin;
  state.Store(*spec, &catalog);

  COrderInfoArray order;
  spec->GetOrderBy(order);
  EXPECT_EQ(order[0].ascending.View(), "TRUE");
  EXPECT_EQ(order[1].column.View(), "<@ARG sort>");
  EXPECT_EQ(order[3].column.View(), "2") << "the position follows the column";
  EXPECT_EQ(order[3].ascending.View(), "false");
  CSearchColumnArray select;
  spec->GetSelectColumns(select);
  EXPECT_EQ(select[0].column.View(), "UPPER(name)");
  EXPECT_EQ(select[0].table.View(), "");
  EXPECT_EQ(select[1].column.View(), "\"total\"");
  CJoinCriteriaArray joins;
  spec->GetJoins(joins);
  EXPECT_EQ(joins[0].outerJoin.View(), "true");
  EXPECT_EQ(joins[0].op, kRightOuterJoin);
  EXPECT_EQ(joins[1].outerJoin.View(), "false") << "an untouched join keeps its record";
  // Every table was found in the action's catalog, so tables and column info are rebuilt; the
  // custom row's record has no table.
  std::vector<CText> tables;
  spec->GetTables(tables);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_STREQ(tables[0].GetString(), "dbo.orders");
  const CColumnInfoArray& info = *spec->GetColumnInfoArray();
  auto upper = std::find_if(info.begin(), info.end(), [](const TColumnInfoRecord& r) {
    return r.column.View() == "UPPER(name)";
  });
  ASSERT_NE(upper, info.end());
  EXPECT_EQ(upper->table.View(), "");
  EXPECT_EQ(upper->dataType, kCustomColumn);
}

TEST(SearchEditStateTest, NewRowsAreWrittenForTheQuery) {
  ShopCatalog catalog;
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
  EXPECT_EQ(select[0].table.View(), "dbo.orders");
  EXPECT_EQ(select[2].column.View(), "'a'||x||'b'") << "custom text is never quoted";
  CCriteriaArray criteria;
  spec.GetCriteria(criteria);
  ASSERT_EQ(criteria.size(), 1u) << "separators at the end are left out";
  EXPECT_EQ(criteria[0].conjunction.View(), "") << "the first criterion has no conjunction";
  CJoinCriteriaArray joins;
  spec.GetJoins(joins);
  EXPECT_EQ(joins[0].outerJoin.View(), "true");

  // Grouping by the customer's name: the other columns take MAX.
  state.ChangeSelectType(SelectType::kGroups);
  EXPECT_EQ(At<CSearchColumnInfo>(state.columns, 0)->function, "MAX");
  state.ChangeSelectType(SelectType::kNormal);
  EXPECT_TRUE(At<CSearchColumnInfo>(state.columns, 0)->function.empty());
}

TEST(SearchEditStateTest, TablesStayUntilTheLastRowGoesAndOfflineStoresLeaveThemAlone) {
  ShopCatalog catalog;
  auto spec = EveryKindOfRow();
  CColumnInfoArray info_before = *spec->GetColumnInfoArray();
  {
    // Offline, an edit leaves tables and column info as they were.
    CSearchEditState state;
    state.Load(*spec, nullptr);
    At<CSearchColumnInfo>(state.columns, 0)->alias = "t";
    state.Store(*spec, nullptr);
    EXPECT_EQ(*spec->GetColumnInfoArray(), info_before);
    EXPECT_EQ(spec->Tables().size(), 2u);
  }
  // Only custom rows left: the stored tables stay; no row left: they go.
  CSearchEditState state;
  state.Load(*spec, &catalog);
  state.joins.DeleteAll();
  state.criteria.DeleteAll();
  while (state.columns.GetCount() > 2) state.columns.DeleteAt(state.columns.GetCount() - 1);
  state.columns.DeleteAt(0);
  state.Store(*spec, &catalog);
  EXPECT_EQ(spec->Tables().size(), 2u);
  state.columns.DeleteAll();
  state.Store(*spec, &catalog);
  EXPECT_TRUE(spec->Tables().empty());
}

TEST(SearchEditStateTest, ResultsKeepTheirTextsUntilEdited) {
  auto spec = EveryKindOfRow();
  CSearchEditState state;
  state.Load(*spec, nullptr);
  state.max_matches = "<@ARG max>";
  state.Store(*spec, nullptr);
  CData text;
  spec->GetStartRow(text);
  EXPECT_EQ(std::string(text.GetData(), text.GetLength()).c_str(), std::string("05"));
  spec->GetMaxMatches(text);
  EXPECT_EQ(std::string(text.GetData(), text.GetLength()).c_str(), std::string("<@ARG max>"));

  TSearchSpecification empty;
  CSearchEditState fresh;
  fresh.Load(empty, nullptr);
  EXPECT_EQ(fresh.start_row, "1");
  fresh.start_row = "3";
  fresh.ChangeSelectType(SelectType::kAllRows);
  fresh.Store(empty, nullptr);
  empty.GetStartRow(text);
  EXPECT_EQ(text.GetLength() == 0 || text.GetData()[0] == '\0', true)
      << "a summary has no start row";
}

}  // namespace
}  // namespace velmo
