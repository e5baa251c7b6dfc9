#pragma once

#include "model/query_specification.h"

namespace velmo {

// Runs a server-side script when the request reaches it; the script's text may hold meta tags,
// substituted first, and what it produces becomes the action's single result value.
class TScriptSpecification : public TQuerySpecification {
 public:
  TScriptSpecification();

  static const ActionDescription& ClassDescription();
  const ActionDescription& Description() const override { return ClassDescription(); }
  void Describe(CText& label, CText& detail) const override;

  // Line breaks are stored as single CR. Setting null empties it.
  void GetScript(CData& out) const { out.AssignData(script_); }
  void SetScript(const CData* script);
  // The scope the script's context lives in; empty: the default scope.
  void GetScope(CData& out) const { out.AssignData(scope_); }
  void SetScope(const CData* scope);
  bool GetBlock() const { return block_; }
  void SetBlock(bool on) { block_ = on; }
  // 'jscr' (JavaScript), the only language.
  FourCC GetLanguage() const { return language_; }
  void SetLanguage(FourCC language) { language_ = language; }

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }

 private:
  FourCC language_{"jscr"_cc};  // 'flav'
  CText script_;                // 'scrp'
  CText scope_;                 // 'scop'
  bool block_ = false;          // 'blok'
};

}  // namespace velmo
