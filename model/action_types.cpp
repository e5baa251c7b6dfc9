#include "model/action_types.h"

#include "model/actions/builder_groups.h"
#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"
#include "model/actions/structural_actions.h"
#include "model/actions/transaction_actions.h"

namespace velmo {

std::span<const ActionType> ActionTypes() {
  static constexpr ActionType kTypes[] = {
      {"bgnt"_cc, &MakeAction<TTransOpenSpecification>},
      {"brek"_cc, &MakeAction<TBreakSpecification>},
      {"cntr"_cc, &MakeAction<TContainerSpecification>},
      {"cust"_cc, &MakeAction<TCustomSpecification>},
      {"dele"_cc, &MakeAction<TDeleteSpecification>},
      {"endt"_cc, &MakeAction<TTransCloseSpecification>},
      {"grop"_cc, &MakeAction<TGroupSpecification>},
      {"igrp"_cc, &MakeAction<TInsertGroupSpecification>},
      {"insr"_cc, &MakeAction<TInsertSpecification>},
      {"null"_cc, &MakeAction<TNullSpecification>},
      {"sgrp"_cc, &MakeAction<TSearchGroupSpecification>},
      {"srch"_cc, &MakeAction<TSearchSpecification>},
      {"stop"_cc, &MakeAction<TStopSpecification>},
      {"updt"_cc, &MakeAction<TUpdateSpecification>},
  };
  return kTypes;
}

}  // namespace velmo
