#pragma once

#include <memory>
#include <span>

#include "core/four_cc.h"

namespace velmo {

class TQueryDocument;
class TQuerySpecification;

// The editor's numbering of actions. Kind 8 is the plain Results action, which also stands for
// every type code without a kind of its own.
enum TActionKind : int {
  kActionRoot = -1,
  kActionSearch = 1,
  kActionInsert = 2,
  kActionUpdate = 3,
  kActionDelete = 4,
  kActionCustom = 5,
  kActionTransOpen = 6,
  kActionTransClose = 7,
  kActionResults = 8,
  kActionEmail = 9,
  kActionFile = 10,
  kActionScript = 11,
  kActionExternal = 12,
  kActionAssign = 13,
  kActionGroup = 14,
  kActionIf = 15,
  kActionElseif = 16,
  kActionElse = 17,
  kActionWhile = 18,
  kActionFor = 19,
  kActionBreak = 20,
  kActionBranch = 21,
  kActionStop = 22,
  kActionSearchGroup = 23,
  kActionInsertGroup = 24,
};

// What the editor knows of a kind: its display name, the type code of a new action and the
// document template of its editor (0: none; the Results action opens its HTML window instead).
// Tree images and palette tools follow the kinds' order (`Icon::kKindSearch`,
// `Command::kActionToolFirst`).
struct ActionKindInfo {
  TActionKind kind;
  const char* name;
  FourCC type;     // of a new action
  int editor;      // a TemplateId, 0 for none
  int containers;  // block containers of a new action
};

std::span<const ActionKindInfo> ActionKinds();
// The row of a kind; null for the root and any value outside 1..24.
const ActionKindInfo* FindActionKind(int kind);
// The kind of a type code; 8 for a code without a kind of its own.
TActionKind KindOfType(FourCC type);

bool UsesDataSource(int kind);   // 1-6, 23, 24
bool IsContainerKind(int kind);  // 14-19, 23, 24
bool IsSqlKind(int kind);        // 1-5
bool HasEditor(int kind);        // all but 14, 20, 22 (and the root)

// A new action of the kind's class, owned by document (null allowed); none for the root.
std::unique_ptr<TQuerySpecification> CreateSpecification(int kind, TQueryDocument* document);

}  // namespace velmo
