#include "model/action_types.h"

#include "model/actions/branch_actions.h"
#include "model/actions/condition_actions.h"
#include "model/actions/loop_actions.h"
#include "model/actions/structural_actions.h"

namespace velmo {

std::span<const ActionType> ActionTypes() {
  static constexpr ActionType kTypes[] = {
      {"bran"_cc, &MakeAction<TBranchSpecification>},
      {"brek"_cc, &MakeAction<TBreakSpecification>},
      {"brfa"_cc, &MakeAction<TBranchFalseSpecification>},
      {"brtr"_cc, &MakeAction<TBranchTrueSpecification>},
      {"cntr"_cc, &MakeAction<TContainerSpecification>},
      {"elif"_cc, &MakeAction<TElseifSpecification>},
      {"else"_cc, &MakeAction<TElseSpecification>},
      {"forl"_cc, &MakeAction<TForSpecification>},
      {"goto"_cc, &MakeAction<TControlFlowSpecification>},
      {"grop"_cc, &MakeAction<TGroupSpecification>},
      {"if  "_cc, &MakeAction<TIfSpecification>},
      {"null"_cc, &MakeAction<TNullSpecification>},
      {"stop"_cc, &MakeAction<TStopSpecification>},
      {"whil"_cc, &MakeAction<TWhileSpecification>},
  };
  return kTypes;
}

}  // namespace velmo
