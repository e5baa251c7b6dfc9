#pragma once

#include <cstdint>
#include <string>

#include "core/four_cc.h"
#include "editor/common/row_object.h"

namespace velmo {

class CArchive;

inline constexpr FourCC kPlainJoin = "iseq"_cc;
inline constexpr FourCC kLeftOuterJoin = " *= "_cc;
inline constexpr FourCC kRightOuterJoin = " =* "_cc;

// One join criterion: a column of a first table related to a column of a second by a plain, left
// outer or right outer join. Tables are written as the catalog shows them ("owner.table").
class CJoinInfo : public CObject {
 public:
  CJoinInfo() = default;
  // A copy of every field; the defaults for null.
  explicit CJoinInfo(const CJoinInfo* other);

  std::string table1;
  std::string column1;
  std::string table2;
  std::string column2;
  FourCC op = kPlainJoin;
  bool outer_join = false;

  // Both tables and both columns equal without regard to case; the operator is not compared and
  // swapped sides are another join.
  bool IsSameJoin(const CJoinInfo* other) const;
  // Gives a side's table its owner ("owner.table") when its column is found in the current
  // data source's catalog with one.
  void QualifyTables();

  // Both tables and columns, the operator and the outer-join flag.
  void Serialize(CArchive& archive);
};

}  // namespace velmo
