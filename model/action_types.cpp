#include "model/action_types.h"

#include "model/actions/structural_actions.h"

namespace velmo {

std::span<const ActionType> ActionTypes() {
  static constexpr ActionType kTypes[] = {
      {"brek"_cc, &MakeAction<TBreakSpecification>},
      {"cntr"_cc, &MakeAction<TContainerSpecification>},
      {"grop"_cc, &MakeAction<TGroupSpecification>},
      {"null"_cc, &MakeAction<TNullSpecification>},
      {"stop"_cc, &MakeAction<TStopSpecification>},
  };
  return kTypes;
}

}  // namespace velmo
