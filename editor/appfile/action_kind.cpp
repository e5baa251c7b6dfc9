#include "editor/appfile/action_kind.h"

#include <array>

#include "model/actions/external_actions.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

// clang-format off
constexpr std::array kKinds{
    ActionKindInfo{kActionSearch,       63554, "Search",             "srch"_cc, 108, 2,  32821, 0},
    ActionKindInfo{kActionInsert,       63552, "Insert",             "insr"_cc, 110, 4,  32822, 0},
    ActionKindInfo{kActionUpdate,       63556, "Update",             "updt"_cc, 111, 6,  32823, 0},
    ActionKindInfo{kActionDelete,       63551, "Delete",             "dele"_cc, 109, 8,  32824, 0},
    ActionKindInfo{kActionCustom,       63550, "Direct DBMS",        "cust"_cc, 113, 10, 32825, 0},
    ActionKindInfo{kActionTransOpen,    63592, "Begin_Transaction",  "bgnt"_cc, 141, 12, 32826, 0},
    ActionKindInfo{kActionTransClose,   63593, "End_Transaction",    "endt"_cc, 142, 14, 32827, 0},
    ActionKindInfo{kActionResults,      63553, "Results",            "null"_cc, 106, 20, 32828, 0},
    ActionKindInfo{kActionEmail,        63560, "Mail",               "mail"_cc, 400, 22, 32829, 0},
    ActionKindInfo{kActionFile,         63596, "File",               "flvt"_cc, 143, 24, 32830, 0},
    ActionKindInfo{kActionScript,       63562, "Script",             "scrp"_cc, 401, 32, 32831, 0},
    ActionKindInfo{kActionExternal,     63559, "External",           "aevt"_cc, 115, 34, 32832, 0},
    ActionKindInfo{kActionAssign,       63561, "Assign",             "asgn"_cc, 146, 36, 32833, 0},
    ActionKindInfo{kActionGroup,        63558, "Group",              "grop"_cc, 0,   38, 32834, 1},
    ActionKindInfo{kActionIf,           63566, "If",                 "if  "_cc, 144, 40, 32835, 2},
    ActionKindInfo{kActionElseif,       63567, "Elseif",             "elif"_cc, 144, 42, 32836, 2},
    ActionKindInfo{kActionElse,         63568, "Else",               "else"_cc, 144, 44, 32837, 1},
    ActionKindInfo{kActionWhile,        63563, "While Loop",         "whil"_cc, 402, 46, 32838, 1},
    ActionKindInfo{kActionFor,          63564, "For Loop",           "forl"_cc, 403, 48, 32839, 1},
    ActionKindInfo{kActionBreak,        63565, "Break",              "brek"_cc, 0,   50, 32840, 0},
    ActionKindInfo{kActionBranch,       63549, "Branch",             "bran"_cc, 107, 52, 32841, 0},
    ActionKindInfo{kActionStop,         63555, "Return",             "stop"_cc, 0,   54, 32842, 0},
    ActionKindInfo{kActionSearchGroup,  63594, "Search_Builder",     "sgrp"_cc, 105, 56, 32843, 1},
    ActionKindInfo{kActionInsertGroup,  63595, "New_Record_Builder", "igrp"_cc, 112, 58, 32844, 1},
};

// Type codes that load as a kind without being the code a new action of it gets.
constexpr std::array<std::pair<FourCC, TActionKind>, 2> kOtherTypes{{
    {"adll"_cc, kActionExternal},
    {"jvvt"_cc, kActionExternal},
}};
// clang-format on

}  // namespace

std::span<const ActionKindInfo> ActionKinds() { return kKinds; }

const ActionKindInfo* FindActionKind(int kind) {
  if (kind < kActionSearch || kind > kActionInsertGroup) return nullptr;
  return &kKinds[static_cast<size_t>(kind - 1)];
}

TActionKind KindOfType(FourCC type) {
  for (const ActionKindInfo& info : kKinds) {
    if (info.type == type) return info.kind;
  }
  for (const auto& [code, kind] : kOtherTypes) {
    if (code == type) return kind;
  }
  return kActionResults;
}

bool UsesDataSource(int kind) {
  return (kind >= kActionSearch && kind <= kActionTransOpen) || kind == kActionSearchGroup ||
         kind == kActionInsertGroup;
}

bool IsContainerKind(int kind) {
  return (kind >= kActionGroup && kind <= kActionFor) || kind == kActionSearchGroup ||
         kind == kActionInsertGroup;
}

bool IsSqlKind(int kind) { return kind >= kActionSearch && kind <= kActionCustom; }

bool HasEditor(int kind) {
  const ActionKindInfo* info = FindActionKind(kind);
  return info != nullptr && info->editor != 0;
}

std::unique_ptr<TQuerySpecification> CreateSpecification(int kind, TQueryDocument* document) {
  if (kind == kActionRoot) return nullptr;
  const ActionKindInfo* info = FindActionKind(kind);
  TQuerySpecificationServer factory;
  std::unique_ptr<TQuerySpecification> spec =
      factory.CreateSpecification(info != nullptr ? info->type : "null"_cc);
  if (kind == kActionExternal) {
    auto* external = static_cast<TExternalQuerySpecification*>(spec.get());
    external->SetEventClass("    "_cc);
    external->SetEventCode("    "_cc);
    external->SetPlatform("exev"_cc);
  }
  spec->SetDocument(document);
  return spec;
}

}  // namespace velmo
