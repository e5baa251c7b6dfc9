#include "data/drivers/dll/dll_query_generator.h"

#include "model/actions/external_actions.h"

namespace velmo {

TNTQueryGenerator::TNTQueryGenerator(TQueryContext* context, TNTQuerySpecification* action,
                                     TDataSource* dataSource)
    : TQueryGenerator(context, action, dataSource), dllAction_(action) {}

void TNTQueryGenerator::BuildQuery() {
  buildStatus_ = Status::Ok;
  TQueryContext* context = GetRequestContext();
  if (context != nullptr && context->GetServer() != nullptr) {
    CText value;
    (void)context->GetServer()->GetVariableText("externalSwitch", "system", value);
    if (value.EqualsEx(CText("off"), true) || value.EqualsEx(CText("OFF"), true)) {
      context->ReportError(Status::FeatureDisabled, "External action not available");
      buildStatus_ = Status::FeatureDisabled;
      return;
    }
  }
  if (dllAction_ == nullptr) {
    buildStatus_ = Status::DataSourceError;
    return;
  }
  parameters_.clear();
  CExternalParameterArray stored;
  dllAction_->GetParameters(stored);
  for (const CExternalParameter& parameter : stored) {
    TNTExternalParameter copy{parameter.name, parameter.value};
    if (!copy.value.IsEmpty() && context != nullptr) {
      context->SubstituteMetaTags(copy.value, -1, false, true, 1, false);
    }
    parameters_.push_back(std::move(copy));
  }
}

Status TNTQueryGenerator::Execute() {
  if (buildStatus_ != Status::Ok) return buildStatus_;
  auto* source = dynamic_cast<TNTDataSource*>(GetDataSource());
  if (source == nullptr) return Status::DataSourceError;
  return source->Execute(parameters_);
}

void TNTQueryGenerator::Describe(CText& out) {
  for (const TNTExternalParameter& parameter : parameters_) {
    out += parameter.value;
    out += "; ";
  }
}

}  // namespace velmo
