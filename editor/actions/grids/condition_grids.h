#pragma once

#include "editor/actions/grids/grid_support.h"
#include "editor/common/column_rows.h"
#include "editor/controls/grid_list_ctrl.h"

namespace velmo {

// The comparisons of an If, ElseIf or While condition: conjunction, left value, operator, right
// value. Rows are inserted, never dropped; the first has no conjunction.
class CExpressionGridListCtrl : public CGridListCtrl {
  Q_OBJECT

 public:
  explicit CExpressionGridListCtrl(QWidget* parent = nullptr);

  std::optional<QStringList> GetRowTexts(const CObject* row) const override;
  bool CanEditCell(int column, int row) const override;
  bool IsComboColumn(int column) const override { return column == 0 || column == 2; }
  bool IsCellDisabled(int row, int column) const override;
  void InsertNewRow() override;
  bool BeginEdit(int row, int column) override;
  void SetComboChoices(int column) override;
  void SetCellText(int row, int column, const QString& text) override;
  long OnDeleteSelection(int question_id) override;
  long HandleMessage(const WindowMessage& message) override;

  // The condition the rows stand for: ('x'='1') or (!LEN('y')).
  std::string GetConditionText() const;
  void NormalizeConjunctions();

 private:
  CExpressionInfo* RowAt(int row) const;
};

// The condition that rows of CExpressionInfo stand for, the skipped row left out.
std::string BuildConditionText(const CObList& rows, const CObject* skip = nullptr);

// The parameters of an External action: a number or name, and a value. The parameter mode says
// what the first column is: DLL and Java parameters are numbered, Apple-event parameters have
// four-character keywords, Unix parameters identifier names.
class CExternalActionListCtrl : public CGridListCtrl {
  Q_OBJECT

 public:
  enum Mode : int { kDll = 0, kAppleEvent = 1, kUnix = 2, kJava = 3 };
  // The bytes the parameter records keep.
  static constexpr int kNameBytes = 31;
  static constexpr int kValueBytes = 1023;

  explicit CExternalActionListCtrl(int mode, QWidget* parent = nullptr);
  int Mode() const { return mode_; }

  std::optional<QStringList> GetRowTexts(const CObject* row) const override;
  const CTableDragList* BuildDropPayload(QPoint, bool) override { return nullptr; }
  bool AcceptDroppedTables(CTableDragList*) override { return false; }
  bool CanEditCell(int column, int row) const override;
  bool IsComboColumn(int) const override { return false; }
  void InsertNewRow() override;
  bool BeginEdit(int row, int column) override;
  void SetCellText(int row, int column, const QString& text) override;
  long OnDeleteSelection(int question_id) override;
  long HandleMessage(const WindowMessage& message) override;
  // Row i shows i + 1 (numbered modes only).
  void RenumberRows();

 private:
  bool Numbered() const { return mode_ == kDll || mode_ == kJava; }
  TExternalParam* RowAt(int row) const;

  int mode_;
};

}  // namespace velmo
