#pragma once

#include "model/actions/source_specification.h"

namespace velmo {

// The Direct DBMS action ('cust'): an SQL text of the user's, sent to the data source after its
// meta tags are substituted; its rows come back as a Search action's do.
//
// Find walks, after the base fields, 140 the SQL, 141 the maximum matches and 142 the start row,
// empty or not.
class TCustomSpecification : public TSourceSpecification {
 public:
  TCustomSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  void Describe(CText& label, CText& detail) const override;

  // The setters ignore null.
  void GetSQL(CData& out) const { out.AssignData(sql_); }
  void SetSQL(const CData* sql) { Assign(sql_, sql); }
  void GetMaxMatches(CData& out) const { out.AssignData(maxMatches_); }
  void SetMaxMatches(const CData* text) { Assign(maxMatches_, text); }
  void GetStartRow(CData& out) const { out.AssignData(startRow_); }
  void SetStartRow(const CData* text) { Assign(startRow_, text); }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  static void Assign(CText& field, const CData* text) {
    if (text != nullptr) field.AssignData(*text);
  }

  CText sql_;         // may hold meta tags
  CText maxMatches_;  // may hold meta tags; empty: no limit
  CText startRow_;    // may hold meta tags
};

}  // namespace velmo
