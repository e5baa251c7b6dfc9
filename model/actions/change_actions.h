#pragma once

#include <cstdint>

#include "model/actions/search_specification.h"

namespace velmo {

// The Delete action ('dele'): deletes the rows of its table that its criteria select, and commits
// after a successful statement while its commit flag is set (inside an open transaction the commit
// does nothing).
class TDeleteSpecification : public TSearchSpecification {
 public:
  TDeleteSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  void Describe(CText& label, CText& detail) const override;

  uint8_t GetCommit() const { return commit_; }
  void SetCommit(uint8_t commit) { commit_ = commit; }

 protected:
  explicit TDeleteSpecification(FourCC type);

  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  uint8_t commit_ = 1;  // 'cmit'; on in files that lack the section
};

// The Insert action ('insr'): adds one row of column = value pairs to its table.
//
// Find walks, after the Search fields, two texts of each value (71 value, 72 quote flag).
class TInsertSpecification : public TDeleteSpecification {
 public:
  TInsertSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  void Describe(CText& label, CText& detail) const override;

  void GetValues(CValueArray& out) const { out = values_; }
  // Replaces the values; null is ignored.
  void SetValues(const CValueArray* values) { Replace(values_, values); }
  const CValueArray& Values() const { return values_; }

 protected:
  explicit TInsertSpecification(FourCC type);

  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  CValueArray values_;
};

// The Update action ('updt'): sets the values in the rows that its criteria select.
class TUpdateSpecification : public TInsertSpecification {
 public:
  TUpdateSpecification();

  void Describe(CText& label, CText& detail) const override;

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

}  // namespace velmo
