#pragma once

#include <memory>
#include <string>

#include "editor/actions/action_window.h"
#include "editor/common/row_object.h"
#include "model/actions/condition_actions.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo {

class CActionTreeModel;
class CExpressionGridListCtrl;
class CPageText;
class CSmartTextEdit;
class TForSpecification;

// The condition of an If, ElseIf or While as its editor holds it, loaded and stored without
// widgets. The rows are CExpressionInfo objects in record order.
struct ConditionState {
  CObList rows;
  std::string expression;  // the stored text, as loaded
  bool advanced = false;   // the stored text is not exactly what the rows spell out
  bool add_row = false;    // neither rows nor text: the editor offers a blank row
};

void LoadCondition(const TExpressionInfoArray& records, const CText& expression,
                   ConditionState& state);
// Writes the text (the Advanced text when there is one, else the rows' condition) and one record
// per row; "Is empty" and "Is not empty" store no right operand. The blank row the editor added is
// not stored while it is blank, so an empty condition stays empty (false) instead of becoming
// (''=''), which holds.
void StoreCondition(const CObList& rows, const CObject* added_row, const std::string& advanced_text,
                    CText& expression, TExpressionInfoArray& records);

// Gives the item the kind (If, ElseIf or Else): a new action of that class that takes the old
// one's common fields, and the containers the kind needs. False when the kind is the item's own.
bool ChangeConditionKind(CActionItem& item, int kind, CActionTreeModel* tree);

// What the If/Else and While windows share: the grid of condition rows and the Advanced view.
class CConditionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CExpressionGridListCtrl* Grid() const { return grid_; }
  QPushButton* AdvancedButton() const { return advanced_button_; }
  CSmartTextEdit* ExpressionEdit() const { return edit_; }

  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;
  void OnActivateView(bool activate) override;

 protected:
  CConditionWindow(QLabel* grid_label, QLabel* edit_label);
  void LoadRows(const TExpressionInfoArray& records, const CText& expression);
  void StoreRows(CText& expression, TExpressionInfoArray& records);
  void ShowAdvanced(bool on);
  // Opens the frame at its size with the Basic view's minimum; each view has a minimum of its own.
  void SizeConditionFrame(QSize basic_minimum, QSize advanced_minimum, QSize initial);
  void ResizeForView(bool advanced);
  // Conjunction, left operand, operator, right operand; the operands widen to what they hold.
  void SizeGridColumns();
  void resizeEvent(QResizeEvent* event) override;
  void OnAdvanced();
  void AppendBlankRow();
  const CObject* AddedRow() const;
  // What the rows spell out, without the offered row while it is blank, as a store writes it.
  std::string RowsCondition() const;

  ConditionState state_;
  const CObject* added_row_ = nullptr;
  CExpressionGridListCtrl* grid_;
  CSmartTextEdit* edit_;
  CPageText* edit_text_;
  QPushButton* advanced_button_;
  QLabel* grid_label_;
  QLabel* edit_label_;
  bool advanced_ = false;
  QSize basic_minimum_;
  QSize advanced_minimum_;
};

// If, Else if and Else: one window, the kind chosen in a list.
class CIfElseActionWindow : public CConditionWindow {
  Q_OBJECT

 public:
  CIfElseActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  QComboBox* KindList() const { return kind_list_; }

 private:
  void UpdateActionKind();

  QComboBox* kind_list_;
  bool stashed_ = true;
  QString stashed_text_;
};

// While: the loop's condition.
class CWhileLoopActionWindow : public CConditionWindow {
  Q_OBJECT

 public:
  CWhileLoopActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
};

// What a For window shows; the texts as bytes.
struct ForLoopFields {
  std::string variable, start, end, increment;
  bool down = false;
};
// Empty start and step show "1", which is what a store then writes; a direction other than -1
// shows "Up".
ForLoopFields LoadForLoop(const TForSpecification& spec);
void StoreForLoop(const ForLoopFields& fields, TForSpecification& spec);

// For: counter, start, direction, end and step.
class CForLoopActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CForLoopActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;
  QLineEdit* Edit(int field) const;
  QComboBox* DirectionList() const { return direction_; }

 private:
  TForSpecification* Spec() const;
  CPageText* TextOf(int field) const;

  QComboBox* direction_;
  QLabel* step_label_;
  CPageText* texts_[4];
};

}  // namespace velmo
