#include "editor/actions/dml_rows.h"

#include <gtest/gtest.h>

#include "editor/common/editor_helpers.h"
#include "model/actions/change_actions.h"
#include "tests/editor/actions/one_table_catalog.h"

namespace velmo::test {
namespace {

TCriteriaRecord Criterion(const char* conjunction, const char* column, const char* table,
                          const char* value = "1") {
  TCriteriaRecord record;
  record.conjunction = conjunction;
  record.op = "iseq";
  record.column = column;
  record.table = table;
  record.value = value;
  record.nullFlag = "";
  record.includeEmpty = "true";
  record.quote = "false";
  return record;
}

TValueRecord Value(const char* column, const char* value, const char* null_flag = "false") {
  TValueRecord record;
  record.column = column;
  record.value = value;
  record.nullFlag = null_flag;
  record.reserved = "true";
  record.quote = "true";
  return record;
}

void SetTable(TSearchSpecification& spec, const char* table) {
  std::vector<CText> tables(1);
  tables.front().AssignBytes(table, static_cast<uint32_t>(strlen(table)));
  spec.SetTables(&tables);
}

std::string FirstTable(const TSearchSpecification& spec) {
  std::vector<CText> tables;
  spec.GetTables(tables);
  return tables.empty() ? std::string("<none>")
                        : std::string(tables.front().GetString(), tables.front().GetCharCount());
}

// An Update with every kind of row: a column, custom texts with quotes, a meta tag, separators
// at both ends and inside, bytes above 127, and a NULL flag set.
std::unique_ptr<TUpdateSpecification> MixedUpdate() {
  auto spec = std::make_unique<TUpdateSpecification>();
  SetTable(*spec, "orders");
  CCriteriaArray criteria = {
      Criterion("", "", ""),
      Criterion("none", "price", "orders"),
      Criterion("or  ", "UPPER(name)", ""),
      Criterion("and ", "", ""),
      Criterion("", "'n/a'", ""),
      Criterion("and ", "<@ARG c>", "", "\xC3\xA9t\xC3\xA9"),
      Criterion("and ", "", ""),
  };
  spec->SetCriteria(&criteria);
  CValueArray values = {Value("qty", "<@ARG q>", "true"), Value("'a'||x||'b'", "2"),
                        Value("<@ARG col>", "\xE9")};
  spec->SetValues(&values);
  spec->GetColumnInfoArray()->push_back(MakeColumnInfoRecord("orders", "qty", "long"_cc));
  return spec;
}

CCriteriaInfo* CriterionRow(CDmlRows& rows, uint32_t i) {
  return dynamic_cast<CCriteriaInfo*>(rows.Criteria().GetObjectAt(i));
}

// A store writes what the rows hold: the separators at both ends go, the conjunction after a
// separator is emptied, the table is named as the catalog names it. A second store of the same
// rows, or of the rows loaded again, writes the same, connected or not.
TEST(DmlRows, AStoreWritesWhatTheRowsHoldAndAgainTheSame) {
  OneTableCatalog catalog;
  for (const IActionCatalog* source : {static_cast<const IActionCatalog*>(&catalog),
                                       static_cast<const IActionCatalog*>(nullptr)}) {
    auto spec = MixedUpdate();
    CDmlRows rows;
    rows.Load(*spec, source);
    ASSERT_EQ(rows.Criteria().GetCount(), 7u);
    EXPECT_TRUE(rows.Store(*spec, source));  // the separators at both ends went
    EXPECT_EQ(rows.Criteria().GetCount(), 5u);
    CCriteriaArray stored = *spec->GetCriteriaArray();
    CValueArray values = spec->Values();
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0].column.View(), "price");
    EXPECT_EQ(stored[0].conjunction.View(), "");
    EXPECT_EQ(stored[1].column.View(), "UPPER(name)");
    EXPECT_EQ(stored[1].conjunction.View(), "or  ");
    EXPECT_EQ(stored[1].table.View(), "");
    EXPECT_EQ(stored[2].column.View(), "");
    EXPECT_EQ(stored[3].column.View(), "'n/a'");
    EXPECT_EQ(stored[3].conjunction.View(), "");  // after a separator
    EXPECT_EQ(stored[4].column.View(), "<@ARG c>");
    EXPECT_EQ(stored[4].value.View(), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(FirstTable(*spec), source != nullptr ? "dbo.orders" : "orders");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].nullFlag.View(), "true");       // the server writes NULL for it
    EXPECT_EQ(values[1].column.View(), "'a'||x||'b'");  // an expression, not a quoted name
    EXPECT_EQ(values[2].column.View(), "<@ARG col>");

    EXPECT_FALSE(rows.Store(*spec, source));
    EXPECT_EQ(*spec->GetCriteriaArray(), stored);
    CDmlRows again;
    again.Load(*spec, source);
    again.Store(*spec, source);
    EXPECT_EQ(*spec->GetCriteriaArray(), stored);
    EXPECT_EQ(spec->Values(), values);
  }
  // The column types: catalog columns by type, the rest custom.
  auto spec = MixedUpdate();
  CDmlRows rows;
  rows.Load(*spec, &catalog);
  rows.Store(*spec, &catalog);
  const CColumnInfoArray& info = *spec->GetColumnInfoArray();
  auto type_of = [&](std::string_view column) {
    for (const TColumnInfoRecord& record : info) {
      if (record.column.View() == column) return record.dataType;
    }
    return FourCC();
  };
  EXPECT_EQ(type_of("\"UPPER(name)\""), "!CST"_cc);
  EXPECT_EQ(type_of("qty"), "long"_cc);
}

