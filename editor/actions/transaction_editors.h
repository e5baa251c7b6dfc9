#pragma once

#include "editor/actions/action_window.h"
#include "editor/framework/strings.h"

class QRadioButton;

namespace velmo {

class TTransCloseSpecification;
class TTransOpenSpecification;

// What the transaction editors show, loaded and stored without widgets. A Begin Transaction of
// a level that is neither shows no choice and stores Read/Write exclusive unless the user picks
// Read uncommitted. An End Transaction keeps its stored value while the choice is as loaded.
struct TransactionChoice {
  bool first = false;   // Read uncommitted; Commit
  bool second = false;  // Read/Write exclusive; Rollback
};
TransactionChoice LoadBeginTransaction(const TTransOpenSpecification& spec);
void StoreBeginTransaction(const TransactionChoice& choice, TTransOpenSpecification& spec);
TransactionChoice LoadEndTransaction(const TTransCloseSpecification& spec);
void StoreEndTransaction(const TransactionChoice& loaded, const TransactionChoice& choice,
                         TTransCloseSpecification& spec);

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
  TTransOpenSpecification* spec_ = nullptr;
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
  TTransCloseSpecification* spec_ = nullptr;
  TransactionChoice loaded_;
};

}  // namespace velmo
