#pragma once

#include "data/drivers/dll/dll_data_source.h"
#include "data/query_generator.h"

namespace velmo {

class TNTQuerySpecification;

// Runs a DLL External action: evaluates the meta tags of its parameter values and hands the list
// to its TNTDataSource, whose rows become the action's result.
class TNTQueryGenerator : public TQueryGenerator {
 public:
  TNTQueryGenerator(TQueryContext* context, TNTQuerySpecification* action, TDataSource* dataSource);

  // Reports FeatureDisabled while the administrator's externalSwitch is "off" or "OFF"; otherwise
  // copies the action's parameters with their values' meta tags evaluated (HTML-encoded, arrays
  // written as text).
  void BuildQuery() override;
  // Runs the parameters through the data source. After a BuildQuery that failed it does nothing
  // and answers that failure; DataSourceError without a DLL data source.
  Status Execute() override;
  // Appends each parameter's value and "; " to out.
  void Describe(CText& out) override;

  const TNTExternalParameterList& GetParameters() const { return parameters_; }

 private:
  TNTQuerySpecification* dllAction_;
  TNTExternalParameterList parameters_;
  Status buildStatus_ = Status::Ok;
};

}  // namespace velmo