// An edit undone after a store is stored undone; rows removed after a store take the criteria
// and, with the last row, the table with them.
TEST(DmlRows, EachStoreFollowsTheRowsAsTheyAreNow) {
  OneTableCatalog catalog;
  auto spec = MixedUpdate();
  CDmlRows rows;
  rows.Load(*spec, &catalog);
  rows.Store(*spec, &catalog);
  CCriteriaArray first = *spec->GetCriteriaArray();
  CCriteriaInfo* price = CriterionRow(rows, 0);
  ASSERT_EQ(price->GetName(), "price");
  price->value = "5";
  rows.Store(*spec, &catalog);
  EXPECT_EQ((*spec->GetCriteriaArray())[0].value.View(), "5");
  price->value = "1";
  rows.Store(*spec, &catalog);
  EXPECT_EQ(*spec->GetCriteriaArray(), first);

  rows.Criteria().DeleteAll();
  rows.Values().DeleteAll();
  rows.TablesCleared();
  rows.Store(*spec, &catalog);
  EXPECT_TRUE(spec->GetCriteriaArray()->empty());
  EXPECT_TRUE(spec->Values().empty());
  EXPECT_EQ(FirstTable(*spec), "<none>");
}

TEST(DmlRows, NewRowsAreQuotedByKindAndGetANullFlagOfFalse) {
  OneTableCatalog catalog;
  TInsertSpecification spec;
  CDmlRows rows;
  rows.Load(spec, &catalog);
  auto column = std::make_unique<CValueInfo>();
  column->SetName("unit price");
  column->SetTable("orders");
  column->SetOwner("dbo");
  column->value = "3";
  rows.Values().AppendObject(std::move(column));
  auto custom = std::make_unique<CValueInfo>();
  custom->SetNameAsWritten("LOWER(code)");
  custom->SetDataType(custom->PseudoType());
  rows.Values().AppendObject(std::move(custom));
  rows.Store(spec, &catalog);
  ASSERT_EQ(spec.Values().size(), 2u);
  EXPECT_EQ(spec.Values()[0].column.View(), "\"unit price\"");
  EXPECT_EQ(spec.Values()[0].nullFlag.View(), "false");
  EXPECT_EQ(spec.Values()[0].reserved.View(), "true");
  EXPECT_EQ(spec.Values()[1].column.View(), "LOWER(code)");
  EXPECT_EQ(FirstTable(spec), "dbo.orders");

  CDmlRows again;
  again.Load(spec, &catalog);
  EXPECT_EQ(dynamic_cast<CValueInfo*>(again.Values().GetObjectAt(0))->GetName(), "unit price");
  EXPECT_EQ(dynamic_cast<CValueInfo*>(again.Values().GetObjectAt(1))->GetTable(), "");
}

TEST(DmlRows, StoredTablesStayUntilTheLastRowIsRemoved) {
  OneTableCatalog catalog;
  TDeleteSpecification spec;
  SetTable(spec, "\"old table\"");
  {
    // No criteria, and a catalog that lacks the table: kept.
    CDmlRows rows;
    rows.Load(spec, &catalog);
    EXPECT_EQ(rows.TableLabel(), "old table");
    rows.Store(spec, &catalog);
    EXPECT_EQ(FirstTable(spec), "\"old table\"");
  }
  {
    // A row of an unknown table while offline: tables kept, criteria stored.
    CDmlRows rows;
    rows.Load(spec, nullptr);
    auto row = std::make_unique<CCriteriaInfo>();
    row->SetName("id");
    row->SetTable("other");
    rows.Criteria().AppendObject(std::move(row));
    rows.Store(spec, nullptr);
    EXPECT_EQ(FirstTable(spec), "\"old table\"");
    EXPECT_EQ(spec.GetCriteriaArray()->size(), 1u);
    EXPECT_TRUE(spec.GetColumnInfoArray()->empty());
  }
  {
    // Only a custom row, which names no table: the table the label shows stays.
    CDmlRows rows;
    rows.Load(spec, &catalog);
    rows.Criteria().DeleteAll();
    auto row = std::make_unique<CCriteriaInfo>();
    row->SetNameAsWritten("<@ARG id> = 1");
    row->SetDataType(row->PseudoType());
    rows.Criteria().AppendObject(std::move(row));
    rows.Store(spec, &catalog);
    EXPECT_EQ(FirstTable(spec), "\"old table\"");
    ASSERT_EQ(spec.GetCriteriaArray()->size(), 1u);
    EXPECT_EQ((*spec.GetCriteriaArray())[0].table.View(), "");
  }
  {
    CDmlRows rows;
    rows.Load(spec, &catalog);
    rows.Criteria().DeleteAll();
    rows.TablesCleared();
    rows.Store(spec, &catalog);
    EXPECT_EQ(FirstTable(spec), "<none>");
    EXPECT_TRUE(spec.GetCriteriaArray()->empty());
  }
}

TEST(DmlRows, TheLabelShowsTheOwnerOnlyWhenTheCatalogHasOne) {
  OneTableCatalog catalog;
  TDeleteSpecification spec;
  SetTable(spec, "dbo.orders");
  CDmlRows rows;
  rows.Load(spec, &catalog);
  EXPECT_EQ(rows.TableLabel(), "dbo.orders");
  rows.Load(spec, nullptr);
  EXPECT_EQ(rows.TableLabel(), "orders");
}

}  // namespace
}  // namespace velmo::test
