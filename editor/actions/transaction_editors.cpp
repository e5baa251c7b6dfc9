/*
 * Edits the two transaction actions with one pair of radio buttons: the isolation level for Begin,
 * commit or rollback for End. Four free functions translate between a specification and a
 * TransactionChoice and need no widgets. The windows join them to the buttons: SetAction and
 * RefreshFromAction load a choice and show it, SaveAction reads the buttons and stores it. The
 * first button always stands for the choice's first flag, so captions and functions must agree on
 * the order.
 */
#include "editor/actions/transaction_editors.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/actions/action_strings.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/appfile/win_query_document.h"
#include "editor/common/editor_services.h"
#include "editor/framework/window_helpers.h"
#include "model/actions/transaction_actions.h"

namespace velmo {

// Each flag has its own comparison, so any third level gives false for both and no button is
// checked.
TransactionChoice LoadBeginTransaction(const TTransOpenSpecification& spec) {
  int32_t level = spec.GetIsolationLevel();
  return {level == TTransOpenSpecification::kReadUncommitted,
          level == TTransOpenSpecification::kReadWriteExclusive};
}

void StoreBeginTransaction(const TransactionChoice& choice, TTransOpenSpecification& spec) {
  // A level that neither button shows (the data source's own default) stays until the user
  // chooses one.
  if (!choice.first && !choice.second) return;
  // Should both flags be set, the first one wins.
  spec.SetIsolationLevel(choice.first ? TTransOpenSpecification::kReadUncommitted
                                      : TTransOpenSpecification::kReadWriteExclusive);
}

// Exactly one flag is true here, unlike for Begin Transaction.
TransactionChoice LoadEndTransaction(const TTransCloseSpecification& spec) {
  return {spec.IsCommit(), !spec.IsCommit()};
}

// Looks at the first flag alone, so a choice with neither flag set is stored as Rollback.
void StoreEndTransaction(const TransactionChoice& choice, TTransCloseSpecification& spec) {
  spec.SetEndAction(choice.first ? TTransCloseSpecification::kCommit
                                 : TTransCloseSpecification::kRollback);
}

CTransactionWindow::CTransactionWindow(Str title, Str first, Str second)
    : first_(new QRadioButton(ActionString(first))),
      second_(new QRadioButton(ActionString(second))) {
  auto* group = new QGroupBox(ActionString(title), this);
  // The group makes the two buttons exclude each other, and ShowChoice reaches it later through
  // first_->group().
  auto* buttons = new QButtonGroup(this);
  buttons->addButton(first_);
  buttons->addButton(second_);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(first_);
  inner->addWidget(second_);
  auto* layout = new QVBoxLayout(this);
  int margin = IsLargeFontMode() ? 11 : 9;
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(group);
  layout->addStretch();
  for (QRadioButton* button : {first_, second_}) {
    // clicked comes from the user and not from setChecked, so ShowChoice does not mark the action
    // as modified.
    connect(button, &QRadioButton::clicked, this, [this] { SetModified(); });
  }
}

TransactionChoice CTransactionWindow::Choice() const {
  return {first_->isChecked(), second_->isChecked()};
}

void CTransactionWindow::ShowChoice(const TransactionChoice& choice) {
  // Neither may be checked: the group lets go of its exclusive rule while both are cleared.
  QButtonGroup* group = first_->group();
  // An exclusive group refuses to clear its checked button. Going from Read uncommitted to a level
  // with no button would otherwise leave the old button checked, and the next save would store it.
  group->setExclusive(false);
  first_->setChecked(choice.first);
  second_->setChecked(choice.second);
  // From here on a click on one button clears the other again, also when neither is checked now.
  group->setExclusive(true);
}

// The captions come in the order of the flags that LoadBeginTransaction fills: read uncommitted,
// then exclusive.
CBeginTransActionWindow::CBeginTransActionWindow()
    : CTransactionWindow(act::kIsolationLevel, act::kReadUncommitted, act::kReadWriteExclusive) {}

void CBeginTransActionWindow::OnInitialUpdate() {
  SizeFrame(IsLargeFontMode() ? QSize(260, 137) : QSize(202, 110));
}

TTransOpenSpecification* CBeginTransActionWindow::Spec() const {
  return dynamic_cast<TTransOpenSpecification*>(Specification());
}

void CBeginTransActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  TTransOpenSpecification* spec = Spec();
  if (spec == nullptr) return;
  // The level is shown before the chooser may open its dialog. The chooser's answer is dropped, so
  // a user who cancels still gets the editor, with the action left without a source.
  ShowChoice(LoadBeginTransaction(*spec));
  // An action without a data source asks for one as it opens; the chosen one is opened.
  (void)item->ChooseDataSource(1);
}

// Only shows the level again; unlike SetAction it never asks for a data source.
void CBeginTransActionWindow::RefreshFromAction() {
  if (TTransOpenSpecification* spec = Spec()) ShowChoice(LoadBeginTransaction(*spec));
}

void CBeginTransActionWindow::SaveAction() {
  if (TTransOpenSpecification* spec = Spec()) StoreBeginTransaction(Choice(), *spec);
}

CEndTransActionWindow::CEndTransActionWindow()
    : CTransactionWindow(act::kEndTransactionUsing, act::kCommit, act::kRollback) {}

void CEndTransActionWindow::OnInitialUpdate() {
  SizeFrame(IsLargeFontMode() ? QSize(268, 145) : QSize(208, 116));
}

TTransCloseSpecification* CEndTransActionWindow::Spec() const {
  return dynamic_cast<TTransCloseSpecification*>(Specification());
}

// Needs no data source question, so showing the action and refreshing it are the same step.
void CEndTransActionWindow::SetAction(CActionItem* item) {
  CActionWindow::SetAction(item);
  RefreshFromAction();
}

void CEndTransActionWindow::RefreshFromAction() {
  if (TTransCloseSpecification* spec = Spec()) ShowChoice(LoadEndTransaction(*spec));
}

void CEndTransActionWindow::SaveAction() {
  TTransCloseSpecification* spec = Spec();
  if (spec == nullptr) return;
  // Read before the store, which overwrites it; the views are told only when commit and rollback
  // really changed places.
  bool was_commit = spec->IsCommit();
  StoreEndTransaction(Choice(), *spec);
  // The row's picture follows the choice.
  if (was_commit != spec->IsCommit() && GetAppFileDocument() != nullptr) {
    GetAppFileDocument()->UpdateAllViews(nullptr, kHintActionChanged);
  }
}

}  // namespace velmo
