/*
 * Answers table and column lookups from a fixed table in memory, so that code needing an
 * IActionCatalog can be tested without a data source.
 */
#pragma once

#include <memory>
#include <string>

#include "editor/actions/column_binding.h"
#include "editor/common/catalog.h"

namespace velmo::test {

// A catalog of one table, dbo.orders (price, qty).
class OneTableCatalog : public IActionCatalog {
 public:
  OneTableCatalog() {
    table_.SetName("orders");
    table_.SetOwner("dbo");
    for (const char* name : {"price", "qty"}) {
      auto column = std::make_unique<CColumnInfo>();
      column->SetName(name);
      column->SetTable("orders");
      column->SetOwner("dbo");
      // Both columns are "long", so a test that sees another type knows it came from elsewhere.
      column->SetDataType(TypeCode("long"_cc));
      table_.Columns().AppendObject(std::move(column));
    }
  }
  // The match is exact, case included: "ORDERS" gives null. The pointer stays valid only as long
  // as this catalog.
  const CTableInfo* FindTable(const std::string& name) const override {
    return name == "orders" || name == "dbo.orders" ? &table_ : nullptr;
  }
  const CColumnInfo* FindColumn(const std::string& table,
                                const std::string& column) const override {
    if (FindTable(table) == nullptr) return nullptr;
    for (uint32_t i = 0; i < table_.Columns().GetCount(); ++i) {
      if (table_.Columns().GetObjectAt(i)->GetName() == column) {
        return table_.Columns().GetObjectAt(i);
      }
    }
    return nullptr;
  }

 private:
  CTableInfo table_;
};

}  // namespace velmo::test
