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

TEST(DmlRows, AnUntouchedActionIsLeftByteForByteConnectedOrNot) {
  OneTableCatalog catalog;
  for (const IActionCatalog* source : {static_cast<const IActionCatalog*>(&catalog),
                                       static_cast<const IActionCatalog*>(nullptr)}) {
    auto spec = MixedUpdate();
    auto before = MixedUpdate();
    for (int round = 0; round < 2; ++round) {
      CDmlRows rows;
      rows.Load(*spec, source);
      rows.Store(*spec, source);
    }
    EXPECT_EQ(*spec->GetCriteriaArray(), *before->GetCriteriaArray());
    EXPECT_EQ(spec->Values(), before->Values());
    EXPECT_EQ(*spec->GetColumnInfoArray(), *before->GetColumnInfoArray());
    EXPECT_EQ(FirstTable(*spec), "orders");
  }
}

TEST(DmlRows, CustomMetaTagAndSeparatorRowsKeepTheirKindAfterAnEdit) {
  OneTableCatalog catalog;
  auto spec = MixedUpdate();
  for (int round = 0; round < 2; ++round) {
    CDmlRows rows;
    rows.Load(*spec, &catalog);
    // An edit forces a full store, twice over.
    auto* first = dynamic_cast<CCriteriaInfo*>(rows.Criteria().GetObjectAt(round == 0 ? 1 : 0));
    first->value = round == 0 ? "5" : "6";
    rows.Store(*spec, &catalog);
  }
  const CCriteriaArray& stored = *spec->GetCriteriaArray();
  ASSERT_EQ(stored.size(), 5u);  // the separators at both ends go
  EXPECT_EQ(stored[0].column.View(), "price");
  EXPECT_EQ(stored[0].conjunction.View(), "");
  EXPECT_EQ(stored[0].value.View(), "6");
  EXPECT_EQ(stored[1].column.View(), "UPPER(name)");
  EXPECT_EQ(stored[1].table.View(), "");
  EXPECT_EQ(stored[2].column.View(), "");
  EXPECT_EQ(stored[3].column.View(), "'n/a'");
  EXPECT_EQ(stored[3].conjunction.View(), "");  // after a separator
  EXPECT_EQ(stored[4].column.View(), "<@ARG c>");
  EXPECT_EQ(stored[4].value.View(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(FirstTable(*spec), "orders");  // the same table: kept as stored
  const CValueArray& values = spec->Values();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].nullFlag.View(), "true");  // carried
  EXPECT_EQ(values[1].column.View(), "'a'||x||'b'");
  EXPECT_EQ(values[2].column.View(), "<@ARG col>");
  // The column types: catalog columns by type, the rest custom.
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
