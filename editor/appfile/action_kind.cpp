/*
 * Keeps one constant table that ties each action kind to its name, type code, editor template and
 * container count, and answers lookups from it. A kind finds its row by position, a type code
 * finds its kind by a scan, with a second small table for codes that are only loaded.
 * UsesDataSource, IsContainerKind and IsSqlKind read no row; they rest on the numeric order of
 * TActionKind. CreateSpecification goes from a kind through its type code to the factory and gives
 * the new object its document.
 */
#include "editor/appfile/action_kind.h"

#include <array>

#include "editor/common/template_ids.h"
#include "model/actions/external_actions.h"
#include "model/query_specification.h"
#include "model/query_specification_server.h"

namespace velmo {
namespace {

constexpr int kNoEditor = 0;
constexpr int Editor(TemplateId id) { return static_cast<int>(id); }

// clang-format off
constexpr std::array kKinds{
    ActionKindInfo{kActionSearch,      "Search",             "srch"_cc, Editor(TemplateId::kSearch),           0},
    ActionKindInfo{kActionInsert,      "Insert",             "insr"_cc, Editor(TemplateId::kInsert),           0},
    ActionKindInfo{kActionUpdate,      "Update",             "updt"_cc, Editor(TemplateId::kUpdate),           0},
    ActionKindInfo{kActionDelete,      "Delete",             "dele"_cc, Editor(TemplateId::kDelete),           0},
    ActionKindInfo{kActionCustom,      "Direct DBMS",        "cust"_cc, Editor(TemplateId::kDirectDbms),       0},
    ActionKindInfo{kActionTransOpen,   "Begin_Transaction",  "bgnt"_cc, Editor(TemplateId::kBeginTransaction), 0},
    ActionKindInfo{kActionTransClose,  "End_Transaction",    "endt"_cc, Editor(TemplateId::kEndTransaction),   0},
    ActionKindInfo{kActionResults,     "Results",            "null"_cc, Editor(TemplateId::kHtmlWindow),       0},
    ActionKindInfo{kActionEmail,       "Mail",               "mail"_cc, Editor(TemplateId::kMail),             0},
    ActionKindInfo{kActionFile,        "File",               "flvt"_cc, Editor(TemplateId::kFile),             0},
    ActionKindInfo{kActionScript,      "Script",             "scrp"_cc, Editor(TemplateId::kScript),           0},
    ActionKindInfo{kActionExternal,    "External",           "aevt"_cc, Editor(TemplateId::kExternal),         0},
    ActionKindInfo{kActionAssign,      "Assign",             "asgn"_cc, Editor(TemplateId::kAssign),           0},
    ActionKindInfo{kActionGroup,       "Group",              "grop"_cc, kNoEditor,                             1},
    ActionKindInfo{kActionIf,          "If",                 "if  "_cc, Editor(TemplateId::kIfElse),           2},
    ActionKindInfo{kActionElseif,      "Elseif",             "elif"_cc, Editor(TemplateId::kIfElse),           2},
    ActionKindInfo{kActionElse,        "Else",               "else"_cc, Editor(TemplateId::kIfElse),           1},
    ActionKindInfo{kActionWhile,       "While Loop",         "whil"_cc, Editor(TemplateId::kWhile),            1},
    ActionKindInfo{kActionFor,         "For Loop",           "forl"_cc, Editor(TemplateId::kFor),              1},
    ActionKindInfo{kActionBreak,       "Break",              "brek"_cc, kNoEditor,                             0},
    ActionKindInfo{kActionBranch,      "Branch",             "bran"_cc, Editor(TemplateId::kBranch),           0},
    ActionKindInfo{kActionStop,        "Return",             "stop"_cc, kNoEditor,                             0},
    ActionKindInfo{kActionSearchGroup, "Search_Builder",     "sgrp"_cc, Editor(TemplateId::kSearchBuilder),    1},
    ActionKindInfo{kActionInsertGroup, "New_Record_Builder", "igrp"_cc, Editor(TemplateId::kRecordBuilder),    1},
};

// Type codes that load as a kind without being the code a new action of it gets.
constexpr std::array<std::pair<FourCC, TActionKind>, 2> kOtherTypes{{
    {"adll"_cc, kActionExternal},
    {"jvvt"_cc, kActionExternal},
}};
// clang-format on

}  // namespace

std::span<const ActionKindInfo> ActionKinds() { return kKinds; }

// The kinds run from 1 to 24 without a gap and the rows stand in the same order, so kind 14 reads
// kKinds[13], the Group row. A new kind needs its row at the matching position and the upper bound
// moved, or later lookups return a neighbour's row.
const ActionKindInfo* FindActionKind(int kind) {
  if (kind < kActionSearch || kind > kActionInsertGroup) return nullptr;
  return &kKinds[static_cast<size_t>(kind - 1)];
}

// "adll" matches no row of the main table and is found in the second one, so it loads as External,
// while a new External action gets "aevt". A code in neither table ends as Results.
TActionKind KindOfType(FourCC type) {
  for (const ActionKindInfo& info : kKinds) {
    if (info.type == type) return info.kind;
  }
  for (const auto& [code, kind] : kOtherTypes) {
    if (code == type) return kind;
  }
  return kActionResults;
}

// Begin_Transaction (6) is the last of the first range; End_Transaction (7) is outside it. The two
// builders, 23 and 24, lie apart and are named one by one.
bool UsesDataSource(int kind) {
  return (kind >= kActionSearch && kind <= kActionTransOpen) || kind == kActionSearchGroup ||
         kind == kActionInsertGroup;
}

bool IsContainerKind(int kind) {
  return (kind >= kActionGroup && kind <= kActionFor) || kind == kActionSearchGroup ||
         kind == kActionInsertGroup;
}

bool IsSqlKind(int kind) { return kind >= kActionSearch && kind <= kActionCustom; }

// The root and out-of-range values have no row and count as having no editor.
bool HasEditor(int kind) {
  const ActionKindInfo* info = FindActionKind(kind);
  return info != nullptr && info->editor != 0;
}

// The caller owns the result; the document is passed on as a plain pointer. A kind without a row,
// other than the root, is built from the "null" code, as Results is.
std::unique_ptr<TQuerySpecification> CreateSpecification(int kind, TQueryDocument* document) {
  if (kind == kActionRoot) return nullptr;
  const ActionKindInfo* info = FindActionKind(kind);
  TQuerySpecificationServer factory;
  std::unique_ptr<TQuerySpecification> spec =
      factory.CreateSpecification(info != nullptr ? info->type : "null"_cc);
  // The cast is unchecked: it relies on the factory building a TExternalQuerySpecification for the
  // code in the External row. Changing that code means checking the class here too.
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
