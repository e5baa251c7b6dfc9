#pragma once

#include <cstdint>

#include "model/actions/source_specification.h"

namespace velmo {

// Begin Transaction ('bgnt'): opens a transaction on its data source; the actions after it run in
// the transaction until an End Transaction.
class TTransOpenSpecification : public TSourceSpecification {
 public:
  // Isolation levels, as the file stores them.
  static constexpr int32_t kReadUncommitted = 1;
  static constexpr int32_t kReadWriteExclusive = 2;

  TTransOpenSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  void Describe(CText& label, CText& detail) const override;

  void SetIsolationLevel(int32_t level) { isolationLevel_ = level; }
  void SetRollbackOnError(int32_t on) { rollbackOnError_ = on; }
  int32_t GetIsolationLevel() const { return isolationLevel_; }
  // Roll the transaction back when an action inside it fails; read as a byte.
  uint8_t GetRollbackOnError() const { return static_cast<uint8_t>(rollbackOnError_); }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  int32_t isolationLevel_ = kReadWriteExclusive;  // 'ilvl'
  int32_t rollbackOnError_ = 1;                   // 'rber'
};

// End Transaction ('endt'): commits or rolls back the transaction that the request has open.
class TTransCloseSpecification : public TSourceSpecification {
 public:
  static constexpr int32_t kCommit = 1;
  static constexpr int32_t kRollback = 2;

  TTransCloseSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }

  void Describe(CText& label, CText& detail) const override;

  bool IsCommit() const { return endAction_ == kCommit; }
  int32_t GetEndAction() const { return endAction_; }
  void SetEndAction(int32_t action) { endAction_ = action; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  int32_t endAction_ = kCommit;  // 'eact'; files of an older format stored 'plat' instead
};

}  // namespace velmo
