#pragma once

#include "editor/actions/action_window.h"
#include "editor/framework/strings.h"

class QRadioButton;

namespace velmo {

class TTransCloseSpecification;
class TTransOpenSpecification;

// What the transaction editors show, loaded and stored without widgets. A Begin Transaction of
// a level that is neither shows no choice and keeps its level until the user picks one: that
// level leaves the data source's own isolation in force. An End Transaction of any value but
// Commit shows and stores Rollback.
struct TransactionChoice {
  bool first = false;   // Read uncommitted; Commit
  bool second = false;  // Read/Write exclusive; Rollback
};
TransactionChoice LoadBeginTransaction(const TTransOpenSpecification& spec);
void StoreBeginTransaction(const TransactionChoice& choice, TTransOpenSpecification& spec);
TransactionChoice LoadEndTransaction(const TTransCloseSpecification& spec);
void StoreEndTransaction(const TransactionChoice& choice, TTransCloseSpecification& spec);

// Two radio buttons in a group box, the base of both transaction editors.
class CTransactionWindow : public CActionWindow {
  Q_OBJECT

 public:
  QRadioButton* First() const { return first_; }
  QRadioButton* Second() const { return second_; }

 protected:
  CTransactionWindow(Str title, Str first, Str second);
  TransactionChoice Choice() const;
  void ShowChoice(const TransactionChoice& choice);

 private:
  QRadioButton* first_;
  QRadioButton* second_;
};

// Begin Transaction: the isolation level.
class CBeginTransActionWindow : public CTransactionWindow {
  Q_OBJECT

 public:
  CBeginTransActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  void RefreshFromAction() override;

 private:
  TTransOpenSpecification* Spec() const;
};

// End Transaction: commit or roll back. The action's row in the tree shows the choice.
class CEndTransActionWindow : public CTransactionWindow {
  Q_OBJECT

 public:
  CEndTransActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  void RefreshFromAction() override;

 private:
  TTransCloseSpecification* Spec() const;
};

}  // namespace velmo
