#include "model/action_types.h"

#include "model/actions/assign_action.h"
#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/external_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/loop_actions.h"
#include "model/actions/mail_action.h"
#include "model/actions/script_action.h"
#include "model/actions/structural_actions.h"

namespace velmo {

std::span<const ActionType> ActionTypes() {
  static constexpr ActionType kTypes[] = {
      {"adll"_cc, &MakeAction<TNTQuerySpecification>},
      {"aevt"_cc, &MakeAction<TUnixQuerySpecification>},
      {"asgn"_cc, &MakeAction<TAssignSpecification>},
      {"bran"_cc, &MakeAction<TBranchSpecification>},
      {"brek"_cc, &MakeAction<TBreakSpecification>},
      {"brfa"_cc, &MakeAction<TBranchFalseSpecification>},
      {"brtr"_cc, &MakeAction<TBranchTrueSpecification>},
      {"cntr"_cc, &MakeAction<TContainerSpecification>},
      {"elif"_cc, &MakeAction<TElseifSpecification>},
      {"else"_cc, &MakeAction<TElseSpecification>},
      {"flvt"_cc, &MakeAction<TFileQuerySpecification>},
      {"forl"_cc, &MakeAction<TForSpecification>},
      {"goto"_cc, &MakeAction<TControlFlowSpecification>},
      {"grop"_cc, &MakeAction<TGroupSpecification>},
      {"if  "_cc, &MakeAction<TIfSpecification>},
      {"jvvt"_cc, &MakeAction<TJavaQuerySpecification>},
      {"mail"_cc, &MakeAction<TEmailSpecification>},
      {"null"_cc, &MakeAction<TNullSpecification>},
      {"scrp"_cc, &MakeAction<TScriptSpecification>},
      {"stop"_cc, &MakeAction<TStopSpecification>},
      {"whil"_cc, &MakeAction<TWhileSpecification>},
  };
  return kTypes;
}

}  // namespace velmo
