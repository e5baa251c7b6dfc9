/*
 * Implements copying, comparing, owner lookup and storage of one join criterion. Only the owner
 * lookup depends on the application: it asks the current data source through g_pApp and leaves the
 * tables alone without it.
 */
#include "editor/common/join_info.h"

#include <QString>

#include "editor/common/archive.h"
#include "editor/common/catalog.h"
#include "editor/common/editor_helpers.h"
#include "editor/common/editor_services.h"

namespace velmo {
namespace {

void Qualify(std::string& table, const std::string& column) {
  size_t dot = table.find('.');
  // A table that has its owner is left alone, so a repeated call changes nothing: "orders" with
  // owner "dbo" becomes "dbo.orders" and then stops here.
  if ((dot != std::string::npos && dot > 0) || g_pApp == nullptr) return;
  const CColumnInfo* found =
      g_pApp->FindColumn(QString::fromStdString(table), QString::fromStdString(column));
  if (found != nullptr && !found->GetOwner().empty()) table = found->GetOwner() + "." + table;
}

}  // namespace

CJoinInfo::CJoinInfo(const CJoinInfo* other) {
  if (other != nullptr) *this = *other;
}

bool CJoinInfo::IsSameJoin(const CJoinInfo* other) const {
  return other != nullptr && EqualsNoCase(table1, other->table1) &&
         EqualsNoCase(table2, other->table2) && EqualsNoCase(column1, other->column1) &&
         EqualsNoCase(column2, other->column2);
}

void CJoinInfo::QualifyTables() {
  Qualify(table1, column1);
  Qualify(table2, column2);
}

// The order of these calls is the stored layout.
void CJoinInfo::Serialize(CArchive& archive) {
  archive.Serialize(table1);
  archive.Serialize(column1);
  archive.Serialize(table2);
  archive.Serialize(column2);
  archive.Serialize(op);
  // The flag travels as a 32-bit integer and is set again from it afterwards; any nonzero value
  // counts as true.
  int32_t outer = outer_join ? 1 : 0;
  archive.Serialize(outer);
  outer_join = outer != 0;
}

}  // namespace velmo
