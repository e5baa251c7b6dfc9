#pragma once

#include <string>

#include "editor/actions/action_window.h"

class QComboBox;

namespace velmo {

class CPageText;
class CSmartTextEdit;
class TEmailSpecification;
class TScriptSpecification;

// The scope of a Script: "immed" in any letter case is Immediate, as the server reads it; anything
// else is Local. A store writes "immed" or "local".
bool IsImmediateScope(const std::string& scope);

// Script: the JavaScript text and the scope of its objects.
class CScriptActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  CScriptActionWindow();
  void OnInitialUpdate() override;
  void OnActivateView(bool activate) override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

  QComboBox* ScopeList() const { return scope_; }
  CSmartTextEdit* ScriptEdit() const { return edit_; }

 private:
  TScriptSpecification* Spec() const;

  QComboBox* scope_;
  CSmartTextEdit* edit_;
  CPageText* script_;
};

// Mail: sender, recipients, subject and message. Server and port are not edited here.
class CTEmailActionWindow : public CActionWindow {
  Q_OBJECT

 public:
  static constexpr int kFields = 6;  // From, To, Cc, Bcc, Subject, Message

  CTEmailActionWindow();
  void OnInitialUpdate() override;
  void SetAction(CActionItem* item) override;
  void SaveAction() override;
  bool GetSearchStart(CActionMatch& match, bool from_top) override;
  void SelectMatch(const CActionMatch& match) override;
  void ReplaceMatch(const CActionMatch& match, const QString& new_field_text,
                    const QString& replacement) override;

  QWidget* Edit(int index) const;

 private:
  TEmailSpecification* Spec() const;
  CPageText* TextOfField(int field) const;

  CPageText* texts_[kFields];
};

}  // namespace velmo
